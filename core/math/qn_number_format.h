// Invariant-culture text of numbers in the numeric format strings used by the value types' text forms.
#pragma once

#include <string>
#include <string_view>

namespace QuarnCore::NumberFormat {

// Formats `value` by a numeric format string in the invariant culture.
// Standard formats (letter and optional precision 0-99): F (fixed, 2 decimals by default),
// N (fixed with "," groups), E (d.ddddddE+ddd), G and R (general; G without precision is the
// shortest text that reads back as the same value), P (times 100, " %" suffix).
// Any other text is a custom pattern of '0' and '#' digit places with an optional '.' and ',' groups,
// other characters copied; an empty format is G.
// Midpoints of the standard formats follow the exact binary value (ties to even); custom patterns
// round half away from zero on the first 15 (double) or 7 (float) significant digits.
// Refused with a format failure "Format specifier was invalid." for an unknown standard letter.
std::string Format(double value, std::string_view format);
std::string Format(float value, std::string_view format);

}  // namespace QuarnCore::NumberFormat
