// Reading and writing row fields and enumeration members through the row-type description.
#pragma once

#include <optional>
#include <string_view>

#include "config/field_value.h"
#include "config/row_type.h"

namespace QuarnCore::RowTypes {

// The field's current value; arrays, lists, strings and rows read as None when they are none.
FieldValue Get(const Config& row, const RowField& field);
// Stores a value into the field; a value the field cannot hold is an invalid-cast failure.
void Set(Config& row, const RowField& field, const FieldValue& value);
// Enumeration members: the value of a member name (case as declared), the smallest member value,
// and the member name of a value (none when the value names no member).
std::optional<int64_t> EnumByName(ConfigType enumType, std::string_view name);
int64_t EnumMin(ConfigType enumType);

}  // namespace QuarnCore::RowTypes
