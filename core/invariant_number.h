// Numbers as text in the invariant culture: "." as decimal point, no group separators.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// Shortest text that reads back to the same value. Fixed notation unless the decimal exponent is
// below -4 or at least 15 (double) / 7 (float); then "d.dddE+XX". Non-finite values are
// "Infinity", "-Infinity" and "NaN".
std::string FormatNumber(double value);
std::string FormatNumber(float value);
inline std::string FormatNumber(std::int64_t value) { return std::to_string(value); }
inline std::string FormatNumber(std::uint64_t value) { return std::to_string(value); }
inline std::string FormatNumber(int value) { return std::to_string(value); }
inline std::string FormatNumber(unsigned value) { return std::to_string(value); }

// Strict parses: optional blanks around, an optional leading sign, decimal digits; nothing
// else. none when the text does not parse or the value does not fit.
std::optional<std::int64_t> ParseInt64(std::string_view text);
std::optional<std::uint64_t> ParseUInt64(std::string_view text);
std::optional<std::int32_t> ParseInt32(std::string_view text);
std::optional<std::uint32_t> ParseUInt32(std::string_view text);
// Decimal or exponent notation; also "Infinity", "-Infinity" and "NaN".
std::optional<double> ParseDouble(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);

}  // namespace core
