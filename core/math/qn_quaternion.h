// QNQuaternion: the framework's engine-free rotation in double precision (Hamilton's algebra).
#pragma once

#include <cmath>
#include <cstdint>

#include "core/math/qn_vector3d.h"

namespace QuarnCore {

struct QNMatrix4X4;

// Vector part (x, y, z), scalar part w. In a product a·b the right operand acts first on a vector.
// `==` is tolerant (sum of squared differences below `equalNum`), `Equals` exact; q == −q is false.
struct QNQuaternion {
  double x = 0, y = 0, z = 0, w = 0;

  static constexpr double equalNum = 9.999999e-11;
  static constexpr double DZero = 1e-15;  // below this the conversions treat a value as zero

  constexpr QNQuaternion() = default;
  constexpr QNQuaternion(double x_, double y_, double z_, double w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr QNQuaternion Identity() { return {0, 0, 0, 1}; }
  static constexpr QNQuaternion Zero() { return {0, 0, 0, 0}; }
  constexpr void Set(double x_, double y_, double z_, double w_) { x = x_; y = y_; z = z_; w = w_; }

  // Turns in radians about z, x and y.
  double Roll() const { return std::atan2(2 * (x * y + w * z), 1 - 2 * (y * y + z * z)); }
  double Pitch() const { return std::atan2(2 * (y * z + w * x), 1 - 2 * (x * x + z * z)); }
  double Yaw() const { return std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y)); }
  // Images of the unit axes.
  constexpr QNVector3d AxisX() const { return {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)}; }
  constexpr QNVector3d AxisY() const { return {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)}; }
  constexpr QNVector3d AxisZ() const { return {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)}; }

  double Magnitude() const { return std::sqrt(SqrMagnitude()); }
  constexpr double SqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  constexpr double Dot(const QNQuaternion& q) const { return x * q.x + y * q.y + z * q.z + w * q.w; }
  constexpr QNQuaternion Conjugated() const { return {-x, -y, -z, w}; }
  constexpr void Conjugate() { x = -x; y = -y; z = -z; }
  // Zero when the squared length is 0.
  constexpr QNQuaternion Inversed() const {
    double n = SqrMagnitude();
    if (n == 0) return Zero();
    return {-x / n, -y / n, -z / n, w / n};
  }
  // Unchanged when the squared length is 0.
  constexpr void Inverse() {
    if (SqrMagnitude() != 0) *this = Inversed();
  }
  // Every component times 1/√n; unchanged when n = 0.
  QNQuaternion Normalised() const {
    QNQuaternion q = *this;
    q.Normalise();
    return q;
  }
  void Normalise() {
    double n = SqrMagnitude();
    if (n == 0) return;
    double f = 1 / std::sqrt(n);
    x *= f; y *= f; z *= f; w *= f;
  }
  constexpr void Scale(double value) { x *= value; y *= value; z *= value; w *= value; }
  // this = this · q.
  constexpr void Mul(const QNQuaternion& q);

  // (axis·sin(radAngle/2), cos(radAngle/2)); the axis is not normalised.
  static QNQuaternion FromAngleAxis(const QNVector3d& axis, double radAngle) {
    double h = radAngle / 2;
    QNVector3d v = axis * std::sin(h);
    return {v.x, v.y, v.z, std::cos(h)};
  }
  // The shortest rotation turning the direction of `from` into that of `to`.
  static QNQuaternion FromToRotation(const QNVector3d& from, const QNVector3d& to);
  // The rotation whose matrix has the three axes as its columns.
  static QNQuaternion FromAxes(const QNVector3d& xaxis, const QNVector3d& yaxis, const QNVector3d& zaxis);
  // The rotation of the upper-left 3×3 block.
  static QNQuaternion FromRotationMatrix(const QNMatrix4X4& src);
  // Normalised linear blend; with `isShortest` the target is flipped when the dot product is below 1e-15.
  static QNQuaternion Lerp(const QNQuaternion& from, const QNQuaternion& to, double frac, bool isShortest);
  // Spherical blend; near-parallel inputs (|cos| ≥ 0.99999) fall back to a normalised linear blend.
  static QNQuaternion Slerp(const QNQuaternion& from, const QNQuaternion& to, double frac, bool isShortest);

  bool Equals(const QNQuaternion& other) const;
  int32_t GetHashCode() const;

  friend constexpr QNQuaternion operator+(const QNQuaternion& a, const QNQuaternion& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
  }
  friend constexpr QNQuaternion operator-(const QNQuaternion& a, const QNQuaternion& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
  }
  friend constexpr QNQuaternion operator-(const QNQuaternion& a) { return {-a.x, -a.y, -a.z, -a.w}; }
  friend constexpr QNQuaternion operator*(const QNQuaternion& a, const QNQuaternion& q) {
    return {a.w * q.x + a.x * q.w + a.y * q.z - a.z * q.y, a.w * q.y + a.y * q.w + a.z * q.x - a.x * q.z,
            a.w * q.z + a.z * q.w + a.x * q.y - a.y * q.x, a.w * q.w - a.x * q.x - a.y * q.y - a.z * q.z};
  }
  friend constexpr QNQuaternion operator*(const QNQuaternion& a, double s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
  friend constexpr QNQuaternion operator*(double s, const QNQuaternion& a) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
  // v + 2w·(u × v) + 2·u × (u × v), also for a quaternion that is not of unit length.
  friend constexpr QNVector3d operator*(const QNQuaternion& q, const QNVector3d& v) {
    QNVector3d u(q.x, q.y, q.z);
    QNVector3d uv = QNVector3d::Cross(u, v);
    QNVector3d uuv = QNVector3d::Cross(u, uv);
    return v + uv * (2 * q.w) + uuv * 2.0;
  }
  friend constexpr bool operator==(const QNQuaternion& a, const QNQuaternion& b) {
    double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z, dw = a.w - b.w;
    return dx * dx + dy * dy + dz * dz + dw * dw < equalNum;
  }
  friend constexpr bool operator!=(const QNQuaternion& a, const QNQuaternion& b) { return !(a == b); }

 private:
  // Sets x, y or z by index 0, 1 or 2; ignores any other index.
  constexpr void SetComponent(int index, double value) {
    if (index == 0) x = value;
    else if (index == 1) y = value;
    else if (index == 2) z = value;
  }
  // The quaternion of a 3×3 rotation matrix m[row][column].
  static QNQuaternion FromMatrix3(const double m[3][3]);
};

constexpr void QNQuaternion::Mul(const QNQuaternion& q) { *this = *this * q; }

}  // namespace QuarnCore
