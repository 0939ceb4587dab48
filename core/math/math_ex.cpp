/*
 * Blends angles, compares numbers with a tolerance, and converts between plane vectors and
 * headings. The degree functions scale the radian ones, so both share one zero direction.
 * ForwardXZ undoes RadianXZ, while ForwardXY measures from +x and therefore pairs with RadianUni,
 * not RadianXY.
 */
#include "core/math/math_ex.h"

namespace FrameWork {

namespace {
// Eight times the smallest positive float: 1.121039e-44.
constexpr float kApproxFloor = std::numeric_limits<float>::denorm_min() * 8;
// 180 divided by the single-precision π, in single precision.
constexpr float kRadToDeg = 57.2957763671875f;

// The platform's single-precision functions: the double result rounded to float.
float Atan2f(float y, float x) { return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x))); }
float Sinf(float a) { return static_cast<float>(std::sin(static_cast<double>(a))); }
float Cosf(float a) { return static_cast<float>(std::cos(static_cast<double>(a))); }
}  // namespace

float MathEx::LerpAngle(float a, float b, float t) {
  // Repeat brings the difference into one turn, and anything above 180 goes the other way. From 10
  // to 350 the difference 340 becomes -20, so t = 0.5 gives 0.
  float d = Repeat(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return a + d * Clamp01(t);
}

double MathEx::LerpAngle(double a, double b, double t) {
  double d = Repeat(b - a, 360.0);
  if (d > 180.0) d -= 360.0;
  return a + d * Clamp01(t);
}

bool MathEx::Approximately(float a, float b) {
  // The comparison is strict, so the floor is what makes two zeros equal: without it the test
  // would be 0 < 0.
  return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), kApproxFloor);
}

bool MathEx::Approximately(double a, double b) {
  return std::fabs(b - a) < Max(1e-6 * Max(std::fabs(a), std::fabs(b)), static_cast<double>(kApproxFloor));
}

float MathEx::Distance(const engine::Vector3& a, const engine::Vector3& b) {
  float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The x difference goes in atan2's first argument, which puts angle 0 on +z.
float MathEx::RadianXZ(const engine::Vector3& a, const engine::Vector3& b) { return Atan2f(b.x - a.x, b.z - a.z); }

float MathEx::RadianXY(const engine::Vector2& a, const engine::Vector2& b) { return Atan2f(b.x - a.x, b.y - a.y); }

float MathEx::RadianUni(const engine::Vector2& a, const engine::Vector2& b) { return 1.5707963f - RadianXY(a, b); }

float MathEx::AngleXY(const engine::Vector2& a, const engine::Vector2& b) { return RadianXY(a, b) * kRadToDeg; }

float MathEx::AngleXZ(const engine::Vector3& a, const engine::Vector3& b) { return RadianXZ(a, b) * kRadToDeg; }

engine::Vector2 MathEx::ForwardXY(float dis, float radian) { return {Cosf(radian) * dis, Sinf(radian) * dis}; }

engine::Vector3 MathEx::ForwardXZ(float dis, float radian) { return {Sinf(radian) * dis, 0, Cosf(radian) * dis}; }

}  // namespace FrameWork
