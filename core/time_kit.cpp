#include "core/time_kit.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace QuarnCore {

float TimeKit::Elapsed() { return ElapsedSource ? ElapsedSource() : 0.0f; }

// Elapsed milliseconds, computed in single precision and truncated.
int64_t TimeKit::ElapsedMillis() {
    const float ms = Elapsed() * 1000.0f;
    return static_cast<int64_t>(ms);
}

void TimeKit::ModifyTime(int64_t millisecond) {
    const int64_t base = millisecond - ElapsedMillis();
    LastServerMillisecond = base;
    LoginServerTime = base / 1000;
}

int64_t TimeKit::GetNowUnixTime() { return LoginServerTime + static_cast<int64_t>(Elapsed()); }

int64_t TimeKit::GetNowUnixTimeMillis() { return LastServerMillisecond + ElapsedMillis(); }

int32_t TimeKit::GetSecondTime() { return static_cast<int32_t>(static_cast<uint32_t>(GetNowUnixTime())); }

DateTime TimeKit::GetNowDateTime() { return initTime.AddMilliseconds(GetNowUnixTimeMillis()); }

int TimeKit::GetWeekDay() { return GetNowDateTime().DayOfWeek(); }

int TimeKit::GetCurHour() { return GetNowDateTime().Hour(); }

int32_t TimeKit::GetWeekTimeOff(int weekDay, int hour, int minute, int second) {
    const DateTime now = GetNowDateTime();
    const int h = now.Hour();
    int d = now.DayOfWeek();
    if (d == 0) d = 7;
    const int m = now.Minute();
    const int s = now.Second();
    if (d > weekDay || (d == weekDay && h >= hour)) weekDay += 7;
    // 32-bit arithmetic that wraps instead of overflowing.
    const uint32_t r = static_cast<uint32_t>(weekDay - d) * 86400u + static_cast<uint32_t>(hour - h) * 3600u +
                       static_cast<uint32_t>(minute - m) * 60u + static_cast<uint32_t>(second - s);
    return static_cast<int32_t>(r);
}

DateTime TimeKit::GetDateTime(int32_t time) {
    if (time == 0) time = GetSecondTime();
    return initTime.AddSeconds(time);
}

DateTime TimeKit::GetDateTimeMillis(int64_t time) { return initTime.AddMilliseconds(time); }

DateTime TimeKit::GetDateTimeMin(int32_t time) { return initTime.AddMinutes(time / 60); }

DateTime TimeKit::GetFirstDayOfMonth(int Year, int Month) { return DateTime(Year, Month, 1); }

DateTime TimeKit::GetLastDayOfMonth(int Year, int Month) {
    return DateTime(Year, Month, DateTime::DaysInMonth(Year, Month));
}

int64_t TimeKit::CurrentTimeTicks() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const int64_t unixTicks = duration_cast<nanoseconds>(now.time_since_epoch()).count() / 100;
    return DateTime::TicksPerDay * 719162 + unixTicks + static_cast<int64_t>(local.tm_gmtoff) * DateTime::TicksPerSecond;
}

int64_t TimeKit::CurrentTimeMillis() {
    const int64_t diff = CurrentTimeTicks() - initTime.Ticks;
    return static_cast<int64_t>(std::nearbyint(static_cast<double>(diff) / static_cast<double>(DateTime::TicksPerMillisecond)));
}

}  // namespace QuarnCore
