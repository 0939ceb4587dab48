/*
 * Converts both ways with FUtils::UnixTimeToDateTime, whose result for 0 is Timestamp's starting
 * point.
 */
#include "launch/system_time.h"

#include <limits>

#include "core/f_utils.h"
#include "core/failures.h"

QuarnCore::DateTime SystemTime::ToDateTime(int32_t time) { return FrameWork::FUtils::UnixTimeToDateTime(time); }

int32_t SystemTime::Timestamp(QuarnCore::DateTime time) {
    const QuarnCore::DateTime start = FrameWork::FUtils::UnixTimeToDateTime(0);
    // 1.9 seconds before the epoch gives -1. The range is checked in 64 bits, before the cast
    // could wrap.
    const int64_t seconds = (time.Ticks - start.Ticks) / QuarnCore::DateTime::TicksPerSecond;
    if (seconds > std::numeric_limits<int32_t>::max() || seconds < std::numeric_limits<int32_t>::min())
        throw core::OverflowException("Value was either too large or too small for an Int32.");
    return static_cast<int32_t>(seconds);
}
