/*
 * Checks how the QNUtils text helpers turn strings into numbers, flags, attribute values and
 * bytes, mostly through tables of input and expected result. Three policies for bad input stand
 * side by side: the scanning conversions pick digits out of surrounding text, the strict parsers
 * return 0, and the attribute and hex functions raise. A caller therefore has to know which family
 * it uses, as a 0 from the first two does not tell a failure from a real zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/failures.h"
#include "core/qn_utils_text.h"

namespace U = QuarnCore::QNUtils;

TEST(QNUtilsScanTest, FirstDigitRunWithSignRightBefore) {
    struct Case { const char* in; int32_t i; int64_t l; uint32_t u; };
    // A minus counts when it touches the first digit run: x-5 gives -5 but -x5 gives 5. ToUInt
    // takes the digits without the sign, so --7 gives 7. Values too large wrap instead of failing:
    // 4294967296 is 2^32, whose low 32 bits are 0, and 2147483648 turns into INT32_MIN as an int.
    const Case cases[] = {
        {"", 0, 0, 0},
        {"abc", 0, 0, 0},
        {"-", 0, 0, 0},
        {"--7", -7, -7, 7},
        {"7-", 7, 7, 7},
        {"-x5", 5, 5, 5},
        {"x-5", -5, -5, 5},
        {"ab12cd34", 12, 12, 12},
        {"2147483648", INT32_MIN, 2147483648LL, 2147483648u},
        {"4294967296", 0, 4294967296LL, 0},
        {"9223372036854775808", 0, INT64_MIN, 0},
        {"  +42 ", 42, 42, 42},
        {"\xE4\xB8\xAD-9\xE6\x96\x87", -9, -9, 9},  // Chinese characters around the number
        {"007", 7, 7, 7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(U::ToInt(c.in), c.i) << c.in;
        EXPECT_EQ(U::ToLong(c.in), c.l) << c.in;
        EXPECT_EQ(U::ToUInt(c.in), c.u) << c.in;
    }
}

TEST(QNUtilsParseTest, ByteAndShort) {
    struct Case { const char* in; uint8_t b; int16_t s; };
    // Unlike the scanning functions these need the whole text to be a number, apart from blanks
    // around it: 12a gives 0, not 12. A value out of range also gives 0 and does not wrap, as 256
    // shows for a byte.
    const Case cases[] = {
        {"255", 255, 255}, {"256", 0, 256}, {"-1", 0, -1}, {" 12 ", 12, 12}, {"+7", 7, 7},
        {"1e3", 0, 0}, {"", 0, 0}, {"   ", 0, 0}, {"12a", 0, 0}, {"32767", 0, 32767},
        {"-32768", 0, -32768}, {"32768", 0, 0}, {"1,000", 0, 0}, {"0x10", 0, 0}, {"-0", 0, 0},
        {"99999999999999999999999", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(U::ToByte(c.in), c.b) << c.in;
        EXPECT_EQ(U::ToShort(c.in), c.s) << c.in;
    }
}

TEST(QNUtilsParseTest, FloatAndDouble) {
    struct Case { const char* in; double expected; };
    // Commas are accepted after a digit, as in 1,234.5, but not in front as in ,5. Overflow such
    // as 1e400 gives 0, not infinity, and the words NaN and Infinity are refused too.
    const Case cases[] = {
        {"1.5", 1.5}, {" -2.25 ", -2.25}, {"+3", 3}, {"1,234.5", 1234.5}, {"1e3", 1000},
        {"2.5E-2", 0.025}, {".5", 0.5}, {"5.", 5}, {"", 0}, {"  ", 0}, {"abc", 0}, {".", 0},
        {",5", 0}, {"1e", 0}, {"1.2.3", 0}, {"1 2", 0}, {"NaN", 0}, {"Infinity", 0},
        {"1e400", 0}, {"1e-400", 0}, {"0x1A", 0}, {"\t7\n", 7}, {"-", 0}, {"1.5f", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(U::ToDouble(c.in), c.expected) << c.in;
        EXPECT_EQ(U::ToFloat(c.in), static_cast<float>(c.expected)) << c.in;
    }
    EXPECT_EQ(U::ToFloat("1e39"), 0.0f);  // beyond single precision
    EXPECT_EQ(U::ToDouble("1e39"), 1e39);
    EXPECT_EQ(U::ToFloat("0.1"), 0.1f);
}

// Pieces of an integer array go through the scanning rules, so x-4 yields -4, and an empty piece
// yields 0. A trailing separator adds one more element, while an empty text gives no elements at
// all.
TEST(QNUtilsParseTest, Arrays) {
    EXPECT_EQ(U::ToIntArray("3,,x-4", U','), (std::vector<int32_t>{3, 0, -4}));
    EXPECT_EQ(U::ToLongArray(",", U','), (std::vector<int64_t>{0, 0}));
    EXPECT_TRUE(U::ToLongArray("", U',').empty());
    EXPECT_EQ(U::ToFloatArray("1.5|a", U'|'), (std::vector<float>{1.5f, 0.0f}));
    EXPECT_EQ(U::ToDoubleArray("1;2.5;", U';'), (std::vector<double>{1, 2.5, 0}));
    // A non-ASCII separator character.
    EXPECT_EQ(U::ToIntArray("1\xEF\xBC\x8C" "2", U'\xFF0C'), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(U::ToIntArray("12", U','), (std::vector<int32_t>{12}));
}

TEST(QNUtilsTextTest, BoolValidAndFloatEquel) {
    EXPECT_FALSE(U::toBool(""));
    EXPECT_TRUE(U::toBool("true"));
    EXPECT_TRUE(U::toBool("TRUE"));
    EXPECT_TRUE(U::toBool("True"));
    EXPECT_FALSE(U::toBool(" true"));
    EXPECT_FALSE(U::toBool("1"));
    EXPECT_FALSE(U::valid(""));
    EXPECT_TRUE(U::valid("a"));
    // The second argument is a further text that counts as not valid, and it is compared with
    // case.
    EXPECT_FALSE(U::valid("none", "none"));
    EXPECT_TRUE(U::valid("None", "none"));
    EXPECT_TRUE(U::FloatEquel(0.1f, 0.1f));
    EXPECT_FALSE(U::FloatEquel(0.1f, 0.1000001f));
    // The tolerance itself is excluded: a difference of exactly 0.5 is not equal, 0.4 is.
    EXPECT_FALSE(U::FloatEquel(1.0f, 1.5f, 0.5f));
    EXPECT_TRUE(U::FloatEquel(1.0f, 1.4f, 0.5f));
    EXPECT_EQ(U::Epsilon, 0.0001f);
}

TEST(QNUtilsTextTest, Modulo) {
    struct Case { int32_t x, m, add, expected; };
    // The result takes the sign of m: 4 % -3 is 1 in C++, and adding -3 gives -2. A zero m returns
    // the sum x + add, so 3 and 4 give 7. INT32_MIN with -1 is listed because the plain C++
    // remainder is undefined there.
    const Case cases[] = {
        {-1, 5, 0, 4}, {7, 5, 3, 0}, {3, 0, 0, 3}, {3, 0, 4, 7}, {12, -1, 0, 0}, {INT32_MIN, -1, 0, 0},
        {-6, 5, 0, 4}, {10, 5, 0, 0}, {INT32_MAX, 10, 1, 2},  // the sum wraps to INT32_MIN
        {4, -3, 0, -2}, {-4, -3, 0, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(U::modulo(c.x, c.m, c.add), c.expected) << c.x << " " << c.m << " " << c.add;
}

TEST(QNUtilsPropTest, AttributeArithmetic) {
    struct Case { const char* v; float expected; };
    // The base is 200 and the second base 100. One percent sign takes a share of the first, so 15%
    // is 30; two take it of the second, so +15%% is 200 + 15. A leading sign adds to or subtracts
    // from the base. In +-10 the rest is worked out first as 200 - 10 = 190, giving 390, while
    // --10% subtracts 20 just once.
    const Case cases[] = {
        {"30", 30}, {"+30", 230}, {"-30", 170}, {"15%", 30}, {"-15%", 170}, {"+15%%", 215},
        {"+-10", 390}, {"10%%", 10}, {"0", 0}, {"2.5", 2.5f}, {"--10%", 180},
    };
    for (const auto& c : cases) EXPECT_EQ(U::PropFormat(c.v, 200, 100), c.expected) << c.v;
    // Ties to even after the single-precision product.
    EXPECT_EQ(U::PropFormat("5%", 1, 0, 0.5f), 2);
    // The last argument replaces the factor for one percent: 7 * 0.5 is 3.5, which goes to the
    // even 4.
    EXPECT_EQ(U::PropFormat("7%", 1, 0, 0.5f), 4);
    EXPECT_EQ(U::PropFormat("-5%", 1, 0, 0.5f), -1);    // 1 - round(2.5)
    EXPECT_EQ(U::PropFormat("3%%", 0, 1, 0.5f), 2);     // round(1.5) = 2
    EXPECT_EQ(U::PropFormat("1%", -5, 0, 0.5f), -2);    // round(-2.5) = -2
}

TEST(QNUtilsPropTest, BadNumbersRaise) {
    // These raise where ToFloat would return 0. In +% nothing is left to parse once the marks are
    // gone.
    for (const char* bad : {"abc", "", "%", "-", "+%", "1x%"}) {
        EXPECT_THROW(U::PropFormat(bad, 200, 100), core::FormatException) << bad;
    }
    EXPECT_ANY_THROW(U::PropFormat("x"));
    EXPECT_ANY_THROW(U::PropAdd("1", "y"));
    EXPECT_ANY_THROW(U::PropAdd("2", "1%"));  // a plain sum parses both texts whole
    EXPECT_ANY_THROW(U::PropAdd("1%", "%%z"));
}

TEST(QNUtilsPropTest, PlainPropAndSum) {
    EXPECT_EQ(U::PropFormat("15%"), 15.0f);
    EXPECT_EQ(U::PropFormat("1.25"), 1.25f);
    EXPECT_EQ(U::PropFormat("%1%0%"), 10.0f);
    struct Case { const char* a; const char* b; const char* sum; };
    // The first text chooses the mode. When it ends in a percent sign, as in 1% plus 2, the sum
    // gets the sign as well; when it is plain, both texts must be plain numbers. Sums print as
    // single-precision general text, so 123456789 becomes 1.234568E+08.
    const Case cases[] = {
        {"10%", "5.5%", "15.5%"}, {"3", "4", "7"}, {"%", "1", "1"}, {"0.1", "0.2", "0.3"},
        {"1%", "2", "3%"}, {"10000000", "0", "1E+07"}, {"1.5", "-3", "-1.5"},
        {"0.00001", "0", "1E-05"}, {"123456789", "0", "1.234568E+08"}, {"0.0001", "0", "0.0001"},
    };
    for (const auto& c : cases) {
        if (std::string(c.a) == "%") {
            EXPECT_ANY_THROW(U::PropAdd(c.a, c.b));  // one character only: a plain number, and "%" is none
            continue;
        }
        EXPECT_EQ(U::PropAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
    }
}

// A byte is read only when a blank follows it, so 0A FF yields just 0x0A. ToHexString ends with a
// blank for the same reason, and without it the round trip below would lose the last byte.
TEST(QNUtilsHexTest, RoundTripAndOddInput) {
    EXPECT_EQ(U::ToHexString({0, 171}), "00 AB ");
    EXPECT_EQ(U::ToHexString({}), "");
    EXPECT_EQ(U::FromHexString("00 AB "), (std::vector<uint8_t>{0, 171}));
    EXPECT_EQ(U::FromHexString("0A FF "), (std::vector<uint8_t>{0x0A, 0xFF}));
    EXPECT_EQ(U::FromHexString("0A FF"), (std::vector<uint8_t>{0x0A}));
    EXPECT_EQ(U::FromHexString("a\t f "), (std::vector<uint8_t>{0x0A, 0x0F}));
    EXPECT_TRUE(U::FromHexString("").empty());
    EXPECT_TRUE(U::FromHexString("FF").empty());
    EXPECT_THROW(U::FromHexString("0A  FF "), core::FormatException);  // the empty piece between two blanks
    EXPECT_ANY_THROW(U::FromHexString("0x1 "));
    EXPECT_THROW(U::FromHexString("100 "), core::OverflowException);
    std::vector<uint8_t> all;
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<uint8_t>(i));
    EXPECT_EQ(U::FromHexString(U::ToHexString(all)), all);
}
