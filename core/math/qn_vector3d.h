// QNVector3d: the framework's engine-free 3D vector in double precision.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace QuarnCore {

// A plain value of three doubles. `==` is tolerant (squared distance below `equalNum`), `Equals` exact.
// Angles: `PointRadianXz` in radians, `Angle` and `PointAngleXZ` in degrees; the ground is the x–z plane.
struct QNVector3d {
  double x = 0, y = 0, z = 0;

  static constexpr double kEpsilon = 1e-5;       // at or below this length a vector normalises to zero
  static constexpr double equalNum = 9.999999e-11;  // bound of the squared distance of `==`

  constexpr QNVector3d() = default;
  constexpr QNVector3d(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
  constexpr QNVector3d(double x_, double y_) : x(x_), y(y_), z(0) {}
  constexpr QNVector3d(const QNVector3d&) = default;
  constexpr QNVector3d& operator=(const QNVector3d&) = default;

  static constexpr QNVector3d UnitX() { return {1, 0, 0}; }
  static constexpr QNVector3d UnitY() { return {0, 1, 0}; }
  static constexpr QNVector3d UnitZ() { return {0, 0, 1}; }
  static constexpr QNVector3d Zero() { return {0, 0, 0}; }
  static constexpr QNVector3d One() { return {1, 1, 1}; }

  double Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr double SqrMagnitude() const { return x * x + y * y + z * z; }
  // This vector divided by its length, or zero when the length is 1e-5 or less.
  QNVector3d Normalized() const {
    double m = Magnitude();
    return m > kEpsilon ? QNVector3d(x / m, y / m, z / m) : Zero();
  }
  void Normalize() { *this = Normalized(); }
  constexpr QNVector3d Inversed() const { return {-x, -y, -z}; }
  constexpr void Inverse() { x = -x; y = -y; z = -z; }

  static constexpr double Dot(const QNVector3d& lhs, const QNVector3d& rhs) {
    return lhs.x * rhs.x + lhs.y * rhs.y + lhs.z * rhs.z;
  }
  constexpr double Dot(const QNVector3d& rhs) const { return Dot(*this, rhs); }
  static constexpr QNVector3d Cross(const QNVector3d& l, const QNVector3d& r) {
    return {l.y * r.z - l.z * r.y, l.z * r.x - l.x * r.z, l.x * r.y - l.y * r.x};
  }
  static constexpr QNVector3d Scale(const QNVector3d& a, const QNVector3d& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  constexpr void Scale(const QNVector3d& scale) { x *= scale.x; y *= scale.y; z *= scale.z; }
  constexpr void Scale(double v) { x *= v; y *= v; z *= v; }
  constexpr void Mul(const QNVector3d& v) { Scale(v); }
  constexpr void Add(const QNVector3d& v) { x += v.x; y += v.y; z += v.z; }
  constexpr void Sub(const QNVector3d& v) { x -= v.x; y -= v.y; z -= v.z; }
  constexpr void Set(double x_, double y_, double z_) { x = x_; y = y_; z = z_; }

  // 0 → x, 1 → y, 2 → z; any other index fails with "Invalid Vector3 index!" (out of range).
  double& operator[](int index);
  double operator[](int index) const;

  // from + (to − from)·t with t clamped to [0, 1].
  static constexpr QNVector3d Lerp(const QNVector3d& from, const QNVector3d& to, double t);
  // One step of a critically damped spring towards `target`; updates `currentVelocity`.
  static QNVector3d SmoothDamp(const QNVector3d& current, const QNVector3d& target, QNVector3d& currentVelocity,
                               double smoothTime, double maxSpeed, double deltaTime);
  static QNVector3d ClampMagnitude(const QNVector3d& vector, double maxLength);
  static constexpr QNVector3d Project(const QNVector3d& vector, const QNVector3d& onNormal);
  static constexpr QNVector3d Exclude(const QNVector3d& excludeThis, const QNVector3d& fromThat);
  // Degrees between the two directions; 90 when either is zero.
  static double Angle(const QNVector3d& from, const QNVector3d& to);
  double Distance(const QNVector3d& b) const { return std::sqrt(DistanceSquared(b)); }
  constexpr double DistanceSquared(const QNVector3d& b) const {
    double dx = x - b.x, dy = y - b.y, dz = z - b.z;
    return dx * dx + dy * dy + dz * dz;
  }
  static constexpr QNVector3d Min(const QNVector3d& l, const QNVector3d& r) {
    return {std::min(l.x, r.x), std::min(l.y, r.y), std::min(l.z, r.z)};
  }
  static constexpr QNVector3d Max(const QNVector3d& l, const QNVector3d& r) {
    return {std::max(l.x, r.x), std::max(l.y, r.y), std::max(l.z, r.z)};
  }
  // Target when it lies within `maxDistanceDelta`, else a step of that length towards it.
  static QNVector3d MoveTowards(const QNVector3d& current, const QNVector3d& target, double maxDistanceDelta);
  // Heading from a to b on the ground in radians: 0 towards +z, π/2 towards +x.
  static double PointRadianXz(const QNVector3d& a, const QNVector3d& b) { return std::atan2(b.x - a.x, b.z - a.z); }
  static double PointAngleXZ(const QNVector3d& a, const QNVector3d& b) { return PointRadianXz(a, b) * 57.29577951308232; }

  // Exact equality of every component (a NaN equals a NaN).
  bool Equals(const QNVector3d& other) const;
  int32_t GetHashCode() const;
  // "(1.00, -2.50, 0.33)": fixed point with two decimals.
  std::string ToString() const;
  // "({0}, {1}, {2})" with each component in the numeric format `format`.
  std::string ToString(std::string_view format) const;
};

constexpr QNVector3d operator+(const QNVector3d& a, const QNVector3d& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr QNVector3d operator+(const QNVector3d& a, double s) { return {a.x + s, a.y + s, a.z + s}; }
constexpr QNVector3d operator-(const QNVector3d& a, const QNVector3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr QNVector3d operator-(const QNVector3d& a) { return {-a.x, -a.y, -a.z}; }
constexpr QNVector3d operator*(const QNVector3d& a, double d) { return {a.x * d, a.y * d, a.z * d}; }
constexpr QNVector3d operator*(double d, const QNVector3d& a) { return {a.x * d, a.y * d, a.z * d}; }
constexpr QNVector3d operator/(const QNVector3d& a, double d) { return {a.x / d, a.y / d, a.z / d}; }
// Tolerant: the squared distance is below 9.999999e-11.
constexpr bool operator==(const QNVector3d& a, const QNVector3d& b) {
  QNVector3d d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z < QNVector3d::equalNum;
}
constexpr bool operator!=(const QNVector3d& a, const QNVector3d& b) { return !(a == b); }

constexpr QNVector3d QNVector3d::Lerp(const QNVector3d& from, const QNVector3d& to, double t) {
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return from + (to - from) * t;
}

constexpr QNVector3d QNVector3d::Project(const QNVector3d& vector, const QNVector3d& onNormal) {
  double n = Dot(onNormal, onNormal);
  if (n < std::numeric_limits<double>::denorm_min()) return Zero();
  return onNormal * Dot(vector, onNormal) / n;
}

constexpr QNVector3d QNVector3d::Exclude(const QNVector3d& excludeThis, const QNVector3d& fromThat) {
  return fromThat - Project(fromThat, excludeThis);
}

inline QNVector3d QNVector3d::ClampMagnitude(const QNVector3d& vector, double maxLength) {
  if (vector.SqrMagnitude() > maxLength * maxLength) return vector.Normalized() * maxLength;
  return vector;
}

inline QNVector3d QNVector3d::MoveTowards(const QNVector3d& current, const QNVector3d& target, double maxDistanceDelta) {
  QNVector3d d = target - current;
  double m = d.Magnitude();
  if (m <= maxDistanceDelta || m == 0) return target;
  return current + d / m * maxDistanceDelta;
}

}  // namespace QuarnCore
