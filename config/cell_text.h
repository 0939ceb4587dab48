// Scalar cell texts of the configuration tables: parsing by column type and the exporter's text form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace QuarnCore::CellText {

// Integer kinds by width and sign. The "_" rule (every "_" read as "-") applies only where the
// caller asks for it: in field cells of "short", "int" and "long", and of the real kinds.
std::string Underscores(std::string_view text);

// Decimal integers with an optional sign, surrounding blanks allowed; none when the text is not a
// number or lies outside [min, max].
std::optional<int64_t> ParseSigned(std::string_view text, int64_t min, int64_t max);
std::optional<uint64_t> ParseUnsigned(std::string_view text, uint64_t max);

// Reals with "." as decimal point (exponent, "Infinity" and "NaN" accepted); float in single precision.
std::optional<double> ParseDouble(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);

// "bool": true for "true" in any letter case or "1"; anything else is false.
bool ParseBool(std::string_view text);

// "char": exactly one UTF-16 unit, given as UTF-8.
std::optional<char16_t> ParseChar(std::string_view text);

// The text form the exporter writes, which the parsers above read back to the same value.
std::string FormatDouble(double v);
std::string FormatFloat(float v);
std::string FormatChar(char16_t c);

}  // namespace QuarnCore::CellText
