/*
 * Turns a server reply's text into status, message and data, with one fixed failure value when
 * reading it throws. A per-thread chain of scopes supplies the request name for the error line,
 * which ReadReply also writes for replies that have no envelope.
 */
#include "sdk/core/kest_network_bean.h"

#include <limits>
#include <stdexcept>

#include "core/number_format.h"
#include "platform/engine/console.h"
#include "platform/engine/json_read.h"
#include "sdk/adapters/kest_log.h"

namespace KestSpace {

// Reads into 64 bits first, so an out-of-range value is refused instead of wrapped: 2147483648
// fits v but exceeds the int maximum and gives false. out is written only on success.
bool TryParseInt32(std::string_view text, int& out) {
    int64_t v = 0;
    if (QuarnCore::NumberFormat::ParseInt64(text, v) != QuarnCore::NumberFormat::ParseStatus::Ok) return false;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(v);
    return true;
}

namespace {

// Strings come without their quotes, so status 1 and "1" both give the text 1. A JSON null gives
// the text null, which fails as a status but passes as a msg.
std::string AsText(const nlohmann::ordered_json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

const nlohmann::ordered_json& Required(const nlohmann::ordered_json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end()) throw std::runtime_error(std::string("The given key '") + key + "' was not present in the reply.");
    return *it;
}

thread_local const KestNetworkBean::ReplyScope* g_replyScope = nullptr;  // the innermost open scope

}  // namespace

KestNetworkBean::ReplyScope::ReplyScope(std::string request) : request_(std::move(request)), outer_(g_replyScope) {
    // outer_ has already saved the previous scope; the destructor restores it, so scopes must
    // close in reverse order on the thread that opened them.
    g_replyScope = this;
}

KestNetworkBean::ReplyScope::~ReplyScope() { g_replyScope = outer_; }

std::string KestNetworkBean::WhichReply() {
    return g_replyScope ? "the reply of " + g_replyScope->request_ : std::string("a reply");
}

void KestNetworkBean::LogUnreadable(const std::string& why) {
    engine::Console::LogError(Log::Redact("KestNetworkBean: " + WhichReply() + " can't be read: " + why));
}

nlohmann::ordered_json ReadReply(std::string_view text) {
    engine::JsonReadError error;
    nlohmann::ordered_json j = engine::TryParseJson<nlohmann::ordered_json>(text, &error);
    if (j.is_discarded()) KestNetworkBean::LogUnreadable(error.Describe());
    return j;
}

KestNetworkBean KestNetworkBean::Parse(std::string_view text) {
    KestNetworkBean bean;
    try {
        // A failure's message is the reader's kind and offset (engine::JsonReadFailure), never a
        // quote of the text.
        nlohmann::ordered_json j = engine::ParseJson<nlohmann::ordered_json>(text);
        if (!j.is_object()) throw std::runtime_error("The reply is not a JSON object.");
        int status = 0;
        const std::string statusText = AsText(Required(j, "status"));
        if (!TryParseInt32(statusText, status))
            throw std::runtime_error("The reply's status is not an integer.");
        std::string msg = AsText(Required(j, "msg"));
        const nlohmann::ordered_json& data = Required(j, "data");
        bean.Status = status;
        bean.Msg = std::move(msg);
        // Only a missing data key is an error. Data of another type leaves Data unset, while the
        // failure path below sets an empty object.
        if (data.is_object()) bean.Data = data;
    } catch (const std::exception& e) {
        LogUnreadable(e.what());
        bean.Status = 0;
        bean.Msg = "数据解析错误";
        bean.Data = nlohmann::ordered_json::object();
    }
    return bean;
}

}  // namespace KestSpace
