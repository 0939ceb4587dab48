#include "sdk/adapters/qn_net_utils.h"

#include <exception>
#include <memory>

#include "core/failures.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/web_request.h"
#include "sdk/adapters/kest_log.h"

namespace QNSDKSpace {
namespace {
engine::Ref<QNNetUtils>& QnNetInstance() {
    static engine::Ref<QNNetUtils> live;
    return live;
}
}  // namespace

QNNetUtils& QNNetUtils::Instance() {
    engine::Ref<QNNetUtils>& live = QnNetInstance();
    if (QNNetUtils* n = live.Get()) return *n;
    engine::GameObject* go = engine::GameObject::Create(kObjectName);
    engine::DontDestroyOnLoad(go);
    live = engine::Ref<QNNetUtils>(go->AddComponent<QNNetUtils>());
    return *live.Get();
}

void QNNetUtils::doGET(const std::string& url, OnText onNetSuccess, OnText onNetError) {
    KestSpace::Log::i("QN request: " + engine::WebRequest::WithoutQuery(url));
    try {
        StartRoutine(Request(url, std::move(onNetSuccess), onNetError));
    } catch (const std::exception& e) {
        const std::string msg = core::Describe(e);
        KestSpace::Log::e("QN request did not start: " + msg);
        if (onNetError) onNetError(msg);
    }
}

engine::Routine QNNetUtils::Request(std::string url, OnText onNetSuccess, OnText onNetError) {
    std::shared_ptr<engine::WebRequest> req = engine::WebRequest::Get(std::move(url));
    req->SetTimeout(kTimeoutSeconds);
    req->SendWebRequest();
    co_await req;
    if (req->IsNetworkError() || req->IsHttpError()) {
        const std::string error = req->Error();
        KestSpace::Log::w("QN request failed: " + error);
        req.reset();  // released before the callback runs
        if (onNetError) onNetError(error);
        co_return;
    }
    const std::string body = req->Text();
    req.reset();
    if (onNetSuccess) onNetSuccess(body);
}

}  // namespace QNSDKSpace
