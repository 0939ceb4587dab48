/*
 * Pins the number texts produced by NumberFormat and the pattern parsing done by CompositeFormat.
 * The number tests run tables of value, specifier and expected text, and feed some results back
 * through ParseDouble. The composite tests go through a small helper whose callback marks the
 * specifier it receives, so pattern parsing is checked apart from number formatting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/composite_format.h"
#include "core/failures.h"
#include "core/number_format.h"

namespace NF = QuarnCore::NumberFormat;

// General texts keep up to seven significant digits for a float and fifteen for a double. That is
// why 0.1 + 0.2 prints as 0.3: its error lies beyond the fifteenth digit. 9999999 still fits in
// seven digits, while 1e7f moves to exponent form, and negative zero loses its sign.
TEST(NumberFormatTest, GeneralTexts) {
    struct F { float v; const char* text; };
    const F floats[] = {
        {0, "0"}, {-0.0f, "0"}, {1.5f, "1.5"}, {0.1f, "0.1"}, {1.0f / 3, "0.3333333"}, {1e7f, "1E+07"},
        {9999999, "9999999"}, {0.0001f, "0.0001"}, {0.00001f, "1E-05"}, {-123.456f, "-123.456"},
        {3.4028235e38f, "3.402823E+38"}, {1.5e-45f, "1.401298E-45"},
    };
    for (const auto& c : floats) EXPECT_EQ(NF::FormatFloat(c.v), c.text) << c.v;
    struct D { double v; const char* text; };
    const D doubles[] = {
        {0.1, "0.1"}, {1.0 / 3, "0.333333333333333"}, {1e15, "1E+15"}, {123456789012345.0, "123456789012345"},
        {-2.5e-7, "-2.5E-07"}, {1e100, "1E+100"}, {0.1 + 0.2, "0.3"},
    };
    for (const auto& c : doubles) EXPECT_EQ(NF::FormatDouble(c.v), c.text) << c.v;
    EXPECT_EQ(NF::FormatDouble(std::numeric_limits<double>::infinity()), "Infinity");
    EXPECT_EQ(NF::FormatDouble(-std::numeric_limits<double>::infinity()), "-Infinity");
    EXPECT_EQ(NF::FormatDouble(std::numeric_limits<double>::quiet_NaN()), "NaN");
}

TEST(NumberFormatTest, StandardSpecifiersOnIntegers) {
    struct Case { int64_t v; const char* spec; const char* text; };
    // Sections split by semicolons serve positive, negative and zero values; the negative section
    // brings its own marks, so -5 under 0;(0) gives (5) with no minus. A trailing comma divides by
    // 1000: 1500 becomes 1.5 and rounds to 2. E writes at least three exponent digits and G at
    // least two, hence 1.23E+004 against 1.23E+04.
    const Case cases[] = {
        {255, "X2", "FF"}, {10, "X2", "0A"}, {10, "x4", "000a"}, {-1, "X", "FFFFFFFFFFFFFFFF"},
        {42, "D5", "00042"}, {-42, "D5", "-00042"}, {0, "D", "0"}, {1234567, "N", "1,234,567.00"},
        {1234567, "N0", "1,234,567"}, {5, "F3", "5.000"}, {-5, "F", "-5.00"}, {12345, "E2", "1.23E+004"},
        {12345, "e", "1.234500e+004"}, {12345, "G3", "1.23E+04"}, {12345, "G", "12345"}, {1, "P", "100.00 %"},
        {1234, "C", "\xC2\xA4" "1,234.00"}, {-1, "C0", "(\xC2\xA4" "1)"}, {7, "00", "07"},
        {1234567, "#,##0", "1,234,567"}, {5, "#", "5"}, {0, "#", ""}, {0, "0", "0"},
        {-5, "0;(0)", "(5)"}, {0, "0;-0;zero", "zero"}, {1500, "0,", "2"}, {123, "'n='0", "n=123"},
        {42, "\\#0", "#42"}, {-3, "0", "-3"}, {1234, "00-00", "12-34"},
    };
    for (const auto& c : cases) EXPECT_EQ(NF::FormatInteger(c.v, c.spec), c.text) << c.v << " " << c.spec;
}

TEST(NumberFormatTest, StandardAndCustomOnReals) {
    struct Case { double v; const char* spec; const char* text; };
    // Halves round away from zero: 0.125 gives 0.13 and -2.5 gives -3. A negative value that
    // rounds to zero loses its sign, as -0.001 does under F2. The percent forms multiply by 100
    // first, so 0.256 under P1 is 25.6.
    const Case cases[] = {
        {3.14159, "F2", "3.14"}, {2.675, "F2", "2.68"}, {0.125, "0.00", "0.13"}, {-0.001, "F2", "0.00"},
        {1234.5, "N1", "1,234.5"}, {0.256, "P1", "25.6 %"}, {0.5, "#.##", ".5"}, {1.5, "0.0#", "1.5"},
        {1.555, "0.0#", "1.56"}, {12.3456, "0.00", "12.35"}, {9.999, "0.00", "10.00"},
        {0.45, "0%", "45%"}, {1234567.891, "#,##0.00", "1,234,567.89"}, {1e20, "F0", "100000000000000000000"},
        {123.456, "E3", "1.235E+002"}, {0.000123, "G", "0.000123"}, {0.0000123, "G", "1.23E-05"},
        {99.5, "0", "100"}, {-2.5, "0", "-3"}, {1.0, "R", "1"}, {0.1, "R", "0.1"},
    };
    for (const auto& c : cases) EXPECT_EQ(NF::FormatReal(c.v, c.spec), c.text) << c.v << " " << c.spec;
    EXPECT_ANY_THROW(NF::FormatReal(1.5, "X2"));
    EXPECT_ANY_THROW(NF::FormatReal(1.5, "D"));
    EXPECT_THROW(NF::FormatInteger(1, "Q"), core::FormatException);
    // Widened to double, 0.1f is about 0.100000001490116, so the flag is needed to get the short
    // single-precision text.
    EXPECT_EQ(NF::FormatReal(0.1f, "", true), "0.1");
    EXPECT_EQ(NF::FormatReal(3.3333333333345e246, "R"), "3.3333333333345E+246");
    EXPECT_EQ(NF::FormatReal(-1.5e-300, "R"), "-1.5E-300");
    // R text must parse back to the identical double, which fifteen digits cannot promise for
    // values such as 1.0 / 3. The two extreme values are the smallest normal and the largest
    // finite double.
    for (double v : {0.1, 1.0 / 3, 2.2250738585072014e-308, 1.7976931348623157e308, 123456.789e10}) {
        double back = 0;
        ASSERT_EQ(NF::ParseDouble(NF::FormatReal(v, "R"), back), NF::ParseStatus::Ok);
        EXPECT_EQ(back, v);
    }
}

namespace {

// Puts a specifier in brackets before the argument, so a test sees exactly what the parser passed
// on. args[i] is not checked here; the helper relies on CompositeFormat refusing an index at or
// above the count it is given.
std::string Expand(std::string_view pattern, const std::vector<std::string>& args) {
    return QuarnCore::CompositeFormat(pattern, args.size(), [&](size_t i, std::string_view fmt) {
        return fmt.empty() ? args[i] : "[" + std::string(fmt) + "]" + args[i];
    });
}

}  // namespace

TEST(CompositeFormatTest, ItemsWidthsAndEscapes) {
    struct Case { const char* pattern; std::vector<std::string> args; const char* text; };
    // {{{0}}} reads as an escaped brace, the item and another escaped brace, giving {a}. A width
    // pads but does not cut, so abc stays whole in a width of 1. The emoji fills two of its three
    // units and gets one blank.
    const std::vector<Case> cases = {
        {"{0}", {"a"}, "a"},
        {"x{1}y{0}", {"a", "b"}, "xbya"},
        {"{0,5}|", {"ab"}, "   ab|"},
        {"{0,-5}|", {"ab"}, "ab   |"},
        {"{0,1}", {"abc"}, "abc"},
        {"{{0}}", {"a"}, "{0}"},
        {"{{{0}}}", {"a"}, "{a}"},
        {"{0:X2}", {"a"}, "[X2]a"},
        {"{0 , 4 :D}", {"a"}, "[D]a"},  // blanks around the width
        {"{0,3}", {"\xE4\xB8\xAD"}, "  \xE4\xB8\xAD"},            // one UTF-16 unit
        {"{0,3}", {"\xF0\x9F\x98\x80"}, " \xF0\x9F\x98\x80"},     // an emoji is two units
        {"", {"a"}, ""},
        {"{00001}", {"a", "b"}, "b"},
    };
    for (const auto& c : cases) EXPECT_EQ(Expand(c.pattern, c.args), c.text) << c.pattern;
}

TEST(CompositeFormatTest, MalformedPatternsRaise) {
    // Expand gets one argument here, so {1} is out of range although its syntax is right. {0}}
    // fails because a single closing brace is left after the item.
    const char* bad[] = {"{", "}", "{0", "{a}", "{0,}", "{0,-}", "{0:", "{0:{}", "{0}}", "a}b", "{1}", "{-1}",
                         "{0,x}", "{ 0}", "{0 1}", "{1000000}", "{0,10000000}", "{0:x}}"};
    for (const char* p : bad) EXPECT_THROW(Expand(p, {"a"}), core::FormatException) << p;
}
