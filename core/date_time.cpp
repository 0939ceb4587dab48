/*
 * Converts between calendar dates and ticks by way of a day count. The constructor validates its
 * fields, turns the date into days and adds the time of day; the date getters divide the ticks
 * back into days and rebuild the whole date on each call. Internally years start in March, which
 * puts the leap day at the end.
 */
#include "core/date_time.h"

#include "core/failures.h"
#include <string>

namespace QuarnCore {

namespace {

// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t kDaysTo1970 = 719162;

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // January and February belong to the previous March-based year.
    y -= m <= 2;
    // Rounds down for negative years too, so the year within the 400-year era stays in 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Months count from March as 0, and the 153/5 slope reproduces their 31 and 30 day pattern.
    // January 1 is month 10: (1530 + 2) / 5 = 306 days after March 1.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era has 146097 days, and 719468 moves day 0 from 0000-03-01 to 1970-01-01.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

struct Civil {
    int year;
    int month;
    int day;
};

// Inverse of DaysFromCivil, with the same eras and March-based months.
Civil CivilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days first, so that dividing by 365 cannot land in the wrong year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // Months 1 and 2 give back the year that the March-based count took off.
    return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

Civil CivilOf(int64_t ticks) {
    int64_t days = ticks / DateTime::TicksPerDay;
    return CivilFromDays(days - kDaysTo1970);
}

}  // namespace

bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::DaysInMonth(int year, int month) {
    if (year < 1 || year > 9999) throw core::ArgumentOutOfRangeException("Year is out of range: " + std::to_string(year));
    if (month < 1 || month > 12) throw core::ArgumentOutOfRangeException("Month is out of range: " + std::to_string(month));
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    // Runs first because it also rejects a bad year or month, which the day limit depends on.
    const int dim = DaysInMonth(year, month);
    if (day < 1 || day > dim) throw core::ArgumentOutOfRangeException("Day is out of range: " + std::to_string(day));
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        throw core::ArgumentOutOfRangeException("Time of day is out of range");
    const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kDaysTo1970;
    // The 64-bit tick constants widen each product, so the int fields cannot overflow.
    Ticks = days * TicksPerDay + hour * TicksPerHour + minute * TicksPerMinute + second * TicksPerSecond +
            millisecond * TicksPerMillisecond;
}

int DateTime::Year() const { return CivilOf(Ticks).year; }
int DateTime::Month() const { return CivilOf(Ticks).month; }
int DateTime::Day() const { return CivilOf(Ticks).day; }

}  // namespace QuarnCore
