// JSONParser: the framework JSON reader: the head line, the top-level object of a JSON text, and
// typed values built from the reader's value tree by the types' run-time descriptions.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace FrameWork::JSON {

// Value tree of the platform's JSON reader; objects keep the order of the text.
using JsonValue = nlohmann::ordered_json;

class JSONParser {
public:
    // Deepest nesting of arrays and objects accepted; deeper text is refused with a format failure.
    static constexpr int kMaxDepth = 256;

    static constexpr const char* JsonHeadTipReg = "//////>.*\n";

    // Whether a head line occurs in src.
    static bool CheckJsonHeadTagDefind(const std::string& src);
    // src without its head line(s); hands out the head content when there is one.
    static std::string SplitJsonHeadTag(const std::string& src, std::string& headTagContent);
    static std::string SplitJsonHeadTag(const std::string& src);
    // The top-level object; none for missing or unparsable text; an invalid-cast failure when the
    // top-level value is not an object.
    static std::optional<JsonValue> DecodeToDic(const std::optional<std::string>& json);
};

}  // namespace FrameWork::JSON
