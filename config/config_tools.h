// ConfigTools: argument strings (key:value|key:value), array and collection depth, a one-value codec.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "config/field_value.h"
#include "config/row_type.h"
#include "net/byte_buffer.h"

namespace QuarnCore {

class ConfigTools {
public:
    using Dic = std::map<std::string, std::string>;
    using DicAr = std::map<std::string, std::vector<std::string>>;

    // none for a missing or empty string; a part without ":" or a repeated key fails the call.
    static std::optional<Dic> getDic(const std::optional<std::string>& scriptArgss);
    static std::optional<DicAr> getDicAr(const std::optional<std::string>& scriptArgss);    // values split at "+"
    static std::optional<DicAr> getSDicAr(const std::optional<std::string>& scriptArgss);   // values split at "~"

    // `t` with every array level removed, and the number of levels.
    static const core::TypeInfo* GetArrayElementType(const core::TypeInfo* t);
    static int GetArrayDimension(const core::TypeInfo* t);
    // `t` with every level of generic collection removed (first type argument at each), and the count.
    static const core::TypeInfo* GetGenericElementType(const core::TypeInfo* t);
    static int GetGenericDimension(const core::TypeInfo* t);

    // One value of type `t`: as the table codec, except enumerations in 4 bytes, no row references,
    // "bool" text only "true" or "false" in any letter case, and "sbyte", "ushort", "uint" and
    // "ulong" read back as signed integers. Lists and other types are neither written nor read.
    static void WriteSimpleBuffer(const core::TypeInfo* t, const FieldValue& value, ByteBuffer& buffer);
    static FieldValue ReadSimpleBuffer(const core::TypeInfo* t, ByteBuffer& buffer);
};

}  // namespace QuarnCore
