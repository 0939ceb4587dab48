/*
 * Reapplies the scale at each late update, overriding earlier changes; switching off writes 1, not
 * the previous value.
 */
#include "core/custom_time_scale.h"

#include "platform/engine/time.h"

void CustomTimeScale::OnEnable() { engine::Time::SetTimeScale(TimeScale); }
void CustomTimeScale::LateUpdate() { engine::Time::SetTimeScale(TimeScale); }
void CustomTimeScale::OnDisable() { engine::Time::SetTimeScale(1.0f); }
void CustomTimeScale::OnDestroy() { engine::Time::SetTimeScale(1.0f); }
