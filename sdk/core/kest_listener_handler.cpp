#include "sdk/core/kest_listener_handler.h"

#include <algorithm>
#include <exception>

#include "core/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/native_sdk/native_sdk.h"

namespace KestSpace {
namespace {
engine::Ref<KestListenerHandler>& Current() {
    static engine::Ref<KestListenerHandler> r;
    return r;
}
}  // namespace

KestListenerHandler* KestListenerHandler::Instance() {
    if (KestListenerHandler* h = Current().Get()) return h;
    engine::GameObject* go = engine::GameObject::Create("KestListenerHandler");
    engine::DontDestroyOnLoad(go);
    Current() = engine::Ref<KestListenerHandler>(go->AddComponent<KestListenerHandler>());
    return Current().Get();
}

KestListenerHandler* KestListenerHandler::Existing() { return Current().Get(); }

void KestListenerHandler::AddListener(KestSDKListener* listener) {
    if (!listener || HasListener(listener)) return;
    listeners_.push_back(listener);
}

bool KestListenerHandler::RemoveListener(KestSDKListener* listener) {
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    const bool found = it != listeners_.end();
    if (found) listeners_.erase(it);
    QuarnCore::Log::Debug("Remove Listener :", found);
    return found;
}

bool KestListenerHandler::HasListener(const KestSDKListener* listener) const {
    return std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end();
}

void KestListenerHandler::Dispatch(const KestResult& result) {
    const std::vector<KestSDKListener*> now = listeners_;  // listeners may come and go meanwhile
    for (KestSDKListener* l : now) {
        if (!HasListener(l)) continue;
        try {
            l->OnResult(result);
        } catch (const std::exception& e) {
            QuarnCore::Log::Error("KestSDK: a listener failed on result ", result.code, ": ", std::string(e.what()));
        } catch (...) {
            QuarnCore::Log::Error("KestSDK: a listener failed on result ", result.code);
        }
    }
}

void KestListenerHandler::Update() {
    for (const native_sdk::Result& r : native_sdk::NativeSdk::TakeDue(engine::Time::FrameCount()))
        Dispatch(KestResult{r.code, r.data, ""});
}

}  // namespace KestSpace
