// Invariant-culture number text: strict parsers and the standard and custom numeric formats.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace QuarnCore::NumberFormat {

enum class ParseStatus { Ok, Format, Overflow };

// White space of the number parsers: blank and the controls 0x09 to 0x0D.
bool IsWhite(char c);
// True for a missing-like text: empty or only white space.
bool IsBlank(std::string_view text);

// Integer syntax: [white][sign]digits[white], decimal. Overflow of 64 bits is Overflow.
ParseStatus ParseInt64(std::string_view text, int64_t& out);
// Real syntax: [white][sign][digits with ',' group separators after the first digit][.digits]
// [(e|E)[sign]digits][white]; at least one digit before the exponent. A value beyond the type's
// range is Overflow; one too small to represent becomes zero of the same sign.
ParseStatus ParseDouble(std::string_view text, double& out);
ParseStatus ParseFloat(std::string_view text, float& out);
// One hexadecimal byte, no prefix, surrounding white space allowed.
ParseStatus ParseHexByte(std::string_view text, uint8_t& out);

// General text of a number: at most 7 (float) or 15 (double) significant digits, scientific
// "1E+07" form outside 1e-5 .. 1e(precision); "NaN", "Infinity", "-Infinity".
std::string FormatFloat(float value);
std::string FormatDouble(double value);
std::string FormatInteger(int64_t value);

// A value under a format specifier: the standard forms C, D, E, F, G, N, P, R, X (letter plus an
// optional precision of up to two digits) or a custom pattern of '0', '#', '.', ',', '%', quoted
// literals, '\' escapes and up to three ';' sections. An empty specifier is the general text.
// An unknown standard letter, or D/X on a real number, raises the format failure.
std::string FormatInteger(int64_t value, std::string_view spec);
std::string FormatReal(double value, std::string_view spec, bool singlePrecision = false);

}  // namespace QuarnCore::NumberFormat
