/*
 * Checks the arithmetic and text operators that combine two values under an operator code, and the
 * value equality and hashing of varying extensions. The operator tests pin down results for inputs
 * where plain C++ arithmetic would be undefined, such as a zero divisor or signed overflow. The
 * extension test covers equality between a base class, a subclass and the shared default object.
 */
#include "config/operator_math.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "config/varying_extension.h"

using namespace QuarnCore;
using OperatorMath::Combine;

// A zero divisor gives 0 for Div and the left operand for Mod, so 5 Mod 0 is 5. Division truncates
// toward zero, hence -7 / 2 = -3 with remainder -1. Overflow wraps: INT_MAX + 1 is INT_MIN. A code
// outside the enum, here 9, leaves the left operand.
TEST(OperatorMath, SignedIntegers) {
    struct Case { int a, b; OperatorCode op; int r; };
    const Case cases[] = {
        {7, 2, OperatorCode::Add, 9},   {7, 2, OperatorCode::Sub, 5},   {7, 2, OperatorCode::Mul, 14},
        {7, 2, OperatorCode::Div, 3},   {7, 2, OperatorCode::Mod, 1},   {-7, 2, OperatorCode::Div, -3},
        {-7, 2, OperatorCode::Mod, -1}, {5, 0, OperatorCode::Div, 0},   {5, 0, OperatorCode::Mod, 5},
        {INT_MIN, -1, OperatorCode::Div, INT_MIN}, {INT_MIN, -1, OperatorCode::Mod, 0},
        {INT_MAX, 1, OperatorCode::Add, INT_MIN},  {7, 2, OperatorCode::Set, 2},
        {7, 2, static_cast<OperatorCode>(9), 7},
    };
    for (const Case& c : cases) EXPECT_EQ(Combine(c.a, c.b, c.op), c.r) << c.a << " " << int(c.op) << " " << c.b;
    EXPECT_EQ(Combine<int64_t>(INT64_MIN, -1, OperatorCode::Div), INT64_MIN);
}

TEST(OperatorMath, UnsignedRealsText) {
    EXPECT_EQ(Combine<uint32_t>(1, 2, OperatorCode::Sub), 4294967295u);
    EXPECT_EQ(Combine<uint64_t>(9, 0, OperatorCode::Mod), 9u);
    EXPECT_EQ(Combine<uint64_t>(9, 4, OperatorCode::Mod), 1u);
    EXPECT_TRUE(std::isinf(Combine(1.0, 0.0, OperatorCode::Div)));
    // The real remainder takes the sign of the dividend: -7.5 - (-3 * 2.0) = -1.5.
    EXPECT_TRUE(std::isnan(Combine(1.0, 0.0, OperatorCode::Mod)));
    EXPECT_EQ(Combine(-7.5, 2.0, OperatorCode::Mod), -1.5);
    EXPECT_EQ(Combine(0.1f, 0.2f, OperatorCode::Add), 0.1f + 0.2f);
    EXPECT_EQ(OperatorMath::CombineText("ab", "cd", OperatorCode::Add), "abcd");
    EXPECT_EQ(OperatorMath::CombineText("ab", "cd", OperatorCode::Sub), "ab");
    EXPECT_EQ(OperatorMath::CombineText("ab", "cd", OperatorCode::Set), "cd");
}

TEST(VaryingExtension, EqualityAndHashByValue) {
    LevelVaryingExtension a({3}), b({3}), c({3, 1});
    EXPECT_TRUE(a.Equals(b));
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    EXPECT_EQ(a.GetHashCode(), 17 * 3 + 3);
    EXPECT_FALSE(a.Equals(c));
    // Sub adds no state, so its inequality with a in both directions comes from the class alone.
    struct Sub : LevelVaryingExtension { using LevelVaryingExtension::LevelVaryingExtension; };
    Sub s({3});
    EXPECT_FALSE(a.Equals(s));
    EXPECT_FALSE(s.Equals(a));
    const VaryingExtension& d = *VaryingExtension::DefaultEx();
    EXPECT_EQ(d.GetHashCode(), 9527);
    // Equality with the default object depends on which side is asked.
    EXPECT_TRUE(d.Equals(a));
    EXPECT_FALSE(a.Equals(d));
}
