// TimeKit: the game's clock (server time plus real time since start-up) and its UTC+8 calendar.
#pragma once

#include <cstdint>
#include <functional>

#include "core/date_time.h"

namespace QuarnCore {

// The server time is re-based by ModifyTime and then advances with the elapsed real time that
// ElapsedSource gives: the connection manager's RealtimeSinceStartup, which the application root
// updates once per frame (net/ installs the source). Every calendar value
// is counted from initTime, 1970-01-01 08:00, so the calendar is UTC+8 wall time whatever the
// device's time zone.
class TimeKit {
public:
    static constexpr DateTime initTime{DateTime::TicksPerDay * 719162 + DateTime::TicksPerHour * 8};

    // Re-bases the clock on the server's Unix time in milliseconds.
    static void ModifyTime(int64_t millisecond);

    static int64_t GetNowUnixTime();
    static int64_t GetNowUnixTimeMillis();
    // GetNowUnixTime cut to 32 bits.
    static int32_t GetSecondTime();
    static DateTime GetNowDateTime();
    // 0 for Sunday to 6 for Saturday.
    static int GetWeekDay();
    static int GetCurHour();
    // Seconds from now to the next `weekDay` (1 Monday ... 7 Sunday) at hour:minute:second; the
    // day is skipped to next week from the start of the target hour on.
    static int32_t GetWeekTimeOff(int weekDay, int hour, int minute, int second);

    // initTime + `time` seconds; 0 means now.
    static DateTime GetDateTime(int32_t time);
    static DateTime GetDateTimeMillis(int64_t time);
    // initTime + whole minutes of `time` seconds (the seconds are dropped).
    static DateTime GetDateTimeMin(int32_t time);
    // Midnight of the first or last day of the month; ArgumentOutOfRangeException for a month outside 1 to 12 or
    // a year outside 1 to 9999.
    static DateTime GetFirstDayOfMonth(int Year, int Month);
    static DateTime GetLastDayOfMonth(int Year, int Month);

    // Milliseconds from initTime to the device's local wall clock, rounded to even.
    static int64_t CurrentTimeMillis();
    // The device's local wall clock in ticks.
    static int64_t CurrentTimeTicks();

    // Server Unix seconds minus the elapsed seconds at the last ModifyTime.
    static inline int64_t LoginServerTime = 0;
    // Server Unix milliseconds minus the elapsed milliseconds at the last ModifyTime.
    static inline int64_t LastServerMillisecond = 0;

    // Real seconds since start-up as the clock advances with; 0 while none is installed.
    static inline std::function<float()> ElapsedSource;

private:
    static float Elapsed();
    static int64_t ElapsedMillis();
};

}  // namespace QuarnCore
