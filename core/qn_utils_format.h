// QNUtils, formatting side: composite formatting of argument arrays and rich-text tag builders.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "core/qn_utils_text.h"
#include "core/value.h"

namespace QuarnCore::QNUtils {

// With at least one argument: each "{n[,width][:format]}" becomes the text of argument n (see
// FormatValue), "{{" and "}}" single braces; a malformed pattern raises core::FormatException.
// Without arguments: `str` unchanged, placeholders included.
std::string format(std::string_view str, std::span<const core::Value> param = {});
std::string format(std::string_view str, std::initializer_list<core::Value> param);
std::string format(std::string_view str, const core::Args& param);

// One argument's text under an item format: numbers by the standard and custom numeric formats
// (float 7, double 15 significant digits by default), booleans "True" / "False", texts as they
// are, enumeration values by name ("D" for the number, "X" for hexadecimal), none as "".
std::string FormatValue(const core::Value& value, std::string_view spec);

// ---- rich-text tags over a format pattern: `val` is first expanded with `args` ---------------
std::string bold(std::string_view val, std::span<const core::Value> args = {});
std::string bold(std::string_view val, std::initializer_list<core::Value> args);
std::string italic(std::string_view val, std::span<const core::Value> args = {});
std::string italic(std::string_view val, std::initializer_list<core::Value> args);
std::string size(std::string_view val, int size, std::span<const core::Value> args = {});
std::string size(std::string_view val, int size, std::initializer_list<core::Value> args);
// The colour builders return the expanded text alone while use_color is off.
std::string color(std::string_view val, std::string_view color, std::span<const core::Value> args);
std::string color(std::string_view val, std::string_view color, std::initializer_list<core::Value> args);

#define QN_UTILS_NAMED_COLOUR(name)                                                            \
    std::string name(std::string_view val, std::span<const core::Value> args);                \
    std::string name(std::string_view val, std::initializer_list<core::Value> args);          \
    template <class T>                                                                         \
    std::string name(const T& value) { return color(TextOfValue(value), #name, std::span<const core::Value>{}); }
// The text form the value forms wrap.
template <class T>
std::string TextOfValue(const T& value) { return TextOf(value); }
inline std::string TextOfValue(const core::Value& value) { return FormatValue(value, ""); }

// Named colours; the one-argument forms take a value of any type and wrap its text form.
QN_UTILS_NAMED_COLOUR(red)
QN_UTILS_NAMED_COLOUR(green)
QN_UTILS_NAMED_COLOUR(yellow)
QN_UTILS_NAMED_COLOUR(lightblue)
QN_UTILS_NAMED_COLOUR(orange)
QN_UTILS_NAMED_COLOUR(cyan)
QN_UTILS_NAMED_COLOUR(teal)
#undef QN_UTILS_NAMED_COLOUR

// Value form: `value`'s text form wrapped in "<color=...>"; the text alone while use_color is off.
template <class T>
std::string color(const T& value, std::string_view colour) {
    return color(TextOfValue(value), colour, std::span<const core::Value>{});
}

}  // namespace QuarnCore::QNUtils
