// DateTime: a calendar value in 100-nanosecond ticks from 0001-01-01 00:00, with no time zone.
#pragma once

#include <compare>
#include <cstdint>

namespace QuarnCore {

// Gregorian proleptic calendar; the valid range is 0001-01-01 to 9999-12-31.
struct DateTime {
    static constexpr int64_t TicksPerMillisecond = 10000;
    static constexpr int64_t TicksPerSecond = TicksPerMillisecond * 1000;
    static constexpr int64_t TicksPerMinute = TicksPerSecond * 60;
    static constexpr int64_t TicksPerHour = TicksPerMinute * 60;
    static constexpr int64_t TicksPerDay = TicksPerHour * 24;

    int64_t Ticks = 0;

    constexpr DateTime() = default;
    constexpr explicit DateTime(int64_t ticks) : Ticks(ticks) {}
    // Throws core::ArgumentOutOfRangeException for a date or time outside the calendar.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0);

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>(Ticks / TicksPerHour % 24); }
    int Minute() const { return static_cast<int>(Ticks / TicksPerMinute % 60); }
    int Second() const { return static_cast<int>(Ticks / TicksPerSecond % 60); }
    int Millisecond() const { return static_cast<int>(Ticks / TicksPerMillisecond % 1000); }
    // 0 for Sunday to 6 for Saturday.
    int DayOfWeek() const { return static_cast<int>((Ticks / TicksPerDay + 1) % 7); }

    DateTime AddTicks(int64_t t) const { return DateTime(Ticks + t); }
    DateTime AddMilliseconds(int64_t ms) const { return AddTicks(ms * TicksPerMillisecond); }
    DateTime AddSeconds(int64_t s) const { return AddTicks(s * TicksPerSecond); }
    DateTime AddMinutes(int64_t m) const { return AddTicks(m * TicksPerMinute); }

    static bool IsLeapYear(int year);
    // Throws core::ArgumentOutOfRangeException for a month outside 1 to 12 or a year outside 1 to 9999.
    static int DaysInMonth(int year, int month);

    friend constexpr bool operator==(DateTime a, DateTime b) { return a.Ticks == b.Ticks; }
    friend constexpr auto operator<=>(DateTime a, DateTime b) { return a.Ticks <=> b.Ticks; }
};

}  // namespace QuarnCore
