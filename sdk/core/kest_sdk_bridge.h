// KestSDKBridge: the component on the persistent object "(kestsdk_callback)". It takes results from
// outside (native messages "OnAndroidResult"/"OnIOSResult" of one JSON text, the fallback channel's
// and the web view's direct calls) and is the main-thread pump of the dispatcher: actions posted to
// its queue from any thread run in its per-frame update, until the queue is empty (actions posted
// while draining run in the same frame).
//
// Every entry rewrites code 112 to 50101 and posts the dispatch itself to the queue, so that the
// interceptors, the event listeners and the game listeners all run on the main thread. A failure
// thrown by an interceptor or event listener there is logged and ends that result's dispatch only.
//
// Destroying the bridge (only the engine's shutdown does) drops its queue and the dispatcher's tables.
//
// Native message: {"code": int or integer text, "msg": text, "newType": 1 (optional),
//                  "error": {"errCode": int or integer text, "errMsg": text} (with newType 1)}.
// One that is no JSON object, lacks "code" or "msg", has a code that is no integer, or has newType 1
// without a usable "error", is logged once as an error and dropped. A text that does not read as
// JSON, or nests deeper than the engine's bound (engine::JsonLimits), is named in that line by the
// failure's kind and byte offset only, never by its text.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/messages.h"
#include "sdk/core/kest_result.h"

namespace KestSpace {

class KestSDKBridge : public engine::Behaviour, public engine::MessageReceiver {
public:
    static constexpr const char* kObjectName = "(kestsdk_callback)";

    // Under a lock: the remembered component, else the one on "(kestsdk_callback)", else a new
    // object with it (kept across scene loads).
    static KestSDKBridge* GetInstance();
    // Safe from any thread.
    static void PostCallback(std::function<void()> action);
    static std::size_t PendingCallbacks();

    void OnAndroidResult(const std::string& jsonData);
    void OnIOSResult(const std::string& jsonData) { OnAndroidResult(jsonData); }
    void OnHarmonyResult(int code, core::NullableString result);
    void OnPCResult(int code, core::NullableString result);
    void OnSucWebResult(int code, core::NullableString result);
    void OnFailPCResult(int failCode, Error error, core::NullableString data);
    void OnFailWebResult(int failCode, Error error, core::NullableString data);
    void OnPCResult(KestResult result);
    void OnWebResult(KestResult result);

    bool OnMessage(std::string_view method, const std::string& text) override;

protected:
    void Update() override;
    void OnDestroy() override;

private:
    static void Dispatch(KestResult result);
    std::function<void()> callback_;  // the action taken from the queue last
};

}  // namespace KestSpace
