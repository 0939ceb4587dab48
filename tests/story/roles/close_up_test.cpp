// Close-ups in front of a real perspective main camera: the framing relation and a centred role,
// the asset read from JSON (a damaged one refused), framing held during a shake, the roll and move
// reset, and the sized backgrounds.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "launch/launcher.h"
#include "platform/engine/camera.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/renderers.h"
#include "platform/engine/screen.h"
#include "platform/engine/transform.h"
#include "platform/tween/tween_settings.h"
#include "story/role_target_camera.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// Compares part by part. Euler angles that wrap, such as 359.99 against 0, therefore count as far
// apart, although the rotations are nearly equal.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Builds a tilted main camera, the launcher, the asset and a holder, and works out by itself where
// the framing should place the holder.
class CloseUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        tween::ResetSettings();
        // Shake, roll and move run as tweens, so fresh settings are made for each test.
        tween::CreateSettings();
        // A scale other than 1 makes the division by FovScale visible in the expected positions.
        launcher.FovScale = 1.25f;
        // The global points at a member of this fixture, so TearDown sets it to null before the
        // fixture goes.
        Launcher::Inst = &launcher;
        GameObject* c = GameObject::Create("Main Camera");
        c->SetTag("MainCamera");
        cam = c->AddComponent<engine::Camera>();
        cam->SetFieldOfView(40);
        // A camera off the origin and turned on two axes would show up a mix of world axes and
        // camera axes.
        c->GetTransform()->SetPosition({1, 2, 3});
        c->GetTransform()->SetEulerAngles({10, 30, 0});
        // The parts of ToCameraVec differ so that each can be recognised: 3 sets the distance and
        // the sideways reach, 0.2 the height. The 9 enters no expected position, as the sideways
        // place comes from the rate.
        data = RoleTargetCameraSO::Load(R"({"RolePivotOffsetY":0.5,"ToCameraVec":[9,0.2,3],"Scale":2})");
        ASSERT_TRUE(data);
        holder = GameObject::Create("holder")->AddComponent<RoleTargetCamera>();
        role = GameObject::Create("role");
    }
    void TearDown() override {
        Launcher::Inst = nullptr;
        tween::ResetSettings();
        engine::Engine::Reset();
        engine::Console::Reset();
    }
    // Where the framing puts the holder for these rates.
    Vector3 Framed(float rate, float height) const {
        const engine::Quaternion r = cam->GetTransform()->Rotation();
        // Half of the 40 degree field is 20 degrees, so the distance is 3 / tan 20°, about 8.24.
        const float d = 3 / std::tan(20 * 3.14159265f / 180);
        // Offsets run along the camera's own right, up and forward axes. For a rate of 0.4 the
        // sideways part is 3 × 0.4 / 1.25 = 0.96.
        return cam->GetTransform()->Position() + r * Vector3{1, 0, 0} * (3 * rate / 1.25f) + r * Vector3{0, 1, 0} * height +
               r * Vector3{0, 0, 1} * d;
    }
    static void Frames(int n, float dt = 0.05f) {
        for (int i = 0; i < n; ++i) engine::Engine::RunFrame(dt);
    }

    Launcher launcher;
    engine::Camera* cam = nullptr;
    std::shared_ptr<RoleTargetCameraSO> data;
    RoleTargetCamera* holder = nullptr;
    GameObject* role = nullptr;
};

TEST_F(CloseUpTest, TheRoleIsHeldInFrontOfTheCameraFacingIt) {
    holder->Init(role, 0.4f, data);
    EXPECT_EQ(role->GetTransform()->Parent(), holder->GetTransform());
    // With isMoveY off the height comes from the asset, which is why 0.2 is expected below.
    EXPECT_FALSE(holder->isMoveY);
    Frames(1);
    // P11 × tan(fov / 2) = 1: the sideways distance is z × rate ÷ FovScale.
    EXPECT_NEAR(holder->moveX, 3 * 0.4f / 1.25f, 1e-4f);
    EXPECT_NEAR(holder->moveZ * std::tan(20 * 3.14159265f / 180), 3, 1e-4f);
    ExpectNear(holder->GetTransform()->Position(), Framed(0.4f, 0.2f));
    // The role hangs below the holder by RolePivotOffsetY, so the holder's origin sits 0.5 up the
    // role.
    ExpectNear(role->GetTransform()->LocalPosition(), {0, -0.5f, 0});
    ExpectNear(holder->GetTransform()->LocalScale(), {0.4f, 0.4f, 0.4f});
    // Looking at the camera: its forward axis points back at the camera.
    const Vector3 toCamera = (cam->GetTransform()->Position() - holder->GetTransform()->Position()).Normalized();
    ExpectNear(holder->GetTransform()->Rotation() * Vector3{0, 0, 1}, toCamera);

    // A rate of 0 centres the role; the height offset from the rate once isMoveY is set.
    holder->SetInScreenRate(0);
    holder->isMoveY = true;
    holder->SetInScreenRateY(-0.3f);
    Frames(1);
    ExpectNear(holder->GetTransform()->Position(), Framed(0, -0.3f));
    // 0.5 is the middle of the viewport, so this checks the centring through the camera's
    // projection and not through the formula in Framed.
    EXPECT_NEAR(cam->WorldToViewportPoint(holder->GetTransform()->Position()).x, 0.5f, 1e-4f);

    // The camera's own angles when so asked.
    holder->eRotateType = RoleTargetCamera::ERotateType::eSameAsCamera;
    Frames(1);
    ExpectNear(holder->GetTransform()->EulerAngles(), cam->GetTransform()->EulerAngles(), 1e-2f);
}

TEST_F(CloseUpTest, WithoutCameraAssetOrRoleNothingMoves) {
    holder->Init(role, 0.4f, nullptr);
    EXPECT_FALSE(holder->Frame());
    // A vector needs its three numbers; with two the whole asset is refused and no object comes
    // back.
    EXPECT_EQ(RoleTargetCameraSO::Load(R"({"ToCameraVec":[1,2]})"), nullptr);
    EXPECT_EQ(RoleTargetCameraSO::Load("{\"Scale\":\"big\""), nullptr);
    auto kept = std::make_shared<RoleTargetCameraSO>();
    // Scale is valid here and stands before the bad field, yet it must not be taken over: reading
    // is all or nothing.
    EXPECT_FALSE(kept->FromJson(R"({"Scale":2,"RolePivotOffsetY":null})"));
    EXPECT_FLOAT_EQ(kept->Scale, 1);  // a damaged asset changes nothing
    holder->Init(role, 0.4f, data);
    cam->GetGameObject()->SetActive(false);
    // A camera whose object is inactive counts as no camera, even with a role and an asset in
    // place.
    EXPECT_FALSE(holder->Frame());
}

TEST_F(CloseUpTest, AShakeHoldsTheFramingUntilItEnds) {
    holder->Init(role, 0.4f, data);
    Frames(1);
    const Vector3 framed = holder->GetTransform()->Position();
    holder->ActionShake(0.3f);
    EXPECT_TRUE(holder->mIsShake);
    // Frame refuses to place the holder during a shake; otherwise it would overwrite the shaken
    // position on each frame.
    EXPECT_FALSE(holder->Frame());
    // Four frames are 0.2 s, still within the shake of 0.3 s; the eight below carry it to 0.6 s,
    // well past the end.
    Frames(4);
    EXPECT_GT(Vector3::Distance(holder->GetTransform()->Position(), framed), 1e-4f);  // shaken, not reframed
    Frames(8);
    EXPECT_FALSE(holder->mIsShake);
    Frames(1);
    ExpectNear(holder->GetTransform()->Position(), framed);
}

TEST_F(CloseUpTest, RollAndMoveAreRestoredByReInit) {
    holder->Init(role, 0.4f, data);
    Frames(1);
    const Vector3 facing = holder->GetTransform()->LocalEulerAngles();
    // Rolls from 10 to 40 degrees in 1 s, with the start angle set at once. The rotate type goes
    // to eNone, so that facing the camera does not undo the roll.
    holder->ActionRota(10, 40, 1);
    EXPECT_EQ(holder->eRotateType, RoleTargetCamera::ERotateType::eNone);
    EXPECT_NEAR(holder->GetTransform()->LocalEulerAngles().z, 10, 1e-3f);
    Frames(10);
    const float rolled = holder->GetTransform()->LocalEulerAngles().z;
    // Half of the second has passed. The wide bounds ask just that the roll is under way, so they
    // hold for different easings.
    EXPECT_GT(rolled, 11);
    EXPECT_LT(rolled, 39);
    holder->ActionMove(-1, 1, 0, 0.5f, 1);
    EXPECT_FLOAT_EQ(holder->InScreenRate(), -1);
    Frames(10);
    EXPECT_GT(holder->InScreenRate(), -0.9f);
    EXPECT_LT(holder->InScreenRate(), 0.9f);
    // A second move first puts back what the first saved.
    holder->ActionMove(0.2f, 0.3f, 0, 0, 1);
    ASSERT_TRUE(holder->mPos);
    // The saved rate is the 0.4 given to Init, not the half-way value the first move had reached.
    // Without putting it back first, a second move would save a passing position as the original.
    EXPECT_FLOAT_EQ(holder->mPos->first, 0.4f);
    holder->ReInit();
    ExpectNear(holder->GetTransform()->LocalEulerAngles(), facing, 1e-2f);
    EXPECT_EQ(holder->eRotateType, RoleTargetCamera::ERotateType::eLookAt);
    EXPECT_FLOAT_EQ(holder->InScreenRate(), 0.4f);
    EXPECT_FALSE(holder->mPos || holder->mRot);
    // The tweens had 1 s each, so 0.6 s more would show one that was still alive.
    Frames(12);
    EXPECT_FLOAT_EQ(holder->InScreenRate(), 0.4f);  // the killed tweens move nothing
}

TEST_F(CloseUpTest, BackgroundsAreSizedToTheirTextureAndTheScreen) {
    GameObject* quad = GameObject::Create("bg");
    auto* r = quad->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterials({std::make_shared<engine::Material>()});
    auto* bg = quad->AddComponent<StoryFullScreenBG>();
    bg->data = data;
    auto texture = std::make_shared<engine::Texture2D>(1024, 512, engine::TextureFormat::RGBA32, false);
    bg->Init(texture);
    // The quad keeps the shape of the texture: 12 to 6 is the same 2 to 1 as 1024 to 512.
    ExpectNear(quad->GetTransform()->LocalScale(), {12, 6, 1});
    EXPECT_EQ(r->SharedMaterials().front()->GetTexture("_MainTex"), texture.get());
    EXPECT_EQ(bg->bgTexture, texture);

    Launcher::Inst = nullptr;
    engine::Screen::SetResolution(1920, 1080);
    GameObject* blur = GameObject::Create("blur");
    auto* br = blur->AddComponent<engine::MeshRenderer>();
    blur->AddComponent<StoryBlurScreenBG>();
    Frames(1);
    EXPECT_EQ(br->sortingOrder, 100);
    // The blurred background follows the screen, one unit for 100 pixels: 1920 gives 19.2 and 1080
    // gives 10.8.
    ExpectNear(blur->GetTransform()->LocalScale(), {19.2f, 10.8f, 1});
}

}  // namespace
