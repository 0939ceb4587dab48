// QuarnCore.TimeKit and the calendar value it answers with, for scripts.
#include "core/date_time.h"
#include "core/lua_conv.h"
#include "core/time_kit.h"

using QuarnCore::DateTime;
using QuarnCore::TimeKit;

QN_LUA_CLASS(DateTime, DateTime, "QuarnCore.DateTime") {
    b.Ctor<>()
        .Ctor<std::int64_t>()
        .Ctor<int, int, int, int, int, int>()
        .Field("Ticks", &DateTime::Ticks)
        .Property("Year", &DateTime::Year)
        .Property("Month", &DateTime::Month)
        .Property("Day", &DateTime::Day)
        .Property("Hour", &DateTime::Hour)
        .Property("Minute", &DateTime::Minute)
        .Property("Second", &DateTime::Second)
        .Property("Millisecond", &DateTime::Millisecond)
        .Property("DayOfWeek", &DateTime::DayOfWeek)
        .Method("AddMilliseconds", &DateTime::AddMilliseconds)
        .Method("AddSeconds", &DateTime::AddSeconds)
        .Method("AddMinutes", &DateTime::AddMinutes)
        .StaticMethod("IsLeapYear", &DateTime::IsLeapYear)
        .StaticMethod("DaysInMonth", &DateTime::DaysInMonth);
}

QN_LUA_CLASS(TimeKit, TimeKit, "QuarnCore.TimeKit") {
    b.Static()
        .StaticProperty("initTime", [] { return TimeKit::initTime; })
        .StaticMethod("ModifyTime", &TimeKit::ModifyTime)
        .StaticMethod("GetNowUnixTime", &TimeKit::GetNowUnixTime)
        .StaticMethod("GetNowUnixTimeMillis", &TimeKit::GetNowUnixTimeMillis)
        .StaticMethod("GetSecondTime", &TimeKit::GetSecondTime)
        .StaticMethod("GetNowDateTime", &TimeKit::GetNowDateTime)
        .StaticMethod("GetWeekDay", &TimeKit::GetWeekDay)
        .StaticMethod("GetCurHour", &TimeKit::GetCurHour)
        .StaticMethod("GetWeekTimeOff", &TimeKit::GetWeekTimeOff)
        .StaticMethod("GetDateTime", &TimeKit::GetDateTime)
        .StaticMethod("GetDateTimeMillis", &TimeKit::GetDateTimeMillis)
        .StaticMethod("GetDateTimeMin", &TimeKit::GetDateTimeMin)
        .StaticMethod("GetFirstDayOfMonth", &TimeKit::GetFirstDayOfMonth)
        .StaticMethod("GetLastDayOfMonth", &TimeKit::GetLastDayOfMonth)
        .StaticMethod("CurrentTimeMillis", &TimeKit::CurrentTimeMillis)
        .StaticMethod("CurrentTimeTicks", &TimeKit::CurrentTimeTicks)
        .StaticField("LoginServerTime", &TimeKit::LoginServerTime)
        .StaticField("LastServerMillisecond", &TimeKit::LastServerMillisecond);
}
