/*
 * Pins how MoneyUnit shortens 64-bit amounts into text with a unit letter. MoneyToStr keeps up to
 * four leading digits and a comma group, MoneyToStrThree gives a shorter form without a comma.
 * Both drop the remainder instead of rounding. The last two tests check the formatting helpers and
 * the unit names on their own.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "launch/money_unit.h"

namespace {

// An amount and its exact expected text.
struct MoneyCase {
    int64_t money;
    const char* text;
};

TEST(MoneyUnitTest, MoneyToStr) {
    // A larger unit starts only above a power of 1000, not at it: 1000000 stays "1000,000", while
    // 1000001 is divided by 1000 and gives "1,000K". Negative amounts follow the same steps on
    // their magnitude. The int64_t minimum is included because its magnitude does not fit in
    // int64_t, so a plain negation would overflow.
    const MoneyCase cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {123456, "123,456"},
        {1000000, "1000,000"},
        {1000001, "1,000K"},
        {2500000, "2,500K"},
        {1000000000, "1000,000K"},
        {1000000001, "1,000M"},
        {1000000000000, "1000,000M"},
        {1000000000001, "1,000G"},
        {1000000000000000, "1000,000G"},
        {1000000000000001, "1,000T"},
        {1000000000000000000, "1000,000T"},
        {1000000000000000001, "1000,000T"},  // compared as a double: equal to 1000^6
        {2000000000000000000, "2,000P"},
        {std::numeric_limits<int64_t>::max(), "9,223P"},
        {-999, "-999"},
        {-1000, "-1,000"},
        {-2500000, "-2,500K"},
        {std::numeric_limits<int64_t>::min(), "-9,223P"},
    };
    for (const auto& c : cases) EXPECT_EQ(MoneyUnit::MoneyToStr(c.money), c.text) << c.money;
}

TEST(MoneyUnitTest, MoneyToStrThree) {
    // Exact powers do not all behave alike here: 1000, 10^6, 10^12 and 10^15 move to the next
    // unit, while 10^9 and 10^18 stay in the lower one as "1000M" and "1000P". The remainder is
    // cut off, so 2500 gives "2K" and 999999 gives "999K".
    const MoneyCase cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1K"},
        {2500, "2K"},
        {999999, "999K"},
        {1000000, "1M"},
        {1000000000, "1000M"},
        {1000000001, "1G"},
        {1500000000, "1G"},
        {999999999999, "999G"},
        {1000000000000, "1T"},
        {1000000000000000, "1P"},
        {1000000000000000000, "1000P"},
        {1000000000000000001, "1000P"},  // compared as a double
        {2000000000000000000, "2E"},
        {std::numeric_limits<int64_t>::max(), "9E"},
        {-5, "-5"},
        {-2500, "-2K"},
        {std::numeric_limits<int64_t>::min(), "-9E"},
    };
    for (const auto& c : cases) EXPECT_EQ(MoneyUnit::MoneyToStrThree(c.money), c.text) << c.money;
}

TEST(MoneyUnitTest, PermilPutsOneCommaBeforeTheLastThreeDigits) {
    // The number passed in is already scaled; the helper only adds text. Just one comma is
    // written, so seven digits give "1234,567" and not "1,234,567".
    EXPECT_EQ(MoneyUnit::permil(1234567, MoneyUnitEnum::none), "1234,567");
    EXPECT_EQ(MoneyUnit::permil(1234, MoneyUnitEnum::K), "1,234K");
    EXPECT_EQ(MoneyUnit::permil(123, MoneyUnitEnum::K), "123");  // short: no unit either
    // The minus sign does not count as a digit: -123 is still short and gets neither comma nor
    // unit.
    EXPECT_EQ(MoneyUnit::permil(-123, MoneyUnitEnum::K), "-123");
    EXPECT_EQ(MoneyUnit::permil(-1234, MoneyUnitEnum::M), "-1,234M");
    EXPECT_EQ(MoneyUnit::permil(5000, MoneyUnitEnum::Y), "5,000Y");
    // permilThree writes no comma at any length and keeps the unit even for one digit.
    EXPECT_EQ(MoneyUnit::permilThree(5, MoneyUnitEnum::E), "5E");
    EXPECT_EQ(MoneyUnit::permilThree(12345, MoneyUnitEnum::none), "12345");
    EXPECT_EQ(MoneyUnit::permilThree(-7, MoneyUnitEnum::Z), "-7Z");
}

TEST(MoneyUnitTest, UnitsAreWrittenAsTheirNames) {
    EXPECT_EQ(static_cast<int>(MoneyUnitEnum::none), 1);
    EXPECT_EQ(static_cast<int>(MoneyUnitEnum::Y), 9);
    const char* names[] = {"", "K", "M", "G", "T", "P", "E", "Z", "Y"};
    // Values start at 1, so unit i has its name at index i - 1, and none is written as an empty
    // string.
    for (int i = 1; i <= 9; ++i) EXPECT_EQ(MoneyUnit::UnitText(static_cast<MoneyUnitEnum>(i)), names[i - 1]);
}

}  // namespace
