/*
 * Compares the exact text that U::format and the rich-text builders return with expected strings.
 * Arguments travel as core::Value lists, and the pattern picks them by index. Malformed patterns
 * are expected to raise core::FormatException once there is an argument to format. The colour
 * builders also read the global U::use_color, so the test that changes it restores it through a
 * guard object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/failures.h"
#include "core/qn_utils_format.h"

namespace U = QuarnCore::QNUtils;

namespace fmt_test {
// High is 2 so that its plain, D and X texts differ: High, 2 and 00000002.
enum class Tone : int32_t { Low = 1, High = 2 };
QN_ENUM(Tone, Low, High)
}  // namespace fmt_test

namespace {

// Restores the colour switch whatever a test does to it.
class ColourGuard {
public:
    ColourGuard() : saved_(U::use_color) {}
    ~ColourGuard() { U::use_color = saved_; }

private:
    bool saved_;
};

}  // namespace

TEST(QNUtilsFormatTest, CompositeFormattingOfValues) {
    struct Case { const char* pattern; std::vector<core::Value> args; const char* text; };
    // The C++ type of an argument decides its text: -1 under X gives eight digits as an int,
    // sixteen as int64_t and two under x as int8_t. 2.675 under 0.00 gives 2.68 although the
    // nearest double lies slightly below 2.675, so rounding has to follow the decimal digits. A
    // width does not count bytes: the three-byte character in a width of 4 gets three blanks.
    const std::vector<Case> cases = {
        {"{0} and {1}", {"a", 42}, "a and 42"},
        {"{0:X2} {1:X2}", {255, 10}, "FF 0A"},
        {"{0:X}", {-1}, "FFFFFFFF"},                            // an int shows 32 bits
        {"{0:X}", {int64_t{-1}}, "FFFFFFFFFFFFFFFF"},
        {"{0:x}", {static_cast<int8_t>(-1)}, "ff"},
        {"[{0,5}][{0,-5}]", {7}, "[    7][7    ]"},
        {"{0:F2}|{1:N0}|{2:P0}", {3.14159, 1234567, 0.5f}, "3.14|1,234,567|50 %"},
        {"{0}|{1}", {0.1f, 0.1}, "0.1|0.1"},
        {"{0}|{1}", {1.0f / 3, 1.0 / 3}, "0.3333333|0.333333333333333"},
        {"{0}{1}", {true, core::Value()}, "True"},
        {"{0:0.00}", {2.675}, "2.68"},
        {"{{{0}}}", {"x"}, "{x}"},
        {"{0}", {"\xE4\xB8\xAD\xE6\x96\x87"}, "\xE4\xB8\xAD\xE6\x96\x87"},
        {"{0,4}|", {"\xE4\xB8\xAD"}, "   \xE4\xB8\xAD|"},
        {"{0} {0:D} {0:X}", {fmt_test::Tone::High}, "High 2 00000002"},
        {"{0}", {uint64_t{18446744073709551615ull}}, "18446744073709551615"},
        {"{0:X}", {uint64_t{18446744073709551615ull}}, "FFFFFFFFFFFFFFFF"},
        {"{0:D3}", {static_cast<uint8_t>(7)}, "007"},
        {"{0:X2}", {"text ignores formats"}, "text ignores formats"},
    };
    for (const auto& c : cases) EXPECT_EQ(U::format(c.pattern, c.args), c.text) << c.pattern;
}

// An empty argument list returns the pattern as it is, so {bad does not raise here. One argument
// is enough to switch parsing on, and {0} then becomes z.
TEST(QNUtilsFormatTest, NoArgumentsLeavesThePatternUnchecked) {
    EXPECT_EQ(U::format("{0}", std::vector<core::Value>{}), "{0}");
    EXPECT_EQ(U::format("{bad", std::vector<core::Value>{}), "{bad");
    EXPECT_EQ(U::format("{0}", core::Args()), "{0}");
    EXPECT_EQ(U::format("{0}", core::MakeArgs("z")), "z");
    EXPECT_EQ(U::format("}"), "}");
}

TEST(QNUtilsFormatTest, MalformedPatternsWithArgumentsRaise) {
    for (const char* p : {"{", "}", "{1}", "{0", "{x}", "{0:F2"}) {
        EXPECT_THROW(U::format(p, {"a"}), core::FormatException) << p;
    }
    // These patterns are well formed; the specifier fails, since X does not take a real number and
    // Q is unknown for an integer.
    EXPECT_THROW(U::format("{0:X}", {1.5}), core::FormatException);
    EXPECT_THROW(U::format("{0:Q}", {1}), core::FormatException);
}

TEST(QNUtilsFormatTest, RichTextBuilders) {
    // Must be built before the switch changes, because it saves the value it finds.
    ColourGuard guard;
    U::use_color = true;
    EXPECT_EQ(U::bold("a{0}", {"b"}), "<b>ab</b>");
    EXPECT_EQ(U::italic("x"), "<i>x</i>");
    EXPECT_EQ(U::size("n={0}", 24, {5}), "<size=24>n=5</size>");
    EXPECT_EQ(U::red("a{0}", {"b"}), "<color=red>ab</color>");
    EXPECT_EQ(U::color("a{0}", "#FF0000", {"b"}), "<color=#FF0000>ab</color>");
    EXPECT_EQ(U::green("{0}", {1}), "<color=green>1</color>");
    EXPECT_EQ(U::yellow("y", {}), "<color=yellow>y</color>");
    EXPECT_EQ(U::lightblue("l", {}), "<color=lightblue>l</color>");
    EXPECT_EQ(U::orange("o", {}), "<color=orange>o</color>");
    EXPECT_EQ(U::cyan("c", {}), "<color=cyan>c</color>");
    EXPECT_EQ(U::teal("t", {}), "<color=teal>t</color>");
    EXPECT_EQ(U::red(42), "<color=red>42</color>");
    EXPECT_EQ(U::red(1.5f), "<color=red>1.5</color>");
    EXPECT_EQ(U::green(core::Value(true)), "<color=green>True</color>");
    EXPECT_EQ(U::color(7, "#00FF00"), "<color=#00FF00>7</color>");
    EXPECT_EQ(U::red("{unchecked"), "<color=red>{unchecked</color>");  // the pattern has no arguments
    // Braces in an expanded value are not read again as a pattern.
    EXPECT_EQ(U::bold("{0}", {"{1}"}), "<b>{1}</b>");

    // With the switch off the colour builders still expand the pattern and drop just the tag.
    U::use_color = false;
    EXPECT_EQ(U::red("a{0}", {"b"}), "ab");
    EXPECT_EQ(U::color("a{0}", "#FF0000", {"b"}), "ab");
    EXPECT_EQ(U::red(42), "42");
    EXPECT_EQ(U::color(std::string("v"), "blue"), "v");
    EXPECT_EQ(U::bold("a{0}", {"b"}), "<b>ab</b>");  // not a colour
    EXPECT_EQ(U::size("s", 10), "<size=10>s</size>");
}
