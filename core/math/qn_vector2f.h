// QNVector2f: the framework's engine-free 2D vector in single precision.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string>

namespace QuarnCore {

// A plain value of two floats; every step is computed in single precision. Its constants are double,
// and `==` sums the squared differences in single precision and compares the sum in double precision.
struct QNVector2f {
  float x = 0, y = 0;

  static constexpr double kEpsilon = 1e-5;
  static constexpr double equalNum = 9.999999e-11;

  constexpr QNVector2f() = default;
  constexpr QNVector2f(float x_, float y_) : x(x_), y(y_) {}
  constexpr QNVector2f(const QNVector2f&) = default;
  constexpr QNVector2f& operator=(const QNVector2f&) = default;

  static constexpr QNVector2f Zero() { return {0, 0}; }
  static constexpr QNVector2f One() { return {1, 1}; }
  static constexpr QNVector2f UnitX() { return {1, 0}; }
  static constexpr QNVector2f UnitY() { return {0, 1}; }
  // Both components the largest finite float.
  static constexpr QNVector2f Max() { return {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()}; }

  float Magnitude() const { return std::sqrt(x * x + y * y); }
  constexpr float SqrMagnitude() const { return x * x + y * y; }
  QNVector2f Normalized() const {
    float m = Magnitude();
    return m > kEpsilon ? QNVector2f(x / m, y / m) : Zero();
  }
  void Normalize() { *this = Normalized(); }
  constexpr QNVector2f Inversed() const { return {-x, -y}; }
  constexpr void Inverse() { x = -x; y = -y; }

  constexpr void Set(float _x, float _y) { x = _x; y = _y; }
  constexpr void Add(const QNVector2f& a) { x += a.x; y += a.y; }
  constexpr void Add(float _x, float _y) { x += _x; y += _y; }
  constexpr void Sub(const QNVector2f& a) { x -= a.x; y -= a.y; }
  constexpr void Sub(float _x, float _y) { x -= _x; y -= _y; }
  constexpr void Mul(float _x, float _y) { x *= _x; y *= _y; }
  constexpr float Dot(const QNVector2f& v) const { return x * v.x + y * v.y; }
  // Moves `speed` along the direction `angle` (radians from +x); cosine and sine rounded to float.
  void MoveForward(float angle, float speed) {
    x += static_cast<float>(std::cos(static_cast<double>(angle))) * speed;
    y += static_cast<float>(std::sin(static_cast<double>(angle))) * speed;
  }
  float Distance(const QNVector2f& b) const { return std::sqrt(DistanceSquared(b)); }
  constexpr float DistanceSquared(const QNVector2f& b) const {
    float dx = x - b.x, dy = y - b.y;
    return dx * dx + dy * dy;
  }
  // Direction from this point to b in degrees, with the single-precision 180 and π.
  float Angle(const QNVector2f& b) const {
    return static_cast<float>(std::atan2(static_cast<double>(b.y - y), static_cast<double>(b.x - x))) * 180.0f /
           3.14159265f;
  }

  static constexpr QNVector2f Lerp(const QNVector2f& from, const QNVector2f& to, float t) {
    return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
  }
  static float Distance(const QNVector2f& a, const QNVector2f& b) { return a.Distance(b); }
  static float Angle(const QNVector2f& from, const QNVector2f& to) { return from.Angle(to); }

  bool Equals(const QNVector2f& other) const;
  int32_t GetHashCode() const;
  // "SimpleVector2(1.0000, -0.2500)".
  std::string ToString() const;

  friend constexpr QNVector2f operator+(const QNVector2f& a, const QNVector2f& b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr QNVector2f operator-(const QNVector2f& a, const QNVector2f& b) { return {a.x - b.x, a.y - b.y}; }
  friend QNVector2f operator+(const QNVector2f& a, std::span<const float> b);
  friend QNVector2f operator-(const QNVector2f& a, std::span<const float> b);
  friend constexpr QNVector2f operator*(const QNVector2f& a, float d) { return {a.x * d, a.y * d}; }
  friend constexpr QNVector2f operator/(const QNVector2f& a, float d) { return {a.x / d, a.y / d}; }
  friend constexpr bool operator==(const QNVector2f& a, const QNVector2f& b) {
    float dx = a.x - b.x, dy = a.y - b.y;
    return static_cast<double>(dx * dx + dy * dy) < equalNum;
  }
  friend constexpr bool operator!=(const QNVector2f& a, const QNVector2f& b) { return !(a == b); }
};

}  // namespace QuarnCore
