#include "platform/engine/json_read.h"

#include <algorithm>
#include <atomic>

namespace engine {
namespace {

std::atomic<int>& JsonMaxDepthSetting() {
    static std::atomic<int> depth{JsonLimits::kDefaultMaxDepth};
    return depth;
}

}  // namespace

void JsonLimits::SetMaxDepth(int depth) { JsonMaxDepthSetting().store(std::max(1, depth), std::memory_order_relaxed); }
int JsonLimits::MaxDepth() { return JsonMaxDepthSetting().load(std::memory_order_relaxed); }

std::string JsonReadError::Describe() const { return kind + " at byte " + std::to_string(offset); }

namespace detail {

std::size_t JsonDepthOffset(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;  // the escaped character, whatever it is
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return text.size();
}

std::string JsonErrorKind(const std::string& message) {
    // The reader's messages are "... parse error at line L, column C: syntax error while parsing
    // <context> - <what>; last read: '<text>'" (the text only after "; last read"), and "...
    // number overflow parsing '<text>'". Only the fixed words before the text are kept.
    if (message.find("number overflow") != std::string::npos) return "number overflow";
    const std::size_t start = message.find("syntax error");
    if (start == std::string::npos) return "unreadable JSON";
    const std::size_t end = message.find("; last read", start);
    return message.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace detail
}  // namespace engine
