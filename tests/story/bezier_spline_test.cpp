// Cubic Bezier maths and splines: the four length rules with their costs, the arc-length
// parameter, evaluation, the sample table, stepping at a speed, editing with knot modes, and the
// text forms with their imports. Expected values are worked out by hand in the comments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "story/bezier.h"
#include "story/spline.h"

using engine::Vector3;

namespace {

struct Segment {
    const char* name;
    Vector3 p[4];
    float trapezoid, simpson, simpson38, gauss;
};

// Straight, evenly spaced: |B'| = 3 everywhere, every rule gives the chord.
// Arch: |B'| = 3(1 − 2t + 2t²), a quadratic: Simpson, 3/8 and Gauss exact (2); the trapezoid
// sum h·(3 + Σ f(i/12)) = 2.0069444.
// Eased straight (handles on the knots): |B'| = 18t(1 − t), integral 3; the trapezoid gives
// 1.5·(66/12 − 506/144) = 2.9791667.
const Segment kSegments[] = {
    {"straight", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 3, 3, 3, 3},
    {"arch", {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, 2.0069444f, 2, 2, 2},
    {"eased", {{0, 0, 0}, {0, 0, 0}, {3, 0, 0}, {3, 0, 0}}, 2.9791667f, 3, 3, 3},
};

void ExpectNear(Vector3 a, Vector3 b, const char* what = "") {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

class SplineTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Engine::Reset(); }
    void TearDown() override { engine::Engine::Reset(); }
    // Knots every 3 units along x: curve c's handles a third of its span apart.
    static Spline* Straight(std::vector<float> knots) {
        std::vector<Vector3> pts{{knots[0], 0, 0}};
        for (std::size_t i = 1; i < knots.size(); ++i) {
            const float a = knots[i - 1], b = knots[i];
            pts.push_back({a + (b - a) / 3, 0, 0});
            pts.push_back({a + 2 * (b - a) / 3, 0, 0});
            pts.push_back({b, 0, 0});
        }
        return Spline::Create(pts);
    }
};

}  // namespace

TEST(BezierTest, FourLengthRulesWithTheirCosts) {
    for (const Segment& s : kSegments) {
        const Vector3* p = s.p;
        std::uint64_t before = Bezier::DerivativeEvaluations();
        EXPECT_NEAR(Bezier::IntegrateTrapezoid(p[0], p[1], p[2], p[3], 0, 1), s.trapezoid, 2e-5f) << s.name;
        EXPECT_EQ(Bezier::DerivativeEvaluations() - before, 13u);
        EXPECT_NEAR(Bezier::IntegrateSimpson(p[0], p[1], p[2], p[3], 0, 1), s.simpson, 2e-5f) << s.name;
        EXPECT_NEAR(Bezier::IntegrateSimpson38(p[0], p[1], p[2], p[3], 0, 1), s.simpson38, 2e-5f) << s.name;
        before = Bezier::DerivativeEvaluations();
        EXPECT_NEAR(Bezier::Integrate(p[0], p[1], p[2], p[3], 0, 1), s.gauss, 2e-5f) << s.name;
        EXPECT_EQ(Bezier::DerivativeEvaluations() - before, 12u);
        // an empty interval is 0 by every rule
        EXPECT_EQ(Bezier::IntegrateTrapezoid(p[0], p[1], p[2], p[3], 0.4f, 0.4f), 0) << s.name;
        EXPECT_EQ(Bezier::IntegrateSimpson(p[0], p[1], p[2], p[3], 0.4f, 0.4f), 0) << s.name;
        EXPECT_EQ(Bezier::IntegrateSimpson38(p[0], p[1], p[2], p[3], 0.4f, 0.4f), 0) << s.name;
        EXPECT_EQ(Bezier::Integrate(p[0], p[1], p[2], p[3], 0.4f, 0.4f), 0) << s.name;
    }
}

TEST(BezierTest, PointsClampTheParameterAndTheArcLengthParameterConverges) {
    const Vector3* p = kSegments[1].p;
    EXPECT_EQ(Bezier::GetPoint(p[0], p[1], p[2], p[3], -1), p[0]);
    EXPECT_EQ(Bezier::GetPoint(p[0], p[1], p[2], p[3], 2), p[3]);
    EXPECT_EQ(Bezier::GetPoint(p[0], p[1], p[2], p[3], 0.5f), (Vector3{0.5f, 0.75f, 0}));
    EXPECT_EQ(Bezier::GetFirstDerivative(p[0], p[1], p[2], p[3], 0.5f), (Vector3{1.5f, 0, 0}));
    EXPECT_EQ(Bezier::GetSecondDerivative(p[0], p[1], p[2], p[3], 5), Bezier::GetSecondDerivative(p[0], p[1], p[2], p[3], 1));
    // Eased segment: s(t) = 9t² − 6t³; s = 0.75 at t = 0.3263518. From the guess 0.25 Newton takes
    // 0.25 → 0.3333 → 0.32636 → 0.3263518: three steps, the fourth round returns (4 × 13 − 1 = 51).
    const Vector3* e = kSegments[2].p;
    const std::uint64_t before = Bezier::DerivativeEvaluations();
    EXPECT_NEAR(Bezier::GetArcLengthParameter(e[0], e[1], e[2], e[3], 0.75f, 0.25f, 1e-4f), 0.3263518f, 2e-6f);
    EXPECT_EQ(Bezier::DerivativeEvaluations() - before, 51u);
    // no rounds: the guess comes back untouched, at no cost
    EXPECT_EQ(Bezier::GetArcLengthParameter(e[0], e[1], e[2], e[3], 0.75f, 0.25f, 1e-4f, 0), 0.25f);
    EXPECT_EQ(Bezier::GetArcLengthParameter(e[0], e[1], e[2], e[3], 0.75f, 0.25f, 1e-4f, -3), 0.25f);
}

TEST_F(SplineTest, ResetSplineMeasuresSamplesAndWritesItsTexts) {
    Spline* s = Spline::Create();
    ASSERT_EQ(s->curveCount(), 1);
    EXPECT_NEAR(s->length(), 3, 1e-5f);
    EXPECT_EQ(s->toStringList(), "1,2,2,2,2,2,3,2,2,4,2,2");
    EXPECT_EQ(s->toJsonString(),
              "{\"points\":[{\"x\":\"1\",\"y\":\"2\",\"z\":\"2\"},{\"x\":\"2\",\"y\":\"2\",\"z\":\"2\"},"
              "{\"x\":\"3\",\"y\":\"2\",\"z\":\"2\"},{\"x\":\"4\",\"y\":\"2\",\"z\":\"2\"}]}");
    // distance 1 over length 3: entries at 0, 1, 2, 3 and 4 (past the end: 1) are 0, 1/3, 2/3, 1, 1
    const std::vector<float>& samples = s->Samples();
    ASSERT_EQ(samples.size(), 5u);
    const float want[] = {0, 1.0f / 3, 2.0f / 3, 1, 1};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(samples[i], want[i], 1e-4f) << i;
    EXPECT_NEAR(s->SampleSlopes()[4], 0, 1e-4f);
    // 2/3 + 0.5 × (1 − 2/3)
    EXPECT_NEAR(s->GetArcLengthParameterApproximate(2.5f), 0.8333333f, 1e-4f);
    EXPECT_EQ(s->GetArcLengthParameterApproximate(-1), 0);
    EXPECT_EQ(s->GetArcLengthParameterApproximate(4), 1);
    // the object's pose places points but not lengths
    s->GetTransform()->SetPosition({10, 0, 0});
    s->GetTransform()->SetLocalScale({2, 2, 2});
    ExpectNear(s->GetPoint(0), {12, 4, 4});
    ExpectNear(s->GetVelocity(0.5f), {6, 0, 0});
    ExpectNear(s->GetDirection(0.5f), {1, 0, 0});
    EXPECT_NEAR(s->length(), 3, 1e-5f);
}

TEST_F(SplineTest, ChainQueriesAndArcLengths) {
    Spline* s = Straight({0, 3, 9});  // curve 0: 3 long, curve 1: 6 long
    EXPECT_NEAR(s->length(), 9, 1e-4f);
    EXPECT_NEAR(s->GetArcLengthBetweenKnots(2, 0), 9, 1e-4f);
    ExpectNear(s->GetPoint(1.5f), {9, 0, 0});
    ExpectNear(s->GetPoint(0.75f), {6, 0, 0});       // curve 1 at 0.5
    ExpectNear(s->GetPoint(1, 2, 0.5f), {6, 0, 0});  // the range of curve 1 alone
    ExpectNear(s->GetVelocity(1, 2, 0), {6, 0, 0});  // curve 1 moves 6 units a unit of its parameter
    EXPECT_NEAR(s->GetArcLength(0.25f, 0.75f), 1.5f + 3, 1e-4f);  // 1.5 of curve 0 and 3 of curve 1
    EXPECT_NEAR(s->GetArcLength(0.75f, 0.25f), 4.5f, 1e-4f);
    EXPECT_EQ(s->GetArcLength(0.3f, 0.3f), 0);
    // length 6 lies 3 into curve 1: its half, so (0.5 + 1) / 2
    EXPECT_NEAR(s->GetArcLengthParameter(6), 0.75f, 1e-4f);
    EXPECT_EQ(s->GetArcLengthParameter(-2), 0);
    EXPECT_EQ(s->GetArcLengthParameter(50), 1);
    // subdivision between lengths 1 and 2 (inside curve 0): a straight third-spaced piece
    const std::vector<Vector3> q = s->GetSubdivision(1, 2);
    ASSERT_EQ(q.size(), 4u);
    const float want[] = {1, 4.0f / 3, 5.0f / 3, 2};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(q[i].x, want[i], 1e-3f) << i;
}

TEST_F(SplineTest, UniformStraightSplineHalfLengthIsHalfProgress) {
    Spline* s = Straight({0, 3, 6, 9});
    EXPECT_NEAR(s->GetArcLengthParameter(s->length() / 2, 1e-4f), 0.5f, 1e-5f);
}

TEST_F(SplineTest, ProgressAtSpeedAcrossCurveBoundaries) {
    struct Case {
        const char* name;
        std::vector<float> knots;
        float p;
        int dir;
        float want;
    };
    // Uniform curves (speed 3 a unit of parameter, seg 0.5): 0.49 + 0.5 × 0.3 / 3 = 0.54 crosses
    // 0.5 at a fifth of the step; the rest, 0.8 × 0.3 / 3 × 0.5 = 0.04, continues on curve 1.
    // With curve 1 twice as fast (speed 6) the rest is half: 0.52. Backwards from 0.51: 0.46.
    const Case cases[] = {
        {"two straight", {0, 3, 6}, 0.49f, 1, 0.54f},
        {"second faster", {0, 3, 9}, 0.49f, 1, 0.52f},
        {"backwards", {0, 3, 6}, 0.51f, -1, 0.46f},
        {"within a curve", {0, 3, 6}, 0.1f, 1, 0.15f},
        {"stops at the end", {0, 3, 6}, 0.99f, 1, 1},
        {"stops at the start", {0, 3, 6}, 0.01f, -1, 0},
    };
    for (const Case& c : cases) {
        Spline* s = Straight(c.knots);
        EXPECT_NEAR(s->GetProgressAtSpeed(c.p, 3, 0.1f, c.dir), c.want, 1e-5f) << c.name;
        engine::Destroy(s->GetGameObject(), 0);
    }
    // a knot whose handles sit on it does not stand still: it moves at the curve's mean speed
    Spline* eased = Spline::Create({{0, 0, 0}, {0, 0, 0}, {3, 0, 0}, {3, 0, 0}});
    EXPECT_GT(eased->GetProgressAtSpeed(0, 3, 0.1f), 0);
}

TEST_F(SplineTest, EditingSplitsAppendsAndDeletesWithModes) {
    Spline* s = Spline::Create();  // 1, 2, 3, 4 along x
    s->AddPoint(0);                // split at half the length: t = 0.5, de Casteljau
    ASSERT_EQ(s->PointCount(), 7);
    const float xs[] = {1, 1.5f, 2, 2.5f, 3, 3.5f, 4};
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(s->GetControlPoint(i).x, xs[i], 1e-4f) << i;
    using M = BezierControlPointMode;
    EXPECT_EQ(s->Modes(), (std::vector<M>{M::Corner, M::Aligned, M::Corner}));
    EXPECT_NEAR(s->length(), 3, 1e-4f);  // the shape stays
    EXPECT_NEAR(s->GetPoint(0.5f).x, 2.5f, 1e-4f);  // the new knot at half the length

    s->AddPoint(-1);  // append along the end direction: 5, 6, 7
    ASSERT_EQ(s->PointCount(), 10);
    EXPECT_EQ(s->GetControlPoint(9), (Vector3{7, 2, 2}));
    EXPECT_EQ(s->Modes(), (std::vector<M>{M::Corner, M::Aligned, M::Aligned, M::Corner}));

    // moving a knot takes its handles; an aligned knot keeps its far handle on the line
    s->SetControlPoint(3, {2.5f, 3, 2});
    EXPECT_EQ(s->GetControlPoint(2), (Vector3{2, 3, 2}));
    EXPECT_EQ(s->GetControlPoint(4), (Vector3{3, 3, 2}));
    s->SetControlPoint(4, {3.5f, 4, 2});  // Aligned: point 2 turns to the opposite side, its length kept (0.5)
    const Vector3 h = s->GetControlPoint(2) - s->GetControlPoint(3);
    EXPECT_NEAR(h.Magnitude(), 0.5f, 1e-5f);
    EXPECT_NEAR(h.x / h.y, 1, 1e-4f);
    EXPECT_LT(h.x, 0);
    s->SetControlPointMode(3, M::Smooth);  // mirrored now
    ExpectNear(s->GetControlPoint(3) - s->GetControlPoint(2), s->GetControlPoint(4) - s->GetControlPoint(3));

    s->DeletePoint(3);  // the middle knot and its handles go, with its mode
    EXPECT_EQ(s->PointCount(), 7);
    EXPECT_EQ(s->Modes().size(), 3u);
    s->DeletePoint(6);
    s->DeletePoint(0);  // four points left: nothing more goes
    EXPECT_EQ(s->PointCount(), 4);
    s->Reset();
    EXPECT_EQ(s->toStringList(), "1,2,2,2,2,2,3,2,2,4,2,2");
}

TEST_F(SplineTest, ImportsReplaceThePointsWholeOrNotAtAll) {
    Spline* s = Spline::Create();
    const std::string reset = s->toStringList();
    EXPECT_FALSE(s->ImportData_StringList("1,2,3,4,5"));  // not a multiple of 3
    EXPECT_EQ(s->toStringList(), reset);
    engine::Console::Clear();
    EXPECT_FALSE(s->ImportData_StringList("0,0,0,1,x,0"));  // all numbers are read first
    EXPECT_EQ(s->toStringList(), reset);
    int errors = 0;
    for (const auto& e : engine::Console::Entries())
        if (e.type == engine::LogType::Error) {
            ++errors;
            EXPECT_NE(e.text.find("number 5 (at character 9)"), std::string::npos) << e.text;
        }
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(s->ImportData_StringList("1,2,1e39"));  // out of single precision
    EXPECT_EQ(s->toStringList(), reset);

    // two points: no whole curve, yet every query answers
    ASSERT_TRUE(s->ImportData_StringList(" 1.5,-2,3e2,4,5,6"));
    EXPECT_EQ(s->PointCount(), 2);
    EXPECT_EQ(s->GetControlPoint(0), (Vector3{1.5f, -2, 300}));
    EXPECT_EQ(s->curveCount(), 0);
    EXPECT_EQ(s->length(), 0);
    EXPECT_EQ(s->GetPoint(0.5f), (Vector3{1.5f, -2, 300}));
    EXPECT_EQ(s->GetVelocity(0.5f), Vector3::Zero());
    EXPECT_EQ(s->GetProgressAtSpeed(0.3f, 1, 1), 0.3f);
    EXPECT_EQ(s->toStringList(), "1.5,-2,300,4,5,6");

    // numbers the general text would not read back exactly are written in full
    ASSERT_TRUE(s->ImportData_StringList("0.1,16777217,1.00000012,0,0,0,0,0,0,3,0,0"));
    const std::vector<Vector3> first = s->Points();
    ASSERT_TRUE(s->ImportData_StringList(s->toStringList()));
    EXPECT_EQ(s->Points(), first);
    EXPECT_EQ(s->toStringList().substr(0, 4), "0.1,");
}
