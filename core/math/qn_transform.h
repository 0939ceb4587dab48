// QNTransform: an engine-free position with a compass heading on the ground, optionally kept in a box.
#pragma once

#include <optional>

#include "core/math/qn_aabb.h"
#include "core/math/qn_vector3d.h"

namespace QuarnCore {

// Heading in degrees: 0 faces +z, 90 faces +x; the forward vector of heading d is (sin d, 0, cos d).
// Headings are wrapped by subtracting 360 once from a value above 180 (so inputs up to 540 end at or
// below 180; others are left as they are). With `Bounds` present, every position set through `SetPos`
// (and so every move) is clamped into the box coordinate by coordinate.
class QNTransform {
 public:
  QNTransform() = default;
  explicit QNTransform(const QNVector3d& pos) : _mPos(pos) {}
  QNTransform(const QNVector3d& pos, double dir) : _mPos(pos) { SetDirection(dir); }
  // Bounds first, then the (clamped) position, then the heading.
  QNTransform(const QNVector3d& pos, double dir, const QNAABB3d& bounds) {
    _mBounds = bounds;
    SetPos(pos);
    SetDirection(dir);
  }

  double Direction() const { return _mDirection; }
  void SetDirection(double value) { _mDirection = Wrap(value); }
  const QNVector3d& Pos() const { return _mPos; }
  void SetPos(const QNVector3d& value) { _mPos = _mBounds ? _mBounds->PointClamp(value) : value; }
  const std::optional<QNAABB3d>& Bounds() const { return _mBounds; }
  // Does not move the current position.
  void SetBounds(const std::optional<QNAABB3d>& bounds) { _mBounds = bounds; }

  QNVector3d Forward() const { return ForwardOf(_mDirection); }
  QNVector3d Right() const { return ForwardOf(_mDirection + 90); }
  void LookAt(const QNTransform& target) { LookAt(target._mPos); }
  void LookAt(const QNVector3d& point) { SetDirection(QNVector3d::PointRadianXz(_mPos, point) * 57.29577951308232); }
  void MoveForward(double delta) { SetPos(_mPos + Forward() * delta); }
  void MoveRight(double delta) { SetPos(_mPos + Right() * delta); }
  // The point `offset` ahead; nothing is stored or clamped.
  QNVector3d GetForward(double offset) const { return _mPos + Forward() * offset; }
  // (pos.x + offset.x·F.x, pos.y + offset.y, pos.z + offset.z·F.z) with F = Forward(); nothing stored.
  QNVector3d GetForward(const QNVector3d& offset) const {
    QNVector3d f = Forward();
    return {_mPos.x + offset.x * f.x, _mPos.y + offset.y, _mPos.z + offset.z * f.z};
  }
  // Stores the position without clamping.
  void SetPosOutBounds(const QNVector3d& pos) { _mPos = pos; }

 private:
  static double Wrap(double d) { return d > 180 ? d - 360 : d; }
  static QNVector3d ForwardOf(double heading) {
    double h = heading * 0.017453292519943295;
    return {std::sin(h), 0, std::cos(h)};
  }

  double _mDirection = 0;
  QNVector3d _mPos;
  std::optional<QNAABB3d> _mBounds;
};

}  // namespace QuarnCore
