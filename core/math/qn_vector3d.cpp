/*
 * Out-of-line parts of the double 3D vector: indexed access, spring smoothing, angle, exact
 * equality with hash, and text. SmoothDamp carries its state in the caller's velocity, which must
 * be passed back on each step.
 */
#include "core/math/qn_vector3d.h"

#include <cstring>
#include "core/failures.h"

#include "core/number_format.h"
#include "core/math/vector_hash.h"

namespace QuarnCore {

double& QNVector3d::operator[](int index) {
  switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    default: throw core::ArgumentOutOfRangeException("Invalid Vector3 index!");
  }
}

// The cast only reuses the index check; the element is read and returned by value.
double QNVector3d::operator[](int index) const { return const_cast<QNVector3d&>(*this)[index]; }

QNVector3d QNVector3d::SmoothDamp(const QNVector3d& current, const QNVector3d& target, QNVector3d& currentVelocity,
                                  double smoothTime, double maxSpeed, double deltaTime) {
  smoothTime = std::max(0.0001, smoothTime);
  // Limits the gap handled in this step: maxSpeed 5 and smoothTime 0.5 allow 2.5, and the spring
  // then aims at current - change instead of the target.
  QNVector3d change = ClampMagnitude(current - target, maxSpeed * smoothTime);
  double omega = 2 / smoothTime;
  double xs = omega * deltaTime;
  // Polynomial approximation of exp(-xs). From 10 to 0 at rest, with smoothTime 1 and deltaTime
  // 0.5, xs is 1, e about 0.368 and the result about 7.37.
  double e = 1 / (1 + xs + 0.48 * xs * xs + 0.235 * xs * xs * xs);
  QNVector3d temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * e;
  QNVector3d output = (current - change) + (change + temp) * e;
  if (Dot(target - current, output - target) > 0) {
    output = target;
    currentVelocity = (output - target) / deltaTime;
  }
  return output;
}

double QNVector3d::Angle(const QNVector3d& from, const QNVector3d& to) {
  // Rounding can push the dot product just past 1, where acos would give NaN.
  double d = std::clamp(Dot(from.Normalized(), to.Normalized()), -1.0, 1.0);
  return std::acos(d) * 57.29578;
}

bool QNVector3d::Equals(const QNVector3d& o) const {
  return VectorHash::SameDouble(x, o.x) && VectorHash::SameDouble(y, o.y) && VectorHash::SameDouble(z, o.z);
}

int32_t QNVector3d::GetHashCode() const {
  return VectorHash::Combine3(VectorHash::OfDouble(x), VectorHash::OfDouble(y), VectorHash::OfDouble(z));
}

std::string QNVector3d::ToString() const { return ToString("F"); }

std::string QNVector3d::ToString(std::string_view format) const {
  std::string s = "(";
  s.append(NumberFormat::FormatReal(x, format)).append(", ");
  s.append(NumberFormat::FormatReal(y, format)).append(", ");
  s.append(NumberFormat::FormatReal(z, format)).append(")");
  return s;
}

}  // namespace QuarnCore
