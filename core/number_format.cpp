/*
 * Formats numbers by standard one-letter specifiers or custom patterns, and parses integers, reals
 * and hex bytes. Formatting mostly works on Digits, a string of decimal digits with an exponent,
 * so rounding, scaling and grouping are done on text rather than in floating point. Standard tells
 * the two kinds of specifier apart, and StandardNumber or Custom then lays the digits out. Parsing
 * trims white space, reports bad syntax or overflow as a status, and writes its output parameter
 * only on success.
 */
#include "core/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/failures.h"
#include <vector>

namespace QuarnCore::NumberFormat {

namespace {

[[noreturn]] void FailSpecifier() { throw core::FormatException("Format specifier was invalid."); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number as digits: value = 0.d1 d2 d3 ... x 10^exp. `d` has no leading or trailing
// zeros; an empty `d` is zero (and then `exp` means nothing).
struct Digits {
    // For example, 12.5 is "125" with exp 2, and 0.05 is "5" with exp -1.
    bool negative = false;
    std::string d;
    int exp = 0;
};

void Trim(Digits& x) {
    size_t lead = 0;
    while (lead < x.d.size() && x.d[lead] == '0') ++lead;
    x.d.erase(0, lead);
    // Dropping a leading zero moves the point, so exp follows; trailing zeros carry no value and
    // leave it alone. "0050" with exp 4 becomes "5" with exp 2, still 50.
    x.exp -= static_cast<int>(lead);
    while (!x.d.empty() && x.d.back() == '0') x.d.pop_back();
}

Digits FromInteger(int64_t v) {
    Digits x;
    x.negative = v < 0;
    // Negating in unsigned arithmetic keeps the smallest int64 value defined, whose magnitude does
    // not fit in int64_t.
    uint64_t u = x.negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    x.d = std::to_string(u);
    x.exp = static_cast<int>(x.d.size());
    Trim(x);
    return x;
}

// `precision` significant digits of a finite value (15 is what doubles carry reliably).
Digits FromReal(double v, int precision) {
    Digits x;
    x.negative = std::signbit(v);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, std::fabs(v));
    const char* p = buf;
    // Collecting digits only skips the decimal separator, whichever character the C locale uses
    // for it.
    for (; *p && *p != 'e'; ++p)
        if (IsDigit(*p)) x.d.push_back(*p);
    // Scientific form has one digit before the point and Digits has none, hence the extra 1:
    // 1234.5 prints with e+03 and gets exp 4.
    x.exp = (*p == 'e') ? std::atoi(p + 1) + 1 : 1;
    Trim(x);
    return x;
}

// Keeps the first `keep` digits, rounding half away from zero on the next one.
void RoundDigits(Digits& x, int keep) {
    if (x.d.empty() || keep >= static_cast<int>(x.d.size())) return;
    // A negative count means the first digit lies at least two places below the last one kept, so
    // the value rounds to zero: 0.0004 at two decimals has exp -3 and keep -1. A count of 0 can
    // still round up, as 0.006 does to 0.01.
    if (keep < 0) { x.d.clear(); return; }
    const bool up = x.d[static_cast<size_t>(keep)] >= '5';
    x.d.resize(static_cast<size_t>(keep));
    if (up) {
        // Carries through nines. For 9.99 at one decimal, keep is 2, both kept nines turn to 0, a
        // 1 goes in front and exp rises from 1 to 2, giving 10.
        int i = keep - 1;
        while (i >= 0 && x.d[static_cast<size_t>(i)] == '9') x.d[static_cast<size_t>(i--)] = '0';
        if (i < 0) { x.d.insert(x.d.begin(), '1'); ++x.exp; }
        else ++x.d[static_cast<size_t>(i)];
    }
    Trim(x);
}

// Integer part of a non-negative digit string (at least "0" when `atLeastOne`).
std::string IntegerPart(const Digits& x, bool atLeastOne = true) {
    std::string s;
    if (!x.d.empty() && x.exp > 0) {
        // Places beyond the stored digits are zeros that Trim removed: "5" with exp 3 reads as
        // 500.
        for (int i = 0; i < x.exp; ++i) s.push_back(i < static_cast<int>(x.d.size()) ? x.d[static_cast<size_t>(i)] : '0');
    }
    if (s.empty() && atLeastOne) s = "0";
    return s;
}

// The first `n` fraction digits.
std::string FractionPart(const Digits& x, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        // A negative index stands for a zero between the point and the first stored digit: 0.05
        // has exp -1, so its first two fraction digits are 0 and 5.
        const int idx = x.exp + i;
        s.push_back(!x.d.empty() && idx >= 0 && idx < static_cast<int>(x.d.size()) ? x.d[static_cast<size_t>(idx)] : '0');
    }
    return s;
}

std::string Group(const std::string& intPart) {
    std::string out;
    const size_t n = intPart.size();
    for (size_t i = 0; i < n; ++i) {
        out.push_back(intPart[i]);
        const size_t left = n - 1 - i;
        // A comma follows whenever the number of digits still to come is a multiple of three, so
        // 1234567 becomes 1,234,567.
        if (left > 0 && left % 3 == 0) out.push_back(',');
    }
    return out;
}

// Zero gets no sign. Callers round first, so -0.001 at two decimals prints as 0.00 rather than
// -0.00.
std::string Sign(const Digits& x) { return x.negative && !x.d.empty() ? "-" : ""; }

std::string Fixed(Digits x, int decimals, bool grouped) {
    // Counting from the first digit, exp digits lie before the point: 1234.567 at two decimals
    // keeps 4 + 2 digits and becomes 1234.57.
    RoundDigits(x, x.exp + decimals);
    std::string s = Sign(x);
    const std::string ip = IntegerPart(x);
    s += grouped ? Group(ip) : ip;
    if (decimals > 0) s += "." + FractionPart(x, decimals);
    return s;
}

std::string Exponent(int e, int minDigits, bool plusSign, char letter) {
    std::string s(1, letter);
    if (e < 0) s.push_back('-');
    else if (plusSign) s.push_back('+');
    std::string digits = std::to_string(e < 0 ? -static_cast<long>(e) : e);
    while (static_cast<int>(digits.size()) < minDigits) digits.insert(digits.begin(), '0');
    return s + digits;
}

std::string Scientific(Digits x, int decimals, char letter) {
    // One digit stands before the point, so 12345 with two decimals keeps three digits and prints
    // as 1.23E+004.
    RoundDigits(x, decimals + 1);
    std::string s = Sign(x);
    const std::string d = x.d.empty() ? "0" : x.d;
    s.push_back(d[0]);
    if (decimals > 0) {
        s.push_back('.');
        for (int i = 1; i <= decimals; ++i) s.push_back(i < static_cast<int>(d.size()) ? d[static_cast<size_t>(i)] : '0');
    }
    // The exponent of an empty digit string means nothing, so zero is written with exponent 0.
    return s + Exponent(x.d.empty() ? 0 : x.exp - 1, 3, true, letter);
}

// General form: `precision` significant digits, trailing zeros dropped, scientific outside
// the exponents -5 .. precision - 1.
std::string General(Digits x, int precision, char letter) {
    RoundDigits(x, precision);
    if (x.d.empty()) return "0";
    std::string s = Sign(x);
    // The exponent is taken after rounding because rounding can raise it: 9999999.6 at seven
    // digits becomes 1E+07. At that precision 1234567 stays plain, as does 0.0001, while 0.00001
    // becomes 1E-05.
    const int sciExp = x.exp - 1;
    if (sciExp > -5 && sciExp < precision) {
        s += IntegerPart(x);
        const int fracDigits = static_cast<int>(x.d.size()) - x.exp;
        if (fracDigits > 0) s += "." + FractionPart(x, fracDigits);
        return s;
    }
    s.push_back(x.d[0]);
    if (x.d.size() > 1) s += "." + x.d.substr(1);
    return s + Exponent(sciExp, 2, true, letter);
}

// Shortest digits that read back as the same double.
Digits RoundTripDigits(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
    Digits x;
    x.negative = std::signbit(v);
    const char* p = buf;
    for (; p < r.ptr && *p != 'e'; ++p)
        if (IsDigit(*p)) x.d.push_back(*p);
    int e = 0;
    if (p < r.ptr) {
        const char* q = p + 1;
        if (q < r.ptr && *q == '+') ++q;  // from_chars takes no plus sign
        std::from_chars(q, r.ptr, e);
    }
    x.exp = e + 1;
    Trim(x);
    return x;
}

std::string NonFinite(double v) {
    if (std::isnan(v)) return "NaN";
    return v < 0 ? "-Infinity" : "Infinity";
}

// ---- custom patterns -------------------------------------------------------------------------

// Splits a custom pattern at unquoted ';'.
std::vector<std::string_view> Sections(std::string_view spec) {
    std::vector<std::string_view> out;
    size_t start = 0;
    char quote = 0;
    for (size_t i = 0; i < spec.size(); ++i) {
        const char c = spec[i];
        if (quote) { if (c == quote) quote = 0; continue; }
        if (c == '\\') { ++i; continue; }
        if (c == '\'' || c == '"') { quote = c; continue; }
        if (c == ';') { out.push_back(spec.substr(start, i - start)); start = i + 1; }
    }
    // The remainder is pushed even when empty, so there is at least one section and Custom can
    // read secs[0] unconditionally.
    out.push_back(spec.substr(start));
    return out;
}

struct CustomShape {
    int intPlaceholders = 0;  // '0' and '#' before the point
    int minInt = 0;           // placeholders from the first '0' before the point
    int fracPlaceholders = 0; // '0' and '#' after the point
    int minFrac = 0;          // up to the last '0' after the point
    bool hasPoint = false;
    bool grouped = false;
    int scale = 0;            // powers of ten: +2 per '%', -3 per scaling ','
};

// Measures one section before anything is printed. It has to skip escapes and quoted text just as
// ApplyCustom does, or the counts would no longer match the placeholders printed there.
CustomShape Analyse(std::string_view sec) {
    CustomShape s;
    bool afterPoint = false, seenZero = false, pendingComma = false;
    int commasBeforePoint = 0;
    for (size_t i = 0; i < sec.size(); ++i) {
        const char c = sec[i];
        if (c == '\\') { ++i; continue; }
        if (c == '\'' || c == '"') {
            while (++i < sec.size() && sec[i] != c) {}
            continue;
        }
        if (c == '0' || c == '#') {
            if (afterPoint) {
                ++s.fracPlaceholders;
                // Overwritten at each '0', so the last one decides: ".0#0#" has four placeholders
                // and keeps at least three digits.
                if (c == '0') s.minFrac = s.fracPlaceholders;
            } else {
                // A comma means grouping only when another integer placeholder follows it. Commas
                // after the last integer placeholder scale instead: "#,##0" groups, while "0,,"
                // divides by a million.
                if (pendingComma) s.grouped = true;
                pendingComma = false;
                commasBeforePoint = 0;
                ++s.intPlaceholders;
                if (c == '0') seenZero = true;
                // Once a '0' has been seen, later '#' places count as well, so "#0#" prints at
                // least two digits.
                if (seenZero) ++s.minInt;
            }
        } else if (c == '.' && !afterPoint) {
            afterPoint = true;
            s.hasPoint = true;
            s.scale -= 3 * commasBeforePoint;
            commasBeforePoint = 0;
            pendingComma = false;
        } else if (c == ',' && !afterPoint) {
            if (s.intPlaceholders > 0) { pendingComma = true; ++commasBeforePoint; }
        } else if (c == '%') {
            s.scale += 2;
        }
    }
    if (!afterPoint) s.scale -= 3 * commasBeforePoint;
    return s;
}

std::string ApplyCustom(Digits x, std::string_view sec, bool withSign) {
    const CustomShape shape = Analyse(sec);
    // Scaling only shifts the exponent and is therefore exact. With "0%", 0.256 becomes 25.6,
    // which then rounds to 26 and prints as 26%.
    if (!x.d.empty()) x.exp += shape.scale;
    RoundDigits(x, x.exp + shape.fracPlaceholders);
    // No zero is supplied for an empty integer part, so "#.0" prints 0.5 as .5, while "0.0" pads
    // it to 0.5.
    std::string ip = IntegerPart(x, false);
    while (static_cast<int>(ip.size()) < shape.minInt) ip.insert(ip.begin(), '0');
    if (shape.grouped) ip = Group(ip);
    std::string fp = FractionPart(x, shape.fracPlaceholders);
    while (static_cast<int>(fp.size()) > shape.minFrac && fp.back() == '0') fp.pop_back();

    std::string out = withSign ? Sign(x) : "";
    // Integer digits right-aligned to the placeholders: the first placeholder also takes every
    // digit beyond the placeholder count; with grouping it takes the whole grouped part.
    const int extra = static_cast<int>(ip.size()) - shape.intPlaceholders;
    // These counters tie each placeholder to its digit while literals are copied between them, so
    // 5551234 under "000-0000" prints as 555-1234.
    int intSeen = 0, fracSeen = 0;
    bool afterPoint = false;
    for (size_t i = 0; i < sec.size(); ++i) {
        const char c = sec[i];
        if (c == '\\') { if (i + 1 < sec.size()) out.push_back(sec[++i]); continue; }
        if (c == '\'' || c == '"') {
            while (++i < sec.size() && sec[i] != c) out.push_back(sec[i]);
            continue;
        }
        if (c == '0' || c == '#') {
            if (afterPoint) {
                if (fracSeen < static_cast<int>(fp.size())) out.push_back(fp[static_cast<size_t>(fracSeen)]);
                ++fracSeen;
            } else if (shape.grouped) {
                // The first integer placeholder prints the whole grouped text, so the later ones
                // print nothing.
                if (intSeen == 0) out += ip;
                ++intSeen;
            } else {
                if (intSeen == 0 && extra > 0) out += ip.substr(0, static_cast<size_t>(extra));
                // With too few digits the leading placeholders get negative indexes and stay
                // silent: 42 under "####" gives -2, -1, 0, 1. With too many, 12345 under "00"
                // prints 123 at the first placeholder, then the digits at 3 and 4.
                const int idx = intSeen + (extra > 0 ? extra : 0) - (extra < 0 ? -extra : 0);
                if (idx >= 0 && idx < static_cast<int>(ip.size())) out.push_back(ip[static_cast<size_t>(idx)]);
                ++intSeen;
            }
        } else if (c == '.' && !afterPoint) {
            afterPoint = true;
            // The point disappears along with the fraction, so 3 under "0.##" prints as 3.
            if (!fp.empty()) out.push_back('.');
        } else if (c == ',' && !afterPoint) {
            // grouping or scaling; never printed
        } else {
            // Everything else is copied literally, including '%', whose scaling Analyse has
            // already counted.
            out.push_back(c);
        }
    }
    return out;
}

std::string Custom(const Digits& value, std::string_view spec) {
    const auto secs = Sections(spec);
    // The copy is scaled and rounded as the first section would do it, so the zero section also
    // serves values that merely round to zero: 0.001 under "0.0;-0.0;none" prints none.
    Digits probe = value;
    const CustomShape first = Analyse(secs[0]);
    if (!probe.d.empty()) probe.exp += first.scale;
    RoundDigits(probe, probe.exp + first.fracPlaceholders);
    if (probe.d.empty() && secs.size() >= 3 && !secs[2].empty()) {
        Digits zero = value;
        zero.negative = false;
        return ApplyCustom(zero, secs[2], false);
    }
    if (value.negative && secs.size() >= 2 && !secs[1].empty()) {
        // The second section supplies its own marking for negatives, so the sign is removed: -5
        // under "0;(0)" prints (5). An empty second section falls through to the first, with a
        // minus sign.
        Digits pos = value;
        pos.negative = false;
        return ApplyCustom(pos, secs[1], false);
    }
    return ApplyCustom(value, secs[0], true);
}

// A standard specifier: one letter and at most two digits. Returns the letter, 0 if custom.
char Standard(std::string_view spec, int& precision) {
    precision = -1;
    if (spec.empty()) return 0;
    const char c = spec[0];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return 0;
    // Anything longer is a custom pattern, so "F100" is not fixed-point with 100 decimals; its
    // letter is printed as it stands.
    if (spec.size() > 3) return 0;
    for (size_t i = 1; i < spec.size(); ++i)
        if (!IsDigit(spec[i])) return 0;
    if (spec.size() > 1) precision = std::atoi(std::string(spec.substr(1)).c_str());
    return c;
}

std::string Hex(uint64_t u, int precision, bool upper) {
    static const char* kUpper = "0123456789ABCDEF";
    static const char* kLower = "0123456789abcdef";
    const char* digits = upper ? kUpper : kLower;
    std::string s;
    // Running the body before the test makes zero print one digit instead of none.
    do { s.insert(s.begin(), digits[u & 15]); u >>= 4; } while (u != 0);
    while (static_cast<int>(s.size()) < precision) s.insert(s.begin(), '0');
    return s;
}

std::string StandardNumber(Digits x, char letter, int precision, int generalPrecision) {
    // Clearing this bit turns an ASCII lowercase letter into uppercase; Standard has already
    // ensured that it is a letter.
    const char upper = static_cast<char>(letter & ~0x20);
    switch (upper) {
        case 'F': return Fixed(x, precision < 0 ? 2 : precision, false);
        case 'N': return Fixed(x, precision < 0 ? 2 : precision, true);
        case 'E': return Scientific(x, precision < 0 ? 6 : precision, letter == 'e' ? 'e' : 'E');
        // A precision of 0 counts as not given here, so "G0" behaves like "G".
        case 'G': return General(x, precision <= 0 ? generalPrecision : precision, letter == 'g' ? 'e' : 'E');
        case 'P': {
            // Raising the exponent by two multiplies by 100 without rounding: 0.1234 prints as
            // 12.34 % by default.
            if (!x.d.empty()) x.exp += 2;
            std::string body = Fixed(x, precision < 0 ? 2 : precision, true);
            return body + " %";
        }
        case 'C': {
            std::string body = Fixed(x, precision < 0 ? 2 : precision, true);
            // Parentheses replace the minus sign. A negative amount that rounds to zero has no
            // minus left and takes the plain form.
            if (!body.empty() && body[0] == '-') return "(\xC2\xA4" + body.substr(1) + ")";
            return "\xC2\xA4" + body;
        }
        default: FailSpecifier();
    }
}

}  // namespace

bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool IsBlank(std::string_view text) {
    // An empty text has no character to fail the test and counts as blank.
    for (char c : text)
        if (!IsWhite(c)) return false;
    return true;
}

namespace {
std::string_view TrimWhite(std::string_view t) {
    while (!t.empty() && IsWhite(t.front())) t.remove_prefix(1);
    while (!t.empty() && IsWhite(t.back())) t.remove_suffix(1);
    return t;
}
}  // namespace

ParseStatus ParseInt64(std::string_view text, int64_t& out) {
    std::string_view t = TrimWhite(text);
    bool negative = false;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) { negative = t[0] == '-'; t.remove_prefix(1); }
    if (t.empty()) return ParseStatus::Format;
    uint64_t acc = 0;
    bool overflow = false;
    for (char c : t) {
        if (!IsDigit(c)) return ParseStatus::Format;
        const uint64_t d = static_cast<uint64_t>(c - '0');
        // The test runs before the multiplication, so acc cannot wrap. Overflow is only noted,
        // because a bad character further on must still be reported as Format.
        if (acc > (std::numeric_limits<uint64_t>::max() - d) / 10) overflow = true;
        else acc = acc * 10 + d;
    }
    // Negative numbers reach one further than positive ones: -9223372036854775808 is accepted,
    // while 9223372036854775808 overflows.
    const uint64_t limit = negative ? (uint64_t{1} << 63) : (uint64_t{1} << 63) - 1;
    if (overflow || acc > limit) return ParseStatus::Overflow;
    out = negative ? static_cast<int64_t>(0 - acc) : static_cast<int64_t>(acc);
    return ParseStatus::Ok;
}

ParseStatus ParseDouble(std::string_view text, double& out) {
    std::string_view t = TrimWhite(text);
    bool negative = false;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) { negative = t[0] == '-'; t.remove_prefix(1); }
    // Gather the plain form "digits[.digits][e[-]digits]" for from_chars.
    std::string plain;
    std::string mantissa;  // digits only, to tell overflow from underflow
    int pointAt = -1;
    size_t i = 0;
    bool digits = false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        // Commas after the first digit and before the point are dropped without checking group
        // sizes, so "1,2,3" reads as 123.
        if (IsDigit(c)) { plain.push_back(c); mantissa.push_back(c); digits = true; }
        else if (c == ',' && digits && pointAt < 0) { /* group separator */ }
        else break;
    }
    if (i < t.size() && t[i] == '.') {
        // Records how many digits precede the point, for the magnitude calculation below.
        pointAt = static_cast<int>(mantissa.size());
        plain.push_back('.');
        for (++i; i < t.size() && IsDigit(t[i]); ++i) { plain.push_back(t[i]); mantissa.push_back(t[i]); digits = true; }
    }
    if (!digits) return ParseStatus::Format;
    long exponent = 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        size_t j = i + 1;
        bool expNegative = false;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) { expNegative = t[j] == '-'; ++j; }
        if (j >= t.size() || !IsDigit(t[j])) return ParseStatus::Format;
        // Accumulation stops once the exponent reaches 100000000, which keeps it within long;
        // every digit is still consumed, so trailing garbage is noticed.
        for (; j < t.size() && IsDigit(t[j]); ++j)
            if (exponent < 100000000) exponent = exponent * 10 + (t[j] - '0');
        if (expNegative) exponent = -exponent;
        i = j;
        plain += "e" + std::to_string(exponent);
    }
    if (i != t.size()) return ParseStatus::Format;
    double v = 0;
    const auto r = std::from_chars(plain.data(), plain.data() + plain.size(), v);
    // This one error code covers values too large and too small, so the text itself has to tell
    // them apart.
    if (r.ec == std::errc::result_out_of_range) {
        // Decide by the decimal magnitude of the first non-zero digit.
        const size_t first = mantissa.find_first_not_of('0');
        if (first == std::string::npos) { v = 0; }
        else {
            const long intDigits = pointAt < 0 ? static_cast<long>(mantissa.size()) : pointAt;
            // This is the power of ten of the first non-zero digit. "0.001e400" gives 1 - 3 - 1 +
            // 400 = 397 and overflows; "1e-400" gives -400 and becomes zero.
            const long magnitude = intDigits - static_cast<long>(first) - 1 + exponent;
            if (magnitude >= 0) return ParseStatus::Overflow;
            v = 0;
        }
    } else if (r.ec != std::errc() || r.ptr != plain.data() + plain.size()) {
        return ParseStatus::Format;
    }
    // The sign is applied last because the digits were converted without it, so "-0" yields
    // negative zero.
    out = negative ? -v : v;
    return ParseStatus::Ok;
}

ParseStatus ParseFloat(std::string_view text, float& out) {
    double d = 0;
    const ParseStatus s = ParseDouble(text, d);
    if (s != ParseStatus::Ok) return s;
    const float f = static_cast<float>(d);
    // A value that fits a double but not a float, such as 1e39, turns infinite in the cast and is
    // reported as overflow.
    if (std::isinf(f)) return ParseStatus::Overflow;
    out = f;
    return ParseStatus::Ok;
}

ParseStatus ParseHexByte(std::string_view text, uint8_t& out) {
    std::string_view t = TrimWhite(text);
    if (t.empty()) return ParseStatus::Format;
    unsigned acc = 0;
    bool overflow = false;
    for (char c : t) {
        unsigned d;
        if (IsDigit(c)) d = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
        else return ParseStatus::Format;
        acc = acc * 16 + d;
        // Pinning the value at 256 stops it from growing while the loop goes on checking
        // characters: "100" is Overflow, but "100G" is Format. Leading zeros do no harm, so "0FF"
        // is 255.
        if (acc > 255) { overflow = true; acc = 256; }
    }
    if (overflow) return ParseStatus::Overflow;
    out = static_cast<uint8_t>(acc);
    return ParseStatus::Ok;
}

std::string FormatFloat(float value) {
    if (!std::isfinite(value)) return NonFinite(value);
    // Seven digits hide the noise of widening a float: 0.1f carries 0.100000001490116 as a double
    // and prints as 0.1.
    return General(FromReal(value, 15), 7, 'E');
}

std::string FormatDouble(double value) {
    if (!std::isfinite(value)) return NonFinite(value);
    return General(FromReal(value, 15), 15, 'E');
}

std::string FormatInteger(int64_t value) { return std::to_string(value); }

std::string FormatInteger(int64_t value, std::string_view spec) {
    if (spec.empty()) return std::to_string(value);
    int precision = -1;
    const char letter = Standard(spec, precision);
    if (letter == 0) return Custom(FromInteger(value), spec);
    const char upper = static_cast<char>(letter & ~0x20);
    if (upper == 'D') {
        const Digits x = FromInteger(value);
        std::string digits = value == 0 ? "0" : IntegerPart(x);
        while (static_cast<int>(digits.size()) < precision) digits.insert(digits.begin(), '0');
        return (value < 0 ? "-" : "") + digits;
    }
    // The cast exposes the 64-bit two's complement pattern, so -1 prints as sixteen F digits.
    if (upper == 'X') return Hex(static_cast<uint64_t>(value), precision, letter == 'X');
    if (upper == 'R') return std::to_string(value);
    // The largest int64 magnitude has 19 digits, so a plain "G" does not round an integer.
    return StandardNumber(FromInteger(value), letter, precision, 19);
}

std::string FormatReal(double value, std::string_view spec, bool singlePrecision) {
    // NaN and the infinities return before the specifier is read, so even an invalid one does not
    // fail for them.
    if (!std::isfinite(value)) return NonFinite(value);
    const int general = singlePrecision ? 7 : 15;
    if (spec.empty()) return General(FromReal(value, 15), general, 'E');
    int precision = -1;
    const char letter = Standard(spec, precision);
    if (letter == 0) return Custom(FromReal(value, 15), spec);
    const char upper = static_cast<char>(letter & ~0x20);
    if (upper == 'D' || upper == 'X') FailSpecifier();
    if (upper == 'R') {
        // A float is spelled with nine significant digits and a double with the shortest
        // round-trip form: under "R", 0.1f prints as 0.100000001 and the double 0.1 as 0.1.
        const Digits x = singlePrecision ? FromReal(value, 9) : RoundTripDigits(value);
        return General(x, singlePrecision ? 9 : 17, letter == 'r' ? 'e' : 'E');
    }
    return StandardNumber(FromReal(value, 15), letter, precision, general);
}

}  // namespace QuarnCore::NumberFormat
