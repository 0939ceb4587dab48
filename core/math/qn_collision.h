// QNCollision: plain collision shapes on the plane.
#pragma once

#include "core/math/qn_vector2f.h"

namespace QuarnCore {

struct QNCollision {
  // A circle on the plane.
  struct Sphere {
    QNVector2f Center;
    float Radius = 0;

    constexpr Sphere() = default;
    constexpr Sphere(const QNVector2f& center, float radius) : Center(center), Radius(radius) {}
  };
};

}  // namespace QuarnCore
