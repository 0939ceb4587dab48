// QNMath: scalar maths and the 2D/3D conversions of the engine-free vector types.
#pragma once

#include <cmath>

#include "core/math/qn_vector2d.h"
#include "core/math/qn_vector2f.h"
#include "core/math/qn_vector3d.h"
#include "core/math/qn_vector3f.h"

namespace QuarnCore {

// Stateless. Float overloads compute in single precision, double ones in double; angles in degrees.
// The 2D form of a 3D point keeps x and z (the ground plane).
struct QNMath {
  // min when v < min, else max when v > max, else v (min is tested first).
  static constexpr int Clamp(int v, int min, int max) { return v < min ? min : (v > max ? max : v); }
  static constexpr float Clamp(float v, float min, float max) { return v < min ? min : (v > max ? max : v); }
  static constexpr double Clamp(double v, double min, double max) { return v < min ? min : (v > max ? max : v); }
  static constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
  // Clamps to [0, 1]: the double counterpart of Clamp01.
  static constexpr double Clamp02(double v) { return Clamp(v, 0.0, 1.0); }
  // from + (to − from)·Clamp01(t).
  static constexpr float Lerp(float from, float to, float t) { return from + (to - from) * Clamp01(t); }
  // t − floor(t / length)·length; NaN for a length of 0.
  static float Repeat(float t, float length) { return t - std::floor(t / length) * length; }
  // Blend of two angles the short way round; the result is not wrapped.
  static float LerpAngle(float a, float b, float t);
  static float Distance(float a, float b) { return std::fabs(a - b); }
  // min ≤ value ≤ max.
  static constexpr bool IsRange(float value, float min, float max) { return min <= value && value <= max; }
  // The logarithm of a to the base 2.718281828459045.
  static float Ln(float a);
  static double Ln(double a);

  static constexpr QNVector2d ToVector2(const QNVector3d& v) { return {v.x, v.z}; }
  static constexpr QNVector2f ToVector2(const QNVector3f& v) { return {v.x, v.z}; }
  static constexpr QNVector3d ToVector3(const QNVector2d& v, double y) { return {v.x, y, v.y}; }
  static constexpr QNVector3f ToVector3(const QNVector2f& v, float y) { return {v.x, y, v.y}; }
};

}  // namespace QuarnCore
