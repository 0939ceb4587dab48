/*
 * Blends angles along the shorter arc and takes logarithms as a quotient of doubles; the float Ln
 * rounds only that quotient.
 */
#include "core/math/qn_math.h"

namespace QuarnCore {

float QNMath::LerpAngle(float a, float b, float t) {
  float d = Repeat(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return a + d * Clamp01(t);
}

float QNMath::Ln(float a) { return static_cast<float>(std::log(static_cast<double>(a)) / std::log(2.718281828459045)); }

double QNMath::Ln(double a) { return std::log(a) / std::log(2.718281828459045); }

}  // namespace QuarnCore
