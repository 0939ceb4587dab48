// ConfigOperator: combines two configuration field values with one of six operators.
#pragma once

#include "config/field_value.h"
#include "config/operator_math.h"

namespace QuarnCore {

// Set gives the second value, Add/Sub/Mul/Div/Mod combine integers (wrapping in their width), reals
// (in their precision) and text (Add joins); other kinds, and any other code, keep the first value.
// Values of different types, or a missing one, give the first value. Arrays and lists combine
// element by element into a new array or list, the longer one's extra elements kept as they are.
FieldValue ConfigOperator(const FieldValue& a, const FieldValue& b, OperatorCode operatorCode);

}  // namespace QuarnCore
