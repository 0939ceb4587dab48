// SystemGetTime: a timer time source on the device's wall clock, seconds since its creation.
#pragma once

#include <cstdint>

#include "core/timer_manager.h"

namespace QuarnCore {

// Scaled and unscaled time are the same: wall-clock seconds since construction. As the timers'
// source it makes TimerManager tick itself on a background thread.
class SystemGetTime : public IGetTime {
public:
    SystemGetTime();
    float GetTime() override;
    float GetUnscaledTime() override;

    // TimeKit::CurrentTimeMillis at construction.
    int64_t startTime;
};

}  // namespace QuarnCore
