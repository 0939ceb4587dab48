// Markers facing the world camera (hidden past the far limit, shrunk inside the near one, the
// distance scaled by the lens against 48 degrees), rotation copying, and the turn toward a target
// that re-enabling forces.
#include <gtest/gtest.h>

#include "graphics/scene/environment_setting.h"
#include "graphics/scene/look_at.h"
#include "graphics/scene/world_setting.h"
#include "platform/engine/camera.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/transform.h"

namespace look_at_test {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// Only 12 gets a name in SetUp. Markers live on 13, so a marker that was hidden can be told from
// one still on its own layer.
constexpr int kHide = 12, kMarkers = 13;

// The fixture's camera stays at the origin and is only turned, never moved. A marker's x is
// therefore its distance, and a marker left at identity clearly does not face the camera.
class LookAtTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        engine::LayerMask::SetLayerName(kHide, "Hide");
        GameObject* world = GameObject::Create("World");
        GameObject* envGo = GameObject::Create("Env");
        envGo->GetTransform()->SetParent(world->GetTransform(), false);
        auto* env = envGo->AddComponent<FrameWork::Environment::EnvironmentSetting>();
        GameObject* camGo = GameObject::Create("Camera");
        camera = camGo->AddComponent<engine::Camera>();
        camera->SetFieldOfView(48);
        camGo->GetTransform()->SetEulerAngles({10, 200, 0});
        env->SetSceneCamera(camera);
        // Init comes last because the world camera is built on the scene camera that the
        // environment holds by then.
        world->AddComponent<WorldSetting>()->Init();
    }
    void TearDown() override {
        engine::Engine::Reset();
        engine::Console::Reset();
    }
    // Makes a marker with one child on the same layer, so the tests can see whether a layer change
    // reaches the children too. With the camera at the origin, `distance` on the x axis is the
    // true distance before the lens scales it.
    LookAtCamera* Marker(float distance) {
        GameObject* m = GameObject::Create("Marker");
        m->SetLayer(kMarkers);
        GameObject* child = GameObject::Create("Label");
        child->SetLayer(kMarkers);
        child->GetTransform()->SetParent(m->GetTransform(), false);
        m->GetTransform()->SetPosition({distance, 0, 0});
        return m->AddComponent<LookAtCamera>();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Engine::RunFrame(0.02f);
    }
    engine::Camera* camera = nullptr;
};

TEST_F(LookAtTest, MarkersHidePastTheFarLimitAndShrinkInsideTheNearOne) {
    struct Row {
        float distance, fov;
        bool hidden;
        float scale;
    };
    // Both limits, 20 and 7, apply to the scaled distance, which is distance * fov / 48. Below 7
    // the scale is that distance over 7, so 3.5 at 48 degrees gives 0.5. The rows at exactly 20
    // and 7 fix which side of each limit the boundary belongs to.
    const Row rows[] = {
        {20, 48, false, 1},          // exactly at the far limit: shown
        {20.01f, 48, true, 1},       // just past it: hidden
        {7, 48, false, 1},           // exactly at the near limit: full size
        {6.99f, 48, false, 6.99f / 7},
        {3.5f, 48, false, 0.5f},
        {30, 24, false, 1},          // a narrow lens halves the distance: 15
        {30, 96, true, 1},           // a wide one doubles it: 60
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.distance << " at " << r.fov);
        camera->SetFieldOfView(r.fov);
        LookAtCamera* m = Marker(r.distance);
        Frames(2);
        engine::Transform* t = m->GetTransform();
        EXPECT_NEAR(m->tempDistance, r.distance * r.fov / 48, 1e-3f);
        EXPECT_EQ(m->GetGameObject()->Layer(), r.hidden ? kHide : kMarkers);
        EXPECT_EQ(t->GetChild(0)->GetGameObject()->Layer(), r.hidden ? kHide : kMarkers);
        EXPECT_NEAR(t->LocalScale().x, r.scale, 1e-5f);
        // A hidden marker is not turned: it keeps the identity rotation it was created with, far
        // from the camera's (10, 200, 0).
        if (r.hidden) EXPECT_GT(Quaternion::Angle(t->Rotation(), camera->GetTransform()->Rotation()), 1);
        else EXPECT_LT(Quaternion::Angle(t->Rotation(), camera->GetTransform()->Rotation()), 0.05f);
        // The marker is destroyed and a frame run, so the next row starts without it.
        engine::Destroy(m->GetGameObject());
        Frames(1);
    }
}

TEST_F(LookAtTest, AShrunkMarkerReturnsToFullSizeAndAHiddenOneKeepsItsLastLook) {
    LookAtCamera* m = Marker(3.5f);
    Frames(2);
    EXPECT_TRUE(m->isSetScale);
    // 10 lies between the two limits, so the marker is shown at full size and the shrink made at
    // 3.5 has to be undone.
    m->GetTransform()->SetPosition({10, 0, 0});
    Frames(1);
    EXPECT_FALSE(m->isSetScale);
    EXPECT_FLOAT_EQ(m->GetTransform()->LocalScale().y, 1);
    // Shrinks it again, to 2 / 7, so the size it keeps while hidden differs from the full size of
    // 1.
    m->GetTransform()->SetPosition({2, 0, 0});
    Frames(1);
    const Vector3 scale = m->GetTransform()->LocalScale();
    const Quaternion look = m->GetTransform()->Rotation();
    // The camera turns in the same step that puts the marker out of range. If hiding still
    // refreshed the look, the marker would take this new rotation instead of the saved one.
    camera->GetTransform()->SetEulerAngles({0, 90, 0});
    m->GetTransform()->SetPosition({40, 0, 0});
    Frames(1);
    EXPECT_EQ(m->GetGameObject()->Layer(), kHide);
    EXPECT_FLOAT_EQ(m->GetTransform()->LocalScale().x, scale.x);
    EXPECT_LT(Quaternion::Angle(m->GetTransform()->Rotation(), look), 0.01f);
    // Back near: the marker's own layer again.
    m->GetTransform()->SetPosition({10, 0, 0});
    Frames(1);
    EXPECT_EQ(m->GetGameObject()->Layer(), kMarkers);
}

TEST_F(LookAtTest, EachMarkerSeesTheCameraAsItStandsWhenItRefreshes) {
    // The camera in a rig; markers refreshed one by one, without a frame between them.
    GameObject* rig = GameObject::Create("Rig");
    GameObject* camGo = GameObject::Create("RigCamera");
    camGo->GetTransform()->SetParent(rig->GetTransform(), false);
    camGo->GetTransform()->SetLocalEulerAngles({20, 30, 0});
    auto* lens = camGo->AddComponent<engine::Camera>();
    lens->SetFieldOfView(48);
    engine::Transform* cam = camGo->GetTransform();
    // Points a marker straight at the rig's camera, in place of the world's. Refresh is then
    // called by hand, so a camera pose or lens value remembered until the next frame would show up
    // as a wrong result.
    auto aim = [&](LookAtCamera* m) {
        m->cameraTransform = cam;
        m->tcamera = lens;
        return m;
    };
    LookAtCamera* a = aim(Marker(10));
    LookAtCamera* b = aim(Marker(12));
    LookAtCamera* c = aim(Marker(14));
    a->Refresh();
    b->Refresh();
    EXPECT_LT(Quaternion::Angle(b->GetTransform()->Rotation(), cam->Rotation()), 0.05f);
    // Only the parent turns: the camera's local rotation stays the same while its world rotation
    // changes. The third marker has to follow the world rotation, and the first, not refreshed
    // again, is left facing the old one.
    rig->GetTransform()->SetEulerAngles({0, 90, 0});  // the rig turns between two markers
    c->Refresh();
    EXPECT_LT(Quaternion::Angle(c->GetTransform()->Rotation(), cam->Rotation()), 0.05f);
    EXPECT_GT(Quaternion::Angle(a->GetTransform()->Rotation(), cam->Rotation()), 10);
    // A marker carrying the camera turns it by turning itself: the next marker faces the new pose.
    LookAtCamera* carrier = aim(Marker(9));
    // Passing true keeps the rig's world pose while it moves under the carrier, so `before` is
    // taken from an unchanged camera and the turn measured below comes from the carrier's Refresh
    // alone.
    rig->GetTransform()->SetParent(carrier->GetTransform(), true);
    LookAtCamera* d = aim(Marker(11));
    const Quaternion before = cam->Rotation();
    carrier->Refresh();
    ASSERT_GT(Quaternion::Angle(cam->Rotation(), before), 10);
    d->Refresh();
    EXPECT_LT(Quaternion::Angle(d->GetTransform()->Rotation(), cam->Rotation()), 0.05f);
    // A lens change alone reaches the next marker's distance.
    lens->SetFieldOfView(24);
    b->GetTransform()->SetPosition({12, 0, 1});
    b->Refresh();
    // 24 degrees against 48 halves the distance. It is measured from the camera's present
    // position, because the carrier at x = 9 swung the rig away from the origin when it turned.
    EXPECT_NEAR(b->tempDistance, Vector3::Distance(b->GetTransform()->Position(), cam->Position()) / 2, 1e-3f);
}

TEST_F(LookAtTest, RotationIsCopiedAndTheWorldSettingTurnsObjectsLikeTheCamera) {
    GameObject* sign = GameObject::Create("Sign");
    auto* setting = engine::FindObjectOfType<WorldSetting>();
    // The sign has no component of its own; this call gives it the LookAtTarget that is fetched
    // below.
    setting->TranLookAtCamera(sign->GetTransform(), nullptr);
    Frames(2);
    EXPECT_LT(Quaternion::Angle(sign->GetTransform()->Rotation(), camera->GetTransform()->Rotation()), 0.05f);
    auto* look = sign->GetComponent<LookAtTarget>();
    ASSERT_NE(look, nullptr);
    look->SetData(nullptr, nullptr);
    sign->GetTransform()->SetEulerAngles({15, 0, 0});
    // The angle lands half a turn further on, 30 + 180 = 210 about y, while the tilt of 15 about x
    // is kept.
    look->SetOriented(30);
    EXPECT_NEAR(sign->GetTransform()->EulerAngles().y, 210, 1e-3f);
    EXPECT_NEAR(sign->GetTransform()->EulerAngles().x, 15, 1e-3f);
}

TEST_F(LookAtTest, ReEnablingOrientTowardsTargetTurnsTheObjectEvenWhenNothingMoved) {
    GameObject* self = GameObject::Create("Self");
    GameObject* target = GameObject::Create("Target");
    target->GetTransform()->SetPosition({5, 0, 5});
    auto* orient = self->AddComponent<OrientTowardsTarget>();
    // From the origin the target at (5, 0, 5) lies at a yaw of 45 degrees.
    orient->SetData(self->GetTransform(), target->GetTransform());
    Frames(2);
    EXPECT_NEAR(self->GetTransform()->EulerAngles().y, 45, 1e-3f);
    self->GetTransform()->SetEulerAngles({0, 0, 0});  // turned away by hand; nothing moved
    // The object turns only when a position has changed, so this frame leaves the rotation set by
    // hand alone.
    Frames(1);
    EXPECT_NEAR(self->GetTransform()->EulerAngles().y, 0, 1e-3f);
    // Switching off and on again forces one turn at the next frame, although both objects stand
    // where they stood.
    orient->SetEnabled(false);
    orient->SetEnabled(true);
    Frames(1);
    EXPECT_NEAR(self->GetTransform()->EulerAngles().y, 45, 1e-3f);
    // Straight along negative x is a yaw of -90, read back as 270.
    target->GetTransform()->SetPosition({-5, 0, 0});  // moving the target turns it too
    Frames(1);
    EXPECT_NEAR(self->GetTransform()->EulerAngles().y, 270, 1e-3f);
}

}  // namespace look_at_test
