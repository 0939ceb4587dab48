/*
 * Checks the conversions between Unix seconds and local DateTime values, and the packing of two
 * map coordinates into one integer. The time tests first fix the process time zone through
 * ZoneGuard, since the results depend on it. Both directions use the zone's 1970 offset, which is
 * what makes a round trip exact.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "core/date_time.h"
#include "core/failures.h"
#include "core/math/int_tuples.h"
#include "launch/system_time.h"
#include "launch/world_map_utils.h"

namespace {

using QuarnCore::DateTime;

// Sets the process time zone for the test and puts the old one back.
class ZoneGuard {
public:
    explicit ZoneGuard(const char* tz) {
        // The old value is copied into a string before setenv runs, because the pointer from
        // getenv may no longer hold it afterwards.
        if (const char* old = std::getenv("TZ")) saved_ = old;
        setenv("TZ", tz, 1);
        // Makes the C library read the changed TZ.
        tzset();
    }
    ~ZoneGuard() {
        if (saved_) setenv("TZ", saved_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    // Empty when TZ was not set at all, so the destructor removes the variable instead of leaving
    // it set to an empty value.
    std::optional<std::string> saved_;
};

TEST(SystemTimeTest, UtcTimeIsTheUnixEpoch) {
    EXPECT_EQ(SystemTime::UtcTime, DateTime(1970, 1, 1));
}

TEST(SystemTimeTest, EpochInAZoneEightHoursEast) {
    // POSIX zone strings count westward, so "-8" means eight hours ahead of UTC.
    ZoneGuard zone("CST-8");
    const DateTime t = SystemTime::ToDateTime(0);
    EXPECT_EQ(t, DateTime(1970, 1, 1, 8, 0, 0));
    EXPECT_EQ(SystemTime::Timestamp(t), 0);
    // 90061 is 86400 + 3600 + 60 + 1, one day and 01:01:01 after the epoch; eight hours more gives
    // 09:01:01 on January 2.
    EXPECT_EQ(SystemTime::ToDateTime(90061), DateTime(1970, 1, 2, 9, 1, 1));
    EXPECT_EQ(SystemTime::ToDateTime(-3600), DateTime(1970, 1, 1, 7, 0, 0));
    EXPECT_EQ(SystemTime::Timestamp(DateTime(2024, 2, 29, 8, 0, 0)), 1709164800);
}

TEST(SystemTimeTest, RoundTripsAndTruncatesTowardZero) {
    ZoneGuard zone("EST5");
    // Covers both ends of int32_t. The minimum is written as a subtraction because 2147483648 does
    // not fit in an int literal.
    for (int32_t s : {0, 1, -1, 1700000000, -86400, 2147483647, -2147483647 - 1})
        EXPECT_EQ(SystemTime::Timestamp(SystemTime::ToDateTime(s)), s) << s;
    const DateTime epoch = SystemTime::ToDateTime(0);
    EXPECT_EQ(epoch, DateTime(1969, 12, 31, 19, 0, 0));
    EXPECT_EQ(SystemTime::Timestamp(epoch.AddMilliseconds(1999)), 1);
    // -1.999 seconds becomes -1; rounding down would give -2.
    EXPECT_EQ(SystemTime::Timestamp(epoch.AddMilliseconds(-1999)), -1);
}

TEST(SystemTimeTest, NoDaylightSavingChangeIsApplied) {
    // The zone's offset in 1970 (winter) is used for a summer date too.
    ZoneGuard zone("EST5EDT,M3.2.0,M11.1.0");
    const DateTime summer = SystemTime::ToDateTime(1719835200);  // 2024-07-01 12:00 UTC
    // Daylight saving would make this 08:00; the winter offset of five hours gives 07:00.
    EXPECT_EQ(summer, DateTime(2024, 7, 1, 7, 0, 0));
    EXPECT_EQ(SystemTime::Timestamp(summer), 1719835200);
}

TEST(SystemTimeTest, SpanBeyondThirtyTwoBitsFails) {
    ZoneGuard zone("UTC0");
    // 2100 lies about 4.1 billion seconds after the epoch and year 1 about 62 billion before it,
    // both outside int32_t. The last check is the largest second that fits.
    EXPECT_THROW(SystemTime::Timestamp(DateTime(2100, 1, 1)), core::OverflowException);
    EXPECT_THROW(SystemTime::Timestamp(DateTime(1, 1, 1)), core::OverflowException);
    EXPECT_EQ(SystemTime::Timestamp(DateTime(2038, 1, 19, 3, 14, 7)), 2147483647);
}

TEST(WorldMapUtilsTest, UVToInt) {
    // u goes into the upper 16 bits and v is combined by OR: 3 * 65536 + 5 = 196613. In the row
    // {1, 0x10000} both set the same bit, so the result is 0x10000, where adding would give
    // 0x20000.
    const struct {
        int32_t u, v, packed;
    } cases[] = {
        {3, 5, 196613},
        {0x10003, 5, 196613},     // u's upper bits are lost
        {0, 0, 0},
        {0x7FFF, 0xFFFF, 0x7FFFFFFF},
        {0x8000, 0, static_cast<int32_t>(0x80000000u)},
        {-1, 0, static_cast<int32_t>(0xFFFF0000u)},
        {1, 0x10000, 0x10000},    // v is not masked: it overlaps u's bits
        {0, -1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WorldMapUtils::UVToInt(c.u, c.v), c.packed) << c.u << "," << c.v;
        // The Int2 overload must pack exactly like the two-argument one.
        EXPECT_EQ(WorldMapUtils::UVToInt(QuarnCore::Int2(c.u, c.v)), c.packed);
    }
}

}  // namespace
