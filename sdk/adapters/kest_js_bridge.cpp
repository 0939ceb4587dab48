/*
 * Passes calls from the SDK to the page script and brings the page's JSON messages back to C++
 * callbacks. A call with a callback first stores it under a fresh id, then hands that id to the
 * page; OnMessage later picks a handler by method name. An answer consumes the holder stored under
 * its id, while a coded message goes to one replaceable callback that stays set. This state is a
 * single static shared by all components and has no lock, so the order of calls on one thread is
 * what keeps it consistent.
 */
#include "sdk/adapters/kest_js_bridge.h"

#include <climits>
#include <cstdint>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/failures.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/json_read.h"
#include "platform/js_host/js_host.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/core/kest_network_bean.h"

namespace KestSpace {
namespace {

using Json = nlohmann::json;

// The bridge's process-wide state: `_callbackList` holds one holder per id handed out and not yet
// answered; ids are 1..callbackCount.
struct BridgeState {
    std::unordered_map<int, JsCallbackHolder> _callbackList;
    WithCodesMsgCallback _withCodesMsgCallback;
    // The last id handed out. It is raised before use, so the first id is 1 and 0 stays free to
    // mean "no callback".
    int callbackCount = 0;
};

// Built on first use, so code that runs during static initialisation can already store a callback.
BridgeState& S() {
    static BridgeState s;
    return s;
}

// A console line quoting a page message: built (and redacted) only when the console keeps it.
void ConsoleQuote(engine::LogType type, std::string_view prefix, const std::string& msg) {
    if (!engine::Console::Enabled() || type < engine::Console::Filter()) return;
    std::string line(prefix);
    line += Log::Redact(msg);
    engine::Console::Write(type, line);
}

const char* TypeName(const Json& v) { return v.type_name(); }

// The text form of a value: a text as itself, anything else as its JSON.
std::string TextForm(const Json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

// The value as text: a text, or none for null; any other type is a cast failure.
core::NullableString CastToText(const Json& v, const char* member) {
    // An empty text stays an empty text, which callers can tell apart from none.
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return std::nullopt;
    throw core::InvalidCastException(std::string("Unable to cast the member \"") + member + "\" (" + TypeName(v) +
                                     ") to text.");
}

// The answer is a reference into `object`, which must outlive it. A member that holds null counts
// as present; only a missing key throws.
const Json& Required(const Json& object, const char* key, const char* where) {
    auto it = object.find(key);
    if (it == object.end())
        throw core::Exception(std::string("The given key '") + key + "' was not present in " + where + ".");
    return *it;
}

// Going through the text form lets the number 7 and the text "7" both give 7. A null becomes the
// text "null", which is no integer, and gives 0.
int IntOrZero(const Json& v) {
    int out = 0;
    return TryParseInt32(TextForm(v), out) ? out : 0;
}

// The answer's "err": none for absent or null; a text of an object with "errCode" and "errMsg" is
// that error; any other text is (0, text).
std::optional<Error> AnswerError(const Json& answer) {
    auto it = answer.find("err");
    if (it == answer.end() || it->is_null()) return std::nullopt;
    // The dereference holds because null was answered above: CastToText either gives a text here
    // or throws.
    const std::string text = *CastToText(*it, "err");
    const Json inner = engine::TryParseJson<Json>(text);
    if (inner.is_object() && inner.contains("errCode") && inner.contains("errMsg")) {
        const Json& message = inner["errMsg"];
        // For example, the text {"errCode":"12","errMsg":null} gives code 12 without a message. An
        // errMsg that is itself an object is kept as its JSON text.
        return Error(IntOrZero(inner["errCode"]), message.is_null() ? core::NullableString() : TextForm(message));
    }
    // "timeout" gives (0, "timeout"). An object that lacks one of the two members also lands here,
    // with its whole JSON as the message.
    return Error(0, text);
}

}  // namespace

int KestJsBridgeCore::SetCallback(JsCallback callback) {
    BridgeState& s = S();
    // Checked before the increment, so the signed counter cannot overflow, and a refused callback
    // leaves the state unchanged.
    if (s.callbackCount == INT_MAX) throw core::InvalidOperationException("the web bridge has handed out every callback id");
    const int id = ++s.callbackCount;
    // An empty callback takes an id and a holder too; JsCallbackHolder::Call skips it when the
    // answer comes.
    s._callbackList.emplace(id, JsCallbackHolder{std::move(callback)});
    return id;
}

void KestJsBridgeCore::SetWithCodesMsgCallback(WithCodesMsgCallback callback) {
    S()._withCodesMsgCallback = std::move(callback);
}

std::size_t KestJsBridgeCore::PendingCallbacks() { return S()._callbackList.size(); }

// Ids restart at 1, so a late answer to an earlier id 1 would reach the next callback stored under
// 1. Call this only when no answer is outstanding.
void KestJsBridgeCore::Clear() {
    BridgeState& s = S();
    s._callbackList.clear();
    s._withCodesMsgCallback = nullptr;
    s.callbackCount = 0;
}

// True means that the method name was known, not that the message was well formed: the handlers
// report bad messages themselves.
bool KestJsBridgeCore::OnMessage(std::string_view method, const std::string& text) {
    if (method == "OnJsCallbackMessage") OnJsCallbackMessage(text);
    else if (method == "OnJsMessage") OnJsMessage(text);
    else return false;
    return true;
}

void KestJsBridgeCore::OnJsCallbackMessage(const std::string& msg) {
    ConsoleQuote(engine::LogType::Log, "KestSDK--OnJsCallbackToEngine, message: ", msg);
    // Declared outside the try so that the outer catch can tell whether an id was read; 0 means it
    // was not.
    int id = 0;
    try {
        const Json j = engine::ParseJson<Json>(msg);
        if (!j.is_object()) throw core::InvalidCastException("The message is not a JSON object.");
        const Json& idValue = Required(j, "id", "the message");
        if (!idValue.is_number_integer()) throw core::InvalidCastException("The member \"id\" is not a JSON integer.");
        // Narrowed to 32 bits as a cast does: the low 32 bits, two's complement.
        const uint64_t bits = idValue.is_number_unsigned() ? idValue.get<uint64_t>()
                                                           : static_cast<uint64_t>(idValue.get<int64_t>());
        // For example, 4294967298 (2^32 + 2) becomes 2, and -1 stays -1. Zero and negative ids
        // match no holder, since ids start at 1.
        id = static_cast<int32_t>(static_cast<uint32_t>(bits));
        std::optional<Error> error;
        core::NullableString args;
        // The id is known from here on, so a bad "err" or "args" can still be reported to the
        // waiting callback instead of leaving it without an answer. If "args" fails, an error
        // already read from "err" gives way to the 9999 one.
        try {
            error = AnswerError(j);
            auto a = j.find("args");
            if (a != j.end()) args = CastToText(*a, "args");
        } catch (const std::exception& e) {
            engine::Console::LogWarning(core::Describe(e));
            OnJSCallback(id, Error(9999, std::string(e.what())), std::string("Parameter parsing failed"));
            return;
        }
        OnJSCallback(id, error, args);
    } catch (const std::exception& e) {
        engine::Console::LogError("KestSDK--OnJsCallbackMessage, error: " + core::Describe(e));
        // Does nothing for a holder that was already taken out, so a failure after delivery cannot
        // run the callback twice.
        if (id > 0) OnJSCallback(id, Error(9999, std::string(e.what())), std::string(e.what()));
    }
}

void KestJsBridgeCore::OnJSCallback(int id, const std::optional<Error>& error, const core::NullableString& args) {
    BridgeState& s = S();
    auto it = s._callbackList.find(id);
    if (it == s._callbackList.end()) return;
    // The holder is moved to a local and erased first because the callback may call SetCallback or
    // Clear, either of which can invalidate `it`.
    const JsCallbackHolder holder = std::move(it->second);
    s._callbackList.erase(it);
    try {
        holder.Call(error, args);
    } catch (const std::exception& e) {
        engine::Console::LogWarning(core::Describe(e));
    } catch (...) {
        engine::Console::LogWarning("KestSDK: a web bridge callback failed");
    }
}

void KestJsBridgeCore::OnJsMessage(const std::string& msg) {
    if (Log::enable.load(std::memory_order_relaxed)) Log::i("KestSDK--OnJsMessage, message: " + msg);  // redacted by the log
    try {
        const Json j = engine::ParseJson<Json>(msg);
        if (!j.is_object() || !j.contains("code") || !j.contains("data")) {
            ConsoleQuote(engine::LogType::Error, "Invalid Messages are returned from JS, ", msg);
            return;
        }
        // Code 0 without a message stands for "no error" in the result. An "error" that is not an
        // object, such as a text, leaves it so.
        Error error(0, std::nullopt);
        auto e = j.find("error");
        if (e != j.end() && e->is_object()) {
            const Json& code = Required(*e, "errCode", "\"error\"");
            const Json& message = Required(*e, "errMsg", "\"error\"");
            error = Error(IntOrZero(code), message.is_null() ? core::NullableString() : TextForm(message));
        }
        int code = 0;
        // Stricter than errCode: "code":"200" gives 200, but "code":"abc" throws, where an errCode
        // of "abc" would become 0.
        if (!TryParseInt32(TextForm(j["code"]), code))
            throw core::FormatException("The code of the message is not an integer: " + TextForm(j["code"]));
        const KestResult result(code, CastToText(j["data"], "data"), error);
        // Runs a copy, so the callback may replace or clear the stored one without destroying the
        // function being executed.
        if (const WithCodesMsgCallback callback = S()._withCodesMsgCallback) callback(result);
    } catch (const std::exception& ex) {
        engine::Console::LogError("KestSDK--OnJsMessage, error: " + core::Describe(ex));
    }
}

// The callbacks are static, so a component created by a later call serves the same pending ids as
// an earlier one.
void KestJsBridge::Init() {
    engine::GameObject* go = engine::GameObject::Create(KestJsBridgeCore::kObjectName);
    go->AddComponent<KestJsBridgeCore>();
    engine::DontDestroyOnLoad(go);
}

core::NullableString KestJsBridge::Call(const std::string& name, const std::string& args) {
    if (engine::Console::Enabled())
        engine::Console::Log("QNSDK_CS\t\tready to calling js function: " + name + ", args: " + Log::Redact(args));
    QNSDK_Call_JS(name, args, 0);
    return std::nullopt;
}

core::NullableString KestJsBridge::Call(const std::string& name, const std::string& args, JsCallback callback) {
    // Stored before the page is called, so an answer that arrives during the call already finds
    // its holder.
    const int id = KestJsBridgeCore::SetCallback(std::move(callback));
    QNSDK_Call_JS(name, args, id);
    return std::nullopt;
}

core::NullableString KestJsBridge::QNSDK_Call_JS(const std::string& name, const std::string& args, int callbackID) {
    if (js_host::JsHost::Present()) return js_host::JsHost::Call(name, args, callbackID);
    engine::Console::LogWarning("KestSDK Calling JS: " + name + ", " + Log::Redact(args) + ", " + std::to_string(callbackID));
    return std::nullopt;
}

}  // namespace KestSpace
