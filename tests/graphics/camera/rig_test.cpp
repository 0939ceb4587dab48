// The camera rig: damping, the Gaussian windows and the predictor, the camera-rotation helpers, the
// follow, orbital and composer stages on a virtual camera, their template readers and bad input.
// Expected numbers are worked out by hand in single precision from the rules (ln 100 = 4.6051702,
// a 60° lens at 16:9 whose horizontal angle is 91.49284°).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <limits>
#include <string>

#include "graphics/camera/composer.h"
#include "graphics/camera/graphics_manager.h"
#include "graphics/camera/orbital_transposer.h"
#include "graphics/camera/transposer.h"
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
using engine::Rect;

constexpr float kDeg = 3.14159265f / 180;

float YawOf(Vector3 v) { return std::atan2(v.x, v.z) / kDeg; }

int ConsoleLinesWith(engine::LogType type, const std::string& text) {
    int n = 0;
    for (const auto& e : engine::Console::Entries())
        if (e.type == type && e.text.find(text) != std::string::npos) ++n;
    return n;
}

class RigTest : public ::testing::Test {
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

    // A virtual camera "Rig" with a 60° 16:9 lens, the stages given (before the extension, which
    // finds them when made) and targets; run by hand with ext->UpdateExtension.
    template <class... Stages>
    VisualCameraExtension* MakeRig(Vector3 at, engine::Transform* follow, engine::Transform* look) {
        GameObject* go = GameObject::Create("Rig");
        go->GetTransform()->SetPosition(at);
        engine::Camera* lens = go->AddComponent<engine::Camera>();
        lens->SetFieldOfView(60);
        lens->SetAspect(16.0f / 9.0f);
        (go->AddComponent<Stages>(), ...);
        auto* ext = go->AddComponent<VisualCameraExtension>();
        ext->SetFollowTarget(follow);
        ext->SetLookAtTarget(look);
        go->AddComponent<VisualCamera>()->IsAddExtension = true;
        return ext;
    }
    static engine::Transform* Target(const char* name, Vector3 at) {
        engine::Transform* t = GameObject::Create(name)->GetTransform();
        t->SetPosition(at);
        return t;
    }
};

// ---- damping, windows, predictor ----

TEST(DamperTest, DampTable) {
    struct Case {
        float initial, dampTime, deltaTime, expected;
    };
    const Case cases[] = {
        {5, 0, 0.016f, 5},            // no damping: the whole step
        {5, 1, 0, 0},                 // no time: nothing
        {5, 1, 1, 4.95f},             // after the damping time 1 % is left
        {10, 0.5f, 0.1f, 6.018929f},  // 10 − 10 / exp(0.921034)
        {0.00009f, 1, 1, 0.00009f},   // below the epsilon: unchanged
        {-5, 1, 1, -4.95f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Damper::Damp(c.initial, c.dampTime, c.deltaTime), c.expected, 1e-6f)
            << c.initial << " " << c.dampTime << " " << c.deltaTime;
    // Two half steps apply what one full step does.
    const float half = Damper::Damp(7, 1, 0.25f);
    EXPECT_NEAR(half + Damper::Damp(7 - half, 1, 0.25f), Damper::Damp(7, 1, 0.5f), 1e-5f);
    const Vector3 v = Damper::Damp(Vector3{5, 5, 0.00009f}, Vector3{0, 1, 1}, 1);
    EXPECT_FLOAT_EQ(v.x, 5);
    EXPECT_NEAR(v.y, 4.95f, 1e-6f);
    EXPECT_FLOAT_EQ(v.z, 0.00009f);
}

TEST(GaussianWindowTest, KernelsAndTheStepResponse) {
    GaussianWindow1D_Vector3 wide(10, 10);
    ASSERT_EQ(wide.KernelSize(), 21);
    EXPECT_NEAR(wide.KernelSum(), 2.234096f, 2e-6f);
    EXPECT_NEAR(wide.Kernel()[10], 0.1261566f, 1e-7f);  // 1 / sqrt(20π)
    EXPECT_NEAR(wide.Kernel()[0], 0.07651787f, 1e-7f);  // exp(−0.5) / sqrt(20π)

    GaussianWindow1D_Vector3 narrow(1, 10);
    ASSERT_EQ(narrow.KernelSize(), 5);
    EXPECT_NEAR(narrow.KernelSum(), 0.9908656f, 1e-6f);
    EXPECT_NEAR(narrow.Kernel()[0], 0.05399097f, 1e-7f);
    EXPECT_NEAR(narrow.Kernel()[2], 0.3989423f, 1e-7f);

    // One weight: the filter hands its input back.
    GaussianWindow1D_Vector3 single(0.3f, 10);
    EXPECT_EQ(single.KernelSize(), 1);
    EXPECT_EQ(single.Filter({3, 4, 5}), (Vector3{3, 4, 5}));
    EXPECT_TRUE(single.IsEmpty());

    // A step from 0 to 10: the first value fills the window, the newest meets the last weight.
    EXPECT_TRUE(narrow.IsEmpty());
    EXPECT_EQ(narrow.Filter({0, 0, 0}).x, 0);
    const float expected[] = {0.5448868f, 2.9869f, 7.0131f, 9.455113f, 10};
    for (float e : expected) EXPECT_NEAR(narrow.Filter({10, 0, 0}).x, e, 1e-4f);
    narrow.Reset();
    EXPECT_TRUE(narrow.IsEmpty());
    EXPECT_EQ(narrow.Filter({-2, 0, 0}).x, -2);  // refilled by its first value
}

TEST(GaussianWindowTest, RotationMembersAverageAroundTheOldestSample) {
    GaussianWindow1D_CameraRotation angles(1, 10);
    angles.AddValue({10, 20});
    EXPECT_NEAR(angles.Value().x, 10, 1e-5f);
    EXPECT_NEAR(angles.Value().y, 20, 1e-5f);

    // Equal rotations: the sum of the weights times the rotation (not normalised).
    GaussianWindow1D_Quaternion turns(1, 10);
    const Quaternion q = Quaternion::AngleAxis(40, {0, 1, 0});
    turns.AddValue(q);
    const Quaternion v = turns.Value();
    EXPECT_NEAR(std::sqrt(Quaternion::Dot(v, v)), 0.9908656f, 1e-5f);
    EXPECT_NEAR(Quaternion::Angle(v, q), 0, 0.05f);
    // A sample given with the opposite sign is the same rotation.
    turns.AddValue(Quaternion{-q.x, -q.y, -q.z, -q.w});
    EXPECT_NEAR(Quaternion::Angle(turns.Value(), q), 0, 0.05f);
}

TEST(PositionPredictorTest, LookAheadAndFramesOfNoTime) {
    const float dt = 0.1f;
    PositionPredictor p;
    EXPECT_TRUE(p.IsEmpty());
    for (int i = 0; i <= 60; ++i) p.AddPosition({static_cast<float>(i), 0, 0}, dt);
    EXPECT_FALSE(p.IsEmpty());
    // Under half a frame of look-ahead rounds to no step: the last position.
    EXPECT_EQ(p.PredictPosition(0.04f, dt), (Vector3{60, 0, 0}));
    // A steady 10 units a second (both windows have forgotten the start): one frame ahead is one
    // unit further; two seconds are cut into six steps of the same straight line.
    EXPECT_NEAR(p.PredictPosition(0.1f, dt).x, 61, 1e-3f);
    EXPECT_NEAR(p.PredictPosition(2.0f, dt).x, 80, 1e-3f);
    EXPECT_NEAR(p.PredictPosition(2.0f, dt).y, 0, 1e-5f);

    // A frame of no time feeds the windows nothing: no infinity, no NaN downstream.
    p.AddPosition({61, 0, 0}, 0);
    p.AddPosition({62, 0, 0}, dt);
    const Vector3 ahead = p.PredictPosition(0.5f, dt);
    EXPECT_TRUE(EngineVectorExtensions::IsFinite(ahead));
    EXPECT_NEAR(ahead.x, 67, 1e-3f);

    // A new smoothing drops the history; the windows grow with it.
    p.SetSmoothing(20);
    EXPECT_TRUE(p.IsEmpty());
    EXPECT_EQ(p.Smoothing(), 20);
}

TEST(CameraRotationTest, RotationToTargetAndBack) {
    using Q = EngineQuaternionExtensions;
    const Vector3 up{0, 1, 0};
    const Quaternion id = Quaternion::Identity();
    Vector2 r = Q::GetCameraRotationToTarget(id, {0, 0, 5}, up);
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
    r = Q::GetCameraRotationToTarget(id, {3, 0, 0}, up);
    EXPECT_NEAR(r.x, 0, 1e-4f);
    EXPECT_NEAR(r.y, 90, 1e-4f);
    r = Q::GetCameraRotationToTarget(id, {0, 2, 2}, up);  // above: a negative pitch looks up
    EXPECT_NEAR(r.x, -45, 1e-3f);
    EXPECT_NEAR(r.y, 0, 1e-4f);
    EXPECT_EQ(Q::GetCameraRotationToTarget(id, {0, 0, 0.00001f}, up).y, 0);

    // Applying the rotation found looks along the direction.
    const Quaternion start = Quaternion::Euler(10, 30, 0);
    const Vector3 dir{-4, 3, 7};
    const Quaternion turned = Q::ApplyCameraRotation(start, Q::GetCameraRotationToTarget(start, dir, up), up);
    const Vector3 f = turned * Vector3::Forward();
    const Vector3 n = dir.Normalized();
    EXPECT_NEAR(f.x, n.x, 1e-4f);
    EXPECT_NEAR(f.y, n.y, 1e-4f);
    EXPECT_NEAR(f.z, n.z, 1e-4f);

    using V = EngineVectorExtensions;
    EXPECT_NEAR(V::SignedAngle({0, 0, 1}, {1, 0, 0}, up), 90, 1e-4f);
    EXPECT_NEAR(V::SignedAngle({0, 0, 1}, {-1, 0, 0}, up), -90, 1e-4f);
    EXPECT_EQ(V::SignedAngle({0, 0, 0}, {1, 0, 0}, up), 0);
    EXPECT_FLOAT_EQ(V::ClosestPointOnSegment({5, 1, 0}, {0, 0, 0}, {10, 0, 0}), 0.5f);
    EXPECT_FLOAT_EQ(V::ClosestPointOnSegment({-5, 0, 0}, {0, 0, 0}, {10, 0, 0}), 0);
    EXPECT_FLOAT_EQ(V::ClosestPointOnSegment({5, 0, 0}, {1, 0, 0}, {1, 0, 0.001f}), 0);
    EXPECT_TRUE(V::AlmostZero({0.00009f, 0, 0}));
    EXPECT_FALSE(V::AlmostZero({0.0001f, 0, 0}));
}

// ---- follow ----

TEST_F(RigTest, FollowInWorldSpaceDampsPerAxisAfterTheSnap) {
    engine::Transform* unit = Target("Unit", {0, 0, 0});
    VisualCameraExtension* ext = MakeRig<Transposer>({7, 7, 7}, unit, nullptr);
    auto* t = ext->GetGameObject()->GetComponent<Transposer>();
    t->m_BindingMode = Transposer::BindingMode::WorldSpace;
    ext->UpdateExtension(0.1f);  // the first update snaps
    EXPECT_NEAR(ext->GetTransform()->Position().x, 0, 1e-6f);
    EXPECT_NEAR(ext->GetTransform()->Position().z, -10, 1e-6f);
    unit->SetPosition({1, 0, 0});
    unit->SetRotation(Quaternion::Euler(0, 70, 0));  // the world frame ignores it
    ext->UpdateExtension(0.1f);
    EXPECT_NEAR(ext->GetTransform()->Position().x, 0.3690427f, 2e-6f);
    ext->UpdateExtension(0.1f);
    EXPECT_NEAR(ext->GetTransform()->Position().x, 0.6018928f, 2e-6f);
    EXPECT_NEAR(ext->GetTransform()->Position().z, -10, 1e-5f);
    // A negative step snaps.
    ext->UpdateExtension(-1);
    EXPECT_NEAR(ext->GetTransform()->Position().x, 1, 1e-6f);
}

TEST_F(RigTest, BindingModesPlaceTheOffsetInTheirFrames) {
    // Chase mode: x of the offset dropped, z behind, the frame looking from the camera at the target.
    struct Place {
        Vector3 camera, expected;
    };
    for (const Place& p : {Place{{0, 0, -10}, {0, 2, -5}}, Place{{10, 0, 0}, {5, 2, 0}}}) {
        engine::Engine::Reset();
        VisualCameraExtension* ext = MakeRig<Transposer>(p.camera, Target("Unit", {0, 0, 0}), nullptr);
        auto* t = ext->GetGameObject()->GetComponent<Transposer>();
        t->m_BindingMode = Transposer::BindingMode::SimpleFollowWithWorldUp;
        t->m_FollowOffset = {3, 2, 5};
        EXPECT_EQ(t->EffectiveOffset(), (Vector3{0, 2, -5}));
        EXPECT_EQ(t->Damping().x, 0);
        ext->UpdateExtension(-1);
        const Vector3 at = ext->GetTransform()->Position();
        EXPECT_NEAR(at.x, p.expected.x, 1e-5f);
        EXPECT_NEAR(at.y, p.expected.y, 1e-5f);
        EXPECT_NEAR(at.z, p.expected.z, 1e-5f);
    }

    // Locked to the target, turned 90°: the offset behind it is to the world's −x; with no damping
    // the camera sits exactly there every update as the target moves and turns.
    engine::Engine::Reset();
    engine::Transform* unit = Target("Unit", {2, 0, 3});
    unit->SetRotation(Quaternion::Euler(0, 90, 0));
    VisualCameraExtension* ext = MakeRig<Transposer>({0, 0, 0}, unit, nullptr);
    auto* t = ext->GetGameObject()->GetComponent<Transposer>();
    t->m_BindingMode = Transposer::BindingMode::LockToTarget;
    t->m_XDamping = t->m_YDamping = t->m_ZDamping = 0;
    for (int i = 0; i < 4; ++i) {
        const Quaternion r = Quaternion::Euler(static_cast<float>(i) * 5, 90 + static_cast<float>(i) * 20, 0);
        unit->SetPosition({2 + static_cast<float>(i), 0, 3});
        unit->SetRotation(r);
        ext->UpdateExtension(0.1f);
        const Vector3 want = unit->Position() + r * Vector3{0, 0, -10};
        const Vector3 at = ext->GetTransform()->Position();
        EXPECT_NEAR(at.x, want.x, 1e-4f) << i;
        EXPECT_NEAR(at.y, want.y, 1e-4f) << i;
        EXPECT_NEAR(at.z, want.z, 1e-4f) << i;
        if (i == 0) {
            EXPECT_NEAR(at.x, -8, 1e-5f);
        }
        EXPECT_NEAR(t->GeTargetCameraPosition(Vector3::Up()).x, want.x, 1e-4f);
    }
}

TEST_F(RigTest, YawDampingTurnsTheFrameAFractionOfTheTargetsTurn) {
    engine::Transform* unit = Target("Unit", {0, 0, 0});
    VisualCameraExtension* ext = MakeRig<Transposer>({0, 0, -10}, unit, nullptr);
    auto* t = ext->GetGameObject()->GetComponent<Transposer>();
    t->m_YawDamping = 1;  // mode 1, the default: only yaw is damped
    t->m_PitchDamping = 5;
    ext->UpdateExtension(-1);
    unit->SetRotation(Quaternion::Euler(0, 90, 0));
    ext->UpdateExtension(0.1f);
    // 90 × (1 − 1 / exp(0.4605170)).
    const Vector3 back = ext->GetTransform()->Position() - unit->Position();
    EXPECT_NEAR(YawOf(-back), 33.21384f, 2e-3f);
    EXPECT_NEAR(back.Magnitude(), 10, 1e-4f);
    EXPECT_NEAR(ext->ReferenceUp.y, 1, 1e-6f);
}

// ---- orbital ----

TEST(AxisStateTest, AcceleratesDeceleratesAndWraps) {
    AxisState a;
    a.m_InputAxisName = "";
    a.SetThresholds(0, 360, true);
    const float input[] = {1, 1, 0};
    const float value[] = {358.5f, 355.575f, 352.9425f};  // the inverted axis turns down from 0
    for (int i = 0; i < 3; ++i) {
        a.m_InputAxisValue = input[i];
        EXPECT_EQ(a.Update(0.1f), input[i] != 0);
        EXPECT_NEAR(a.Value, value[i], 2e-4f) << i;
    }
    EXPECT_NEAR(a.mCurrentSpeed, -26.325f, 1e-4f);

    // Without wrap-around the value stops at the end, and so does the speed.
    AxisState b;
    b.m_InputAxisName = "";
    b.m_InvertAxis = false;
    b.SetThresholds(0, 10, false);
    b.m_InputAxisValue = 1;
    for (int i = 0; i < 50; ++i) b.Update(0.1f);
    EXPECT_LE(b.Value, 10);
    EXPECT_GT(b.Value, 9);

    // The named engine axis is read each update.
    engine::Engine::Reset();
    AxisState c;
    c.SetThresholds(0, 360, true);
    engine::Input::SetAxis("Mouse X", -1);
    EXPECT_TRUE(c.Update(0.1f));
    EXPECT_NEAR(c.Value, 1.5f, 1e-5f);
    engine::Engine::Reset();
}

TEST(HeadingTrackerTest, HalfLifeAndTheSharedExponent) {
    OrbitalTransposer::HeadingTracker four(4 * 5);
    EXPECT_NEAR(OrbitalTransposer::HeadingTracker::Decay(4), 0.5f, 1e-6f);
    // The exponent is one for all trackers: the most recent one's (strength 2) rules both.
    OrbitalTransposer::HeadingTracker two(2 * 5);
    EXPECT_NEAR(OrbitalTransposer::HeadingTracker::Decay(2), 0.5f, 1e-6f);
    EXPECT_EQ(four.FilterSize(), 20);
    EXPECT_EQ(two.FilterSize(), 10);
    // Strength 0: no history, every sample is the heading at once.
    OrbitalTransposer::HeadingTracker none(0);
    none.Add({3, 0, 4});
    EXPECT_EQ(none.GetReliableHeading(), (Vector3{3, 0, 4}));
    EXPECT_NEAR(OrbitalTransposer::HeadingTracker::Decay(2), 0.5f, 1e-6f);  // left as it was
    // A tracker of history gives the mean direction once it has a first sample.
    four.Add({0, 0, 2});
    const Vector3 h = four.GetReliableHeading();
    EXPECT_NEAR(h.z, 1, 1e-6f);
}

TEST_F(RigTest, OrbitRecentersAfterItsWait) {
    engine::Transform* unit = Target("Unit", {0, 0, 0});
    GameObject* go = GameObject::Create("Orbit");
    auto* orbit = go->AddComponent<OrbitalTransposer>();
    go->AddComponent<VisualCameraExtension>()->SetFollowTarget(unit);
    orbit->m_XAxis.m_InputAxisName = "";
    orbit->m_XAxis.Value = 90;
    for (int i = 0; i < 12; ++i) engine::Engine::RunFrame(0.1f);  // past the 1 s wait
    ASSERT_GT(engine::Time::GameTime(), 1.0f);
    const float expected[] = {87.975f, 83.97056f, 78.07678f};
    for (float e : expected) EXPECT_NEAR(orbit->UpdateHeading(0.1f, Vector3::Up(), orbit->m_XAxis), e, 1e-3f);
    EXPECT_NEAR(orbit->mHeadingRecenteringVelocity, -5.893774f, 1e-3f);
    // Input stops the recentering until the wait has passed again.
    orbit->m_XAxis.m_InputAxisValue = 0.5f;
    const float before = orbit->m_XAxis.Value;
    orbit->UpdateHeading(0.1f, Vector3::Up(), orbit->m_XAxis);
    EXPECT_LT(orbit->m_XAxis.Value, before);
    EXPECT_EQ(orbit->mHeadingRecenteringVelocity, 0);
    // Recentering time 0 snaps once the wait is over.
    orbit->m_XAxis.m_InputAxisValue = 0;
    orbit->m_XAxis.mCurrentSpeed = 0;
    orbit->m_RecenterToTargetHeading.m_RecenteringTime = 0;
    orbit->mLastHeadingAxisInputTime = -5;
    EXPECT_NEAR(orbit->UpdateHeading(0.1f, Vector3::Up(), orbit->m_XAxis), 0, 1e-4f);
}

TEST_F(RigTest, OrbitPlacesTheCameraByHeadingAndReportsTheBypass) {
    engine::Transform* unit = Target("Unit", {1, 0, 1});
    VisualCameraExtension* ext = MakeRig<OrbitalTransposer>({0, 0, 0}, unit, nullptr);
    auto* orbit = ext->GetGameObject()->GetComponent<OrbitalTransposer>();
    orbit->m_RecenterToTargetHeading.m_enabled = false;
    orbit->m_XAxis.m_InputAxisName = "";
    orbit->m_XAxis.Value = 90;
    orbit->m_Heading.m_HeadingBias = 10;
    orbit->m_XDamping = orbit->m_YDamping = orbit->m_ZDamping = 0;
    ext->UpdateExtension(-1);
    // Heading 100° about the up axis, the offset 10 behind.
    Vector3 at = ext->GetTransform()->Position() - unit->Position();
    EXPECT_NEAR(YawOf(-at), 100, 1e-3f);
    EXPECT_NEAR(at.Magnitude(), 10, 1e-4f);
    orbit->m_XAxis.Value = 120;
    ext->UpdateExtension(0.1f);
    at = ext->GetTransform()->Position() - unit->Position();
    EXPECT_NEAR(YawOf(-at), 130, 1e-3f);
    const Vector3 want = Quaternion::AngleAxis(130, Vector3::Up()) * Vector3{0, 0, -10} -
                         Quaternion::AngleAxis(100, Vector3::Up()) * Vector3{0, 0, -10};
    EXPECT_NEAR(ext->PositionDampingBypass.x, want.x, 1e-4f);
    EXPECT_NEAR(ext->PositionDampingBypass.z, want.z, 1e-4f);
    EXPECT_EQ(OrbitalTransposer::GetFullName(unit->GetGameObject()), "/Unit");
    EXPECT_EQ(OrbitalTransposer::GetFullName(nullptr), "");

    // Velocity heading without a rigid body falls back to the position delta, with its line.
    orbit->m_Heading.m_HeadingDefinition = OrbitalTransposer::HeadingDefinition::Velocity;
    orbit->GetTargetHeading(0, Quaternion::Identity());
    EXPECT_EQ(orbit->m_Heading.m_HeadingDefinition, OrbitalTransposer::HeadingDefinition::PositionDelta);
    EXPECT_EQ(ConsoleLinesWith(engine::LogType::Log, "Attempted to use HeadingDerivationMode.Velocity to calculate "
                                                     "heading for Rig. No RigidBody was present on 'Unit'. Defaulting "
                                                     "to position delta"),
              1);
}

TEST_F(RigTest, OrbitLegacySettingsAreUpgraded) {
    GameObject* go = GameObject::Create("Orbit");
    auto* orbit = go->AddComponent<OrbitalTransposer>();
    orbit->m_LegacyRadius = 8;
    orbit->m_LegacyHeightOffset = 3;
    orbit->m_LegacyHeadingBias = 45;
    orbit->m_RecenterToTargetHeading.m_LegacyHeadingDefinition = 0;
    orbit->m_RecenterToTargetHeading.m_LegacyVelocityFilterStrength = 2;
    orbit->m_RecenterToTargetHeading.m_RecenterWaitTime = -3;
    orbit->OnValidate();
    EXPECT_EQ(orbit->m_FollowOffset, (Vector3{0, 3, -8}));
    EXPECT_EQ(orbit->m_Heading.m_HeadingBias, 45);
    EXPECT_EQ(orbit->m_LegacyRadius, OrbitalTransposer::kUnset);
    EXPECT_FLOAT_EQ(orbit->m_XAxis.m_MaxSpeed, 30);
    EXPECT_EQ(orbit->m_Heading.m_HeadingDefinition, OrbitalTransposer::HeadingDefinition::PositionDelta);
    EXPECT_EQ(orbit->m_Heading.m_VelocityFilterStrength, 2);
    EXPECT_EQ(orbit->m_RecenterToTargetHeading.m_LegacyHeadingDefinition, -1);
    EXPECT_EQ(orbit->m_RecenterToTargetHeading.m_RecenterWaitTime, 0);
}

// ---- composer ----

TEST(ComposerZonesTest, ZonesOfASixtyDegreeWideLens) {
    const float aspect = 16.0f / 9.0f, fov = 60, fovH = 91.49284f;
    Composer c;
    const Rect dead = Composer::ScreenToFOV(c.SoftGuideRect(), fov, fovH, aspect);
    EXPECT_NEAR(dead.XMin(), 0.4359478f, 2e-5f);
    EXPECT_NEAR(dead.XMax(), 0.5640522f, 2e-5f);
    EXPECT_NEAR(dead.YMin(), 0.4449282f, 2e-5f);
    EXPECT_NEAR(dead.YMax(), 0.5550718f, 2e-5f);
    EXPECT_NEAR((dead.XMax() - 0.5f) * fovH, 5.860320f, 2e-3f);  // degrees
    EXPECT_NEAR((dead.YMax() - 0.5f) * fov, 3.304305f, 2e-3f);
    const Rect hard = Composer::ScreenToFOV(c.HardGuideRect(), fov, fovH, aspect);
    EXPECT_NEAR(hard.XMin(), 0.0694733f, 2e-5f);
    EXPECT_NEAR(hard.YMax(), 0.9131880f, 2e-5f);
    EXPECT_NEAR((hard.XMax() - 0.5f) * fovH, 39.39012f, 2e-3f);
    EXPECT_NEAR((hard.YMax() - 0.5f) * fov, 24.79128f, 2e-3f);

    // The bias moves the soft zone and comes back out of the rectangle it makes.
    c.SetHardGuideRect({0.2f, 0.15f, 0.8f, 0.8f});
    EXPECT_NEAR(c.m_BiasX, 0.1428571f, 1e-6f);  // (0.6 − 0.5) / (0.8 − 0.1)
    EXPECT_NEAR(c.m_BiasY, 0.0714286f, 1e-6f);
    const Rect back = c.HardGuideRect();
    EXPECT_NEAR(back.x, 0.2f, 1e-6f);
    EXPECT_NEAR(back.y, 0.15f, 1e-6f);
    EXPECT_NEAR(back.width, 0.8f, 1e-6f);
    // A hard rectangle narrower than the dead zone narrows it; an equal one leaves no bias room.
    c.SetHardGuideRect({0.47f, 0.4f, 0.05f, 0.3f});
    EXPECT_NEAR(c.m_DeadZoneWidth, 0.05f, 1e-7f);
    EXPECT_NEAR(c.m_DeadZoneHeight, 0.1f, 1e-7f);
    EXPECT_EQ(c.m_BiasX, 0);
    // The dead zone setter: size clamped, screen point at its centre, the soft zone at least as big.
    c.SetSoftGuideRect({0.1f, 0.2f, 1.5f, 0.4f});
    EXPECT_EQ(c.m_DeadZoneWidth, 1);
    EXPECT_NEAR(c.m_ScreenX, 0.6f, 1e-6f);
    EXPECT_NEAR(c.m_ScreenY, 0.4f, 1e-6f);
    EXPECT_EQ(c.m_SoftZoneWidth, 1);
}

TEST(ComposerZonesTest, VerticalBoundsStayReachableNearTheUpAxis) {
    Rect r{0.4f, 0.8f, 0.2f, 0.15f};
    // Looking 10° from straight up with a 60° lens: h = 31, the top limit 1 − 21 / 60 = 0.65.
    const Vector3 dir = Quaternion::AngleAxis(10, {1, 0, 0}) * Vector3::Up();
    EXPECT_TRUE(Composer::ClampVerticalBounds(r, dir, Vector3::Up(), 60));
    EXPECT_NEAR(r.YMin(), 0.65f, 1e-4f);
    EXPECT_NEAR(r.YMax(), 0.65f, 1e-4f);
    Rect level{0.4f, 0.4f, 0.2f, 0.2f};
    EXPECT_FALSE(Composer::ClampVerticalBounds(level, {0, 0, 1}, Vector3::Up(), 60));
}

class ComposerTest : public RigTest {
protected:
    void Make(Vector3 target) {
        look = Target("Look", target);
        ext = MakeRig<Composer>({0, 0, 0}, nullptr, look);
        c = ext->GetGameObject()->GetComponent<Composer>();
    }
    float Yaw() const { return YawOf(ext->GetTransform()->Rotation() * Vector3::Forward()); }
    void Place(float degreesRight) {
        look->SetPosition({10 * std::sin(degreesRight * kDeg), 0, 10 * std::cos(degreesRight * kDeg)});
    }
    engine::Transform* look = nullptr;
    VisualCameraExtension* ext = nullptr;
    Composer* c = nullptr;
};

TEST_F(ComposerTest, DampedTurnHardEdgeDeadZoneAndSnap) {
    Make({0, 0, 10});
    ext->UpdateExtension(1.0f / 30);  // the first update snaps: straight ahead
    EXPECT_NEAR(Yaw(), 0, 1e-4f);
    // Inside the dead zone: no turn.
    Place(4);
    ext->UpdateExtension(1.0f / 30);
    EXPECT_NEAR(Yaw(), 0, 1e-4f);
    // 10° right: the part beyond the dead zone's 5.86032°, damped 0.5 s over 1/30 s.
    Place(10);
    ext->UpdateExtension(1.0f / 30);
    EXPECT_NEAR(Yaw(), 1.09435f, 2e-4f);
    // The snap puts it on the screen point.
    ext->UpdateExtension(-1);
    EXPECT_NEAR(Yaw(), 10, 1e-3f);
    // 50° right, a frame of no time: the hard pass alone holds it at the soft zone's edge.
    Place(60);
    ext->UpdateExtension(0);
    EXPECT_NEAR(60 - Yaw(), 39.39012f, 2e-3f);
    // Then damped turns bring it toward the dead zone, never past it.
    for (int i = 0; i < 200; ++i) ext->UpdateExtension(1.0f / 30);
    EXPECT_NEAR(60 - Yaw(), 5.86032f, 2e-3f);
    // The camera on the target keeps last frame's orientation.
    const Quaternion before = ext->GetTransform()->Rotation();
    ext->GetTransform()->SetPosition(look->Position());
    ext->UpdateExtension(1.0f / 30);
    EXPECT_NEAR(Quaternion::Angle(before, ext->GetTransform()->Rotation()), 0, 1e-3f);
}

TEST_F(ComposerTest, ScreenYCountsFromTheTop) {
    Make({0, 0, 10});
    c->m_ScreenY = 0.7f;
    ext->UpdateExtension(-1);
    const Vector3 vp = ext->Lens()->WorldToViewportPoint(look->Position());
    EXPECT_NEAR(vp.y, 0.30063f, 2e-5f);  // lower part of the picture
    EXPECT_NEAR(vp.x, 0.5f, 2e-5f);
    // The tracked object offset lives in the target's frame; no look-ahead aims at it.
    look->SetRotation(Quaternion::Euler(0, 90, 0));
    c->m_TrackedObjectOffset = {0, 0, 1};
    ext->UpdateExtension(0.1f);
    EXPECT_NEAR(c->TrackedPoint.x, 1, 1e-5f);
    EXPECT_NEAR(c->TrackedPoint.z, 10, 1e-5f);
}

// ---- through the director ----

TEST_F(RigTest, DirectorFollowsAWalkingTargetWithAComposer) {
    GraphicsManager* m = GraphicsManager::CreateInstance();
    auto asset = std::make_shared<GraphicsSettingAsset>();
    asset->MainCamDesInfo = GCamGDesInfo::Main();
    m->Setup(asset);
    engine::Transform* unit = Target("Walker", {0, 0, 0});
    VisualCameraExtension* ext = MakeRig<Transposer, Composer>({0, 0, 0}, unit, unit);
    auto* t = ext->GetGameObject()->GetComponent<Transposer>();
    t->m_BindingMode = Transposer::BindingMode::WorldSpace;
    t->m_FollowOffset = {0, 6, -8};
    t->m_XDamping = t->m_YDamping = t->m_ZDamping = 0.3f;
    engine::Engine::RunFrame(1.0f / 60);
    for (int i = 0; i < 120; ++i) {
        unit->SetPosition({static_cast<float>(i) * 0.05f, 0, static_cast<float>(i) * 0.1f});
        engine::Engine::RunFrame(1.0f / 60);
    }
    for (int i = 0; i < 180; ++i) engine::Engine::RunFrame(1.0f / 60);  // it stops; the rig settles
    engine::Camera* main = m->MainCamera();
    ASSERT_NE(main, nullptr);
    // The unit lies in the dead zone as the composer measures it (±5.86032° across, ±3.304305°
    // up and down for the 60° 16:9 lens), and near the middle of the picture.
    const Vector2 off = EngineQuaternionExtensions::GetCameraRotationToTarget(
        main->GetTransform()->Rotation(), unit->Position() - main->GetTransform()->Position(), Vector3::Up());
    EXPECT_LE(std::fabs(off.y), 5.8604f);
    EXPECT_LE(std::fabs(off.x), 3.3044f);
    const Vector3 vp = main->WorldToViewportPoint(unit->Position());
    EXPECT_NEAR(vp.x, 0.5f, 0.06f);
    EXPECT_NEAR(vp.y, 0.5f, 0.06f);
    const Vector3 behind = main->GetTransform()->Position() - unit->Position();
    EXPECT_NEAR(behind.y, 6, 0.01f);
    EXPECT_NEAR(behind.z, -8, 0.01f);
}

TEST_F(RigTest, SceneFileCameraFindsItsTargetsWhenItStarts) {
    // The camera is listed before the unit it follows: its paths are looked up when it starts.
    GraphicsManagerLuncher::RegisterTemplateComponents();
    ASSERT_TRUE(engine::LoadSceneObjects(R"({"objects": [
        {"name": "Director", "components": [{"type": "GraphicsManagerLuncher"}]},
        {"name": "Cam", "components": [{"type": "Camera"},
            {"type": "Transposer", "m_BindingMode": 4, "m_FollowOffset": [0, 8, -10], "m_XDamping": 0,
             "m_YDamping": 0, "m_ZDamping": 0},
            {"type": "Composer", "m_ScreenY": 0.6},
            {"type": "VisualCameraExtension", "m_Follow": "Unit", "m_LookAt": "Unit"},
            {"type": "VisualCamera", "IsAddExtension": true}]},
        {"name": "Unit", "position": [2, 0, 5]}]})",
                                         "rig"));
    for (int i = 0; i < 3; ++i) engine::Engine::RunFrame(1.0f / 30);
    GameObject* cam = GameObject::Find("Cam");
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->GetComponent<VisualCameraExtension>()->FollowTarget(), GameObject::Find("Unit")->GetTransform());
    const Vector3 at = cam->GetTransform()->Position();
    EXPECT_NEAR(at.x, 2, 1e-5f);
    EXPECT_NEAR(at.y, 8, 1e-5f);
    EXPECT_NEAR(at.z, -5, 1e-5f);
    ASSERT_NE(GraphicsManager::Instance(), nullptr);
    engine::Camera* main = GraphicsManager::Instance()->MainCamera();
    ASSERT_NE(main, nullptr);
    EXPECT_NEAR(main->WorldToViewportPoint({2, 0, 5}).y, 0.4f, 0.01f);  // ScreenY 0.6 from the top
}

// ---- bad input ----

TEST_F(RigTest, ReadersTakeTheFieldsAndRefuseBadOnes) {
    GraphicsManagerLuncher::RegisterTemplateComponents();
    engine::Transform* unit = Target("Unit", {0, 0, 0});
    auto t = engine::BuildTemplate(
        R"({"name": "Cam", "components": [
            {"type": "OrbitalTransposer", "m_BindingMode": 4, "m_FollowOffset": [0, 3, -6], "m_YawDamping": 0.5,
             "m_Heading": {"m_HeadingDefinition": 0, "m_VelocityFilterStrength": 2, "m_HeadingBias": 15},
             "m_RecenterToTargetHeading": {"m_enabled": false, "m_RecenteringTime": 3},
             "m_XAxis": {"m_MaxSpeed": 100, "m_InputAxisName": "Horizontal", "m_InvertAxis": false}},
            {"type": "Composer", "m_ScreenX": 0.4, "m_DeadZoneWidth": 0.2, "m_LookaheadTime": 0.3,
             "m_TrackedObjectOffset": [0, 1, 0]},
            {"type": "Transposer", "m_XDamping": 0},
            {"type": "VisualCameraExtension", "m_Follow": "Unit", "m_LookAt": "Nowhere"}]})",
        "Cam");
    ASSERT_NE(t, nullptr);
    auto* o = t->GetComponent<OrbitalTransposer>();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->m_BindingMode, Transposer::BindingMode::WorldSpace);
    EXPECT_EQ(o->m_FollowOffset, (Vector3{0, 3, -6}));
    EXPECT_EQ(o->m_YawDamping, 0.5f);
    EXPECT_EQ(o->m_Heading.m_HeadingDefinition, OrbitalTransposer::HeadingDefinition::PositionDelta);
    EXPECT_EQ(o->m_Heading.m_HeadingBias, 15);
    EXPECT_FALSE(o->m_RecenterToTargetHeading.m_enabled);
    EXPECT_EQ(o->m_RecenterToTargetHeading.m_RecenteringTime, 3);
    EXPECT_EQ(o->m_XAxis.m_InputAxisName, "Horizontal");
    EXPECT_FALSE(o->m_XAxis.m_InvertAxis);
    auto* c = t->GetComponent<Composer>();
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->m_ScreenX, 0.4f);
    EXPECT_FLOAT_EQ(c->m_DeadZoneWidth, 0.2f);
    EXPECT_EQ(c->m_TrackedObjectOffset, (Vector3{0, 1, 0}));
    EXPECT_EQ(c->m_HorizontalDamping, 0.5f);  // default kept
    // Made in the scene, the extension keeps its targets and finds the first stage of each kind.
    GameObject* live = engine::Instantiate(t.get());
    ASSERT_NE(live, nullptr);
    auto* e = live->GetComponent<VisualCameraExtension>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->FollowTarget(), unit);
    EXPECT_EQ(e->LookAtTarget(), nullptr);
    EXPECT_EQ(e->Body(), live->GetComponent<OrbitalTransposer>());
    EXPECT_EQ(e->Aim(), live->GetComponent<Composer>());
    EXPECT_EQ(live->GetComponent<Composer>()->m_LookaheadTime, 0.3f);

    struct Bad {
        const char* component;
        const char* fields;
    };
    const Bad bad[] = {
        {"Composer", R"("m_HorizontalDamping": "fast")"},
        {"Composer", R"("m_ScreenY": 1e39)"},  // no single-precision number
        {"Composer", R"("m_LookaheadSmoothing": -1)"},
        {"Transposer", R"("m_FollowOffset": [1, 2])"},
        {"Transposer", R"("m_BindingMode": 1.5)"},
        {"OrbitalTransposer", R"("m_XAxis": {"m_MaxSpeed": true})"},
        {"OrbitalTransposer", R"("m_Heading": {"m_HeadingDefinition": 7})"},
        {"OrbitalTransposer", R"("m_Heading": 3)"},
        {"VisualCameraExtension", R"("m_Follow": 5)"},
    };
    for (const Bad& b : bad) {
        engine::Console::Reset();
        const std::string text = std::string(R"({"name": "BadCam", "components": [{"type": ")") + b.component +
                                 "\", " + b.fields + "}]}";
        EXPECT_EQ(engine::BuildTemplate(text, "BadCam"), nullptr) << b.fields;
        EXPECT_EQ(ConsoleLinesWith(engine::LogType::Error, std::string("the component \"") + b.component +
                                                               "\" of \"BadCam\" refused its fields"),
                  1)
            << b.fields;
    }
}

TEST_F(RigTest, FuzzSeedsBuildAndTheirRigsRun) {
    // The fuzz target's seeds for the stage readers: each builds, and its pipeline places and aims
    // the camera at a finite pose as the target moves.
    GraphicsManagerLuncher::RegisterTemplateComponents();
    engine::Transform* target = Target("FuzzTarget", {0, 0, 0});
    for (const char* seed : {"template_camera_follow.json", "template_camera_orbit.json", "template_camera_compose.json"}) {
        std::ifstream in(std::string(QN_SOURCE_DIR) + "/fuzz/corpus/bundle_descriptions/" + seed);
        std::stringstream text;
        text << in.rdbuf();
        ASSERT_FALSE(text.str().empty()) << seed;
        auto t = engine::BuildTemplate(text.str().substr(1), seed);  // the first byte picks the fuzz path
        ASSERT_NE(t, nullptr) << seed;
        GameObject* live = engine::Instantiate(t.get());
        ASSERT_NE(live, nullptr) << seed;
        auto* rig = live->GetComponent<VisualCameraExtension>();
        ASSERT_NE(rig, nullptr) << seed;
        EXPECT_EQ(rig->FollowTarget(), target) << seed;
        ASSERT_NE(rig->Body(), nullptr) << seed;
        float x = 0;
        for (float dt : {-1.0f, 0.0f, 0.016f, 0.5f, 0.016f}) {
            x += 1.5f;
            target->SetPosition({x, 0, x * 0.5f});
            rig->UpdateExtension(dt);
            EXPECT_TRUE(EngineVectorExtensions::IsFinite(live->GetTransform()->Position())) << seed;
            EXPECT_TRUE(EngineQuaternionExtensions::IsFinite(live->GetTransform()->Rotation())) << seed;
        }
        EXPECT_GT(Vector3::Distance(live->GetTransform()->Position(), Vector3::Zero()), 1) << seed;
        engine::DestroyImmediate(live);
    }
}

TEST_F(RigTest, NonFiniteTargetsAndAxesAreSkippedWithOneWarning) {
    engine::Transform* unit = Target("Unit", {0, 0, 0});
    VisualCameraExtension* ext = MakeRig<OrbitalTransposer, Composer>({0, 0, 0}, unit, unit);
    ext->GetGameObject()->SetName("Chaser");
    ext->UpdateExtension(0.1f);
    const Vector3 placed = ext->GetTransform()->Position();
    const Quaternion aimed = ext->GetTransform()->Rotation();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    unit->SetPosition({nan, 0, 0});
    ext->UpdateExtension(0.1f);
    ext->UpdateExtension(0.1f);
    EXPECT_EQ(ext->GetTransform()->Position(), placed);
    EXPECT_EQ(ext->GetTransform()->Rotation(), aimed);
    EXPECT_EQ(ConsoleLinesWith(engine::LogType::Warning, "Chaser: the follow target's position is not a finite"), 1);
    EXPECT_EQ(ConsoleLinesWith(engine::LogType::Warning, "Chaser: the look-at target's position is not a finite"), 1);
    // Back to a finite place: nothing of the bad frames was damped in.
    unit->SetPosition({1, 0, 0});
    ext->UpdateExtension(0.1f);
    EXPECT_TRUE(EngineVectorExtensions::IsFinite(ext->GetTransform()->Position()));
    EXPECT_TRUE(EngineQuaternionExtensions::IsFinite(ext->GetTransform()->Rotation()));
    EXPECT_GT(ext->GetTransform()->Position().x, 0);
    EXPECT_LT(ext->GetTransform()->Position().x, 1);

    // An axis that is no number leaves the heading as it is.
    auto* orbit = ext->GetGameObject()->GetComponent<OrbitalTransposer>();
    orbit->m_RecenterToTargetHeading.m_enabled = false;
    const float heading = orbit->m_XAxis.Value;
    // (The engine's axes hold finite values only; the value is also settable directly.)
    orbit->m_XAxis.m_InputAxisName = "";
    orbit->m_XAxis.m_InputAxisValue = nan;
    ext->UpdateExtension(0.1f);
    ext->UpdateExtension(0.1f);
    EXPECT_EQ(orbit->m_XAxis.Value, heading);
    EXPECT_EQ(orbit->m_XAxis.mCurrentSpeed, 0);
    EXPECT_EQ(ConsoleLinesWith(engine::LogType::Warning, "Chaser: the input axis \"\" is not a finite"), 1);
    EXPECT_TRUE(EngineVectorExtensions::IsFinite(ext->GetTransform()->Position()));
}

}  // namespace
