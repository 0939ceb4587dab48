/*
 * Checks bounding boxes that grow from points and a transform that turns and moves on the ground
 * plane. The two meet in the last test, where a transform's optional box clamps each position that
 * is set or reached by moving. Most results are compared exactly, so the order of floating-point
 * operations matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/math/qn_aabb.h"
#include "core/math/qn_collision.h"
#include "core/math/qn_transform.h"

using namespace QuarnCore;

namespace {

TEST(QNAABB, ResetAddPointAndCenter) {
  QNAABB3d box;
  QNAABB3d copy = box.Reset();
  // An empty box is inverted, with Min at +infinity and Max at -infinity, so the first point
  // becomes both corners. Until then the centre adds opposite infinities and is NaN.
  EXPECT_EQ(copy.Max.x, -INFINITY);
  EXPECT_EQ(box.Min.z, INFINITY);
  EXPECT_TRUE(std::isnan(box.Center().x));
  EXPECT_TRUE(box.PointClamp({1, 2, 3}).Equals({INFINITY, INFINITY, INFINITY}));
  box.AddPoint({1, 2, 3});
  EXPECT_TRUE(box.Min.Equals({1, 2, 3}));
  EXPECT_TRUE(box.Max.Equals({1, 2, 3}));
  QNAABB3d grown = box.AddPoint({-1, 5, 3});
  EXPECT_TRUE(grown.Min.Equals({-1, 2, 3}));
  EXPECT_TRUE(box.Max.Equals({1, 5, 3}));
  EXPECT_TRUE(box.Center().Equals({0, 3.5, 3}));
  // Each axis is clamped alone: -5 rises to -1, 4 stays and 10 drops to 3.
  EXPECT_TRUE(box.PointClamp({-5, 4, 10}).Equals({-1, 4, 3}));

  QNAABB2d b2;
  b2.Reset();
  b2.AddPoint({1, 2});
  b2.AddPoint({3, -2});
  EXPECT_TRUE(b2.Min.Equals({1, -2}));
  EXPECT_TRUE(b2.Center().Equals({2, 0}));
  QNAABB2f f({0, 0}, {1, 3});
  EXPECT_TRUE(f.Center().Equals({0.5f, 1.5f}));
  EXPECT_TRUE(std::isnan(QNAABB2f().Reset().Center().y));

  QNCollision::Sphere s({1, 2}, 3);
  EXPECT_EQ(s.Radius, 3);
  EXPECT_TRUE(s.Center.Equals({1, 2}));
}

TEST(QNTransform, HeadingWrapsOnce) {
  struct Case { double in, out; };
  // Only values above 180 change, and 360 is taken off once: 600 becomes 240, still above 180,
  // while -200 stays.
  for (auto c : {Case{190, -170}, Case{540, 180}, Case{-200, -200}, Case{180, 180}, Case{600, 240}, Case{45, 45}}) {
    QNTransform t;
    t.SetDirection(c.in);
    EXPECT_EQ(t.Direction(), c.out) << c.in;
    EXPECT_EQ(QNTransform({0, 0, 0}, c.in).Direction(), c.out);
  }
}

TEST(QNTransform, ForwardRightAndLookAt) {
  QNTransform t;
  EXPECT_TRUE(t.Forward().Equals({0, 0, 1}));
  t.SetDirection(90);
  EXPECT_TRUE(t.Forward().Equals({1, 0, 6.123233995736766e-17}));
  EXPECT_TRUE(t.Right() == QNVector3d(0, 0, -1));
  QNTransform at({2, 0, 2});
  // The target's height is ignored; only x + 3 and z + 0 count, which gives 90.
  at.LookAt(QNVector3d(5, 9, 2));
  EXPECT_EQ(at.Direction(), 90);
  at.LookAt(QNTransform({2, 0, -1}));
  EXPECT_EQ(at.Direction(), 180);
  at.SetDirection(0);
  EXPECT_TRUE(at.GetForward(3.0).Equals({2, 0, 5}));
  EXPECT_TRUE(at.Pos().Equals({2, 0, 2}));
  at.SetDirection(90);
  // Offsets along the ground components of the heading, raised by offset.y.
  QNVector3d p = at.GetForward(QNVector3d(2, 1, 4));
  // The offset's x is scaled by the heading's x: 2 + 2 × 1 = 4.
  EXPECT_EQ(p.x, 4);
  EXPECT_EQ(p.y, 1);
  EXPECT_EQ(p.z, 2 + 4 * 6.123233995736766e-17);
  at.MoveRight(1);
  EXPECT_TRUE(at.Pos() == QNVector3d(2, 0, 1));
}

TEST(QNTransform, MovesSlideAlongTheBounds) {
  QNAABB3d bounds({0, 0, 0}, {10, 10, 10});
  QNTransform t({9, 0, 5}, 45, bounds);
  t.MoveForward(5);
  // Each axis advances by about 3.54. x would reach 12.54 and is cut to 10, while z keeps its full
  // step.
  EXPECT_EQ(t.Pos().x, 10);
  EXPECT_NEAR(t.Pos().z, 8.5355339059327378, 1e-14);

  t.SetPosOutBounds({20, 0, 0});
  EXPECT_EQ(t.Pos().x, 20);
  t.SetDirection(0);
  // SetPosOutBounds skips the clamp only for that call; this move brings x back from 20 to 10.
  t.MoveForward(1);
  EXPECT_TRUE(t.Pos().Equals({10, 0, 1}));

  QNTransform clamped({-4, 12, 3}, 0, bounds);
  EXPECT_TRUE(clamped.Pos().Equals({0, 10, 3}));
  EXPECT_TRUE(QNTransform({-4, 12, 3}).Pos().Equals({-4, 12, 3}));

  // Setting bounds does not move the current position; the next set clamps.
  QNTransform free({50, 0, 0});
  free.SetBounds(bounds);
  EXPECT_EQ(free.Pos().x, 50);
  free.SetPos(free.Pos());
  EXPECT_EQ(free.Pos().x, 10);
  free.SetBounds(std::nullopt);
  free.SetPos({50, 0, 0});
  EXPECT_EQ(free.Pos().x, 50);
}

}  // namespace
