#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/failures.h"
#include "core/math/qn_matrix4x4.h"
#include "core/math/qn_quaternion.h"

using namespace QuarnCore;

namespace {

void ExpectQuat(const QNQuaternion& q, double x, double y, double z, double w, double tol = 1e-15) {
  EXPECT_NEAR(q.x, x, tol);
  EXPECT_NEAR(q.y, y, tol);
  EXPECT_NEAR(q.z, z, tol);
  EXPECT_NEAR(q.w, w, tol);
}

TEST(QNQuaternion, FromToRotationWorkedValues) {
  EXPECT_TRUE(QNQuaternion::FromToRotation({1, 0, 0}, {2, 0, 0}).Equals(QNQuaternion::Identity()));
  // Opposite: UnitX × from is zero, so the axis is UnitY × from = (0, 0, −1); w is cos(π/2).
  EXPECT_TRUE(QNQuaternion::FromToRotation({1, 0, 0}, {-1, 0, 0}).Equals({0, 0, -1, 6.123233995736766e-17}));
  EXPECT_TRUE(QNQuaternion::FromToRotation({0, 1, 0}, {0, -1, 0}).Equals({0, 0, 1, 6.123233995736766e-17}));
  // The axis comes from the un-normalised `from`: a long from still gives a unit axis.
  EXPECT_TRUE(QNQuaternion::FromToRotation({0, 0, 5}, {0, 0, -3}).Equals({0, -1, 0, 6.123233995736766e-17}));
  ExpectQuat(QNQuaternion::FromToRotation({0, 0, 0}, {1, 2, 3}), 0, 0, 0, 1);
  ExpectQuat(QNQuaternion::FromToRotation({1, 2, 3}, {0, 0, 0}), 0, 0, 0, 1);
  QNQuaternion q = QNQuaternion::FromToRotation({1, 0, 0}, {0, 1, 0});
  ExpectQuat(q, 0, 0, std::sqrt(0.5), std::sqrt(0.5));
  QNVector3d turned = q * QNVector3d(3, 0, 0);
  EXPECT_NEAR(turned.x, 0, 1e-15);
  EXPECT_NEAR(turned.y, 3, 1e-15);
}

TEST(QNQuaternion, ProductOrderAndRotation) {
  QNQuaternion rz = QNQuaternion::FromAngleAxis({0, 0, 1}, std::numbers::pi / 2);
  QNQuaternion rx = QNQuaternion::FromAngleAxis({1, 0, 0}, std::numbers::pi / 2);
  // The right operand acts first: (rz·rx)·v = rz·(rx·v).
  QNVector3d v(0, 1, 0);
  QNVector3d a = (rz * rx) * v, b = rz * (rx * v);
  EXPECT_TRUE(a == b);
  EXPECT_NEAR(b.x, 0, 1e-15);
  EXPECT_NEAR(b.z, 1, 1e-15);
  // Hamilton: i·j = k.
  EXPECT_TRUE((QNQuaternion(1, 0, 0, 0) * QNQuaternion(0, 1, 0, 0)).Equals({0, 0, 1, 0}));
  EXPECT_TRUE((QNQuaternion(0, 1, 0, 0) * QNQuaternion(1, 0, 0, 0)).Equals({0, 0, -1, 0}));
  // The formula is applied as written to a non-unit quaternion: (0,0,0,2) leaves v unchanged.
  EXPECT_TRUE((QNQuaternion(0, 0, 0, 2) * QNVector3d(1, 2, 3)).Equals({1, 2, 3}));
  EXPECT_NEAR(rz.Roll(), std::numbers::pi / 2, 1e-15);
  EXPECT_NEAR(rx.Pitch(), std::numbers::pi / 2, 1e-15);
  EXPECT_NEAR(QNQuaternion::FromAngleAxis({0, 1, 0}, 0.5).Yaw(), 0.5, 1e-15);
  EXPECT_TRUE(rz.AxisX() == QNVector3d(0, 1, 0));
  EXPECT_TRUE(rz.AxisY() == QNVector3d(-1, 0, 0));
  EXPECT_TRUE(rx.AxisZ() == QNVector3d(0, -1, 0));
  // The axis is not normalised first.
  EXPECT_TRUE(QNQuaternion::FromAngleAxis({0, 0, 2}, std::numbers::pi).Equals({0, 0, 2, 6.123233995736766e-17}));
}

TEST(QNQuaternion, FromAxesAndMatrix) {
  EXPECT_TRUE(QNQuaternion::FromAxes({1, 0, 0}, {0, 1, 0}, {0, 0, 1}).Equals(QNQuaternion::Identity()));
  // Trace −1: the largest diagonal is M[1][1], a half turn about y.
  EXPECT_TRUE(QNQuaternion::FromAxes({-1, 0, 0}, {0, 1, 0}, {0, 0, -1}).Equals({0, 1, 0, 0}));
  // Ties keep the smaller index: a half turn about x from diag(1, −1, −1)... and about z.
  EXPECT_TRUE(QNQuaternion::FromAxes({1, 0, 0}, {0, -1, 0}, {0, 0, -1}).Equals({1, 0, 0, 0}));
  EXPECT_TRUE(QNQuaternion::FromAxes({-1, 0, 0}, {0, -1, 0}, {0, 0, 1}).Equals({0, 0, 1, 0}));

  // Columns are the images of the axes: a quarter turn about z.
  QNMatrix4X4 m;
  m.m00 = 0; m.m10 = 1; m.m20 = 0;   // x → y
  m.m01 = -1; m.m11 = 0; m.m21 = 0;  // y → −x
  m.m02 = 0; m.m12 = 0; m.m22 = 1;
  m.m33 = 1;
  ExpectQuat(QNQuaternion::FromRotationMatrix(m), 0, 0, std::sqrt(0.5), std::sqrt(0.5));
  // The float elements are widened before the quaternion is formed.
  QNMatrix4X4 r;
  r.m00 = 0.8f; r.m10 = 0.6f; r.m01 = -0.6f; r.m11 = 0.8f; r.m22 = 1;
  QNQuaternion q = QNQuaternion::FromRotationMatrix(r);
  double t = static_cast<double>(0.8f) * 2 + 1, root = std::sqrt(t + 1);
  EXPECT_EQ(q.w, root / 2);
  EXPECT_EQ(q.z, (static_cast<double>(0.6f) - static_cast<double>(-0.6f)) * (0.5 / root));
}

TEST(QNQuaternion, SlerpAndLerp) {
  QNQuaternion p = QNQuaternion::Identity();
  QNQuaternion q = QNQuaternion::FromAngleAxis({0, 1, 0}, 2.0);
  EXPECT_TRUE(QNQuaternion::Slerp(p, q, 0, false) == p);
  EXPECT_TRUE(QNQuaternion::Slerp(p, q, 1, false) == q);
  QNQuaternion neg = -q;  // dot with p is negative
  EXPECT_TRUE(QNQuaternion::Slerp(p, neg, 1, true) == q);
  EXPECT_TRUE(QNQuaternion::Slerp(p, neg, 1, false) == neg);
  QNQuaternion half = QNQuaternion::Slerp(p, q, 0.5, false);
  EXPECT_TRUE(half == QNQuaternion::FromAngleAxis({0, 1, 0}, 1.0));
  // Without a final normalisation, non-unit inputs keep their scale in the spherical branch.
  QNQuaternion small = QNQuaternion::Slerp(p * 0.5, q * 0.5, 0.5, false);
  double c = 0.25 * std::cos(1.0), s = std::sqrt(1 - c * c), th = std::atan2(s, c);
  EXPECT_NEAR(small.Magnitude(), 0.5 * std::sin(th / 2) / s * 2 * std::cos(0.5), 1e-12);
  EXPECT_GT(std::fabs(small.Magnitude() - 1), 0.1);
  // Nearly equal inputs take the normalised linear branch.
  QNQuaternion near = QNQuaternion::Slerp(p * 2.0, (p * 2.0), 0.3, false);
  EXPECT_NEAR(near.Magnitude(), 1.0, 1e-15);

  // Lerp flips the target also when the dot product is 0.
  QNQuaternion ortho(1, 0, 0, 0);
  EXPECT_EQ(p.Dot(ortho), 0);
  ExpectQuat(QNQuaternion::Lerp(p, ortho, 0.5, true), -std::sqrt(0.5), 0, 0, std::sqrt(0.5));
  ExpectQuat(QNQuaternion::Lerp(p, ortho, 0.5, false), std::sqrt(0.5), 0, 0, std::sqrt(0.5));
  ExpectQuat(QNQuaternion::Lerp(p, ortho, 2, false), 2 / std::sqrt(5.0), 0, 0, -1 / std::sqrt(5.0));
}

TEST(QNQuaternion, EqualityInverseAndNormalise) {
  QNQuaternion q = QNQuaternion::FromAngleAxis({0, 1, 0}, 1.0);
  EXPECT_FALSE(q == -q);
  EXPECT_TRUE(q != -q);
  EXPECT_TRUE(q == QNQuaternion(q.x + 5e-6, q.y, q.z, q.w - 5e-6));
  EXPECT_FALSE(q.Equals(QNQuaternion(q.x + 5e-6, q.y, q.z, q.w)));
  EXPECT_TRUE(QNQuaternion::Zero().Inversed().Equals(QNQuaternion::Zero()));
  QNQuaternion z = QNQuaternion::Zero();
  z.Normalise();
  EXPECT_TRUE(z.Equals(QNQuaternion::Zero()));
  z.Inverse();
  EXPECT_TRUE(z.Equals(QNQuaternion::Zero()));
  QNQuaternion two(0, 0, 0, 2);
  EXPECT_TRUE(two.Inversed().Equals({0, 0, 0, 0.5}));
  EXPECT_TRUE(QNQuaternion(1, 2, 3, 4).Conjugated().Equals({-1, -2, -3, 4}));
  EXPECT_TRUE((q * q.Inversed()) == QNQuaternion::Identity());
  QNQuaternion s(0, 3, 0, 4);
  s.Normalise();
  EXPECT_TRUE(s == QNQuaternion(0, 0.6, 0, 0.8));
  EXPECT_EQ(QNQuaternion(1, 2, 3, 4).GetHashCode(), QNQuaternion(1, 2, 3, 4).GetHashCode());
  EXPECT_NE(QNQuaternion(1, 2, 3, 4).GetHashCode(), QNQuaternion(4, 3, 2, 1).GetHashCode());
}

TEST(QNMatrix4X4, IndexersFollowColumnMajorLayout) {
  QNMatrix4X4 m;
  for (int i = 0; i < 16; ++i) m[i] = static_cast<float>(i);
  EXPECT_EQ(m.m10, 1);
  EXPECT_EQ(m.m01, 4);
  EXPECT_EQ(m.m32, 11);
  EXPECT_EQ(m(1, 2), m.m12);
  EXPECT_EQ(m(4, 0), m.m01);  // row 4 of column 0 is index 4
  m(2, 3) = 99;
  EXPECT_EQ(m.m23, 99);
  for (int bad : {16, -1}) {
    try {
      (void)m[bad];
      FAIL();
    } catch (const core::ArgumentOutOfRangeException& e) {
      EXPECT_STREQ(e.what(), "Invalid matrix index!");
    }
  }
  EXPECT_THROW((void)m(0, 4), core::ArgumentOutOfRangeException);
}

}  // namespace
