/*
 * Turns a float or double into text under a numeric format string. Both Format overloads go to
 * FormatAny, which settles NaN and infinities, splits off the sign, then lays out a standard
 * letter format or hands the string to Custom. F, N and P edit printf's fixed text, while E, G, R
 * and custom patterns work on Digits, a digit string with a point position. No state is kept
 * between calls.
 */
#include "core/math/qn_number_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace QuarnCore::NumberFormat {
namespace {

// A non-negative decimal number as significant digits "d1 d2 ... dn" (no leading zero, at least one
// digit) and the place of the decimal point: value = 0.d1d2...dn × 10^pos.
struct Digits {
  std::string digits;
  // 123.4 has digits 1234 and pos 3; 0.05 has digit 5 and pos -1.
  int pos = 0;
};

[[noreturn]] void ThrowBadFormat() { throw std::invalid_argument("Format specifier was invalid."); }

// Splits printf's "%e" text "d.ddde±XX" into digits and point place.
Digits FromScientific(const char* text) {
  Digits d;
  const char* p = text;
  for (; *p && *p != 'e' && *p != 'E'; ++p)
    if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
  int exponent = (*p) ? std::atoi(p + 1) : 0;
  // The exponent counts from after the first digit and pos from before it, hence the added one.
  d.pos = exponent + 1;
  // Zero prints as "0.000e+00": keep one digit.
  if (d.digits.find_first_not_of('0') == std::string::npos) {
    d.digits = "0";
    d.pos = 1;
  }
  return d;
}

// The shortest digits that read back as the same value of the type of `value`.
template <typename T>
Digits Shortest(T value) {
  char buf[64];
  // The shortened range keeps a byte free for the terminator, which to_chars does not write.
  auto res = std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::scientific);
  *res.ptr = '\0';
  return FromScientific(buf);
}

// `significant` correctly rounded significant digits of the exact binary value.
Digits Significant(double value, int significant) {
  char buf[512];
  // %e prints one digit before the point, so its precision is one less than the digits wanted.
  std::snprintf(buf, sizeof buf, "%.*e", significant - 1, value);
  return FromScientific(buf);
}

void TrimTrailingZeros(Digits& d) {
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
}

// Fixed text "iii.fff" of |value| with `decimals` decimals, correctly rounded.
std::string FixedText(double value, int decimals) {
  // The first call only measures. The second needs room for printf's terminator, which the final
  // resize drops.
  int n = std::snprintf(nullptr, 0, "%.*f", decimals, value);
  std::string s(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(s.data(), s.size(), "%.*f", decimals, value);
  s.resize(static_cast<size_t>(n));
  return s;
}

std::string Group(const std::string& integer) {
  std::string out;
  size_t n = integer.size();
  for (size_t i = 0; i < n; ++i) {
    // A comma goes in where the digits still to come are a multiple of three: 1234567 becomes
    // 1,234,567.
    if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
    out.push_back(integer[i]);
  }
  return out;
}

std::string ExponentText(int exponent, int minDigits, char letter) {
  std::string s(1, letter);
  s.push_back(exponent < 0 ? '-' : '+');
  std::string e = std::to_string(exponent < 0 ? -exponent : exponent);
  if (static_cast<int>(e.size()) < minDigits) e.insert(0, static_cast<size_t>(minDigits) - e.size(), '0');
  return s + e;
}

// General layout: plain when the point lies within the digits' reach, otherwise scientific.
std::string General(const Digits& d, int maxDigits, char letter) {
  std::string out;
  // With maxDigits 7, 1234567 (pos 7) stays plain and 12345678 (pos 8) turns scientific. At the
  // small end 0.0001 (pos -3) is plain and 0.00001 (pos -4) gives 1E-05.
  bool scientific = d.pos > maxDigits || d.pos < -3;
  if (scientific) {
    out.push_back(d.digits[0]);
    if (d.digits.size() > 1) {
      out.push_back('.');
      out.append(d.digits, 1);
    }
    out += ExponentText(d.pos - 1, 2, letter);
  } else if (d.pos <= 0) {
    out = "0.";
    out.append(static_cast<size_t>(-d.pos), '0');
    out += d.digits;
  } else if (d.pos >= static_cast<int>(d.digits.size())) {
    out = d.digits;
    out.append(static_cast<size_t>(d.pos) - d.digits.size(), '0');
  } else {
    out = d.digits.substr(0, static_cast<size_t>(d.pos)) + "." + d.digits.substr(static_cast<size_t>(d.pos));
  }
  return out;
}

// A custom pattern "prefix [0#,]* [. [0#]*] suffix".
std::string Custom(double value, bool negative, int customDigits, std::string_view format) {
  size_t first = format.find_first_of("0#.,");
  if (first == std::string_view::npos) return std::string(format);
  size_t last = format.find_last_of("0#.,");
  std::string_view prefix = format.substr(0, first), suffix = format.substr(last + 1);
  std::string_view body = format.substr(first, last - first + 1);
  size_t dot = body.find('.');
  std::string_view intPart = body.substr(0, dot), fracPart = dot == std::string_view::npos ? "" : body.substr(dot + 1);
  if (intPart.find_first_not_of("0#,") != std::string_view::npos || fracPart.find_first_not_of("0#") != std::string_view::npos)
    ThrowBadFormat();
  int minInt = 0;
  size_t firstZero = intPart.find('0');
  if (firstZero != std::string_view::npos)
    for (size_t i = firstZero; i < intPart.size(); ++i) minInt += intPart[i] == '0';
  bool grouped = intPart.find(',') != std::string_view::npos && intPart.find_first_of("0#") < intPart.find(',') &&
                 intPart.find_last_of("0#") > intPart.find(',');
  int maxFrac = static_cast<int>(fracPart.size());
  // Decimals up to the last '0' place stay even when zero, and later ones may be trimmed: "0.0##"
  // has maxFrac 3 and minFrac 1, so 2 gives 2.0.
  int minFrac = static_cast<int>(fracPart.find_last_of('0') == std::string_view::npos ? 0 : fracPart.find_last_of('0') + 1);

  // Round half up on the significant digits at the last fraction place.
  Digits d = value == 0 ? Digits{"0", 1} : Significant(value, customDigits);
  std::string digits = d.digits;
  int keep = d.pos + maxFrac;  // digits kept before rounding
  // The first significant digit lies beyond the one that decides the rounding, so the result is
  // zero: 0.0004 has pos -3, and two decimals make keep -1.
  if (keep < 0) {
    digits = "0";
    d.pos = 1;
  } else if (keep < static_cast<int>(digits.size())) {
    bool up = digits[static_cast<size_t>(keep)] >= '5';
    digits.resize(static_cast<size_t>(keep));
    if (up) {
      // The carry runs left through nines. 9.996 at two decimals keeps 999, which turns to 000 and
      // gains a leading 1 while pos moves to 2, giving 10.00.
      int i = keep - 1;
      for (; i >= 0; --i) {
        if (digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i)] = '0';
        else { ++digits[static_cast<size_t>(i)]; break; }
      }
      if (i < 0) { digits.insert(0, 1, '1'); ++d.pos; }
    }
    // Reached when keep is 0 and nothing was carried, as for 0.004 at two decimals.
    if (digits.empty()) { digits = "0"; d.pos = 1; }
  }
  // Integer and fraction digits of the rounded number.
  std::string integer, fraction;
  for (int i = 0; i < d.pos; ++i) integer.push_back(i < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(i)] : '0');
  for (int i = 0; i < maxFrac; ++i) {
    // k is negative for zeros between the point and the first digit: 0.05 has pos -1, so its first
    // decimal is 0 and its second is 5.
    int k = d.pos + i;
    fraction.push_back(k >= 0 && k < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(k)] : '0');
  }
  // Leading zeros go first, so that only '0' places bring them back: 0.5 gives .5 under "#.0" and
  // 0.5 under "0.0".
  size_t nz = integer.find_first_not_of('0');
  integer = nz == std::string::npos ? "" : integer.substr(nz);
  while (static_cast<int>(fraction.size()) > minFrac && fraction.back() == '0') fraction.pop_back();
  if (static_cast<int>(integer.size()) < minInt) integer.insert(0, static_cast<size_t>(minInt) - integer.size(), '0');
  // The sign waits for the rounded digits, so -0.001 under "0.00" gives 0.00 without a minus.
  bool allZero = integer.find_first_not_of('0') == std::string::npos && fraction.find_first_not_of('0') == std::string::npos;
  std::string out(prefix);
  if (negative && !allZero) out.push_back('-');
  out += grouped ? Group(integer) : integer;
  if (!fraction.empty()) out += "." + fraction;
  out += suffix;
  return out;
}

template <typename T>
std::string FormatAny(T value, std::string_view format) {
  // These values have no digits to lay out, so they return before the format string is looked at.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // signbit also sees negative zero, which the standard formats therefore print with a minus.
  const bool negative = std::signbit(value);
  const double mag = std::fabs(static_cast<double>(value));
  const int defaultDigits = sizeof(T) == sizeof(float) ? 7 : 15;
  const std::string sign = negative ? "-" : "";

  if (format.empty()) format = "G";
  // Standard format: one letter and at most two digits.
  bool standard = !format.empty() && format.size() <= 3 &&
                  ((format[0] >= 'A' && format[0] <= 'Z') || (format[0] >= 'a' && format[0] <= 'z'));
  for (size_t i = 1; standard && i < format.size(); ++i) standard = format[i] >= '0' && format[i] <= '9';
  if (!standard) return Custom(mag, negative, defaultDigits, format);

  const char letter = format[0];
  const bool hasPrecision = format.size() > 1;
  const int precision = hasPrecision ? std::atoi(std::string(format.substr(1)).c_str()) : -1;
  switch (letter) {
    case 'F': case 'f':
      return sign + FixedText(mag, hasPrecision ? precision : 2);
    case 'N': case 'n': {
      std::string t = FixedText(mag, hasPrecision ? precision : 2);
      size_t dot = t.find('.');
      return sign + Group(t.substr(0, dot)) + (dot == std::string::npos ? "" : t.substr(dot));
    }
    case 'P': case 'p': {
      int decimals = hasPrecision ? precision : 2;
      // Two extra decimals are requested because the shift uses them up: 0.1234 under P1 prints as
      // 0.123, splits into 012 and 3, and gives 12.3 %.
      std::string t = FixedText(mag, decimals + 2);
      // Move the point two places to the right: exact ×100.
      size_t dot = t.find('.');
      std::string integer = t.substr(0, dot) + t.substr(dot + 1, 2);
      std::string frac = t.substr(dot + 3);
      size_t nz = integer.find_first_not_of('0');
      integer = nz == std::string::npos ? "0" : integer.substr(nz);
      return sign + Group(integer) + (frac.empty() ? "" : "." + frac) + " %";
    }
    case 'E': case 'e': {
      int decimals = hasPrecision ? precision : 6;
      Digits d = Significant(mag, decimals + 1);
      std::string m(1, d.digits[0]);
      // FromScientific cuts zero to a single digit, so the padding restores its decimals: 0 under
      // E2 gives 0.00E+000.
      if (decimals > 0) m += "." + d.digits.substr(1) + std::string(static_cast<size_t>(decimals) + 1 - d.digits.size(), '0');
      int exponent = mag == 0 ? 0 : d.pos - 1;
      return sign + m + ExponentText(exponent, 3, letter);
    }
    case 'G': case 'g': case 'R': case 'r': {
      char e = (letter == 'g' || letter == 'r') ? 'e' : 'E';
      if (mag == 0) return sign + "0";
      // G with precision 0 and R with any precision go on to the shortest form below.
      if ((letter == 'G' || letter == 'g') && precision > 0) {
        Digits d = Significant(mag, precision);
        TrimTrailingZeros(d);
        return sign + General(d, precision, e);
      }
      // The cast back to T matters for float: 0.1f widened to double would need the digits
      // 0.10000000149011612.
      Digits d = Shortest(static_cast<T>(mag));
      // The limit grows with the digits, so the 16-digit double 1234567890123456 stays plain.
      int maxDigits = std::max(static_cast<int>(d.digits.size()), defaultDigits);
      return sign + General(d, maxDigits, e);
    }
    default:
      ThrowBadFormat();
  }
}

}  // namespace

std::string Format(double value, std::string_view format) { return FormatAny(value, format); }
std::string Format(float value, std::string_view format) { return FormatAny(value, format); }

}  // namespace QuarnCore::NumberFormat
