/*
 * Builds rotations from direction pairs, axes or matrices, and blends them. FromAxes and
 * FromRotationMatrix both fill a row-by-column array for FromMatrix3, which expects a pure
 * rotation and does not normalise. Lerp and Slerp can negate the target, since q and -q turn
 * vectors alike but lie on different arcs.
 */
#include "core/math/qn_quaternion.h"

#include <numbers>

#include "core/math/qn_matrix4x4.h"
#include "core/math/vector_hash.h"

namespace QuarnCore {

QNQuaternion QNQuaternion::FromToRotation(const QNVector3d& from, const QNVector3d& to) {
  QNVector3d a = from.Normalized();
  QNVector3d b = to.Normalized();
  double d = QNVector3d::Dot(a, b);
  if (1 - d <= DZero) return Identity();
  if (d < -0.999999999999999) {
    // Opposite directions: any axis across `from` serves; the un-normalised `from` picks it.
    QNVector3d axis = QNVector3d::Cross(QNVector3d::UnitX(), from);
    // When from lies along x the first cross product is close to zero and gives no usable axis.
    if (axis.SqrMagnitude() < 9.999999e-11) axis = QNVector3d::Cross(QNVector3d::UnitY(), from);
    axis.Normalize();
    return FromAngleAxis(axis, std::numbers::pi);
  }
  // s is twice the cosine of the half angle, which avoids trigonometry. Turning x into y has d = 0
  // and s = 1.414, so z and w are both 0.707.
  double s = std::sqrt(2 * (1 + d));
  QNVector3d c = QNVector3d::Cross(a, b) / s;
  return QNQuaternion(c.x, c.y, c.z, s / 2).Normalised();
}

QNQuaternion QNQuaternion::FromMatrix3(const double m[3][3]) {
  QNQuaternion q;
  double t = m[0][0] + m[1][1] + m[2][2];
  if (t > DZero) {
    double r = std::sqrt(t + 1);
    q.w = r / 2;
    double f = 0.5 / r;
    q.x = (m[2][1] - m[1][2]) * f;
    q.y = (m[0][2] - m[2][0]) * f;
    q.z = (m[1][0] - m[0][1]) * f;
    return q;
  }
  // Starting from the largest diagonal element keeps r, a divisor below, away from zero. The
  // diagonal 1, -1, -1 picks i = 0 with r = 2, so x = 1.
  int i = 0;
  if (m[1][1] > m[0][0]) i = 1;
  if (m[2][2] > m[i][i]) i = 2;
  const int next[3] = {1, 2, 0};
  int j = next[i], k = next[j];
  double r = std::sqrt(m[i][i] - m[j][j] - m[k][k] + 1);
  q.SetComponent(i, r / 2);
  double f = 0.5 / r;
  q.w = (m[k][j] - m[j][k]) * f;
  q.SetComponent(j, (m[j][i] + m[i][j]) * f);
  q.SetComponent(k, (m[k][i] + m[i][k]) * f);
  return q;
}

QNQuaternion QNQuaternion::FromAxes(const QNVector3d& xaxis, const QNVector3d& yaxis, const QNVector3d& zaxis) {
  const double m[3][3] = {{xaxis.x, yaxis.x, zaxis.x}, {xaxis.y, yaxis.y, zaxis.y}, {xaxis.z, yaxis.z, zaxis.z}};
  return FromMatrix3(m);
}

QNQuaternion QNQuaternion::FromRotationMatrix(const QNMatrix4X4& s) {
  const double m[3][3] = {{s.m00, s.m01, s.m02}, {s.m10, s.m11, s.m12}, {s.m20, s.m21, s.m22}};
  return FromMatrix3(m);
}

QNQuaternion QNQuaternion::Lerp(const QNQuaternion& from, const QNQuaternion& to, double frac, bool isShortest) {
  QNQuaternion target = (from.Dot(to) < DZero && isShortest) ? -to : to;
  return (from + (target - from) * frac).Normalised();
}

QNQuaternion QNQuaternion::Slerp(const QNQuaternion& from, const QNQuaternion& to, double frac, bool isShortest) {
  double c = from.Dot(to);
  QNQuaternion target = to;
  if (c < 0 && isShortest) {
    target = -to;
    c = -c;
  }
  // Near |c| = 1 the sine s approaches zero and the divisions below would break down.
  if (std::fabs(c) >= 0.99999) return ((1 - frac) * from + frac * target).Normalised();
  double s = std::sqrt(1 - c * c);
  // The two weights are sines divided by s: at 45 degrees and frac 0.5 each is 0.383 / 0.707 =
  // 0.541.
  double theta = std::atan2(s, c);
  QNQuaternion a = from * std::sin((1 - frac) * theta);
  QNQuaternion b = target * std::sin(frac * theta);
  return {a.x / s + b.x / s, a.y / s + b.y / s, a.z / s + b.z / s, a.w / s + b.w / s};
}

bool QNQuaternion::Equals(const QNQuaternion& o) const {
  return VectorHash::SameDouble(x, o.x) && VectorHash::SameDouble(y, o.y) && VectorHash::SameDouble(z, o.z) &&
         VectorHash::SameDouble(w, o.w);
}

int32_t QNQuaternion::GetHashCode() const {
  int32_t h = VectorHash::Mix(VectorHash::OfDouble(x), VectorHash::OfDouble(y));
  return VectorHash::Mix(VectorHash::Mix(h, VectorHash::OfDouble(z)), VectorHash::OfDouble(w));
}

}  // namespace QuarnCore
