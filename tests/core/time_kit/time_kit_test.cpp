/*
 * Tests a server clock that always runs in UTC+8, and the calendar values derived from it.
 * ModifyTime stores a base in TimeKit's static fields, and later readings add the elapsed seconds
 * held by ConnectManager, so the tests move time by setting that number instead of waiting.
 * Because this state is shared, the fixture resets it around each test. Two tests also switch the
 * process time zone, one to show that the server calendar ignores it and one to show that the
 * device clock follows it.
 */
#include "core/time_kit.h"
#include "core/failures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

#include "net/connect_manager.h"

using QuarnCore::DateTime;
using QuarnCore::TimeKit;

namespace {

// The value replaces the previous elapsed time and is not added to it: after 2.0 and then 5.25,
// the clock stands at 5.25.
void SetElapsed(float seconds) { ConnectManager::manager()->Update(seconds); }

class TimeKitTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both the elapsed time and the stored base are static, so a value left by an earlier test
        // would shift every reading.
        SetElapsed(0.0f);
        TimeKit::LoginServerTime = 0;
        TimeKit::LastServerMillisecond = 0;
    }
    void TearDown() override { SetElapsed(0.0f); }

    // Puts the server clock at `unixSeconds` (elapsed 0).
    static void At(int64_t unixSeconds) {
        // Must come before ModifyTime, which subtracts the current elapsed time from the value it
        // is given. With zero elapsed, the base is exactly unixSeconds.
        SetElapsed(0.0f);
        TimeKit::ModifyTime(unixSeconds * 1000);
    }
};

// 2024-01-01 00:00 in UTC+8 (a Monday), as a Unix time.
constexpr int64_t kMonday2024 = 1704067200 - 8 * 3600;

}  // namespace

TEST_F(TimeKitTest, ModifyTimeRebasesOnElapsedTime) {
    const int64_t S = 1700000000;
    SetElapsed(2.0f);
    TimeKit::ModifyTime(S * 1000 + 500);
    // The base is the given time minus what has already elapsed: S * 1000 + 500 - 2000. In whole
    // seconds that is 1.5 s before S, which rounds down to S - 2.
    EXPECT_EQ(TimeKit::LastServerMillisecond, S * 1000 - 1500);
    EXPECT_EQ(TimeKit::LoginServerTime, S - 2);
    SetElapsed(5.25f);
    // The base plus 5250 ms gives S * 1000 + 3750, which reads as S + 3 in whole seconds. Both
    // elapsed values are exact as floats, so exact comparison works.
    EXPECT_EQ(TimeKit::GetNowUnixTimeMillis(), S * 1000 + 3750);
    EXPECT_EQ(TimeKit::GetNowUnixTime(), S + 3);
    EXPECT_EQ(TimeKit::GetSecondTime(), static_cast<int32_t>(S + 3));
    // Within one frame the clock does not move.
    EXPECT_EQ(TimeKit::GetNowUnixTime(), TimeKit::GetNowUnixTime());
}

// With a base of zero, only the elapsed time remains, cut to whole seconds in one reading and kept
// in milliseconds in the other.
TEST_F(TimeKitTest, BeforeModifyTimeServerTimeIsElapsedTime) {
    SetElapsed(3.5f);
    EXPECT_EQ(TimeKit::GetNowUnixTime(), 3);
    EXPECT_EQ(TimeKit::GetNowUnixTimeMillis(), 3500);
}

TEST_F(TimeKitTest, EpochIsThursdayEightInTheMorning) {
    At(0);
    EXPECT_EQ(TimeKit::GetWeekDay(), 4);
    EXPECT_EQ(TimeKit::GetCurHour(), 8);
    const DateTime now = TimeKit::GetNowDateTime();
    EXPECT_EQ(now.Year(), 1970);
    EXPECT_EQ(now.Month(), 1);
    EXPECT_EQ(now.Day(), 1);
    // initTime is the Unix epoch as a UTC+8 wall clock, 08:00 and not midnight. The conversions
    // below add to it.
    EXPECT_EQ(now, TimeKit::initTime);
}

TEST_F(TimeKitTest, CalendarAtDayWeekAndMonthBoundaries) {
    struct Row {
        int64_t unix;
        int year, month, day, hour, weekDay;
    };
    // Each pair of rows around a boundary differs by little time but changes several fields at
    // once. Sunday is 0 in this numbering.
    const Row rows[] = {
        {kMonday2024 - 1, 2023, 12, 31, 23, 0},               // Sunday 23:59:59
        {kMonday2024, 2024, 1, 1, 0, 1},                      // Monday 00:00, also a year boundary
        {1704067200, 2024, 1, 1, 8, 1},                       // 00:00 UTC is 08:00 here
        {kMonday2024 + 16 * 3600 - 1, 2024, 1, 1, 15, 1},     // still Monday
        {1709222399, 2024, 2, 29, 23, 4},          // leap day, last second
        {1709222399 + 1, 2024, 3, 1, 0, 5},        // first of March
        {951753600, 2000, 2, 29, 0, 2},            // leap day of a 400-year
    };
    for (const Row& r : rows) {
        At(r.unix);
        const DateTime now = TimeKit::GetNowDateTime();
        EXPECT_EQ(now.Year(), r.year) << r.unix;
        EXPECT_EQ(now.Month(), r.month) << r.unix;
        EXPECT_EQ(now.Day(), r.day) << r.unix;
        EXPECT_EQ(TimeKit::GetCurHour(), r.hour) << r.unix;
        EXPECT_EQ(TimeKit::GetWeekDay(), r.weekDay) << r.unix;
        // A nonzero argument is converted directly, so it has to agree with the clock set to the
        // same second.
        EXPECT_EQ(TimeKit::GetDateTime(static_cast<int32_t>(r.unix)), now) << r.unix;
    }
}

TEST_F(TimeKitTest, CalendarIgnoresTheDeviceTimeZone) {
    const char* old = std::getenv("TZ");
    // Copied because setenv may invalidate the text that getenv returned. Afterwards old only
    // tells whether the variable was set.
    std::string saved = old ? old : "";
    setenv("TZ", "EST5EDT", 1);
    // Makes the C library read the changed variable.
    tzset();
    At(0);
    EXPECT_EQ(TimeKit::GetCurHour(), 8);
    EXPECT_EQ(TimeKit::GetWeekDay(), 4);
    // The environment belongs to the whole process, so it is put back for later tests. The checks
    // above use EXPECT, which doesn't return early and skip this step.
    if (old) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
    tzset();
}

TEST_F(TimeKitTest, WeekTimeOff) {
    struct Row {
        int64_t unix;
        int weekDay, hour, minute, second;
        int32_t expected;
    };
    // The target weekday takes 7 for Sunday, unlike GetWeekDay. The current hour decides whether
    // the target is past: at Monday 05:00 a target of 05:30 already counts as next week, giving 7
    // * 86400 + 1800.
    const Row rows[] = {
        {kMonday2024 + 5 * 3600 + 30 * 60, 1, 5, 0, 0, 7 * 86400 - 1800},  // Monday 05:30: next week
        {kMonday2024 + 4 * 3600 + 59 * 60, 1, 5, 0, 0, 60},                // Monday 04:59:00
        {kMonday2024 + 5 * 3600, 1, 5, 30, 0, 7 * 86400 + 1800},           // inside the hour: next week
        {kMonday2024 - 3600, 1, 5, 0, 0, 6 * 3600},                        // Sunday 23:00
        {kMonday2024 + 12 * 3600, 7, 20, 0, 0, 6 * 86400 + 8 * 3600},      // Monday noon to Sunday 20:00
        {kMonday2024 + 86400 * 3 + 10, 3, 0, 0, 0, 6 * 86400 - 10},        // Thursday to Wednesday
    };
    for (const Row& r : rows) {
        At(r.unix);
        EXPECT_EQ(TimeKit::GetWeekTimeOff(r.weekDay, r.hour, r.minute, r.second), r.expected) << r.unix;
    }
}

TEST_F(TimeKitTest, ConversionsOfServerValues) {
    // The argument is in seconds and is cut to whole minutes toward zero: 119 gives 1 and -119
    // gives -1.
    EXPECT_EQ(TimeKit::GetDateTimeMin(119), TimeKit::initTime.AddMinutes(1));
    EXPECT_EQ(TimeKit::GetDateTimeMin(-119), TimeKit::initTime.AddMinutes(-1));
    EXPECT_EQ(TimeKit::GetDateTimeMillis(1500), TimeKit::initTime.AddMilliseconds(1500));
    EXPECT_EQ(TimeKit::GetDateTimeMillis(1500).Millisecond(), 500);
    At(1000);
    SetElapsed(7.9f);
    // Zero stands for the current server time, 1000 + 7.9 cut to 1007, whereas 60 is taken
    // literally.
    EXPECT_EQ(TimeKit::GetDateTime(0), TimeKit::initTime.AddSeconds(1007));
    EXPECT_EQ(TimeKit::GetDateTime(60), TimeKit::initTime.AddSeconds(60));
}

TEST_F(TimeKitTest, MonthBoundsAreComputedDirectly) {
    struct Row {
        int year, month, lastDay;
    };
    // 1900 and 2000 separate the century rule from the 400-year rule. December 9999 has no
    // following month within the accepted range, so its last day can't be found by stepping back
    // from the next month.
    const Row rows[] = {{2024, 2, 29}, {2023, 2, 28}, {1900, 2, 28}, {2000, 2, 29}, {2024, 12, 31},
                        {2024, 4, 30}, {1, 1, 31},    {9999, 12, 31}};
    for (const Row& r : rows) {
        const DateTime first = TimeKit::GetFirstDayOfMonth(r.year, r.month);
        const DateTime last = TimeKit::GetLastDayOfMonth(r.year, r.month);
        EXPECT_EQ(first, DateTime(r.year, r.month, 1));
        EXPECT_EQ(first.Day(), 1);
        EXPECT_EQ(first.Hour(), 0);
        EXPECT_EQ(last.Year(), r.year);
        EXPECT_EQ(last.Month(), r.month);
        EXPECT_EQ(last.Day(), r.lastDay) << r.year << "-" << r.month;
        // The last day is returned at midnight, not at its final moment.
        EXPECT_EQ(last.Ticks % DateTime::TicksPerDay, 0);
    }
    for (auto [y, m] : {std::pair{2024, 0}, {2024, 13}, {0, 1}, {10000, 1}, {2024, -1}}) {
        EXPECT_THROW(TimeKit::GetFirstDayOfMonth(y, m), core::ArgumentOutOfRangeException) << y << "-" << m;
        EXPECT_THROW(TimeKit::GetLastDayOfMonth(y, m), core::ArgumentOutOfRangeException) << y << "-" << m;
    }
}

TEST_F(TimeKitTest, DeviceClockFollowsTheLocalZone) {
    const char* old = std::getenv("TZ");
    std::string saved = old ? old : "";
    using namespace std::chrono;
    struct Row {
        const char* tz;
        int64_t offsetMs;  // local minus UTC
    };
    // POSIX zone strings count west as positive, so "<+09>-9" lies nine hours east of UTC.
    for (const Row& r : {Row{"UTC0", 0}, Row{"<+09>-9", 9 * 3600000LL}, Row{"<-05>5", -5 * 3600000LL}}) {
        setenv("TZ", r.tz, 1);
        tzset();
        const int64_t before = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
        const int64_t got = TimeKit::CurrentTimeMillis();
        const int64_t after = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
        // The reading is the local wall clock measured from initTime, which stands at 08:00. In
        // UTC it is therefore 8 hours behind Unix time, and in the +9 zone 1 hour ahead.
        const int64_t shift = r.offsetMs - 8 * 3600000LL;
        // The real clock keeps running, so the reading is bracketed by samples taken before and
        // after it, with 1 ms allowed for rounding.
        EXPECT_GE(got, before + shift - 1) << r.tz;
        EXPECT_LE(got, after + shift + 1) << r.tz;
        const int64_t ticks = TimeKit::CurrentTimeTicks();
        // There are 10000 ticks in a millisecond. The wide margin covers the time that passes
        // between the two readings.
        EXPECT_NEAR(static_cast<double>((ticks - TimeKit::initTime.Ticks) / 10000), static_cast<double>(got), 1000.0);
    }
    if (old) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
    tzset();
}

TEST(DateTime, RoundTripsAndWeekDays) {
    const DateTime d(2026, 12, 30, 5, 27, 41, 123);
    EXPECT_EQ(d.Year(), 2026);
    EXPECT_EQ(d.Month(), 12);
    EXPECT_EQ(d.Day(), 30);
    EXPECT_EQ(d.Hour(), 5);
    EXPECT_EQ(d.Minute(), 27);
    EXPECT_EQ(d.Second(), 41);
    EXPECT_EQ(d.Millisecond(), 123);
    EXPECT_EQ(d.DayOfWeek(), 3);  // a Wednesday
    // Ticks count from the first day of year 1, which makes this the zero point.
    EXPECT_EQ(DateTime(1, 1, 1).Ticks, 0);
    EXPECT_EQ(DateTime(1, 1, 1).DayOfWeek(), 1);  // a Monday
    // Invalid parts are refused, not carried over: February 29 does not become March 1, and hour
    // 24 does not become the next day.
    EXPECT_THROW(DateTime(2023, 2, 29), core::ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2023, 1, 1, 24), core::ArgumentOutOfRangeException);
}
