// Camera paths (Bezier and smooth, open and looped, the distance cache, the closest-point search),
// the dolly stage and cart riding them, the framing stage with and without a target group, and
// their template readers. Expected numbers are worked out by hand in single precision: a 60° lens
// at 16:9 sees 10 · tan 30° = 5.773503 up from the centre at depth 10; one damped step of 0.1 s
// with a damping time of 1 applies 1 − e^(−0.46051702) = 0.3690427 of a move.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/camera/camera_path.h"
#include "graphics/camera/framing_transposer.h"
#include "graphics/camera/graphics_manager.h"
#include "graphics/camera/tracked_dolly.h"
#include "platform/engine/asset.h"
#include "platform/engine/camera.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"

namespace {

using namespace FrameWork::Graphic;
using engine::GameObject;
using Units = GEVPathBase::PositionUnits;

constexpr float kOneStep = 0.3690427f;  // the share of a move one 0.1 s step applies (damping 1)

int PathConsoleLines(engine::LogType type, const std::string& text) {
    int n = 0;
    for (const auto& e : engine::Console::Entries())
        if (e.type == type && e.text.find(text) != std::string::npos) ++n;
    return n;
}

void ExpectNearV(Vector3 got, Vector3 want, float tol, const char* what) {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

class CameraPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        engine::Screen::SetResolution(1920, 1080);
    }
    void TearDown() override {
        engine::Engine::Reset();
        engine::Console::Reset();
    }

    // A Bezier path whose handles are a third of each neighbouring segment, so that a straight
    // run of waypoints is walked at an even pace.
    static GEVPath* LinePath(const char* name, std::vector<Vector3> points, bool looped = false) {
        auto* p = GameObject::Create(name)->AddComponent<GEVPath>();
        p->m_Looped = looped;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Vector3 next = points[std::min(i + 1, points.size() - 1)], prev = points[i == 0 ? 0 : i - 1];
            const Vector3 span = i + 1 < points.size() ? next - points[i] : points[i] - prev;
            p->m_Waypoints.push_back({points[i], span / 3, 0});
        }
        return p;
    }

    // A virtual camera "Cam" at `at` looking along +z with a 60° 16:9 lens and the body stage T.
    template <class T>
    static std::pair<VisualCameraExtension*, T*> Rig(Vector3 at, engine::Transform* follow) {
        GameObject* go = GameObject::Create("Cam");
        go->GetTransform()->SetPosition(at);
        engine::Camera* lens = go->AddComponent<engine::Camera>();
        lens->SetFieldOfView(60);
        lens->SetAspect(16.0f / 9.0f);
        T* stage = go->AddComponent<T>();
        auto* ext = go->AddComponent<VisualCameraExtension>();
        ext->SetFollowTarget(follow);
        go->AddComponent<VisualCamera>()->IsAddExtension = true;
        return {ext, stage};
    }
    static engine::Transform* Point(const char* name, Vector3 at) {
        engine::Transform* t = GameObject::Create(name)->GetTransform();
        t->SetPosition(at);
        return t;
    }
};

// ---- paths ----

TEST_F(CameraPathTest, SmoothPathsSolveTheirControlPoints) {
    // Open through x 0, 1, 3: rows (2, 1 | 2) and (2, 7 | 11) give 0.25 and 1.5; the second
    // control points are 2·1 − 1.5 and (3 + 1.5) / 2.
    auto* p = GameObject::Create("Smooth")->AddComponent<GEVSmoothPath>();
    p->m_Waypoints = {{{0, 0, 0}, 0}, {{1, 0, 0}, 0}, {{3, 0, 0}, 0}};
    EXPECT_EQ(p->MaxPos(), 2);
    EXPECT_NEAR(p->EvaluatePosition(0.5f).x, 0.40625f, 1e-6f);
    EXPECT_NEAR(p->EvaluatePosition(1.5f).x, 1.90625f, 1e-6f);
    ASSERT_EQ(p->ControlPoints1().size(), 3u);
    EXPECT_NEAR(p->ControlPoints1()[0].position.x, 0.25f, 1e-6f);
    EXPECT_NEAR(p->ControlPoints1()[1].position.x, 1.5f, 1e-6f);
    EXPECT_NEAR(p->ControlPoints2()[0].position.x, 0.5f, 1e-6f);
    EXPECT_NEAR(p->ControlPoints2()[1].position.x, 2.25f, 1e-6f);
    EXPECT_NEAR(p->EvaluatePosition(2).x, 3, 1e-6f);  // the end is the last waypoint
    // Moved in place the waypoints keep the old control points until the cache is dropped; then
    // knots 0, 2, 3 give rows (2, 1 | 4) and (2, 7 | 19): x1 = 15 / 6 = 2.5, x0 = (4 − 2.5) / 2.
    p->m_Waypoints[1].position.x = 2;
    p->EvaluatePosition(0.5f);
    EXPECT_NEAR(p->ControlPoints1()[0].position.x, 0.25f, 1e-6f);
    p->OnValidate();
    p->EvaluatePosition(0.5f);
    EXPECT_NEAR(p->ControlPoints1()[0].position.x, 0.75f, 1e-6f);
    EXPECT_NEAR(p->ControlPoints1()[1].position.x, 2.5f, 1e-6f);

    // Two waypoints: the straight segment with its control points at one and two thirds.
    auto* two = GameObject::Create("Two")->AddComponent<GEVSmoothPath>();
    two->m_Waypoints = {{{0, 0, 0}, 0}, {{3, 6, 0}, 30}};
    two->UpdateControlPoints();
    ExpectNearV(two->ControlPoints1()[0].position, {1, 2, 0}, 1e-4f, "first third");
    ExpectNearV(two->ControlPoints2()[0].position, {2, 4, 0}, 1e-4f, "second third");
    EXPECT_NEAR(two->ControlPoints1()[0].roll, 10, 1e-3f);
    ExpectNearV(two->EvaluatePosition(0.5f), {1.5f, 3, 0}, 1e-4f, "middle");
}

TEST_F(CameraPathTest, DistanceCacheConvertsBetweenUnitsAndLength) {
    // Waypoints 0 and 3 on x with handles of 1: x = 3t, a straight walk at an even pace.
    GEVPath* p = LinePath("Line", {{0, 0, 0}, {3, 0, 0}});
    EXPECT_FALSE(p->DistanceCacheIsValid());
    EXPECT_NEAR(p->PathLength(), 3, 1e-5f);
    EXPECT_TRUE(p->DistanceCacheIsValid());
    EXPECT_EQ(p->PosToDistanceTable().size(), 21u);  // 20 steps a segment and the end
    EXPECT_EQ(p->DistanceToPosTable().size(), 21u);
    EXPECT_NEAR(p->GetPathPositionFromDistance(1.5f), 0.5f, 1e-5f);
    EXPECT_NEAR(p->GetPathPositionFromDistance(0.6f), 0.2f, 1e-5f);
    EXPECT_NEAR(p->GetPathDistanceFromPosition(0.25f), 0.75f, 1e-5f);
    EXPECT_EQ(p->GetPathPositionFromDistance(10), 1);  // clamped on an open path
    EXPECT_NEAR(p->MaxUnit(Units::Distance), 3, 1e-5f);
    ExpectNearV(p->EvaluatePositionAtUnit(2.4f, Units::Distance), {2.4f, 0, 0}, 1e-4f, "at a distance");
    // A new resolution is a new step count: the tables are rebuilt on the next length query.
    p->m_Resolution = 10;
    EXPECT_FALSE(p->DistanceCacheIsValid());
    p->PathLength();
    EXPECT_EQ(p->PosToDistanceTable().size(), 11u);
    EXPECT_EQ(p->CachedSampleSteps(), 10);

    // Segments of no length (coincident samples) add no distance and divide by nothing: a last
    // segment that stands still, and a path whose waypoints all coincide.
    auto* bent = GameObject::Create("Bent")->AddComponent<GEVPath>();
    bent->m_Waypoints = {{{0, 0, 0}, {0, 0, 0}, 0}, {{3, 0, 0}, {0, 0, 0}, 0}, {{3, 0, 0}, {0, 0, 0}, 0}};
    auto* still = GameObject::Create("Still")->AddComponent<GEVPath>();
    still->m_Waypoints = {{{0, 0, 0}, {0, 0, 0}, 0}, {{0, 0, 0}, {0, 0, 0}, 0}};
    EXPECT_NEAR(bent->PathLength(), 3, 1e-4f);
    EXPECT_EQ(still->PathLength(), 0);
    for (GEVPath* p2 : {bent, still}) {
        ASSERT_EQ(p2->DistanceToPosTable().size(), p2->PosToDistanceTable().size());
        float last = -1;
        for (float v : p2->DistanceToPosTable()) {
            EXPECT_TRUE(std::isfinite(v)) << p2->Name();
            EXPECT_GE(v, last) << p2->Name();
            last = v;
        }
    }
    EXPECT_NEAR(bent->GetPathPositionFromDistance(1.5f), 0.5f, 1e-3f);  // the eased first segment's middle
    ExpectNearV(bent->EvaluatePositionAtUnit(3, Units::Distance), {3, 0, 0}, 1e-4f, "the end of the bent path");
    EXPECT_EQ(bent->GetPathPositionFromDistance(bent->PathLength()), 2);
    EXPECT_EQ(still->GetPathPositionFromDistance(1), 0);

    // One waypoint: no length, and any distance is the start.
    auto* one = GameObject::Create("One")->AddComponent<GEVPath>();
    one->m_Waypoints = {{{5, 0, 0}, {1, 0, 0}, 0}};
    EXPECT_EQ(one->PathLength(), 0);
    EXPECT_EQ(one->GetPathPositionFromDistance(7), 0);
    ExpectNearV(one->EvaluatePosition(3), {5, 0, 0}, 0, "the one waypoint");
}

TEST_F(CameraPathTest, ClosestPointSearchesTheWindow) {
    // The straight path x = 3t: a point's nearest place is its x over 3.
    GEVPath* p = LinePath("Line", {{0, 0, 0}, {3, 0, 0}});
    EXPECT_NEAR(p->FindClosestPoint({1.2f, 5, 0}, 0, -1, 5), 0.4f, 1e-5f);
    EXPECT_NEAR(p->FindClosestPoint({2.9f, 1, -2}, 0, -1, 5), 0.9666666f, 1e-5f);
    EXPECT_NEAR(p->FindClosestPoint({-4, 0, 0}, 0, -1, 5), 0, 1e-6f);
    // A looped square with straight (eased) sides: (2, 0, −1) is nearest the middle of side 0,
    // but a search of radius 0 from segment 2 only sees side 2 (z = 4), whose middle is nearest.
    GEVPath* square = LinePath("Square", {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}}, true);
    for (auto& w : square->m_Waypoints) w.tangent = Vector3::Zero();
    EXPECT_NEAR(square->FindClosestPoint({2, 0, -1}, 2, -1, 5), 0.5f, 1e-4f);
    EXPECT_NEAR(square->FindClosestPoint({2, 0, -1}, 2, 0, 5), 2.5f, 1e-4f);
    ExpectNearV(square->EvaluatePosition(square->FindClosestPoint({-1, 0, -1}, 0, -1, 5)), {0, 0, 0}, 1e-4f, "corner");
}

TEST_F(CameraPathTest, PositionsNormaliseForOpenAndLoopedPaths) {
    GEVPath* open = LinePath("Open", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    GEVPath* loop = LinePath("Loop", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, true);
    GEVPath* single = LinePath("Single", {{0, 0, 0}});
    EXPECT_EQ(open->MaxPos(), 2);
    EXPECT_EQ(loop->MaxPos(), 3);
    struct Case {
        GEVPath* path;
        float in, out;
    };
    const Case cases[] = {
        {open, -1, 0},      {open, 0.5f, 0.5f}, {open, 2.5f, 2},     {open, 2, 2},
        {loop, -0.5f, 2.5f}, {loop, 3.5f, 0.5f}, {loop, 3, 0},       {loop, 6.25f, 0.25f},
        {loop, -7, 2},      {single, 4, 0},     {open, NAN, 0},      {loop, INFINITY, 0},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(c.path->NormalizePos(c.in), c.out) << c.path->Name() << " " << c.in;

    // On the looped path 2.5 lies on the segment from the last waypoint back to the first.
    for (auto& w : loop->m_Waypoints) w.tangent = Vector3::Zero();
    int a = -1, b = -1;
    float at = 0;
    loop->GetBoundingIndices(2.5f, a, b, at);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 0);
    ExpectNearV(loop->EvaluatePosition(2.5f), {1, 0, 0}, 1e-6f, "halfway from the last waypoint to the first");
    loop->GetBoundingIndices(1, a, b, at);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
}

TEST_F(CameraPathTest, PathsWithoutWaypointsAnswerAtTheirObject) {
    auto* empty = GameObject::Create("Empty")->AddComponent<GEVPath>();
    empty->GetTransform()->SetPosition({1, 2, 3});
    empty->GetTransform()->SetRotation(Quaternion::Euler(0, 90, 0));
    ExpectNearV(empty->EvaluatePosition(0.7f), {1, 2, 3}, 1e-6f, "position");
    ExpectNearV(empty->EvaluateTangent(0.7f), {1, 0, 0}, 1e-6f, "tangent: the object's forward axis");
    EXPECT_NEAR(Quaternion::Angle(empty->EvaluateOrientation(0.7f), Quaternion::Euler(0, 90, 0)), 0, 1e-3f);
    EXPECT_EQ(empty->PathLength(), 0);

    auto* smooth = GameObject::Create("SmoothOne")->AddComponent<GEVSmoothPath>();
    smooth->GetTransform()->SetRotation(Quaternion::Euler(0, -90, 0));
    smooth->m_Waypoints = {{{0, 1, 0}, 0}};
    ExpectNearV(smooth->EvaluatePosition(0), {0, 1, 0}, 1e-6f, "the one waypoint");
    ExpectNearV(smooth->EvaluateTangent(0), {-1, 0, 0}, 1e-6f, "tangent of one waypoint");

    // A path's points and rotations are in its object's space: moved and turned by it.
    GEVPath* line = LinePath("Turned", {{0, 0, 0}, {3, 0, 0}});
    line->GetTransform()->SetPosition({0, 0, 10});
    line->GetTransform()->SetRotation(Quaternion::Euler(0, -90, 0));  // +x turns to +z
    ExpectNearV(line->EvaluatePosition(0.5f), {0, 0, 11.5f}, 1e-5f, "turned point");
    ExpectNearV(line->EvaluateOrientation(0.5f) * Vector3::Forward(), {0, 0, 1}, 1e-5f, "along the tangent");
    // Roll turns about the tangent.
    line->m_Waypoints[0].roll = line->m_Waypoints[1].roll = 90;
    const Vector3 rolledUp = line->EvaluateOrientation(0.5f) * Vector3::Up();
    EXPECT_NEAR(rolledUp.y, 0, 1e-5f);
    EXPECT_NEAR(std::fabs(rolledUp.x), 1, 1e-5f);  // a quarter turn about the tangent lays it sideways
}

// ---- dolly and cart ----

TEST_F(CameraPathTest, DollyCrossesTheSeamTheShortWay) {
    // A looped square (MaxPos 4). From 0.1 to 3.9: the short way is back across the seam, so the
    // previous place moves to 4.1 and one damped step goes 0.2 · 0.3690427 toward 3.9.
    GEVPath* square = LinePath("Track", {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}}, true);
    for (float damping : {1.0f, 0.0f}) {
        auto [ext, dolly] = Rig<TrackedDolly>({0, 0, 0}, nullptr);
        dolly->m_Path.Set(square);
        dolly->m_ZDamping = damping;
        dolly->m_PathPosition = 0.1f;
        ext->UpdateExtension(-1);
        EXPECT_FLOAT_EQ(dolly->m_PreviousPathPosition, 0.1f);
        dolly->m_PathPosition = 3.9f;
        ext->UpdateExtension(0.1f);
        const float want = damping > 0 ? 4.026191f : 3.9f;
        EXPECT_NEAR(dolly->m_PreviousPathPosition, want, 1e-5f) << damping;  // kept unnormalised
        ExpectNearV(ext->GetTransform()->Position(), square->EvaluatePosition(square->NormalizePos(want)), 1e-5f, "on the path");
        engine::DestroyImmediate(ext->GetGameObject());
    }
}

TEST_F(CameraPathTest, DollyOffsetsInThePathFrameAndAutoDollies) {
    // Along x 0..3 (three segments); the path's frame looks along +x with its right axis to −z.
    GEVPath* line = LinePath("Rail", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    engine::Transform* unit = Point("Unit", {2.4f, 3, 5});
    auto [ext, dolly] = Rig<TrackedDolly>({0, 0, 0}, unit);
    dolly->m_Path.Set(line);
    dolly->m_ZDamping = 0;
    dolly->m_PathOffset = {1, 2, 0};
    dolly->m_CameraUp = TrackedDolly::CameraUpMode::Path;
    dolly->m_AutoDolly.m_Enabled = true;
    dolly->m_AutoDolly.m_SearchRadius = 0;  // 0: the whole path
    ext->UpdateExtension(-1);
    EXPECT_NEAR(dolly->m_PathPosition, 2.4f, 1e-4f);
    ExpectNearV(ext->GetTransform()->Position(), {2.4f, 2, -1}, 1e-4f, "offset right and up");
    ExpectNearV(ext->GetTransform()->Rotation() * Vector3::Forward(), {1, 0, 0}, 1e-5f, "facing along");
    // The target moves back; the camera follows it with no damping along the path.
    unit->SetPosition({0.6f, 0, -4});
    ext->UpdateExtension(0.1f);
    EXPECT_NEAR(dolly->m_PathPosition, 0.6f, 1e-4f);
    EXPECT_NEAR(ext->GetTransform()->Position().x, 0.6f, 1e-4f);
    // In distance units the search result is a distance (the path is 3 long, one unit a segment).
    dolly->m_PositionUnits = Units::Distance;
    dolly->m_AutoDolly.m_PositionOffset = 0.5f;
    unit->SetPosition({1.5f, 0, 0});
    ext->UpdateExtension(0.1f);
    EXPECT_NEAR(dolly->m_PathPosition, 2.0f, 1e-3f);
    EXPECT_NEAR(ext->GetTransform()->Position().x, 2.0f, 1e-3f);
}

TEST_F(CameraPathTest, CartWrapsPastTheLength) {
    // A looped path of two waypoints 4 apart with no handles: out and back on the same line, 8 long.
    auto* loop = GameObject::Create("Loop")->AddComponent<GEVPath>();
    loop->m_Looped = true;
    loop->m_Waypoints = {{{0, 0, 0}, {0, 0, 0}, 0}, {{4, 0, 0}, {0, 0, 0}, 0}};
    EXPECT_NEAR(loop->PathLength(), 8, 1e-4f);
    auto* cart = GameObject::Create("Cart")->AddComponent<DollyCart>();
    cart->m_Path.Set(loop);
    cart->m_Position = 7;
    engine::Engine::RunFrame(0.5f);  // starts the cart
    cart->m_Speed = 3;
    const float before = cart->m_Position;
    engine::Engine::RunFrame(0.5f);
    engine::Engine::RunFrame(0.5f);
    EXPECT_NEAR(cart->m_Position, std::fmod(before + 3, 8.0f), 1e-4f);
    EXPECT_LT(cart->m_Position, before);  // wrapped
    ExpectNearV(cart->GetTransform()->Position(), loop->EvaluatePositionAtUnit(cart->m_Position, Units::Distance), 1e-5f,
                "on the path");
    // In path units on fixed steps: four steps of 0.125 from 1.75 pass MaxPos 2 and wrap to 0.25.
    cart->m_PositionUnits = Units::PathUnits;
    cart->m_UpdateMethod = DollyCart::UpdateMethod::FixedUpdate;
    cart->m_Speed = 1;
    cart->SetCartPosition(1.75f);
    engine::Time::SetFixedDeltaTime(0.125f);
    engine::Engine::RunFrame(0.5f);
    EXPECT_NEAR(cart->m_Position, 0.25f, 1e-5f);
    engine::Time::SetFixedDeltaTime(0.02f);
}

// ---- framing ----

TEST_F(CameraPathTest, FramingKeepsTheTargetInItsZones) {
    // Depth 10: half the view is 5.773503 high and 10.26400 wide; the dead zone (0.1) spans
    // ±1.026401 across and ±0.5773503 up, the soft zone (0.8) ±8.211203 and ±4.618802.
    const engine::Rect dead = FramingTransposer::ScreenToOrtho({0.45f, 0.45f, 0.1f, 0.1f}, 5.773503f, 16.0f / 9);
    EXPECT_NEAR(dead.XMax(), 1.026401f, 1e-5f);
    EXPECT_NEAR(dead.YMin(), -0.5773503f, 1e-6f);
    const engine::Rect soft = FramingTransposer::ScreenToOrtho({0.1f, 0.1f, 0.8f, 0.8f}, 5.773503f, 16.0f / 9);
    EXPECT_NEAR(soft.XMin(), -8.211203f, 1e-5f);
    EXPECT_NEAR(soft.YMax(), 4.618802f, 1e-5f);
    // Screen y counts from the top: a zone in the upper part of the screen is above the centre.
    EXPECT_GT(FramingTransposer::ScreenToOrtho({0.4f, 0.1f, 0.2f, 0.2f}, 5.773503f, 16.0f / 9).YMin(), 0);

    struct Case {
        float targetX;
        bool unlimited;
        float offset;  // the camera's move across after one step
    };
    const Case cases[] = {
        {2, false, 0.3592997f},   // (2 − 1.026401) · 0.3690427
        {10, false, 4.440281f},   // 1.788797 at once to the hard limit, then the damped rest
        {10, true, 3.311641f},    // no hard limit: only damping
        {0.5f, false, 0},         // inside the dead zone
    };
    for (const Case& c : cases) {
        engine::Transform* unit = Point("Unit", {0, 0, 10});
        auto [ext, framing] = Rig<FramingTransposer>({0, 0, 0}, unit);
        framing->m_UnlimitedSoftZone = c.unlimited;
        ext->UpdateExtension(0.1f);  // the first update snaps: the target centred at distance 10
        ExpectNearV(ext->GetTransform()->Position(), {0, 0, 0}, 1e-5f, "snapped");
        unit->SetPosition({c.targetX, 0, 10});
        ext->UpdateExtension(0.1f);
        EXPECT_NEAR(ext->GetTransform()->Position().x, c.offset, 2e-6f * (1 + c.offset)) << c.targetX;
        EXPECT_EQ(ext->GetTransform()->Rotation(), Quaternion::Identity()) << "never turns";
        engine::DestroyImmediate(ext->GetGameObject());
        engine::DestroyImmediate(unit->GetGameObject());
    }

    // With a look-at target the stage does nothing.
    engine::Transform* unit = Point("Unit", {3, 0, 10});
    auto [ext, framing] = Rig<FramingTransposer>({0, 0, 0}, unit);
    ext->SetLookAtTarget(unit);
    EXPECT_FALSE(framing->IsValid());
    ext->UpdateExtension(0.1f);
    ExpectNearV(ext->GetTransform()->Position(), {0, 0, 0}, 0, "left alone");
    // Depth: a target beyond the depth dead zone (10 ± 1) is brought to its far edge, 11 away, at
    // once when snapping.
    ext->SetLookAtTarget(nullptr);
    framing->m_DeadZoneDepth = 2;
    unit->SetPosition({0, 0, 20});
    ext->UpdateExtension(-1);
    EXPECT_NEAR(ext->GetTransform()->Position().z, 9, 1e-4f);
}

TEST_F(CameraPathTest, GroupFramingZoomsOrDollies) {
    // Two members 4 apart vertically at depth 10 with a framing size of 1: a height of 4. Zooming
    // at distance 10 needs 2 · atan(4 / 20) = 22.61987°; dollying with the 60° lens stands at
    // 2 / tan 30° = 3.464102 from the group.
    engine::Transform* top = Point("Top", {0, 2, 10});
    engine::Transform* bottom = Point("Bottom", {0, -2, 10});
    GameObject* groupObject = GameObject::Create("Group");
    auto* group = groupObject->AddComponent<VCETargetGroup>();
    group->m_Targets = {{engine::Ref<engine::Transform>(top), 1, 0, {}}, {engine::Ref<engine::Transform>(bottom), 1, 0, {}}};
    group->UpdateTransform();
    ExpectNearV(groupObject->GetTransform()->Position(), {0, 0, 10}, 1e-6f, "group centre");

    struct Case {
        FramingTransposer::AdjustmentMode mode;
        float fov, cameraZ;
    };
    const Case cases[] = {
        {FramingTransposer::AdjustmentMode::ZoomOnly, 22.61987f, 0},
        {FramingTransposer::AdjustmentMode::DollyOnly, 60, 10 - 3.464102f},
        {FramingTransposer::AdjustmentMode::DollyThenZoom, 60, 10 - 3.464102f},
    };
    for (const Case& c : cases) {
        auto [ext, framing] = Rig<FramingTransposer>({0, 0, 0}, groupObject->GetTransform());
        framing->m_GroupFramingMode = FramingTransposer::FramingMode::Vertical;
        framing->m_GroupFramingSize = 1;
        framing->m_AdjustmentMode = c.mode;
        ext->UpdateExtension(-1);
        EXPECT_EQ(framing->TargetGroup(), group);
        EXPECT_NEAR(ext->Lens()->FieldOfView(), c.fov, 1e-4f) << static_cast<int>(c.mode);
        EXPECT_NEAR(ext->GetTransform()->Position().z, c.cameraZ, 1e-4f) << static_cast<int>(c.mode);
        EXPECT_NEAR(framing->m_LastBounds.Size().y, 4, 1e-5f);
        engine::DestroyImmediate(ext->GetGameObject());
    }

    // Weights pull a lighter member toward the centre; weight 0 members, and members whose
    // object is gone, do not count.
    group->m_Targets[1].weight = 0.5f;
    float w = 0;
    ExpectNearV(group->CalculateAveragePosition(w), {0, 2.0f / 3, 10}, 1e-6f, "weighted centre");
    EXPECT_FLOAT_EQ(w, 0.75f);
    group->m_Targets[0].weight = group->m_Targets[1].weight = 0;
    EXPECT_TRUE(group->IsEmpty());
    groupObject->GetTransform()->SetPosition({7, 7, 7});
    group->UpdateTransform();
    ExpectNearV(groupObject->GetTransform()->Position(), {7, 7, 7}, 0, "an empty group stays");
    group->m_Targets[0].weight = group->m_Targets[1].weight = 1;
    engine::DestroyImmediate(bottom->GetGameObject());
    group->UpdateTransform();
    ExpectNearV(groupObject->GetTransform()->Position(), {0, 2, 10}, 1e-6f, "only the member left");
}

// ---- scene files, templates and bad input ----

TEST_F(CameraPathTest, SceneFileCarriesPathsDollyCartAndGroup) {
    GraphicsManagerLuncher::RegisterTemplateComponents();
    // The dolly and the cart are listed before their path, the group before its members.
    ASSERT_TRUE(engine::LoadSceneObjects(R"({"objects": [
        {"name": "Director", "components": [{"type": "GraphicsManagerLuncher"}]},
        {"name": "Cam", "components": [{"type": "Camera"},
            {"type": "TrackedDolly", "m_Path": "Track", "m_PathPosition": 1.5, "m_ZDamping": 0,
             "m_PathOffset": [0, 2, 0], "m_CameraUp": 2},
            {"type": "VisualCameraExtension", "m_Follow": "Crowd"},
            {"type": "VisualCamera", "IsAddExtension": true}]},
        {"name": "Cart", "components": [{"type": "DollyCart", "m_Path": "Track", "m_Speed": 2, "m_Position": 1}]},
        {"name": "Crowd", "components": [{"type": "VCETargetGroup", "m_UpdateMethod": 0,
            "m_Targets": [{"target": "A", "weight": 1, "radius": 1}, {"target": "B", "weight": -3}]}]},
        {"name": "Track", "components": [{"type": "GEVSmoothPath", "m_Resolution": 30,
            "m_Waypoints": [{"position": [0, 0, 0]}, {"position": [4, 0, 0]}, {"position": [8, 0, 0], "roll": 0}]}]},
        {"name": "A", "position": [2, 0, 6]},
        {"name": "B", "position": [6, 0, 6]}]})",
                                         "dolly"));
    for (int i = 0; i < 4; ++i) engine::Engine::RunFrame(0.25f);
    auto* path = GameObject::Find("Track")->GetComponent<GEVSmoothPath>();
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->m_Resolution, 30);
    // The camera stands 2 above the smooth path's middle third (x 6 at 1.5 on an even line).
    const Vector3 cam = GameObject::Find("Cam")->GetTransform()->Position();
    ExpectNearV(cam, path->EvaluatePosition(1.5f) + Vector3{0, 2, 0}, 1e-4f, "dolly camera");
    ASSERT_NE(GraphicsManager::Instance(), nullptr);
    ExpectNearV(GraphicsManager::Instance()->MainCamera()->GetTransform()->Position(), cam, 1e-4f, "main camera");
    // The cart moved 2 a second over the frames it ran.
    auto* cart = GameObject::Find("Cart")->GetComponent<DollyCart>();
    EXPECT_GT(cart->m_Position, 1);
    ExpectNearV(cart->GetTransform()->Position(), path->EvaluatePositionAtUnit(cart->m_Position, Units::Distance), 1e-5f,
                "cart on the path");
    // The negative weight became 0: the group sits on A alone.
    auto* group = GameObject::Find("Crowd")->GetComponent<VCETargetGroup>();
    ASSERT_EQ(group->m_Targets.size(), 2u);
    EXPECT_EQ(group->m_Targets[1].weight, 0);
    EXPECT_EQ(group->m_Targets[0].target.Get(), GameObject::Find("A")->GetTransform());
    ExpectNearV(group->GetTransform()->Position(), {2, 0, 6}, 1e-5f, "group on its one weighted member");
}

TEST_F(CameraPathTest, ReadersRefuseBadDescriptions) {
    GraphicsManagerLuncher::RegisterTemplateComponents();
    auto t = engine::BuildTemplate(
        R"({"name": "Rail", "components": [
            {"type": "GEVPath", "m_Looped": true, "m_Resolution": 8, "m_Appearance": {"width": 0.5},
             "m_Waypoints": [{"position": [0, 0, 0], "tangent": [1, 0, 0], "roll": 5}, {"position": [3, 0, 0]}]},
            {"type": "FramingTransposer", "m_CameraDistance": 12, "m_DeadZoneDepth": -3, "m_GroupFramingMode": 1,
             "m_AdjustmentMode": 0, "m_UnlimitedSoftZone": true, "m_MaximumFOV": 500}]})",
        "Rail");
    ASSERT_NE(t, nullptr);
    auto* p = t->GetComponent<GEVPath>();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->m_Looped);
    EXPECT_EQ(p->m_Resolution, 8);
    EXPECT_EQ(p->m_Appearance.width, 0.5f);
    ASSERT_EQ(p->m_Waypoints.size(), 2u);
    EXPECT_EQ(p->m_Waypoints[0].roll, 5);
    EXPECT_EQ(p->m_Waypoints[1].tangent, Vector3::Zero());
    auto* f = t->GetComponent<FramingTransposer>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->m_CameraDistance, 12);
    EXPECT_EQ(f->m_DeadZoneDepth, 0);  // brought into range
    EXPECT_EQ(f->m_MaximumFOV, 179);
    EXPECT_EQ(f->m_GroupFramingMode, FramingTransposer::FramingMode::Vertical);
    EXPECT_EQ(f->m_AdjustmentMode, FramingTransposer::AdjustmentMode::ZoomOnly);
    EXPECT_TRUE(f->m_UnlimitedSoftZone);

    struct Bad {
        const char* component;
        const char* fields;
    };
    const Bad bad[] = {
        {"GEVPath", R"("m_Waypoints": [{"position": [0, 0]}])"},
        {"GEVPath", R"("m_Waypoints": {"position": [0, 0, 0]})"},
        {"GEVPath", R"("m_Resolution": 0)"},
        {"GEVSmoothPath", R"("m_Waypoints": [{"roll": "flat"}])"},
        {"GEVSmoothPath", R"("m_Waypoints": [7])"},
        {"TrackedDolly", R"("m_Path": 3)"},
        {"TrackedDolly", R"("m_CameraUp": 5)"},
        {"TrackedDolly", R"("m_AutoDolly": {"m_SearchRadius": 1.5})"},
        {"DollyCart", R"("m_Speed": 1e39)"},
        {"DollyCart", R"("m_PositionUnits": 2)"},
        {"FramingTransposer", R"("m_AdjustmentMode": 3)"},
        {"FramingTransposer", R"("m_LookaheadSmoothing": -1)"},
        {"VCETargetGroup", R"("m_Targets": [{"target": "A", "weight": "heavy"}])"},
        {"VCETargetGroup", R"("m_UpdateMethod": -1)"},
    };
    for (const Bad& b : bad) {
        engine::Console::Reset();
        const std::string text =
            std::string(R"({"name": "BadPath", "components": [{"type": ")") + b.component + "\", " + b.fields + "}]}";
        EXPECT_EQ(engine::BuildTemplate(text, "BadPath"), nullptr) << b.fields;
        EXPECT_EQ(PathConsoleLines(engine::LogType::Error, std::string("the component \"") + b.component +
                                                               "\" of \"BadPath\" refused its fields"),
                  1)
            << b.fields;
    }
}

TEST_F(CameraPathTest, FuzzSeedsBuildAndRide) {
    GraphicsManagerLuncher::RegisterTemplateComponents();
    engine::Transform* target = Point("FuzzTarget", {1, 0, 1});
    for (const char* seed : {"template_camera_dolly.json", "template_camera_framing.json", "template_camera_cart.json"}) {
        std::ifstream in(std::string(QN_SOURCE_DIR) + "/fuzz/corpus/bundle_descriptions/" + seed);
        std::stringstream text;
        text << in.rdbuf();
        ASSERT_FALSE(text.str().empty()) << seed;
        auto t = engine::BuildTemplate(text.str().substr(1), seed);  // the first byte picks the fuzz path
        ASSERT_NE(t, nullptr) << seed;
        GameObject* live = engine::Instantiate(t.get());
        ASSERT_NE(live, nullptr) << seed;
        // A seed carries its own path; the fuzz target hands it to the rider as here.
        auto* own = live->GetComponent<GEVPathBase>();
        if (auto* dolly = live->GetComponent<TrackedDolly>()) {
            ASSERT_NE(own, nullptr) << seed;
            dolly->m_Path.Set(own);
        }
        if (auto* group = live->GetComponent<VCETargetGroup>()) {
            EXPECT_EQ(group->m_Targets.at(0).target.Get(), target) << seed;
            group->UpdateTransform();
            ExpectNearV(live->GetTransform()->Position(), target->Position(), 1e-5f, seed);
        }
        if (auto* rig = live->GetComponent<VisualCameraExtension>()) {
            ASSERT_NE(rig->Body(), nullptr) << seed;
            for (float dt : {-1.0f, 0.016f, 0.5f}) {
                target->SetPosition(target->Position() + Vector3{1.5f, 0, 0.5f});
                rig->UpdateExtension(dt);
                const Vector3 at = live->GetTransform()->Position();
                EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z)) << seed;
            }
        }
        if (auto* cart = live->GetComponent<DollyCart>()) {
            ASSERT_NE(own, nullptr) << seed;
            cart->m_Path.Set(own);
            const float length = own->PathLength();
            EXPECT_GT(length, 0) << seed;
            cart->SetCartPosition(length * 1.25f);
            EXPECT_NEAR(cart->m_Position, length * 0.25f, 1e-4f * length) << seed;  // looped: wrapped
        }
    }
}

}  // namespace
