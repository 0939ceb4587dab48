#include "core/system_get_time.h"

#include "core/time_kit.h"

namespace QuarnCore {

SystemGetTime::SystemGetTime() : startTime(TimeKit::CurrentTimeMillis()) {}

float SystemGetTime::GetTime() { return static_cast<float>(TimeKit::CurrentTimeMillis() - startTime) / 1000.0f; }

float SystemGetTime::GetUnscaledTime() { return GetTime(); }

}  // namespace QuarnCore
