// QNUtils, text and number side: lenient scanners and parsers, attribute arithmetic, hex dumps.
#pragma once

#include <concepts>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <string_view>
#include <vector>

namespace QuarnCore::QNUtils {

// When off, every colour builder returns its plain text; bold, italic and size are unaffected.
inline bool use_color = true;
inline constexpr float Epsilon = 0.0001f;

// ---- lenient scanners: the first run of decimal digits anywhere in the text -----------------
// Negative when the character right before the first digit is '-'; wraps, never fails.
int32_t ToInt(std::string_view str);
int64_t ToLong(std::string_view str);
// The same scan without any sign.
uint32_t ToUInt(std::string_view str);

// ---- parsers: number syntax of the invariant culture, 0 on any failure ----------------------
uint8_t ToByte(std::string_view str);
int16_t ToShort(std::string_view str);
float ToFloat(std::string_view str);
double ToDouble(std::string_view str);

// Split at every `symbol` (empty pieces kept); each piece by the element rule above. Empty
// text gives an empty array.
std::vector<int32_t> ToIntArray(std::string_view str, char32_t symbol);
std::vector<int64_t> ToLongArray(std::string_view str, char32_t symbol);
std::vector<float> ToFloatArray(std::string_view str, char32_t symbol);
std::vector<double> ToDoubleArray(std::string_view str, char32_t symbol);

// ---- tests and small arithmetic --------------------------------------------------------------
// True exactly when the text equals "true" ignoring case.
bool toBool(std::string_view str);
// Not empty and different from `not_equ`.
bool valid(std::string_view str, std::string_view not_equ = "");
// |f1 - f2| < epsilon; the default epsilon only accepts equal values.
bool FloatEquel(float f1, float f2, float epsilon = 1.40129846e-45f);
// ((x + add) rem m + m) rem m with 32-bit wrap-around; m == 0 gives x + add, m == -1 gives 0.
int32_t modulo(int32_t x, int32_t m, int32_t add = 0);

// Attribute arithmetic over a value text: plain "30", signed "+30" / "-30", a percentage of the
// current value "15%" or of the base value "15%%". A text that is no number raises the format
// failure.
float PropFormat(std::string_view v, float nowV, float baseV, float percentage = 0.01f);
// The number of `prop`, every '%' removed.
float PropFormat(std::string_view prop);
// Sum of two attribute values, as a float text; a percentage when `a1` ends with '%'.
std::string PropAdd(std::string_view a1, std::string_view a2);

// ---- text form of a value ------------------------------------------------------------------
// Numbers in the invariant general form (float 7, double 15 significant digits), booleans as
// "True" / "False", texts unchanged; other types by their ToString() member or stream output.
std::string TextOf(std::string_view s);
inline std::string TextOf(const std::string& s) { return s; }
inline std::string TextOf(const char* s) { return s ? std::string(s) : std::string(); }
std::string TextOf(std::u32string_view s);
std::string TextOf(bool b);
std::string TextOf(float f);
std::string TextOf(double d);
std::string TextOf(int64_t v);
std::string TextOf(uint64_t v);
template <std::integral I>
    requires(!std::is_same_v<I, bool> && !std::is_same_v<I, char>)
std::string TextOf(I v) {
    if constexpr (std::is_signed_v<I>) return TextOf(static_cast<int64_t>(v));
    else return TextOf(static_cast<uint64_t>(v));
}
template <class T>
    requires requires(const T& t) { { t.ToString() } -> std::convertible_to<std::string>; }
std::string TextOf(const T& v) { return v.ToString(); }
template <class T>
    requires(!requires(const T& t) { { t.ToString() } -> std::convertible_to<std::string>; } &&
             !std::is_arithmetic_v<T> && !std::is_convertible_v<const T&, std::string_view> &&
             requires(std::ostream& os, const T& t) { os << t; })
std::string TextOf(const T& v) {
    std::ostringstream os;
    os << v;
    return os.str();
}

// ---- hex text ---------------------------------------------------------------------------------
// "00 AB ": two upper-case digits and one blank per byte.
std::string ToHexString(const std::vector<uint8_t>& bytes);
// Reads what ToHexString writes: pieces between blanks, the last piece dropped.
std::vector<uint8_t> FromHexString(std::string_view str);

}  // namespace QuarnCore::QNUtils
