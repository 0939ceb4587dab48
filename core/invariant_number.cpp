/*
 * Turns numbers into invariant text and back, whatever the process locale. Formatting takes the
 * shortest scientific digits from std::to_chars and lays them out again in fixed or E notation.
 * Parsing trims blanks, checks the sign and shape of the text by hand, and leaves the value to
 * std::from_chars, which must consume the whole text. A text that does not parse gives an empty
 * optional, not an exception.
 */
#include "core/invariant_number.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace core {

namespace {

// digits "d1d2d3..." and exponent e such that value = 0.d1d2d3 * 10^(e+1), i.e. d1 is at 10^e.
template <class F>
std::string FormatShortest(F value, int sci_from) {
  // Non-finite values must leave here: std::to_chars writes them without an exponent, and the
  // split below relies on finding the 'e'.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  if (value == 0) return std::signbit(value) ? "-0" : "0";
  // The shortest form of a double has at most 17 digits plus sign, point and exponent, so 64
  // characters suffice and res.ec is not tested.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string sci(buf, res.ptr);
  // sci: [-]d[.ddd]e[+-]XX
  bool neg = sci[0] == '-';
  std::size_t epos = sci.find('e');
  std::string mant = sci.substr(neg ? 1 : 0, epos - (neg ? 1 : 0));
  // std::stoi accepts the sign and the leading zero: "+03" gives 3.
  int exp = std::stoi(sci.substr(epos + 1));
  std::string digits;
  for (char c : mant)
    if (c != '.') digits += c;
  std::string out = neg ? "-" : "";
  // For a double, 1e15 reaches the upper bound and becomes "1E+15"; 1.5e-7 falls below the lower
  // one and becomes "1.5E-07".
  if (exp >= sci_from || exp < -4) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1, std::string::npos);
    }
    char e[16];
    // The exponent has at least two digits and grows to three when needed, as in "E+308".
    std::snprintf(e, sizeof e, "E%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
    out += e;
    return out;
  }
  // 0.00012 arrives as digits "12" with exponent -4: "0.", three zeros, then "12".
  if (exp < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-exp - 1), '0');
    out += digits;
    return out;
  }
  // All digits lie before the point, so zeros fill up the integer: 1200 has digits "12" and
  // exponent 3, which needs 3 + 1 - 2 = 2 zeros.
  if (static_cast<int>(digits.size()) <= exp + 1) {
    out += digits;
    out.append(static_cast<std::size_t>(exp + 1 - static_cast<int>(digits.size())), '0');
    return out;
  }
  // The point falls inside the digits: 1234.5 has digits "12345" and exponent 3, so four digits
  // come before it.
  out.append(digits, 0, static_cast<std::size_t>(exp + 1));
  out += '.';
  out.append(digits, static_cast<std::size_t>(exp + 1), std::string::npos);
  return out;
}

std::string_view Trim(std::string_view t) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  while (!t.empty() && blank(t.front())) t.remove_prefix(1);
  while (!t.empty() && blank(t.back())) t.remove_suffix(1);
  return t;
}

// Reads the magnitude as 64-bit unsigned for every target type and applies sign and range
// afterwards, so one path serves all four integer parsers.
template <class I>
std::optional<I> ParseInteger(std::string_view text) {
  text = Trim(text);
  bool neg = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    neg = text[0] == '-';
    text.remove_prefix(1);
  }
  // A digit must follow the sign directly, which refuses a lone "-", a double sign and a blank
  // after the sign.
  if (text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;
  std::uint64_t mag = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), mag);
  // Fails both on a magnitude beyond 64 bits and on characters left over, such as the ".5" of
  // "1.5".
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
  if constexpr (std::is_signed_v<I>) {
    // The negative side reaches one further: for 32 bits, 2147483648 is accepted only with a minus
    // sign.
    const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<I>::max()) + (neg ? 1 : 0);
    if (mag > limit) return std::nullopt;
    // Subtracting 1 before negating and again after keeps the smallest value in range, as its
    // magnitude has no positive signed counterpart. For -0, mag - 1 wraps to all ones, which casts
    // to -1, and the result is 0.
    if (neg) return static_cast<I>(-static_cast<std::int64_t>(mag - 1) - 1);
    return static_cast<I>(mag);
  } else {
    if (neg) {
      // "-0" is the one negative text an unsigned type accepts.
      if (mag == 0) return I{0};
      return std::nullopt;
    }
    if (mag > std::numeric_limits<I>::max()) return std::nullopt;
    return static_cast<I>(mag);
  }
}

template <class F>
std::optional<F> ParseReal(std::string_view text) {
  text = Trim(text);
  if (text == "NaN") return std::numeric_limits<F>::quiet_NaN();
  if (text == "Infinity" || text == "+Infinity") return std::numeric_limits<F>::infinity();
  if (text == "-Infinity") return -std::numeric_limits<F>::infinity();
  bool plus = !text.empty() && text[0] == '+';
  // std::from_chars does not accept a leading plus, so it is removed here.
  if (plus) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  // Only digits, one point, and an exponent: no "inf", "nan" or hexadecimal forms.
  std::size_t i = text[0] == '-' ? 1 : 0;
  // Without this test "+-1" would pass as -1 once its plus is gone.
  if (plus && i == 1) return std::nullopt;
  bool digit = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') { ++i; digit = true; }
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') { ++i; digit = true; }
  }
  // One digit on either side of the point is enough: "5." and ".5" go on, "." does not.
  if (!digit) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    bool ed = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') { ++i; ed = true; }
    if (!ed) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  F v{};
  auto res = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
  if (res.ptr != text.data() + text.size()) return std::nullopt;
  if (res.ec == std::errc::result_out_of_range) {
    // Too large: infinity of the sign; too small: zero, as the usual parsers do.
    bool neg = text[0] == '-';
    std::size_t e = text.find_first_of("eE");
    bool tiny = e != std::string_view::npos && text.find('-', e) != std::string_view::npos;
    if (tiny) return neg ? -F(0) : F(0);
    return neg ? -std::numeric_limits<F>::infinity() : std::numeric_limits<F>::infinity();
  }
  if (res.ec != std::errc()) return std::nullopt;
  return v;
}

}  // namespace

std::string FormatNumber(double value) { return FormatShortest(value, 15); }
std::string FormatNumber(float value) { return FormatShortest(value, 7); }

std::optional<std::int64_t> ParseInt64(std::string_view t) { return ParseInteger<std::int64_t>(t); }
std::optional<std::uint64_t> ParseUInt64(std::string_view t) { return ParseInteger<std::uint64_t>(t); }
std::optional<std::int32_t> ParseInt32(std::string_view t) { return ParseInteger<std::int32_t>(t); }
std::optional<std::uint32_t> ParseUInt32(std::string_view t) { return ParseInteger<std::uint32_t>(t); }
std::optional<double> ParseDouble(std::string_view t) { return ParseReal<double>(t); }
std::optional<float> ParseFloat(std::string_view t) { return ParseReal<float>(t); }

}  // namespace core
