// JSONEncoder: the framework JSON writer: compact JSON of values by their run-time type
// descriptions, with an optional head line.
#pragma once

#include <string>
#include <vector>

#include "core/nullable_string.h"

namespace core {
class FieldInfo;
class TypeInfo;
class Value;
}  // namespace core

namespace FrameWork::JSON {

class JSONEncoder {
public:
    // Deepest nesting written; deeper values are refused with a format failure.
    static constexpr int kMaxDepth = 256;

    // Compact JSON of obj: no blanks, indentation or line breaks.
    static std::string ToJSON(const core::Value& obj);
    // With a head line when JsonHeadTag is present and not empty.
    static std::string ToJSON(const core::Value& obj, const core::NullableString& JsonHeadTag);
    // With the default head line of obj's class when useDefaultJsonHeadTag.
    static std::string ToJSON(const core::Value& obj, bool useDefaultJsonHeadTag);
    // "//////>" + headTagContent + "\n" + json.
    static std::string InsertJsonHeadTag(const std::string& headTagContent, const std::string& json);
    // Module file name "::" namespace (" " when none) "::" simple name.
    static std::string DefaultHeadTag(const core::TypeInfo& type);

    // The members both sides see: public instance fields (inherited ones included) in declaration
    // order, then non-public instance fields that carry the serialised-field marker.
    static std::vector<const core::FieldInfo*> _getUsefulFieldInfos(const core::TypeInfo& type);
};

}  // namespace FrameWork::JSON
