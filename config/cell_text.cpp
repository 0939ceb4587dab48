/*
 * Converts single table cells between text and typed scalars. The number parsers trim the text,
 * settle the sign by hand, pass the rest to std::from_chars and accept it when it is consumed to
 * its last character. Text that cannot be parsed comes back as an empty optional and not as an
 * exception, so the caller decides how to report it. The formatters go the other way and pick
 * forms that the parsers take back.
 */
#include "config/cell_text.h"
#include "core/utf16.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace QuarnCore::CellText {
namespace {

// The result is a view into the caller's text, so it lives no longer than that text; a text of
// nothing but blanks ends up empty, which the number parsers refuse.
std::string_view Trim(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\v' || t.front() == '\f' || t.front() == '\n' || t.front() == '\r'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\v' || t.back() == '\f' || t.back() == '\n' || t.back() == '\r'))
        t.remove_suffix(1);
    return t;
}

template <class T>
std::optional<T> ParseReal(std::string_view text) {
    std::string_view t = Trim(text);
    bool negative = false;
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
        // std::from_chars accepts a minus of its own, so without this test "+-5" or "--5" would
        // pass as a number.
        if (!t.empty() && (t.front() == '+' || t.front() == '-')) return std::nullopt;
    }
    if (t.empty()) return std::nullopt;
    T v;
    if (core::AsciiEqualsIgnoreCase(t, "infinity") || t == "∞") v = std::numeric_limits<T>::infinity();
    else if (core::AsciiEqualsIgnoreCase(t, "nan")) v = std::numeric_limits<T>::quiet_NaN();
    else {
        // std::from_chars also knows words such as "inf" and "nan(...)"; demanding a digit or
        // point first keeps the accepted words to those compared above.
        if (t.front() != '.' && (t.front() < '0' || t.front() > '9')) return std::nullopt;
        auto r = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
        if (r.ptr != t.data() + t.size()) return std::nullopt;
        if (r.ec == std::errc::result_out_of_range) {
            // Too large gives infinity, too small zero, as the invariant number parser does.
            double probe = std::strtod(std::string(t).c_str(), nullptr);
            // v is left unset by an out-of-range result, so it must be assigned here. For a float,
            // "1e39" probes above 1 and gives infinity, while "1e-60" gives 0.
            v = std::abs(probe) > 1 ? std::numeric_limits<T>::infinity() : T(0);
        } else if (r.ec != std::errc()) {
            return std::nullopt;
        }
    }
    // Negating at the end covers the words too: "-infinity" works, and "-0" keeps its sign as
    // negative zero.
    return negative ? -v : v;
}

}  // namespace

// The replacement is not limited to the front: "_5" becomes "-5", but "1_000" becomes "1-000",
// which the number parsers then refuse.
std::string Underscores(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c == '_') c = '-';
    return s;
}

std::optional<int64_t> ParseSigned(std::string_view text, int64_t min, int64_t max) {
    std::string_view t = Trim(text);
    // std::from_chars refuses a plus but reads a minus itself, so just the plus is taken off.
    if (!t.empty() && t.front() == '+') {
        t.remove_prefix(1);
        if (!t.empty() && t.front() == '-') return std::nullopt;
    }
    if (t.empty() || t.front() == '+') return std::nullopt;
    int64_t v;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v, 10);
    // The pointer test refuses trailing characters as in "12a"; a number too large for 64 bits is
    // already caught by the error code.
    if (r.ec != std::errc() || r.ptr != t.data() + t.size() || v < min || v > max) return std::nullopt;
    return v;
}

std::optional<uint64_t> ParseUnsigned(std::string_view text, uint64_t max) {
    std::string_view t = Trim(text);
    bool negative = false;
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    if (t.empty() || t.front() == '+' || t.front() == '-') return std::nullopt;
    uint64_t v;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v, 10);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size() || v > max) return std::nullopt;
    if (negative && v != 0) return std::nullopt;   // "-0" is zero
    return v;
}

std::optional<double> ParseDouble(std::string_view text) { return ParseReal<double>(text); }
std::optional<float> ParseFloat(std::string_view text) { return ParseReal<float>(text); }

// The text is not trimmed, so " true" with a leading blank is false.
bool ParseBool(std::string_view text) { return text == "1" || core::AsciiEqualsIgnoreCase(text, "true"); }

// The byte count selects the UTF-8 form: C3 A9 gives 3 << 6 | 0x29 = 0xE9. Four-byte sequences are
// refused because they need two UTF-16 units.
std::optional<char16_t> ParseChar(std::string_view t) {
    auto u = [&](size_t i) { return static_cast<uint8_t>(t[i]); };
    if (t.size() == 1 && u(0) < 0x80) return static_cast<char16_t>(u(0));
    if (t.size() == 2 && u(0) >= 0xC2 && u(0) <= 0xDF && (u(1) & 0xC0) == 0x80)
        return static_cast<char16_t>((u(0) & 0x1F) << 6 | (u(1) & 0x3F));
    if (t.size() == 3 && (u(0) & 0xF0) == 0xE0 && (u(1) & 0xC0) == 0x80 && (u(2) & 0xC0) == 0x80) {
        uint32_t c = (u(0) & 0x0F) << 12 | (u(1) & 0x3F) << 6 | (u(2) & 0x3F);
        // Refuses three-byte spellings of values that fit in fewer bytes, and surrogates, which
        // are not characters by themselves.
        if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF)) return static_cast<char16_t>(c);
    }
    return std::nullopt;
}

std::string FormatDouble(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    // Without a precision argument std::to_chars writes the shortest digits that read back to the
    // same value.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string FormatFloat(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    // The float overload matters: 0.1f gives "0.1", whereas widening it to double first would give
    // "0.10000000149011612".
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string FormatChar(char16_t c) {
    std::string out;
    uint32_t cp = c;
    // A lone surrogate has no valid UTF-8 form, so it is written as U+FFFD and does not read back
    // as the same unit.
    if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
    if (cp < 0x80) out += static_cast<char>(cp);
    else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

}  // namespace QuarnCore::CellText
