// The local date and time of day (the device's wall clock), beside the frame clock: the client reads
// the system's, tests set a fixed one.
#pragma once

#include <memory>

namespace engine {

struct LocalDateTime {
    int year = 1970, month = 1, day = 1;  // month 1..12, day 1..31
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    // Milliseconds since midnight.
    long long MillisecondOfDay() const { return ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond; }
};

class LocalClock {
public:
    virtual ~LocalClock() = default;
    virtual LocalDateTime Now() const = 0;
};

// The system's local time.
class SystemLocalClock final : public LocalClock {
public:
    LocalDateTime Now() const override;
};

// A time that stays where a test puts it.
class ManualLocalClock final : public LocalClock {
public:
    ManualLocalClock() = default;
    explicit ManualLocalClock(LocalDateTime t) : now_(t) {}
    LocalDateTime Now() const override { return now_; }
    void Set(LocalDateTime t) { now_ = t; }
    void SetTimeOfDay(int hour, int minute, int second, int millisecond = 0) {
        now_.hour = hour;
        now_.minute = minute;
        now_.second = second;
        now_.millisecond = millisecond;
    }

private:
    LocalDateTime now_;
};

class LocalTime {
public:
    static LocalDateTime Now();  // from the installed clock
    // Installs the clock (null: the system's).
    static void SetClock(std::shared_ptr<LocalClock> clock);
    static void Reset() { SetClock(nullptr); }
};

}  // namespace engine
