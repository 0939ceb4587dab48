// QuaternionExtends: helpers on the engine's single-precision quaternion.
#pragma once

#include "platform/engine/value_types.h"

struct QuaternionExtends {
  // Each component divided by the single-precision length when it is above 1e-5, else (0, 0, 0, 0).
  static engine::Quaternion Normalized(const engine::Quaternion& q);
};
