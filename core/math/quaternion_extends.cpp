/*
 * Normalizes a quaternion by its four-component length; a NaN length also yields all zeros.
 */
#include "core/math/quaternion_extends.h"

#include <cmath>

engine::Quaternion QuaternionExtends::Normalized(const engine::Quaternion& q) {
  float m = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (m > 1e-5f) return {q.x / m, q.y / m, q.z / m, q.w / m};
  return {0, 0, 0, 0};
}
