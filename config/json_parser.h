// JSONParser: the framework JSON reader: the head line, the top-level object of a JSON text, and
// typed values built from the reader's value tree by the types' run-time descriptions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace core {
class TypeInfo;
class Value;
}  // namespace core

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
    // The value of `type` built from one value of the tree (nullptr or JSON null: missing).
    static core::Value ParseValue(const core::TypeInfo& type, const JsonValue* value);
    // The value of `type` read from a JSON text: what DecodeToDic and then ParseValue give (none
    // for unparsable text, the same failures), read straight into the value where it can be.
    static core::Value ParseText(const core::TypeInfo& type, std::string_view json);
    // Parses `value` as `type` into `slot` (a slot of that type); a missing result leaves the slot
    // at its type's default.
    static void ParseInto(void* slot, const core::TypeInfo& type, const JsonValue* value);
    // Sets each member of `type` (the members both sides see) that the JSON object `map` names, in
    // `object`, a pointer to an object of `type`; members that it does not name keep their values.
    static void ParseMembersInto(void* object, const core::TypeInfo& type, const JsonValue& map);
    // A primitive or text from its text form; missing for an unparsable text or another type.
    static core::Value _parseBaseData(const core::TypeInfo& type, const std::string& data);
    static core::Value _parseStructOrClass(const core::TypeInfo& type, const JsonValue* data);
};

}  // namespace FrameWork::JSON
