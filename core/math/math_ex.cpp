#include "core/math/math_ex.h"

namespace FrameWork {

namespace {
// Eight times the smallest positive float: 1.121039e-44.
constexpr float kApproxFloor = std::numeric_limits<float>::denorm_min() * 8;
}  // namespace

float MathEx::LerpAngle(float a, float b, float t) {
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
  return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), kApproxFloor);
}

bool MathEx::Approximately(double a, double b) {
  return std::fabs(b - a) < Max(1e-6 * Max(std::fabs(a), std::fabs(b)), static_cast<double>(kApproxFloor));
}

}  // namespace FrameWork
