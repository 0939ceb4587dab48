// The web bridge: how the SDK talks to the page script when the game runs inside a web page (a
// build where KestUtils::IsPureMiniGame answers yes; the native client never installs it).
//
// KestJsBridge calls page functions: a call with a callback takes the next id (1, 2, 3, ... in call
// order, never reused) and hands name, argument text and id to the page (QNSDK_Call_JS; id 0: no
// callback). The page answers through KestJsBridgeCore, a component on the persistent object
// "QNSDK_MainObject", with two kinds of JSON message:
//
//   answer (OnJsCallbackMessage): {"id": <JSON integer, required; the low 32 bits are the id>,
//                                  "err": <text, optional>, "args": <text, optional>}
//     "err" absent or null: no error; a text holding a JSON object with "errCode" and "errMsg": that
//     error (errCode's text read as an integer, 0 when it is not one); any other text: error (0, text).
//     "args" absent or null: none. An "err" or "args" of another JSON type is a cast failure.
//   coded (OnJsMessage): {"code": <number or text of an integer, required>, "data": <text or null,
//                         required>, "error": {"errCode": <any; its text read as an integer, 0 when
//                         not one>, "errMsg": <any; its text>} (optional; both members then required)}
//     Note that "err" of an answer is a text holding JSON, "error" of a coded message is nested JSON.
//
// What each message gives (engine console lines unless said; every quoted message text is redacted
// of secrets, see Log::Redact):
//   answer:  "KestSDK--OnJsCallbackToEngine, message: <msg>" (info), then
//     - not JSON, not an object, no "id" or one that is no JSON integer: the error
//       "KestSDK--OnJsCallbackMessage, error: <failure described in full>"; no callback runs;
//     - a cast failure: a warning with the failure, then the id's callback gets
//       (9999, <failure message>) and the args "Parameter parsing failed";
//     - otherwise the id's callback gets the error (or none) and the args.
//   The id's callback runs at most once: its entry is taken out before it runs, and an id without
//   an entry (never handed out, or answered already) is ignored. What a callback throws is written
//   as a warning in full and goes no further.
//   coded:   "KestSDK--OnJsMessage, message: <msg>" to the SDK log (info), then
//     - an object holding "code" and "data": the coded-message callback (when set) gets KestResult
//       (code, data, error (0, none) unless "error" is an object);
//     - any other JSON: the error "Invalid Messages are returned from JS, <msg>";
//     - not JSON, a code that is no integer, data that is no text, "error" without "errCode" or
//       "errMsg", or a throwing callback: the error "KestSDK--OnJsMessage, error: <failure in full>".
//   Nothing reaches the page: every malformed message ends in one of these lines.
//
// Main thread only: the page's messages arrive through the engine's message delivery.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/nullable_string.h"
#include "platform/engine/component.h"
#include "platform/engine/messages.h"
#include "sdk/core/kest_result.h"

namespace KestSpace {

using JsCallback = std::function<void(const std::optional<Error>& error, const core::NullableString& args)>;
using WithCodesMsgCallback = std::function<void(const KestResult& result)>;

struct JsCallbackHolder {
    JsCallback callback;
    void Call(const std::optional<Error>& error, const core::NullableString& args) const {
        if (callback) callback(error, args);
    }
};

class KestJsBridgeCore : public engine::Behaviour, public engine::MessageReceiver {
public:
    static constexpr const char* kObjectName = "QNSDK_MainObject";

    // callbackCount + 1 becomes the id of a new holder of the callback; answers the id. Refused
    // (core::InvalidOperationException) once every positive 32-bit id is used.
    static int SetCallback(JsCallback callback);
    // The coded-message callback from now on (replacing any earlier one; empty: none).
    static void SetWithCodesMsgCallback(WithCodesMsgCallback callback);
    static std::size_t PendingCallbacks();  // holders still waiting for their answer

    // The page's two entry points (see the top of this file).
    void OnJsCallbackMessage(const std::string& msg);
    void OnJsMessage(const std::string& msg);
    bool OnMessage(std::string_view method, const std::string& text) override;

    // No holders, no coded-message callback, ids from 1 again, as in a fresh process (tests).
    static void Clear();

private:
    // One-shot delivery: the id's holder leaves the map, then its callback runs.
    static void OnJSCallback(int id, const std::optional<Error>& error, const core::NullableString& args);
};

class KestJsBridge {
public:
    // A new persistent object "QNSDK_MainObject" with a KestJsBridgeCore (another one each call).
    static void Init();
    static void SetWithCodesMsgCallback(WithCodesMsgCallback callback) {
        KestJsBridgeCore::SetWithCodesMsgCallback(std::move(callback));
    }
    // Writes "QNSDK_CS\t\tready to calling js function: <name>, args: <args>" (console, info) and
    // calls the page without a callback (id 0). Answers none.
    static core::NullableString Call(const std::string& name, const std::string& args);
    // Calls the page with the callback's new id; the callback runs when the page answers that id.
    // Answers none.
    static core::NullableString Call(const std::string& name, const std::string& args, JsCallback callback);
    // The entry into the page script (js_host): the page function's answer. Without a page script
    // it writes the warning "KestSDK Calling JS: <name>, <args>, <callbackID>" and answers none.
    static core::NullableString QNSDK_Call_JS(const std::string& name, const std::string& args, int callbackID);
};

}  // namespace KestSpace
