// QNAABB2d, QNAABB2f, QNAABB3d: axis-aligned bounding boxes on the engine-free vectors.
#pragma once

#include <algorithm>
#include <limits>

#include "core/math/qn_vector2d.h"
#include "core/math/qn_vector2f.h"
#include "core/math/qn_vector3d.h"

namespace QuarnCore {

// A box encloses the points between `Min` and `Max` when every component of `Min` is at or below
// the matching one of `Max`; the reset box (`Max` all −∞, `Min` all +∞) encloses nothing.
// `Reset` and `AddPoint` change the box and hand back a copy of the result.
struct QNAABB2d {
  QNVector2d Max, Min;

  constexpr QNAABB2d() = default;
  constexpr QNAABB2d(const QNVector2d& min, const QNVector2d& max) : Max(max), Min(min) {}

  QNAABB2d Reset() {
    constexpr double inf = std::numeric_limits<double>::infinity();
    Max = {-inf, -inf};
    Min = {inf, inf};
    return *this;
  }
  QNAABB2d AddPoint(const QNVector2d& v) {
    Max = {std::max(Max.x, v.x), std::max(Max.y, v.y)};
    Min = {std::min(Min.x, v.x), std::min(Min.y, v.y)};
    return *this;
  }
  constexpr QNVector2d Center() const { return (Min + Max) / 2.0; }
};

struct QNAABB2f {
  QNVector2f Max, Min;

  constexpr QNAABB2f() = default;
  constexpr QNAABB2f(const QNVector2f& min, const QNVector2f& max) : Max(max), Min(min) {}

  QNAABB2f Reset() {
    constexpr float inf = std::numeric_limits<float>::infinity();
    Max = {-inf, -inf};
    Min = {inf, inf};
    return *this;
  }
  QNAABB2f AddPoint(const QNVector2f& v) {
    Max = {std::max(Max.x, v.x), std::max(Max.y, v.y)};
    Min = {std::min(Min.x, v.x), std::min(Min.y, v.y)};
    return *this;
  }
  constexpr QNVector2f Center() const { return (Min + Max) / 2.0f; }
};

struct QNAABB3d {
  QNVector3d Max, Min;

  constexpr QNAABB3d() = default;
  constexpr QNAABB3d(const QNVector3d& min, const QNVector3d& max) : Max(max), Min(min) {}

  QNAABB3d Reset() {
    constexpr double inf = std::numeric_limits<double>::infinity();
    Max = {-inf, -inf, -inf};
    Min = {inf, inf, inf};
    return *this;
  }
  QNAABB3d AddPoint(const QNVector3d& v) {
    Max = QNVector3d::Max(Max, v);
    Min = QNVector3d::Min(Min, v);
    return *this;
  }
  constexpr QNVector3d Center() const { return (Min + Max) / 2.0; }
  // Each coordinate: `Min` when below it, else `Max` when above it, else unchanged.
  constexpr QNVector3d PointClamp(const QNVector3d& point) const {
    QNVector3d p = point;
    Clamp(p, Min, Max);
    return p;
  }

 private:
  static constexpr void Clamp(QNVector3d& v, const QNVector3d& min, const QNVector3d& max) {
    v.x = v.x < min.x ? min.x : (v.x > max.x ? max.x : v.x);
    v.y = v.y < min.y ? min.y : (v.y > max.y ? max.y : v.y);
    v.z = v.z < min.z ? min.z : (v.z > max.z ? max.z : v.z);
  }
};

}  // namespace QuarnCore
