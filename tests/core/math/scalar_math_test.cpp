/*
 * Checks the scalar helpers of QNMath and MathEx, calling both classes for several operations so
 * that a difference between them shows. The calls share no state, so the tests can run in any
 * order. Unusual input is part of the contract: reversed bounds, a zero repeat length, NaN and
 * denormal numbers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/math/math_ex.h"
#include "core/math/qn_math.h"

using FrameWork::MathEx;
using QuarnCore::QNMath;

namespace {

TEST(ScalarMath, ClampTestsMinFirst) {
  // With min 10 and max 0, the value 5 is below min, so 10 is returned before max is looked at.
  EXPECT_EQ(QNMath::Clamp(5, 10, 0), 10);
  EXPECT_EQ(QNMath::Clamp(-5, 10, 0), 10);
  EXPECT_EQ(QNMath::Clamp(15.0f, 0.0f, 10.0f), 10.0f);
  EXPECT_EQ(MathEx::Clamp(5, 10, 0), 10);
  EXPECT_EQ(MathEx::Clamp(7.5, 0.0, 10.0), 7.5);
  EXPECT_EQ(QNMath::Clamp02(1.5), 1.0);
  EXPECT_EQ(QNMath::Clamp02(-0.5), 0.0);
  EXPECT_EQ(QNMath::Clamp01(2.0f), 1.0f);
  EXPECT_EQ(MathEx::Clamp01(-2.0), 0.0);
}

TEST(ScalarMath, RepeatLerpAndLerpAngle) {
  EXPECT_EQ(QNMath::Repeat(-1, 360), 359);
  EXPECT_EQ(QNMath::Repeat(720, 360), 0);
  EXPECT_TRUE(std::isnan(QNMath::Repeat(5, 0)));
  EXPECT_TRUE(std::isnan(MathEx::Repeat(5.0, 0.0)));
  EXPECT_EQ(MathEx::Repeat(-1.0, 360.0), 359.0);
  EXPECT_EQ(QNMath::Lerp(0, 10, 1.5f), 10);
  EXPECT_EQ(MathEx::Lerp(0.0, 10.0, -1.0), 0.0);
  EXPECT_EQ(MathEx::Lerp(0.0f, 10.0f, 0.25f), 2.5f);
  // The unary plus turns both captureless lambdas into the same function pointer type; without it
  // the braced list would hold two unrelated closure types.
  for (auto f : {+[](float a, float b, float t) { return QNMath::LerpAngle(a, b, t); },
                 +[](float a, float b, float t) { return MathEx::LerpAngle(a, b, t); }}) {
    EXPECT_EQ(f(10, 350, 0.5f), 0);
    // The step is 20 the short way round, so 350 + 10 gives 360: the result is not wrapped back to
    // 0.
    EXPECT_EQ(f(350, 10, 0.5f), 360);
    EXPECT_EQ(f(0, 180, 1), 180);  // exactly 180 goes forward
    EXPECT_EQ(f(0, 181, 1), -179);
  }
  EXPECT_EQ(MathEx::LerpAngle(350.0, 10.0, 0.5), 360.0);
}

TEST(ScalarMath, RangesDistancesMinMax) {
  EXPECT_TRUE(QNMath::IsRange(1, 1, 2));
  EXPECT_TRUE(QNMath::IsRange(2, 1, 2));
  EXPECT_FALSE(QNMath::IsRange(2.5f, 1, 2));
  // MathEx reports a side, not a bool: 0 means inside, bounds included, so using it as a condition
  // inverts the meaning.
  EXPECT_EQ(MathEx::IsRange(2.0f, 1.0f, 2.0f), 0);
  EXPECT_EQ(MathEx::IsRange(0.5, 1.0, 2.0), -1);
  EXPECT_EQ(MathEx::IsRange(2.5, 1.0, 2.0), 1);
  EXPECT_EQ(QNMath::Distance(3, -2), 5);
  EXPECT_EQ(MathEx::Distance(-2.0, 3.0), 5);
  EXPECT_EQ(MathEx::Max(1.0f, 2.0f), 2.0f);
  EXPECT_EQ(MathEx::Min(1.0, 2.0), 1.0);
  // The NaN falls to the "else" side of a ≤ b.
  EXPECT_TRUE(std::isnan(MathEx::Max(std::nan(""), 1.0)));
  EXPECT_EQ(MathEx::Min(std::nan(""), 1.0), 1.0);
}

TEST(ScalarMath, ApproximatelyHasAnAbsoluteFloor) {
  EXPECT_TRUE(MathEx::Approximately(0.0f, 1e-45f));
  EXPECT_TRUE(MathEx::Approximately(0.0, 1e-45));
  EXPECT_TRUE(MathEx::Approximately(0.0, 1.1e-44));
  EXPECT_FALSE(MathEx::Approximately(0.0, 1.13e-44));
  EXPECT_FALSE(MathEx::Approximately(0.0f, 1e-40f));
  EXPECT_TRUE(MathEx::Approximately(1000.0f, 1000.0005f));
  EXPECT_FALSE(MathEx::Approximately(1000.0f, 1000.002f));
  EXPECT_TRUE(MathEx::Approximately(1e6, 1e6 + 0.9));
  EXPECT_FALSE(MathEx::Approximately(1e6, 1e6 + 1.1));
}

TEST(ScalarMath, LnAndConversions) {
  EXPECT_EQ(QNMath::Ln(1.0), 0.0);
  EXPECT_NEAR(QNMath::Ln(std::exp(2.0)), 2.0, 1e-15);
  EXPECT_FLOAT_EQ(QNMath::Ln(std::exp(1.5f)), 1.5f);
  // The 2D form keeps x and z and drops y; ToVector3 takes that missing y as its second argument.
  EXPECT_TRUE(QNMath::ToVector2(QuarnCore::QNVector3d(1, 2, 3)).Equals({1, 3}));
  EXPECT_TRUE(QNMath::ToVector2(QuarnCore::QNVector3f(1, 2, 3)).Equals({1, 3}));
  EXPECT_TRUE(QNMath::ToVector3(QuarnCore::QNVector2d(1, 3), 2).Equals({1, 2, 3}));
  EXPECT_TRUE(QNMath::ToVector3(QuarnCore::QNVector2f(1, 3), 2.0f).Equals({1, 2, 3}));
}

}  // namespace
