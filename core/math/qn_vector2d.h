// QNVector2d: the framework's engine-free 2D vector in double precision.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string>

namespace QuarnCore {

// A plain value of two doubles. `==` is tolerant (squared distance below `equalNum`), `Equals` exact.
// `Angle` gives degrees counter-clockwise from +x; `MoveForward` takes radians.
struct QNVector2d {
  double x = 0, y = 0;

  static constexpr double kEpsilon = 1e-5;
  static constexpr double equalNum = 9.999999e-11;

  constexpr QNVector2d() = default;
  constexpr QNVector2d(double x_, double y_) : x(x_), y(y_) {}
  constexpr QNVector2d(const QNVector2d&) = default;
  constexpr QNVector2d& operator=(const QNVector2d&) = default;

  static constexpr QNVector2d Zero() { return {0, 0}; }
  static constexpr QNVector2d One() { return {1, 1}; }
  static constexpr QNVector2d UnitX() { return {1, 0}; }
  static constexpr QNVector2d UnitY() { return {0, 1}; }
  // Both components the largest finite double.
  static constexpr QNVector2d Max() { return {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()}; }

  double Magnitude() const { return std::sqrt(x * x + y * y); }
  constexpr double SqrMagnitude() const { return x * x + y * y; }
  QNVector2d Normalized() const {
    double m = Magnitude();
    return m > kEpsilon ? QNVector2d(x / m, y / m) : Zero();
  }
  void Normalize() { *this = Normalized(); }
  constexpr QNVector2d Inversed() const { return {-x, -y}; }
  constexpr void Inverse() { x = -x; y = -y; }

  constexpr void Set(double _x, double _y) { x = _x; y = _y; }
  constexpr void Add(const QNVector2d& a) { x += a.x; y += a.y; }
  constexpr void Add(double _x, double _y) { x += _x; y += _y; }
  constexpr void Sub(const QNVector2d& a) { x -= a.x; y -= a.y; }
  constexpr void Sub(double _x, double _y) { x -= _x; y -= _y; }
  // The factors are single precision.
  constexpr void Mul(float _x, float _y) { x *= _x; y *= _y; }
  constexpr void Mul(const QNVector2d& v) { x *= v.x; y *= v.y; }
  constexpr double Dot(const QNVector2d& v) const { return x * v.x + y * v.y; }
  // Moves `speed` along the direction `angle` (radians from +x).
  void MoveForward(double angle, double speed) {
    x += std::cos(angle) * speed;
    y += std::sin(angle) * speed;
  }
  double Distance(const QNVector2d& b) const { return std::sqrt(DistanceSquared(b)); }
  constexpr double DistanceSquared(const QNVector2d& b) const {
    double dx = x - b.x, dy = y - b.y;
    return dx * dx + dy * dy;
  }
  constexpr double DistanceSquaredY(const QNVector2d& b) const { return (y - b.y) * (y - b.y); }
  // Direction from this point to b in degrees, counter-clockwise from +x, in (−180, 180].
  double Angle(const QNVector2d& b) const { return std::atan2(b.y - y, b.x - x) * 180 / 3.141592653589793; }

  // from + (to − from)·t, t not clamped.
  static constexpr QNVector2d Lerp(const QNVector2d& from, const QNVector2d& to, double t) {
    return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
  }
  static double Distance(const QNVector2d& a, const QNVector2d& b) { return a.Distance(b); }
  static double Angle(const QNVector2d& from, const QNVector2d& to) { return from.Angle(to); }

  bool Equals(const QNVector2d& other) const;
  int32_t GetHashCode() const;
  // "SimpleVector2(1.0000, -0.2500)".
  std::string ToString() const;

  friend constexpr QNVector2d operator+(const QNVector2d& a, const QNVector2d& b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr QNVector2d operator-(const QNVector2d& a, const QNVector2d& b) { return {a.x - b.x, a.y - b.y}; }
  // With an array b of at least two elements: (x ± b[0], y ± b[1]); a shorter one fails (out of range).
  friend QNVector2d operator+(const QNVector2d& a, std::span<const double> b);
  friend QNVector2d operator-(const QNVector2d& a, std::span<const double> b);
  friend constexpr QNVector2d operator*(const QNVector2d& a, double d) { return {a.x * d, a.y * d}; }
  friend constexpr QNVector2d operator/(const QNVector2d& a, double d) { return {a.x / d, a.y / d}; }
  friend constexpr bool operator==(const QNVector2d& a, const QNVector2d& b) {
    double dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy < equalNum;
  }
  friend constexpr bool operator!=(const QNVector2d& a, const QNVector2d& b) { return !(a == b); }
};

}  // namespace QuarnCore
