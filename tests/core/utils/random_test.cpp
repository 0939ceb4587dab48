/*
 * Checks the raw sequence of QNRandom and the conversions that RandomBase builds on it. Ranges and
 * real numbers derive from randomInt, so a source that replays chosen raw values can drive them to
 * their limits. The generator's whole state is the one integer that getSeed returns, which is why
 * several tests compare seeds to find out whether, and how far, a generator has moved.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/qn_random.h"

using QuarnCore::QNRandom;
using QuarnCore::RandomBase;

namespace {

// A source that replays fixed raw values, to check RandomBase's conversions at their limits.
class FixedRandom : public RandomBase {
public:
    // The zero passed to the base has no effect on the draws, since randomInt reads raws_ instead.
    explicit FixedRandom(std::vector<int32_t> raws) : RandomBase(0), raws_(std::move(raws)) {}
    // Cycles through the list, so one value can serve any number of draws. The list must not be
    // empty, or the remainder would divide by zero.
    int32_t randomInt() override { ++draws; return raws_[(draws - 1) % raws_.size()]; }
    // Public so that a test can check how many raw draws a conversion used.
    int draws = 0;

private:
    std::vector<int32_t> raws_;
};

// Takes the generator by reference, so its state stays advanced for the caller.
std::vector<int32_t> Draw(QNRandom& r, int n) {
    std::vector<int32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(r.randomInt());
    return out;
}

}  // namespace

TEST(QNRandomTest, KnownSequencesForFixedSeeds) {
    struct Case { int32_t seed; std::vector<int32_t> expected; };
    const std::vector<Case> cases = {
        {0, {520932930, 2109814277, 1372167785, 495402146, 476106289}},
        {1, {520949737, 1831876918, 1346630739, 1951468620, 1279318489}},
        {-1, {1626533910, 315606729, 800852908, 196015027, 868165158}},
        {INT32_MIN, {520916123, 230587157, 1778074765}},
        {INT32_MAX, {1626550717, 37669370, 775315862}},
    };
    for (const auto& c : cases) {
        QNRandom r(c.seed);
        EXPECT_EQ(r.getSeed(), c.seed);
        EXPECT_EQ(Draw(r, static_cast<int>(c.expected.size())), c.expected) << "seed " << c.seed;
        // The last value drawn is the new seed. Saving getSeed at any point is therefore enough to
        // resume the sequence.
        EXPECT_EQ(r.getSeed(), c.expected.back());
    }
}

TEST(QNRandomTest, SeedEqualToMaskDrawsZeroThenContinues) {
    QNRandom r(123459876);
    // A draw of 0 leaves 0 as the seed, so the next draw equals the first one for seed 0 in the
    // table above.
    EXPECT_EQ(r.randomInt(), 0);
    EXPECT_EQ(r.randomInt(), 520932930);
}

TEST(QNRandomTest, SavedStateResumesTheSequence) {
    QNRandom a(42), b(42);
    EXPECT_EQ(Draw(a, 10), Draw(b, 10));
    Draw(a, 3);
    const int32_t saved = a.getSeed();
    const auto next = Draw(a, 5);
    a.setSeed(saved);
    EXPECT_EQ(Draw(a, 5), next);
    QNRandom c(saved);
    EXPECT_EQ(Draw(c, 5), next);
}

// Raw values must not be negative, because the integer ranges take a remainder of them and a
// negative one would fall below the lower end.
TEST(QNRandomTest, RawValuesStayInRange) {
    for (int32_t seed : {0, 1, -1, INT32_MIN, INT32_MAX, 123459876, 987654321}) {
        QNRandom r(seed);
        for (int i = 0; i < 20000; ++i) {
            const int32_t v = r.randomInt();
            ASSERT_GE(v, 0);
            ASSERT_LE(v, 2147483646);
        }
    }
}

TEST(QNRandomTest, IntegerRangesIncludeBothEndsInEitherOrder) {
    QNRandom r(7);
    bool seen3 = false, seen7 = false;
    for (int i = 0; i < 2000; ++i) {
        const int32_t a = r.randomValue(3, 7);
        const int32_t b = r.randomValue(7, 3);
        ASSERT_TRUE(a >= 3 && a <= 7);
        ASSERT_TRUE(b >= 3 && b <= 7);
        seen3 = seen3 || a == 3 || b == 3;
        seen7 = seen7 || a == 7 || b == 7;
    }
    EXPECT_TRUE(seen3);
    EXPECT_TRUE(seen7);
}

TEST(QNRandomTest, IntegerRangeUsesTheRemainderOfOneDraw) {
    // ref has the same seed and makes the same draws, so it predicts the raw value behind each
    // call on r.
    QNRandom r(5), ref(5);
    const int32_t raw = ref.randomInt();
    // Both ends count, so the span is 20 - 10 + 1 = 11.
    EXPECT_EQ(r.randomValue(10, 20), 10 + raw % 11);
    const int32_t raw2 = ref.randomInt();
    EXPECT_EQ(r.randomValue(20, 10), 10 + raw2 % 11);
    // Extreme but legal span: the full non-negative range.
    const int32_t raw3 = ref.randomInt();
    // The span is 2147483647, one more than the largest raw value, so the remainder leaves the
    // draw unchanged.
    EXPECT_EQ(r.randomValue(0, 2147483646), raw3);
}

TEST(QNRandomTest, EqualArgumentsReturnWithoutDrawing) {
    QNRandom r(99);
    const int32_t before = r.getSeed();
    EXPECT_EQ(r.randomValue(5, 5), 5);
    EXPECT_EQ(r.randomValue(2.5f, 2.5f), 2.5f);
    EXPECT_EQ(r.randomValue(-1.25, -1.25), -1.25);
    // An unchanged seed proves that no draw was spent; one would shift the results of later calls.
    EXPECT_EQ(r.getSeed(), before);
}

TEST(RandomBaseTest, FloatConversionsAtTheLimits) {
    // 2147483646 rounds up to 2^31 in single precision, so randomFloat reaches exactly 1.
    FixedRandom top({2147483646, 2147483584, 2147483583, 0});
    EXPECT_EQ(top.randomFloat(), 1.0f);
    // Floats just below 2^31 are 128 apart. 2147483584 lies exactly halfway and rounds up to 2^31,
    // while 2147483583 rounds down to 2^31 - 128.
    EXPECT_EQ(top.randomFloat(), 1.0f);
    EXPECT_LT(top.randomFloat(), 1.0f);
    EXPECT_EQ(top.randomFloat(), 0.0f);

    FixedRandom d({2147483646, 0});
    // A double holds each 32-bit integer exactly, so the quotient stays below 1.
    EXPECT_LT(d.randomDouble(), 1.0);
    EXPECT_EQ(d.randomDouble(), 0.0);
}

TEST(RandomBaseTest, RealRangesScaleOneDraw) {
    FixedRandom f({1073741824});  // exactly half of 2^31
    // With the ends in reverse order the result is still 2 + 0.5 * (4 - 2) = 3.
    EXPECT_FLOAT_EQ(f.randomValue(4.0f, 2.0f), 3.0f);
    EXPECT_EQ(f.draws, 1);
    FixedRandom top({2147483646});
    EXPECT_EQ(top.randomValue(2.0f, 4.0f), 4.0f);  // the single-precision form can reach hi
    FixedRandom d({2147483646});
    EXPECT_LT(d.randomValue(2.0, 4.0), 4.0);
    QNRandom r(3);
    for (int i = 0; i < 1000; ++i) {
        const double v = r.randomDouble();
        ASSERT_GE(v, 0.0);
        ASSERT_LT(v, 1.0);
        const float fv = r.randomFloat();
        ASSERT_GE(fv, 0.0f);
        ASSERT_LE(fv, 1.0f);
    }
}

TEST(RandomBaseTest, DefaultSeedComesFromTheClock) {
    const int32_t before = RandomBase::TimeSeed();
    QNRandom r;
    const int32_t after = RandomBase::TimeSeed();
    // The clock may tick while r is built, so either reading is accepted.
    EXPECT_TRUE(r.getSeed() == before || r.getSeed() == after);
    EXPECT_NE(before, 0);
}
