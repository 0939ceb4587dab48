/*
 * Single-precision counterpart of the double 3D vector: indexing, spring smoothing, angle,
 * equality, hash and text. The smoothing again keeps its state between steps in the caller's
 * velocity.
 */
#include "core/math/qn_vector3f.h"

#include "core/failures.h"

#include "core/number_format.h"
#include "core/math/vector_hash.h"

namespace QuarnCore {

// Returns a reference, so a caller can write a component through it; an index outside 0 to 2
// throws.
float& QNVector3f::operator[](int index) {
  switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    default: throw core::ArgumentOutOfRangeException("Invalid Vector3 index!");
  }
}

float QNVector3f::operator[](int index) const { return const_cast<QNVector3f&>(*this)[index]; }

QNVector3f QNVector3f::SmoothDamp(const QNVector3f& current, const QNVector3f& target, QNVector3f& currentVelocity,
                                  float smoothTime, float maxSpeed, float deltaTime) {
  // Keeps the division below finite: a smoothTime of 0 becomes 0.0001, giving an omega of 20000.
  smoothTime = std::max(0.0001f, smoothTime);
  QNVector3f change = ClampMagnitude(current - target, maxSpeed * smoothTime);
  float omega = 2.0f / smoothTime;
  float xs = omega * deltaTime;
  float e = 1.0f / (1.0f + xs + 0.48f * xs * xs + 0.235f * xs * xs * xs);
  QNVector3f temp = (currentVelocity + omega * change) * deltaTime;
  // Must follow temp, which needs the old velocity, and precede the overshoot test, which may
  // replace the value.
  currentVelocity = (currentVelocity - omega * temp) * e;
  QNVector3f output = (current - change) + (change + temp) * e;
  // Positive once the result has passed the target: going from 0 to 10 and landing on 11 gives 10
  // * 1. The result then snaps to the target and the velocity becomes zero.
  if (Dot(target - current, output - target) > 0) {
    output = target;
    currentVelocity = (output - target) / deltaTime;
  }
  return output;
}

float QNVector3f::Angle(const QNVector3f& from, const QNVector3f& to) {
  // A zero vector normalises to zero, so the dot product is 0 and the angle 90 degrees.
  float d = std::clamp(Dot(from.Normalized(), to.Normalized()), -1.0f, 1.0f);
  return static_cast<float>(std::acos(static_cast<double>(d))) * 57.29578f;
}

bool QNVector3f::Equals(const QNVector3f& o) const {
  return VectorHash::SameFloat(x, o.x) && VectorHash::SameFloat(y, o.y) && VectorHash::SameFloat(z, o.z);
}

int32_t QNVector3f::GetHashCode() const {
  return VectorHash::Combine3(VectorHash::OfFloat(x), VectorHash::OfFloat(y), VectorHash::OfFloat(z));
}

std::string QNVector3f::ToString() const { return ToString("F"); }

std::string QNVector3f::ToString(std::string_view format) const {
  std::string s = "(";
  s.append(NumberFormat::FormatReal(x, format, true)).append(", ");
  s.append(NumberFormat::FormatReal(y, format, true)).append(", ");
  s.append(NumberFormat::FormatReal(z, format, true)).append(")");
  return s;
}

}  // namespace QuarnCore
