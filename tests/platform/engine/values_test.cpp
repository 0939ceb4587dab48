/*
 * Compares rotations, vectors, colours and rectangles with fixed expected values. Rotated vectors
 * and recovered angles go through ExpectNear because trigonometry leaves rounding errors. The
 * tests share no state and need no order.
 */
#include <gtest/gtest.h>

#include "platform/engine/value_types.h"

using namespace engine;

namespace {
// The tolerance is absolute and angles are not wrapped, so 359.9999 against 0 would fail.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(ValueTypes, EulerAnglesRoundTrip) {
    // Each x lies within 90 degrees of zero. Past that the same rotation has another reading, as
    // (100, 0, 0) equals (80, 180, 180), and the round trip could not return its input.
    const Vector3 cases[] = {{0, 0, 0}, {10, 20, 30}, {0, 270, 0}, {45, 0, 315}, {80, 190, 5}, {350, 10, 200}};
    for (Vector3 e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        ExpectNear(Quaternion::Euler(e).EulerAngles(), e);
    }
    // Angles come back wrapped: -10 + 360 = 350 and 370 - 360 = 10.
    ExpectNear(Quaternion::Euler(-10, 370, 0).EulerAngles(), {350, 10, 0});
}

TEST(ValueTypes, RotationOrderIsZThenXThenY) {
    Quaternion q = Quaternion::Euler(90, 90, 0);
    // x first sends +y to +z; y then sends +z to +x.
    ExpectNear(q * Vector3{0, 1, 0}, {1, 0, 0});
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3{1, 0, 0}, {0, 1, 0});
    ExpectNear(Quaternion::Inverse(q) * (q * Vector3{1, 2, 3}), {1, 2, 3});
}

TEST(ValueTypes, SlerpAndAngle) {
    Quaternion a = Quaternion::Identity(), b = Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.5f)), 45.0f, 1e-2f);
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 2.0f)), 90.0f, 1e-2f);  // factor limited to 1
    EXPECT_NEAR(Quaternion::Angle(a, a), 0.0f, 1e-4f);
}

TEST(ValueTypes, VectorsColoursAndRects) {
    EXPECT_EQ(Vector3::Cross({1, 0, 0}, {0, 1, 0}), (Vector3{0, 0, 1}));
    EXPECT_FLOAT_EQ((Vector3{3, 4, 0}).Magnitude(), 5.0f);
    EXPECT_EQ(Vector3::Zero().Normalized(), Vector3::Zero());
    EXPECT_EQ(Vector2::Lerp({0, 0}, {10, 20}, 0.5f), (Vector2{5, 10}));
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 1.5f), Color::White());
    Rect r{0, 0, 10, 5};
    EXPECT_TRUE(r.Contains({0, 0}));
    // The right edge, 0 + 10, is outside, so touching rectangles do not overlap either.
    EXPECT_FALSE(r.Contains({10, 2}));
    EXPECT_TRUE(r.Overlaps({9, 4, 3, 3}));
    EXPECT_FALSE(r.Overlaps({10, 0, 3, 3}));
    EXPECT_EQ(r.Center(), (Vector2{5, 2.5f}));
}
