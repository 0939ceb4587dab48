// KestNetworkBean: the parsed reply envelope of the SDK's servers, {"status": n, "msg": text,
// "data": object}. Parsing never fails: a reply of another form reads as status 0 with the
// message "数据解析错误" and an empty data map.
//
// Replies are read within the engine's nesting bound (engine::JsonLimits, 256 levels): a deeper
// reply is refused right there, before anything copies or prints it, and reads as any other
// unparseable reply. A reply that does not read writes one error line naming the request (the
// ReplyScope that KestNetwork opens around its reply callbacks) and why: the failure's kind and
// byte offset, never a piece of the reply, which may be a login reply cut inside its token.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace KestSpace {

// Parses an integer text the invariant way ([white][sign]digits[white]) into 32 bits; false for
// anything else, also for a value out of range.
bool TryParseInt32(std::string_view text, int& out);

class KestNetworkBean {
public:
    static KestNetworkBean Parse(std::string_view text);

    // The request whose reply is handled while the scope is open (for instance "POST
    // https://host/path", the query left out). Scopes nest, the innermost one names the request;
    // each thread has its own.
    class ReplyScope {
    public:
        explicit ReplyScope(std::string request);
        ~ReplyScope();
        ReplyScope(const ReplyScope&) = delete;
        ReplyScope& operator=(const ReplyScope&) = delete;

    private:
        std::string request_;
        const ReplyScope* outer_;
        friend class KestNetworkBean;
    };
    // "the reply of <request>" for the innermost open scope; "a reply" outside every scope.
    static std::string WhichReply();
    // The error line of a reply that can't be read, through the SDK log's redaction.
    static void LogUnreadable(const std::string& why);

    bool IsSuccess() const { return Status == 1; }
    int GetStatus() const { return Status; }
    const std::string& GetMsg() const { return Msg; }
    // The data object; none when the reply's data is not an object.
    const std::optional<nlohmann::ordered_json>& GetData() const { return Data; }

    int Status = 0;
    std::string Msg;
    std::optional<nlohmann::ordered_json> Data;
};

// A reply's text as JSON within the nesting bound: discarded (is_discarded()) when it does not
// read, with the error line of KestNetworkBean::LogUnreadable. For replies read without the
// envelope.
nlohmann::ordered_json ReadReply(std::string_view text);

}  // namespace KestSpace
