/*
 * Reads the system's wall clock as local calendar fields and hands out the time of whichever clock
 * is installed, with one mutex guarding the pointer to that clock.
 */
#include "platform/engine/local_clock.h"

#include <chrono>
#include <ctime>
#include <mutex>

namespace engine {
namespace {

std::mutex g_lock;
std::shared_ptr<LocalClock>& Installed() {
    static std::shared_ptr<LocalClock> c = std::make_shared<SystemLocalClock>();
    return c;
}

}  // namespace

LocalDateTime SystemLocalClock::Now() const {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    LocalDateTime d;
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    d.year = tm.tm_year + 1900;
    d.month = tm.tm_mon + 1;
    d.day = tm.tm_mday;
    d.hour = tm.tm_hour;
    d.minute = tm.tm_min;
    d.second = tm.tm_sec;
    d.millisecond = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    return d;
}

LocalDateTime LocalTime::Now() {
    std::shared_ptr<LocalClock> c;
    {
        // Only the pointer copy is locked: the copy keeps a clock replaced meanwhile alive until
        // its Now returns.
        std::lock_guard lock(g_lock);
        c = Installed();
    }
    return c->Now();
}

void LocalTime::SetClock(std::shared_ptr<LocalClock> clock) {
    std::lock_guard lock(g_lock);
    Installed() = clock ? std::move(clock) : std::make_shared<SystemLocalClock>();
}

}  // namespace engine
