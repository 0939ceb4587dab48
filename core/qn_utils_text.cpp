#include "core/qn_utils_text.h"

#include <cmath>

#include "core/failures.h"

#include "core/number_format.h"
#include "core/utf16.h"

namespace QuarnCore::QNUtils {

namespace {

using NumberFormat::ParseStatus;

[[noreturn]] void FailNumber(ParseStatus s) {
    if (s == ParseStatus::Overflow) throw core::OverflowException("Value was either too large or too small for a Single.");
    throw core::FormatException("Input string was not in a correct format.");
}

// Parses a float strictly; the failure reaches the caller.
float StrictFloat(std::string_view text) {
    float f = 0;
    const ParseStatus s = NumberFormat::ParseFloat(text, f);
    if (s != ParseStatus::Ok) FailNumber(s);
    return f;
}

bool Contains(std::string_view text, std::string_view what) { return text.find(what) != std::string_view::npos; }

// Scan of the first digit run; `sign` tells whether a '-' right before it counts.
template <class U>
U Scan(std::string_view str, bool sign, bool& negative) {
    negative = false;
    size_t i = 0;
    while (i < str.size() && (str[i] < '0' || str[i] > '9')) ++i;
    if (i == str.size()) return 0;
    negative = sign && i > 0 && str[i - 1] == '-';
    U value = 0;
    for (; i < str.size() && str[i] >= '0' && str[i] <= '9'; ++i)
        value = static_cast<U>(value * 10u + static_cast<U>(str[i] - '0'));  // unsigned: wraps
    return value;
}

std::string Utf8(char32_t c) {
    std::string s;
    core::AppendUtf8(s, c);
    return s;
}

template <class T, class F>
std::vector<T> SplitMap(std::string_view str, char32_t symbol, F element) {
    std::vector<T> out;
    if (str.empty()) return out;
    const std::string sep = Utf8(symbol);
    size_t pos = 0;
    while (true) {
        const size_t hit = str.find(sep, pos);
        if (hit == std::string_view::npos) { out.push_back(element(str.substr(pos))); break; }
        out.push_back(element(str.substr(pos, hit - pos)));
        pos = hit + sep.size();
    }
    return out;
}

// Nearest whole number, halves to the even neighbour.
float RoundHalfEven(float x) {
    const float lower = std::floor(x);
    const float diff = x - lower;
    if (diff > 0.5f) return lower + 1.0f;
    if (diff < 0.5f) return lower;
    return std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
}

}  // namespace

int32_t ToInt(std::string_view str) {
    bool negative;
    const uint32_t u = Scan<uint32_t>(str, true, negative);
    return static_cast<int32_t>(negative ? 0u - u : u);
}

int64_t ToLong(std::string_view str) {
    bool negative;
    const uint64_t u = Scan<uint64_t>(str, true, negative);
    return static_cast<int64_t>(negative ? 0u - u : u);
}

uint32_t ToUInt(std::string_view str) {
    bool negative;
    return Scan<uint32_t>(str, false, negative);
}

uint8_t ToByte(std::string_view str) {
    int64_t v = 0;
    if (NumberFormat::ParseInt64(str, v) != ParseStatus::Ok || v < 0 || v > 255) return 0;
    return static_cast<uint8_t>(v);
}

int16_t ToShort(std::string_view str) {
    int64_t v = 0;
    if (NumberFormat::ParseInt64(str, v) != ParseStatus::Ok || v < -32768 || v > 32767) return 0;
    return static_cast<int16_t>(v);
}

float ToFloat(std::string_view str) {
    float f = 0;
    return NumberFormat::ParseFloat(str, f) == ParseStatus::Ok ? f : 0.0f;
}

double ToDouble(std::string_view str) {
    double d = 0;
    return NumberFormat::ParseDouble(str, d) == ParseStatus::Ok ? d : 0.0;
}

std::vector<int32_t> ToIntArray(std::string_view str, char32_t symbol) {
    return SplitMap<int32_t>(str, symbol, [](std::string_view p) { return ToInt(p); });
}
std::vector<int64_t> ToLongArray(std::string_view str, char32_t symbol) {
    return SplitMap<int64_t>(str, symbol, [](std::string_view p) { return ToLong(p); });
}
std::vector<float> ToFloatArray(std::string_view str, char32_t symbol) {
    return SplitMap<float>(str, symbol, [](std::string_view p) { return ToFloat(p); });
}
std::vector<double> ToDoubleArray(std::string_view str, char32_t symbol) {
    return SplitMap<double>(str, symbol, [](std::string_view p) { return ToDouble(p); });
}

bool toBool(std::string_view str) {
    return core::AsciiEqualsIgnoreCase(str, "true");
}

bool valid(std::string_view str, std::string_view not_equ) { return !str.empty() && str != not_equ; }

bool FloatEquel(float f1, float f2, float epsilon) { return std::fabs(f1 - f2) < epsilon; }

int32_t modulo(int32_t x, int32_t m, int32_t add) {
    const int32_t sum = static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(add));
    if (m == 0) return sum;
    if (m == -1) return 0;
    const int32_t r = sum % m;
    const int32_t shifted = static_cast<int32_t>(static_cast<uint32_t>(r) + static_cast<uint32_t>(m));
    return shifted % m;
}

float PropFormat(std::string_view v, float nowV, float baseV, float percentage) {
    const bool minus = Contains(v, "-");
    const bool plus = Contains(v, "+");
    std::string text(v);
    if (minus) text = core::RemoveAll(text, "-");
    else if (plus) text = core::RemoveAll(text, "+");

    float c;
    if (!Contains(text, "%")) {
        c = StrictFloat(text);
    } else if (Contains(text, "%%")) {
        const float d = StrictFloat(core::RemoveAll(text, "%%"));
        const float product = d * percentage * baseV;  // single precision throughout
        c = RoundHalfEven(product);
    } else {
        const float d = StrictFloat(core::RemoveAll(text, "%"));
        const float product = d * percentage * nowV;
        c = RoundHalfEven(product);
    }
    if (minus) c = nowV - c;
    return plus ? c + nowV : c;
}

float PropFormat(std::string_view prop) {
    if (Contains(prop, "%")) return StrictFloat(core::RemoveAll(prop, "%"));
    return StrictFloat(prop);
}

std::string PropAdd(std::string_view a1, std::string_view a2) {
    if (a1.size() > 1 && a1.back() == '%') {
        const float sum = StrictFloat(core::RemoveAll(a1, "%")) + StrictFloat(core::RemoveAll(a2, "%"));
        return NumberFormat::FormatFloat(sum) + "%";
    }
    return NumberFormat::FormatFloat(StrictFloat(a1) + StrictFloat(a2));
}

std::string TextOf(std::string_view s) { return std::string(s); }
std::string TextOf(std::u32string_view s) {
    std::string out;
    for (char32_t c : s) core::AppendUtf8(out, c);
    return out;
}
std::string TextOf(bool b) { return b ? "True" : "False"; }
std::string TextOf(float f) { return NumberFormat::FormatFloat(f); }
std::string TextOf(double d) { return NumberFormat::FormatDouble(d); }
std::string TextOf(int64_t v) { return std::to_string(v); }
std::string TextOf(uint64_t v) { return std::to_string(v); }

std::string ToHexString(const std::vector<uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (uint8_t b : bytes) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 15]);
        out.push_back(' ');
    }
    return out;
}

std::vector<uint8_t> FromHexString(std::string_view str) {
    std::vector<uint8_t> out;
    size_t pos = 0;
    while (true) {
        const size_t blank = str.find(' ', pos);
        if (blank == std::string_view::npos) break;  // the last piece is dropped
        uint8_t b = 0;
        const ParseStatus s = NumberFormat::ParseHexByte(str.substr(pos, blank - pos), b);
        if (s == ParseStatus::Overflow) throw core::OverflowException("Value was either too large or too small for an unsigned byte.");
        if (s != ParseStatus::Ok) throw core::FormatException("Could not find any recognizable digits.");
        out.push_back(b);
        pos = blank + 1;
    }
    return out;
}

}  // namespace QuarnCore::QNUtils
