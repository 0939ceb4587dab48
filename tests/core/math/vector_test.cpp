/*
 * Fixes the numeric behaviour of the double and float vectors and of the integer tuples, down to
 * the last bit where rounding matters. Many cases run through both precisions, since the float
 * types are meant to do their steps in float and not in double with a final rounding. Equals is
 * kept apart from the tolerant == operator, and the hash has to agree with Equals. SmoothDamp and
 * the in-place operations change their arguments or their object, so those cases start from fresh
 * values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <type_traits>
#include <vector>

#include "core/failures.h"
#include "core/math/int_tuples.h"
#include "core/math/qn_matrix4x4.h"
#include "core/math/qn_quaternion.h"
#include "core/math/qn_vector2d.h"
#include "core/math/qn_vector2f.h"
#include "core/math/qn_vector3d.h"
#include "core/math/qn_vector3f.h"

using namespace QuarnCore;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Plain values: copied bit for bit, no hidden state, no virtual table.
template <typename T, size_t N>
constexpr bool kPlain = std::is_trivially_copyable_v<T> && std::is_standard_layout_v<T> && !std::is_polymorphic_v<T> &&
                        sizeof(T) == N;
static_assert(kPlain<QNVector3d, 24> && kPlain<QNVector3f, 12> && kPlain<QNVector2d, 16> && kPlain<QNVector2f, 8>);
// Int4 is larger than its four ints: they take 16 bytes, and isInit with its padding brings the
// size to 20. A new field in one of these types breaks the build here.
static_assert(kPlain<QNQuaternion, 32> && kPlain<QNMatrix4X4, 64> && kPlain<Int4, 20>);

// The threshold itself still counts as zero: length 1e-5 gives the zero vector, 2e-5 gives length
// 1. Callers must therefore expect a zero result for very short input, not a unit vector.
TEST(QNVector3d, NormalizeTreatsTinyVectorsAsZero) {
  EXPECT_TRUE(QNVector3d(1e-5, 0, 0).Normalized().Equals(QNVector3d::Zero()));
  EXPECT_TRUE(QNVector3d(0, 6e-6, 8e-6).Normalized().Equals(QNVector3d::Zero()));  // length exactly 1e-5
  QNVector3d v(2e-5, 0, 0);
  v.Normalize();
  EXPECT_DOUBLE_EQ(v.Magnitude(), 1.0);
  EXPECT_TRUE(QNVector3f(1e-5f, 0, 0).Normalized().Equals(QNVector3f::Zero()));
  EXPECT_FLOAT_EQ(QNVector3f(2e-5f, 0, 0).Normalized().x, 1.0f);
  EXPECT_TRUE(QNVector2d(1e-5, 0).Normalized().Equals(QNVector2d::Zero()));
  EXPECT_DOUBLE_EQ(QNVector2d(0, 2e-5).Normalized().y, 1.0);
  EXPECT_TRUE(QNVector2f(1e-5f, 0).Normalized().Equals(QNVector2f::Zero()));
}

TEST(QNVector3d, ToleranceEqualityAgainstExactEquals) {
  // The sum 3 × 2.5e-11 stays under the bound of about 1e-10, so the vectors are equal for == but
  // not for Equals, which has no tolerance.
  QNVector3d a(0, 0, 0), b(5e-6, 5e-6, 5e-6);  // squared distance 7.5e-11
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  EXPECT_FALSE(a.Equals(b));
  EXPECT_FALSE(a == QNVector3d(1e-5, 1e-5, 0));  // 2e-10
  // Equals accepts NaN against NaN and 0.0 against -0.0, as a key lookup needs. The == operator
  // goes through a comparison of the squared distance, which is false for NaN, so a NaN vector is
  // not even equal to itself.
  EXPECT_TRUE(QNVector3d(kNaN, 1, 2).Equals(QNVector3d(kNaN, 1, 2)));
  EXPECT_TRUE(QNVector3d(0.0, 1, 2).Equals(QNVector3d(-0.0, 1, 2)));
  EXPECT_FALSE(QNVector3d(kNaN, 1, 2) == QNVector3d(kNaN, 1, 2));
}

// The single-precision types sum their squared differences in float; the 3D one also compares
// against the float bound 9.9999987e-11, the 2D one against the double 9.999999e-11.
TEST(QNVectorFloat, EqualitySumsInSinglePrecision) {
  const float a = 0x1.0ca59ep-17f, b = 0x1.9216aap-18f;  // float sum is exactly the float bound
  EXPECT_EQ(a * a + b * b, QNVector3f::equalNum);
  // The comparison is strict, so a sum that lands on the bound means different. The 2D type
  // compares the same float sum with the slightly larger double bound, so there the same
  // components count as equal.
  EXPECT_TRUE(QNVector3f(0, 0, 0) != QNVector3f(a, b, 0));
  EXPECT_TRUE(QNVector2f(0, 0) == QNVector2f(a, b));
  EXPECT_TRUE(QNVector3d(0, 0, 0) == QNVector3d(a, b, 0));

  const float c = 0x1.0d64e4p-17f, d = 0x1.90158p-18f;  // float sum below 9.999999e-11, double sum above
  // The same two components give opposite answers depending on where the sum is rounded. Widening
  // to double before adding would change the result of the float type.
  EXPECT_TRUE(QNVector2f(0, 0) == QNVector2f(c, d));
  EXPECT_FALSE(QNVector2d(0, 0) == QNVector2d(c, d));
}

TEST(QNVector3d, LerpClampsButVector2dDoesNot) {
  QNVector3d from(1, 2, 3), to(3, 2, 1);
  EXPECT_TRUE(QNVector3d::Lerp(from, to, 2).Equals(to));
  EXPECT_TRUE(QNVector3d::Lerp(from, to, -1).Equals(from));
  EXPECT_TRUE(QNVector3f::Lerp({1, 2, 3}, {3, 2, 1}, 2).Equals({3, 2, 1}));
  // With t = 2 the 2D form runs past the end: 1 + 2 × 2 = 5 and 2 + 3 × 2 = 8.
  EXPECT_TRUE(QNVector2d::Lerp({1, 2}, {3, 5}, 2).Equals({5, 8}));
  EXPECT_TRUE(QNVector2f::Lerp({1, 2}, {3, 5}, 2).Equals({5, 8}));
}

// A zero vector has dot product 0 with the other one, so the answer is a right angle and not NaN.
TEST(QNVector3d, AngleOfZeroVectorIsNinetyInEachPrecision) {
  // acos(0) × 57.29578 in double; in float the arc cosine is rounded to float before the float product.
  EXPECT_NEAR(QNVector3d::Angle(QNVector3d::Zero(), QNVector3d(3, 4, 5)), 90.0000007648485, 1e-12);
  // The factor 57.29578 is slightly above 180/π, so a right angle comes out about 7.6e-7 too large
  // and opposite vectors exceed 180. Code that compares angles with these limits needs a margin.
  EXPECT_NE(QNVector3d::Angle(QNVector3d::Zero(), QNVector3d(3, 4, 5)), 90.0);
  EXPECT_EQ(QNVector3f::Angle(QNVector3f::Zero(), QNVector3f(3, 4, 5)), 1.5707964f * 57.29578f);
  EXPECT_NEAR(QNVector3d::Angle({1, 0, 0}, {0, 0, 7}), 90.0000007648485, 1e-12);
  EXPECT_NEAR(QNVector3d::Angle({1, 0, 0}, {-2, 0, 0}), 180.0000015296970, 1e-10);
}

// The argument order differs: Project takes the vector first, Exclude takes the normal first. A
// zero normal projects to zero, so Exclude then returns its input. The zero test on the normal
// must be far finer than the 1e-5 used for normalising, since the last row uses a normal of about
// 4.4e-162.
TEST(QNVector3d, ProjectAndExcludeOnZeroNormal) {
  EXPECT_TRUE(QNVector3d::Project({1, 2, 3}, QNVector3d::Zero()).Equals(QNVector3d::Zero()));
  EXPECT_TRUE(QNVector3d::Exclude(QNVector3d::Zero(), {1, 2, 3}).Equals({1, 2, 3}));
  EXPECT_TRUE(QNVector3f::Project({1, 2, 3}, QNVector3f::Zero()).Equals(QNVector3f::Zero()));
  EXPECT_TRUE(QNVector3d::Project({1, 2, 3}, {0, 2, 0}).Equals({0, 2, 0}));
  EXPECT_TRUE(QNVector3d::Exclude({0, 2, 0}, {1, 2, 3}).Equals({1, 0, 3}));
  // A normal whose squared length is the smallest double still projects.
  EXPECT_TRUE(QNVector3d::Project({1, 0, 0}, {std::sqrt(4.9e-324) * 2, 0, 0}).x > 0);
}

TEST(QNVector3d, MoveTowards) {
  QNVector3d cur(0, 0, 0), target(3, 4, 0);
  // The distance is 5, so a step of 5 or more returns the target itself, without rounding. A step
  // of 1 gives (3, 4, 0) / 5.
  EXPECT_TRUE(QNVector3d::MoveTowards(cur, target, 5).Equals(target));
  EXPECT_TRUE(QNVector3d::MoveTowards(cur, target, 100).Equals(target));
  EXPECT_TRUE(QNVector3d::MoveTowards(cur, target, 1) == QNVector3d(0.6, 0.8, 0));
  // A negative step moves away from the target. When the distance is already 0 there is no
  // direction to divide out, and the target is returned whatever the step.
  EXPECT_TRUE(QNVector3d::MoveTowards(cur, target, -1) == QNVector3d(-0.6, -0.8, 0));
  EXPECT_TRUE(QNVector3d::MoveTowards(target, target, -1).Equals(target));
  EXPECT_TRUE(QNVector3f::MoveTowards({0, 0, 0}, {3, 4, 0}, 1) == QNVector3f(0.6f, 0.8f, 0));
}

TEST(QNVector3d, ClampMagnitude) {
  EXPECT_TRUE(QNVector3d::ClampMagnitude({3, 4, 0}, 10).Equals({3, 4, 0}));
  EXPECT_TRUE(QNVector3d::ClampMagnitude({3, 4, 0}, 1) == QNVector3d(0.6, 0.8, 0));
  // A length equal to the limit is left untouched, so no rounding creeps in.
  EXPECT_TRUE(QNVector3f::ClampMagnitude({3, 4, 0}, 5).Equals({3, 4, 0}));
}

TEST(QNVector3d, SmoothDampPassesNoTarget) {
  QNVector3d vel(0, 0, 0);
  // vel is passed by reference: it is read as the current velocity and overwritten with the new
  // one, so a caller keeps it between steps.
  QNVector3d out = QNVector3d::SmoothDamp({0, 0, 0}, {10, 0, 0}, vel, 1, 100, 0.1);
  // omega 2, x 0.2: e = 1 / (1.2 + 0.0192 + 0.00188); change (−10,0,0); temp (−2,0,0)
  double e = 1 / (1 + 0.2 + 0.48 * 0.04 + 0.235 * 0.008);
  // Here e is about 0.819, so the output is 10 − 12 × 0.819 ≈ 0.17 and the new velocity about
  // 3.28.
  EXPECT_NEAR(out.x, 10 + (-10 - 2) * e, 1e-12);
  EXPECT_NEAR(vel.x, (0 + 2 * 2) * e, 1e-12);
  EXPECT_EQ(out.y, 0);

  // A fast approach would pass the target: the output is the target and the velocity zero.
  QNVector3d v2(100, 0, 0);
  // Unclamped, the step would give temp = (100 − 2) × 0.1 = 9.8 and an output of 1 + 8.8 × 0.819 ≈
  // 8.2, beyond the target at 1.
  QNVector3d snapped = QNVector3d::SmoothDamp({0, 0, 0}, {1, 0, 0}, v2, 1, 1000, 0.1);
  EXPECT_TRUE(snapped.Equals({1, 0, 0}));
  EXPECT_TRUE(v2.Equals(QNVector3d::Zero()));
  QNVector3f v3(100, 0, 0);
  EXPECT_TRUE(QNVector3f::SmoothDamp({0, 0, 0}, {1, 0, 0}, v3, 1, 1000, 0.1f).Equals({1, 0, 0}));
  EXPECT_TRUE(v3.Equals(QNVector3f::Zero()));

  // smoothTime 0 behaves exactly as 0.0001.
  QNVector3d va(1, 0, 0), vb(1, 0, 0), vc(1, 0, 0);
  // Three separate velocities are needed because every call overwrites the one it gets. The third
  // call, with 0.001, must differ, which shows that the lower limit is not that high.
  QNVector3d a = QNVector3d::SmoothDamp({0, 0, 0}, {5, 0, 0}, va, 0, 10, 0.00001);
  QNVector3d b = QNVector3d::SmoothDamp({0, 0, 0}, {5, 0, 0}, vb, 0.0001, 10, 0.00001);
  QNVector3d c = QNVector3d::SmoothDamp({0, 0, 0}, {5, 0, 0}, vc, 0.001, 10, 0.00001);
  EXPECT_TRUE(a.Equals(b));
  EXPECT_TRUE(va.Equals(vb));
  EXPECT_FALSE(a.Equals(c));

  // A maxSpeed limits the change to maxSpeed × smoothTime.
  QNVector3d v4(0, 0, 0);
  // The change of 100 is cut to 1, so the step heads for 1 instead of 100: 1 − 1.2 × 0.819 ≈
  // 0.017.
  QNVector3d slow = QNVector3d::SmoothDamp({0, 0, 0}, {100, 0, 0}, v4, 1, 1, 0.1);
  EXPECT_NEAR(slow.x, 1 - (1 + 0.2) * e, 1e-12);
}

TEST(QNVector3d, SmoothDampFloatStepsStayInFloat) {
  QNVector3f vf(0, 0, 0);
  QNVector3f of = QNVector3f::SmoothDamp({0, 0, 0}, {10, 0, 0}, vf, 0.3f, 100, 0.016f);
  // Repeats the formula with float literals and in the same order of operations. The comparison is
  // exact, so a double literal or a regrouped product can alter the last bit and fail.
  float omega = 2.0f / 0.3f, x = omega * 0.016f;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float temp = (0 + omega * -10.0f) * 0.016f;
  EXPECT_EQ(of.x, (0.0f - -10.0f) + (-10.0f + temp) * e);
  EXPECT_EQ(vf.x, (0 - omega * temp) * e);
}

TEST(QNVector3d, HeadingsOnTheGround) {
  // The heading is measured from +z towards +x, in radians or degrees, and height is ignored: the
  // point (0, 5, -1) is straight behind at 180.
  EXPECT_DOUBLE_EQ(QNVector3d::PointRadianXz({0, 0, 0}, {1, 0, 0}), std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(QNVector3d::PointAngleXZ({0, 0, 0}, {1, 0, 0}), 90);
  EXPECT_DOUBLE_EQ(QNVector3d::PointAngleXZ({0, 0, 0}, {0, 5, -1}), 180);
  EXPECT_DOUBLE_EQ(QNVector3d::PointAngleXZ({0, 0, 0}, {0, 0, 1}), 0);
}

TEST(QNVector3d, IndexerChecksTheIndex) {
  QNVector3d v(1, 2, 3);
  v[1] = 7;
  EXPECT_EQ(v.y, 7);
  EXPECT_EQ(v[2], 3);
  for (int bad : {3, -1}) {
    try {
      (void)v[bad];
      FAIL() << bad;
    } catch (const core::ArgumentOutOfRangeException& e) {
      EXPECT_STREQ(e.what(), "Invalid Vector3 index!");
    }
  }
  QNVector3f f(1, 2, 3);
  // Writing through a bad index throws as well, instead of touching memory behind the vector.
  EXPECT_THROW(f[3] = 1, core::ArgumentOutOfRangeException);
  EXPECT_EQ(f[0], 1);
}

TEST(QNVector3d, AlgebraRows) {
  EXPECT_TRUE(QNVector3d::Cross({1, 0, 0}, {0, 1, 0}).Equals({0, 0, 1}));
  EXPECT_TRUE(QNVector3d::Cross({0, 1, 0}, {1, 0, 0}).Equals({0, 0, -1}));
  EXPECT_EQ(QNVector3d(1, 2, 3).Dot({4, 5, 6}), 32);
  EXPECT_TRUE((QNVector3d(1, 2, 3) + 1.0).Equals({2, 3, 4}));
  EXPECT_TRUE((2.0 * QNVector3d(1, 2, 3)).Equals({2, 4, 6}));
  // Division by zero follows floating-point rules and gives infinities; nothing is thrown.
  EXPECT_TRUE((QNVector3d(1, 2, 3) / 0.0).Equals({INFINITY, INFINITY, INFINITY}));
  EXPECT_TRUE(QNVector3d(1, 2).Equals({1, 2, 0}));
  QNVector3d s(1, 2, 3);
  // These change s in place: (1, 2, 3) becomes (2, 4, 6), then (2, 2, 12), then (1, 1, 11).
  s.Scale(2.0);
  s.Mul({1, 0.5, 2});
  s.Sub({1, 1, 1});
  EXPECT_TRUE(s.Equals({1, 1, 11}));
  EXPECT_TRUE(QNVector3d::Min({1, 5, 3}, {2, 4, 3}).Equals({1, 4, 3}));
  EXPECT_TRUE(QNVector3d::Max({1, 5, 3}, {2, 4, 3}).Equals({2, 5, 3}));
  EXPECT_EQ(QNVector3d(0, 3, 0).Distance({4, 0, 0}), 5);
  EXPECT_EQ(QNVector3f::Distance({0, 3, 0}, {4, 0, 0}), 5);
}

TEST(QNVector3d, HashFollowsEqualsAndTheBitRule) {
  // Values that Equals treats as the same must share a hash, hence one hash for both zeros and for
  // NaN of either sign. The reverse is not required: NaN and infinity collide.
  EXPECT_EQ(QNVector3d(0.0, 0, 0).GetHashCode(), QNVector3d(-0.0, -0.0, 0).GetHashCode());
  EXPECT_EQ(QNVector3d(kNaN, 1, 2).GetHashCode(), QNVector3d(-kNaN, 1, 2).GetHashCode());
  EXPECT_EQ(QNVector3d(kNaN, 0, 0).GetHashCode(), QNVector3d(INFINITY, 0, 0).GetHashCode());
  // H(1.0) = 0x3FF00000; H(2.0) = 0x40000000; hash = H(x) ^ (H(y) << 2) ^ (H(z) >> 2).
  EXPECT_EQ(QNVector3d(1, 2, 1).GetHashCode(), 0x3FF00000 ^ 0 ^ (0x3FF00000 >> 2));
  // The right shift works on a signed value and copies the sign bit, giving 0xF0000000; an
  // unsigned shift would give 0x30000000.
  EXPECT_EQ(QNVector3d(0, 0, -2).GetHashCode(), static_cast<int32_t>(0xC0000000) >> 2);
  EXPECT_EQ(QNVector3f(1, 0, 0).GetHashCode(), 0x3F800000);
  // The left shift pushes both set bits out of the 32-bit word, so this y adds 0 to the hash.
  EXPECT_EQ(QNVector3f(0, -2, 0).GetHashCode(), static_cast<int32_t>(0xC0000000u << 2));
  EXPECT_EQ(QNVector3f(0, 0, -2).GetHashCode(), static_cast<int32_t>(0xF0000000u));
}

TEST(QNVector2d, Angles) {
  // The angle is that of the direction from this point to the other, in degrees from +x: upwards
  // is 90, downwards -90.
  EXPECT_DOUBLE_EQ(QNVector2d(0, 0).Angle({0, 1}), 90);
  EXPECT_DOUBLE_EQ(QNVector2d::Angle({0, 0}, {-1, 0}), 180);
  EXPECT_DOUBLE_EQ(QNVector2d(0, 0).Angle({0, -1}), -90);
  // The float form divides by the single-precision π after a float product.
  EXPECT_EQ(QNVector2f(0, 0).Angle({0.1f, 0.4f}), 75.9637604f);
  // The same formula worked in double and rounded once ends on a different float, so the exact
  // value above proves the float path.
  EXPECT_NE(QNVector2f(0, 0).Angle({0.1f, 0.4f}),
            static_cast<float>(std::atan2(static_cast<double>(0.4f), static_cast<double>(0.1f)) * 180 / std::numbers::pi));
}

TEST(QNVector2d, ArrayOperandsAndInPlaceOps) {
  double arr[2] = {1, 2};
  EXPECT_TRUE((QNVector2d(3, 3) + arr).Equals({4, 5}));
  EXPECT_TRUE((QNVector2d(3, 3) - arr).Equals({2, 1}));
  // An array that is too short throws, while additional elements are ignored, as the 9 in farr
  // shows.
  std::vector<double> shortArr{1};
  EXPECT_THROW((void)(QNVector2d(3, 3) + shortArr), core::ArgumentOutOfRangeException);
  float farr[3] = {1, 2, 9};
  EXPECT_TRUE((QNVector2f(3, 3) - farr).Equals({2, 1}));
  EXPECT_THROW((void)(QNVector2f(3, 3) + std::span<const float>()), core::ArgumentOutOfRangeException);

  QNVector2d v(1, 2);
  v.Mul(0.1f, 2.0f);  // single-precision factor
  EXPECT_EQ(v.x, static_cast<double>(0.1f));
  v.Set(1, 1);
  // Takes an angle in radians and a distance: from (1, 1), two units along +y lead to (1, 3).
  v.MoveForward(std::numbers::pi / 2, 2);
  EXPECT_NEAR(v.x, 1, 1e-15);
  EXPECT_DOUBLE_EQ(v.y, 3);
  EXPECT_EQ(QNVector2d(1, 5).DistanceSquaredY({100, 2}), 9);
  EXPECT_EQ(QNVector2d(0, 3).Distance(QNVector2d(4, 0)), 5);
  EXPECT_TRUE((QNVector2d(1, 2) * 3).Equals({3, 6}));
  EXPECT_TRUE((QNVector2f(1, 2) / 2).Equals({0.5f, 1}));
  EXPECT_EQ(QNVector2d::Max().x, 1.7976931348623157e308);
  EXPECT_EQ(QNVector2f::Max().y, 3.4028235e38f);
}

TEST(QNVector2f, MoveForwardRoundsTheCosineToFloat) {
  QNVector2f v(0, 0);
  v.MoveForward(0.3f, 0.7f);
  // The cosine is a float before it is multiplied, and the comparison has no tolerance; a double
  // product rounded at the end could differ in the last bit.
  EXPECT_EQ(v.x, static_cast<float>(std::cos(0.3f)) * 0.7f);
  EXPECT_EQ(v.y, static_cast<float>(std::sin(0.3f)) * 0.7f);
}

TEST(IntTuples, EqualityConversionsAndText) {
  Int4 def;
  EXPECT_FALSE(def.isInit);
  EXPECT_TRUE(Int4::zero().isInit);
  // isInit takes no part in Equals or the hash: a default value and zero() differ in that flag and
  // still match.
  EXPECT_TRUE(Int4::zero().Equals(def));
  EXPECT_EQ(Int4::zero().GetHashCode(), def.GetHashCode());
  Int4 fromTwo(Int2(1, 2));
  EXPECT_TRUE(fromTwo.isInit);
  EXPECT_EQ(fromTwo.ToString(), "Int4[1,2,0,0]");
  EXPECT_EQ(fromTwo.ToShortString(), "1_2_0_0");
  EXPECT_EQ(Int4(1, -2, 3).ToString(), "Int4[1,-2,3,0]");
  EXPECT_EQ(Int4(1, -2, 3).ToShortString(), "1_-2_3_0");
  // Converting to a shorter tuple drops the trailing components, and converting to a longer one
  // fills them with 0.
  EXPECT_EQ(Int3(Int4(7, 8, 9, 10)).ToString(), "Int3[7,8,9]");
  EXPECT_EQ(Int3(Int2(-1, 5)).ToShortString(), "-1_5_0");
  EXPECT_EQ(Int3(4, 5).w, 0);
  EXPECT_EQ(Int2(Int4(7, 8, 9, 10)).ToString(), "Int2[7,8]");
  EXPECT_EQ(Int2(Int3(7, 8, 9)).ToShortString(), "7_8");
  EXPECT_FALSE(Int2(1, 2).Equals(Int2(2, 1)));
  EXPECT_NE(Int2(1, 2).GetHashCode(), Int2(2, 1).GetHashCode());
}

}  // namespace
