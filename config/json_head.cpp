// Head line of the framework JSON: "//////>" + content + "\n" in front of the JSON text.
#include <string>
#include <string_view>

#include "config/json_parser.h"
#include "config/json_encoder.h"
#include "config/json_text.h"
#include "core/codec_support.h"

namespace FrameWork::JSON {
namespace {

// The first "//////>" that a line feed follows, with everything up to and including that line
// feed (the pattern "//////>.*\n"). Only the first mark can match: any later one on the same line
// has the same next line feed, and one on a later line implies a line feed after the first.
std::string_view FindHead(std::string_view src) {
    const size_t mark = src.find(kJsonHeadMark);
    if (mark == std::string_view::npos) return {};
    const size_t lf = src.find('\n', mark + kJsonHeadMark.size());
    if (lf == std::string_view::npos) return {};
    return src.substr(mark, lf + 1 - mark);
}

}  // namespace

std::string JSONEncoder::InsertJsonHeadTag(const std::string& headTagContent, const std::string& json) {
    std::string out;
    out.reserve(kJsonHeadMark.size() + headTagContent.size() + 1 + json.size());
    out.append(kJsonHeadMark).append(headTagContent).append("\n").append(json);
    return out;
}

bool JSONParser::CheckJsonHeadTagDefind(const std::string& src) { return !FindHead(src).empty(); }

std::string JSONParser::SplitJsonHeadTag(const std::string& src, std::string& headTagContent) {
    const std::string_view head = FindHead(src);
    if (head.empty()) return src;
    const std::string match(head);
    headTagContent = match.substr(kJsonHeadMark.size(), match.size() - kJsonHeadMark.size() - 1);
    std::string out;
    out.reserve(src.size());
    size_t at = 0;
    for (size_t hit; (hit = src.find(match, at)) != std::string::npos; at = hit + match.size()) out.append(src, at, hit - at);
    out.append(src, at, std::string::npos);
    return out;
}

std::string JSONParser::SplitJsonHeadTag(const std::string& src) {
    std::string ignored;
    return SplitJsonHeadTag(src, ignored);
}

// Nesting depth of arrays and objects, outside strings.
static int NestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

std::optional<JsonValue> JSONParser::DecodeToDic(const std::optional<std::string>& json) {
    if (!json) return std::nullopt;
    if (NestingDepth(*json) > kMaxDepth)
        codec::ThrowFormat("JSONParser.DecodeToDic: nesting deeper than " + std::to_string(kMaxDepth));
    JsonValue tree = JsonValue::parse(*json, nullptr, /*allow_exceptions=*/false);
    if (tree.is_discarded()) return std::nullopt;
    if (!tree.is_object()) codec::ThrowInvalidCast("JSONParser.DecodeToDic: the JSON text is not an object");
    return tree;
}

}  // namespace FrameWork::JSON
