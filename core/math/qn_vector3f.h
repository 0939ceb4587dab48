// QNVector3f: the framework's engine-free 3D vector in single precision.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace QuarnCore {

// A plain value of three floats; every step is computed in single precision.
// `==` is tolerant (squared distance below the single-precision `equalNum`), `Equals` exact.
struct QNVector3f {
  // The fields start at zero, so a default-constructed vector equals Zero().
  float x = 0, y = 0, z = 0;

  static constexpr float kEpsilon = 1e-5f;
  // This bounds a squared length, while kEpsilon bounds a plain one. On one axis, a gap of
  // 0.000009 squares to 8.1e-11 and still counts as equal; 0.00002 squares to 4e-10 and does not.
  static constexpr float equalNum = 9.999999e-11f;

  constexpr QNVector3f() = default;
  constexpr QNVector3f(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr QNVector3f(float x_, float y_) : x(x_), y(y_), z(0) {}

  static constexpr QNVector3f UnitX() { return {1, 0, 0}; }
  static constexpr QNVector3f UnitY() { return {0, 1, 0}; }
  static constexpr QNVector3f UnitZ() { return {0, 0, 1}; }
  static constexpr QNVector3f Zero() { return {0, 0, 0}; }
  static constexpr QNVector3f One() { return {1, 1, 1}; }

  // The squares can overflow: a component beyond about 1.8e19 makes the length infinite, and
  // Normalized then divides by infinity and yields zero.
  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
  // This vector divided by its length, or zero when the length is 1e-5 or less.
  QNVector3f Normalized() const {
    float m = Magnitude();
    // A NaN length fails this comparison as well, so a vector with a NaN component also comes back
    // as zero.
    return m > kEpsilon ? QNVector3f(x / m, y / m, z / m) : Zero();
  }
  void Normalize() { *this = Normalized(); }
  // The inverse here is the negated vector, not the reciprocal of each component.
  constexpr QNVector3f Inversed() const { return {-x, -y, -z}; }
  constexpr void Inverse() { x = -x; y = -y; z = -z; }

  static constexpr float Dot(const QNVector3f& lhs, const QNVector3f& rhs) {
    return lhs.x * rhs.x + lhs.y * rhs.y + lhs.z * rhs.z;
  }
  constexpr float Dot(const QNVector3f& rhs) const { return Dot(*this, rhs); }
  // The order of the arguments matters: UnitX with UnitY gives UnitZ, and swapping them gives its
  // negative.
  static constexpr QNVector3f Cross(const QNVector3f& l, const QNVector3f& r) {
    return {l.y * r.z - l.z * r.y, l.z * r.x - l.x * r.z, l.x * r.y - l.y * r.x};
  }
  static constexpr QNVector3f Scale(const QNVector3f& a, const QNVector3f& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  // Each component reads only its own counterpart, so passing the vector itself is well defined
  // and squares every component.
  constexpr void Scale(const QNVector3f& scale) { x *= scale.x; y *= scale.y; z *= scale.z; }
  constexpr void Mul(const QNVector3f& v) { Scale(v); }
  constexpr void Add(const QNVector3f& v) { x += v.x; y += v.y; z += v.z; }
  constexpr void Sub(const QNVector3f& v) { x -= v.x; y -= v.y; z -= v.z; }
  constexpr void Set(float x_, float y_, float z_) { x = x_; y = y_; z = z_; }

  // 0 → x, 1 → y, 2 → z; any other index fails with "Invalid Vector3 index!" (out of range).
  float& operator[](int index);
  float operator[](int index) const;

  static constexpr QNVector3f Lerp(const QNVector3f& from, const QNVector3f& to, float t);
  static QNVector3f SmoothDamp(const QNVector3f& current, const QNVector3f& target, QNVector3f& currentVelocity,
                               float smoothTime, float maxSpeed, float deltaTime);
  static QNVector3f ClampMagnitude(const QNVector3f& vector, float maxLength);
  static constexpr QNVector3f Project(const QNVector3f& vector, const QNVector3f& onNormal);
  static constexpr QNVector3f Exclude(const QNVector3f& excludeThis, const QNVector3f& fromThat);
  // Degrees between the two directions: the arc cosine in double precision of the float cosine,
  // times the single-precision 57.29578.
  static float Angle(const QNVector3f& from, const QNVector3f& to);
  static float Distance(const QNVector3f& a, const QNVector3f& b) { return (a - b).Magnitude(); }
  static constexpr QNVector3f Min(const QNVector3f& l, const QNVector3f& r) {
    // std::min and std::max return their first argument when a comparison involves NaN, so the
    // component of `l` is kept in that case.
    return {std::min(l.x, r.x), std::min(l.y, r.y), std::min(l.z, r.z)};
  }
  static constexpr QNVector3f Max(const QNVector3f& l, const QNVector3f& r) {
    return {std::max(l.x, r.x), std::max(l.y, r.y), std::max(l.z, r.z)};
  }
  static QNVector3f MoveTowards(const QNVector3f& current, const QNVector3f& target, float maxDistanceDelta);

  bool Equals(const QNVector3f& other) const;
  int32_t GetHashCode() const;
  std::string ToString() const;
  std::string ToString(std::string_view format) const;

  friend constexpr QNVector3f operator+(const QNVector3f& a, const QNVector3f& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr QNVector3f operator+(const QNVector3f& a, float s) { return {a.x + s, a.y + s, a.z + s}; }
  friend constexpr QNVector3f operator-(const QNVector3f& a, const QNVector3f& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr QNVector3f operator-(const QNVector3f& a) { return {-a.x, -a.y, -a.z}; }
  friend constexpr QNVector3f operator*(const QNVector3f& a, float d) { return {a.x * d, a.y * d, a.z * d}; }
  friend constexpr QNVector3f operator*(float d, const QNVector3f& a) { return {a.x * d, a.y * d, a.z * d}; }
  friend constexpr QNVector3f operator/(const QNVector3f& a, float d) { return {a.x / d, a.y / d, a.z / d}; }
  // Tolerant: the squared distance, summed in single precision, is below 9.999999e-11f.
  friend constexpr bool operator==(const QNVector3f& a, const QNVector3f& b) {
    // This relation is not transitive: on one axis 0 equals 0.000008 and that equals 0.000016, yet
    // 0 and 0.000016 differ. A vector holding NaN is not even equal to itself.
    QNVector3f d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z < equalNum;
  }
  friend constexpr bool operator!=(const QNVector3f& a, const QNVector3f& b) { return !(a == b); }
};

constexpr QNVector3f QNVector3f::Lerp(const QNVector3f& from, const QNVector3f& to, float t) {
  // Limits t to 0..1, so the result does not run past either end: from 2 to 10, t = 0.25 gives 4
  // and t = 3 gives 10. A NaN t passes both tests and spreads into the result.
  t = t < 0 ? 0.0f : (t > 1 ? 1.0f : t);
  return from + (to - from) * t;
}

constexpr QNVector3f QNVector3f::Project(const QNVector3f& vector, const QNVector3f& onNormal) {
  float n = Dot(onNormal, onNormal);
  // denorm_min is the smallest positive float, so this catches just a squared length of exactly
  // zero, including one that underflowed, and avoids dividing by it.
  if (n < std::numeric_limits<float>::denorm_min()) return Zero();
  // Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) on (2, 0,
  // 0) gives (2, 0, 0) * 6 / 4 = (3, 0, 0).
  return onNormal * Dot(vector, onNormal) / n;
}

constexpr QNVector3f QNVector3f::Exclude(const QNVector3f& excludeThis, const QNVector3f& fromThat) {
  // Leaves the part of fromThat perpendicular to excludeThis: (3, 4, 0) without the direction (2,
  // 0, 0) is (0, 4, 0). A zero excludeThis projects to zero, so fromThat comes back unchanged.
  return fromThat - Project(fromThat, excludeThis);
}

inline QNVector3f QNVector3f::ClampMagnitude(const QNVector3f& vector, float maxLength) {
  // Comparing squares saves the root for vectors already short enough. It also hides the sign of
  // maxLength, which therefore has to be non-negative for a plain clamp.
  if (vector.SqrMagnitude() > maxLength * maxLength) return vector.Normalized() * maxLength;
  return vector;
}

inline QNVector3f QNVector3f::MoveTowards(const QNVector3f& current, const QNVector3f& target, float maxDistanceDelta) {
  QNVector3f d = target - current;
  float m = d.Magnitude();
  // Returning the target itself prevents overshoot and rounding drift: from 0 towards 10, a delta
  // of 3 gives 3 and a delta of 12 gives 10. The test for zero protects the division below when
  // maxDistanceDelta is negative.
  if (m <= maxDistanceDelta || m == 0) return target;
  return current + d / m * maxDistanceDelta;
}

}  // namespace QuarnCore
