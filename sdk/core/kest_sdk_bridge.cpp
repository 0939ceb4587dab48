/*
 * Brings results from the native platforms to KestListenerHandler. Each platform entry point
 * builds a KestResult, which Dispatch adjusts and puts in a queue, and Update later takes it out
 * and delivers it. The queue belongs to the process rather than to a bridge object, so results can
 * be posted before a bridge exists. Finding the bridge and using the queue are guarded by two
 * separate locks.
 */
#include "sdk/core/kest_sdk_bridge.h"

#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/json_read.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/core/kest_listener_handler.h"
#include "sdk/core/kest_network_bean.h"
#include "sdk/core/kest_sdk_code.h"

namespace KestSpace {
namespace {

using json = nlohmann::json;

// A function-local static is built on first use and that step is thread-safe, so the lock is
// usable however early the first caller comes.
std::mutex& InstanceLock() {
    static std::mutex m;
    return m;
}

engine::Ref<KestSDKBridge>& Current() {
    static engine::Ref<KestSDKBridge> r;
    return r;
}

// callbackQueue: first in, first out; any thread appends under `lock`, the main thread takes one
// action at a time under it and runs the action without it.
struct CallbackQueue {
    std::mutex lock;
    std::deque<std::function<void()>> actions;
};

CallbackQueue& Queue() {
    static CallbackQueue q;
    return q;
}

// Applied to results that pass through Dispatch. LoginChannel gives Login_Fail to its executor, so
// a login failure from the native side stays distinguishable from that one.
int Rewrite(int code) { return code == KestSDKCode::Login_Fail ? KestSDKInnerCode::Login_Three_SDK_Fail : code; }

// Lets a field come as text or as a bare value: "200" and 200 both give 200, and a JSON null gives
// the word null.
std::string AsText(const json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

void Drop(const std::string& why, const std::string& text) {
    engine::Console::LogError("KestSDKBridge: native result dropped (" + why + "): " + Log::Redact(text));
}

}  // namespace

// Looks for the remembered bridge, then for a scene object of that name, and creates what is
// lacking. The lock is held throughout so that two callers can't both create one. It is not
// recursive, so nothing triggered by adding the component may call GetInstance.
KestSDKBridge* KestSDKBridge::GetInstance() {
    std::lock_guard<std::mutex> g(InstanceLock());
    if (KestSDKBridge* b = Current().Get()) return b;
    engine::GameObject* go = engine::GameObject::Find(kObjectName);
    KestSDKBridge* b = go ? go->GetComponent<KestSDKBridge>() : nullptr;
    if (!b) {
        if (!go) {
            go = engine::GameObject::Create(kObjectName);
            engine::DontDestroyOnLoad(go);
        }
        b = go->AddComponent<KestSDKBridge>();
    }
    Current() = engine::Ref<KestSDKBridge>(b);
    return b;
}

void KestSDKBridge::PostCallback(std::function<void()> action) {
    // Update calls each action without testing it, and calling an empty std::function throws.
    if (!action) return;
    CallbackQueue& q = Queue();
    std::lock_guard<std::mutex> g(q.lock);
    q.actions.push_back(std::move(action));
}

// Counts waiting actions only; the one Update is currently running has already left the queue.
std::size_t KestSDKBridge::PendingCallbacks() {
    CallbackQueue& q = Queue();
    std::lock_guard<std::mutex> g(q.lock);
    return q.actions.size();
}

// Drains the queue completely, including actions added meanwhile: with A and B waiting, and A
// posting C, one call runs A, B, C. An action that keeps reposting itself would therefore keep
// this loop from ending.
void KestSDKBridge::Update() {
    CallbackQueue& q = Queue();
    for (;;) {
        {
            std::lock_guard<std::mutex> g(q.lock);
            if (q.actions.empty()) break;
            callback_ = std::move(q.actions.front());
            q.actions.pop_front();
        }
        // Run after the lock is released, so the action may call PostCallback without blocking on
        // itself.
        callback_();
    }
    // Frees what the last action captured instead of holding it until the next one.
    callback_ = nullptr;
}

void KestSDKBridge::OnDestroy() {
    // Only the remembered bridge cleans up; the end of another instance must not wipe the shared
    // queue and listeners.
    if (Current().Raw() == this) {
        Current().Reset();
        // The bridge goes only when the engine shuts down (it is kept across loads): nothing waits
        // for it any more, and the dispatcher's tables, whose listeners lived with that run, go too.
        {
            CallbackQueue& q = Queue();
            std::lock_guard<std::mutex> g(q.lock);
            q.actions.clear();
        }
        // Called after the queue lock is released. Clearing the tables also makes the next facade
        // call run start-up again.
        KestListenerHandler::Instance().Clear();
    }
}

void KestSDKBridge::Dispatch(KestResult result) {
    result.code = Rewrite(result.code);
    // The lambda is mutable because it moves the result out when it runs, so each queued action is
    // good for a single run.
    PostCallback([r = std::move(result)]() mutable {
        // Nobody above the bridge can take a failure of the chain: it is logged, and the drain goes on.
        try {
            KestListenerHandler::Instance().OnResult(std::move(r), false);
        } catch (const std::exception& e) {
            engine::Console::LogError(std::string("KestSDKBridge: the dispatch of a result failed: ") + e.what());
        }
    });
}

// The return value says whether the method name is known, not whether the text was usable: a
// dropped result still gives true.
bool KestSDKBridge::OnMessage(std::string_view method, const std::string& text) {
    if (method == "OnAndroidResult") OnAndroidResult(text);
    else if (method == "OnIOSResult") OnIOSResult(text);
    else return false;
    return true;
}

// Checks the text step by step, and each failed check logs and ends the call, so the listener
// hears nothing of a dropped result.
void KestSDKBridge::OnAndroidResult(const std::string& jsonData) {
    engine::JsonReadError error;
    json j = engine::TryParseJson<json>(jsonData, &error);
    // A text that does not read (nested too deeply, cut) is told by kind and offset only.
    if (j.is_discarded())
        return engine::Console::LogError("KestSDKBridge: native result dropped (" + error.Describe() + ")");
    if (!j.is_object()) return Drop("not a JSON object", jsonData);
    if (!j.contains("code")) return Drop("no \"code\"", jsonData);
    if (!j.contains("msg")) return Drop("no \"msg\"", jsonData);
    int code = 0;
    if (!TryParseInt32(AsText(j["code"]), code)) return Drop("the code is not an integer", jsonData);
    const std::string msg = AsText(j["msg"]);
    const json* newType = j.contains("newType") ? &j["newType"] : nullptr;
    // Only the JSON integer 1 selects the form with an error. With "1" as text or 1.0 the result
    // is sent as a plain one and any "error" is ignored.
    if (newType && newType->is_number_integer() && newType->get<long long>() == 1) {
        const json* err = j.contains("error") ? &j["error"] : nullptr;
        if (!err || !err->is_object() || !err->contains("errCode") || !err->contains("errMsg"))
            return Drop("\"newType\" 1 without an \"error\" holding \"errCode\" and \"errMsg\"", jsonData);
        int errCode = 0;
        // An unreadable errCode becomes 0 and the result is still delivered, while an unreadable
        // main code drops it.
        if (!TryParseInt32(AsText((*err)["errCode"]), errCode)) errCode = 0;
        Dispatch(KestResult(code, msg, Error(errCode, AsText((*err)["errMsg"]))));
        return;
    }
    Dispatch(KestResult(code, msg));
}

void KestSDKBridge::OnHarmonyResult(int code, core::NullableString result) { Dispatch(KestResult(code, std::move(result))); }
void KestSDKBridge::OnPCResult(int code, core::NullableString result) { OnPCResult(KestResult(code, std::move(result))); }
void KestSDKBridge::OnSucWebResult(int code, core::NullableString result) { OnWebResult(KestResult(code, std::move(result))); }
// The data takes the place of the message in the result, and the error goes in last.
void KestSDKBridge::OnFailPCResult(int failCode, Error error, core::NullableString data) {
    OnPCResult(KestResult(failCode, std::move(data), std::move(error)));
}
void KestSDKBridge::OnFailWebResult(int failCode, Error error, core::NullableString data) {
    OnWebResult(KestResult(failCode, std::move(data), std::move(error)));
}
void KestSDKBridge::OnPCResult(KestResult result) { Dispatch(std::move(result)); }
void KestSDKBridge::OnWebResult(KestResult result) { Dispatch(std::move(result)); }

}  // namespace KestSpace
