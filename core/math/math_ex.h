// MathEx: scalar helpers for drag, touch and turning code (clamps, blends, ranges, tolerant compare).
#pragma once

#include <cmath>
#include <limits>

#include "platform/engine/value_types.h"

namespace FrameWork {

// Stateless. Float overloads compute in single precision, double ones in double; angles in degrees.
struct MathEx {
  static constexpr int Clamp(int v, int min, int max) { return v < min ? min : (v > max ? max : v); }
  static constexpr float Clamp(float v, float min, float max) { return v < min ? min : (v > max ? max : v); }
  static constexpr double Clamp(double v, double min, double max) { return v < min ? min : (v > max ? max : v); }
  static constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
  static constexpr double Clamp01(double v) { return Clamp(v, 0.0, 1.0); }
  static constexpr float Lerp(float from, float to, float t) { return from + (to - from) * Clamp01(t); }
  static constexpr double Lerp(double from, double to, double t) { return from + (to - from) * Clamp01(t); }
  static float Repeat(float t, float length) { return t - std::floor(t / length) * length; }
  static double Repeat(double t, double length) { return t - std::floor(t / length) * length; }
  static float LerpAngle(float a, float b, float t);
  static double LerpAngle(double a, double b, double t);
  static float Distance(float a, float b) { return std::fabs(a - b); }
  static double Distance(double a, double b) { return std::fabs(a - b); }
  // −1 below min, 1 above max, else 0 (both ends included).
  static constexpr int IsRange(float value, float min, float max) { return value < min ? -1 : (value > max ? 1 : 0); }
  static constexpr int IsRange(double value, double min, double max) { return value < min ? -1 : (value > max ? 1 : 0); }
  // Max: b when a ≤ b, else a. Min: a when a ≤ b, else b.
  static constexpr float Max(float a, float b) { return a <= b ? b : a; }
  static constexpr double Max(double a, double b) { return a <= b ? b : a; }
  static constexpr float Min(float a, float b) { return a <= b ? a : b; }
  static constexpr double Min(double a, double b) { return a <= b ? a : b; }
  // |b − a| < max(1e-6·max(|a|, |b|), 1.121039e-44): relative, with a floor of eight times the
  // smallest positive float near zero.
  static bool Approximately(float a, float b);
  static bool Approximately(double a, double b);

  // Planar functions on the engine's vectors, in single precision throughout. Headings on the
  // ground (x–z) run from +z towards +x; in the x–y plane from +y towards +x.
  static float Distance(const engine::Vector3& a, const engine::Vector3& b);
  static float RadianXZ(const engine::Vector3& a, const engine::Vector3& b);
  static float RadianXY(const engine::Vector2& a, const engine::Vector2& b);
  // 1.5707963 − RadianXY: counter-clockwise from +x, in [−π/2, 3π/2).
  static float RadianUni(const engine::Vector2& a, const engine::Vector2& b);
  static float AngleXY(const engine::Vector2& a, const engine::Vector2& b);
  static float AngleXZ(const engine::Vector3& a, const engine::Vector3& b);
  // (cos(radian)·dis, sin(radian)·dis).
  static engine::Vector2 ForwardXY(float dis, float radian);
  // (sin(radian)·dis, 0, cos(radian)·dis).
  static engine::Vector3 ForwardXZ(float dis, float radian);
};

}  // namespace FrameWork
