// The world scene's camera: the field of view widened on narrow screens, a walking player
// followed through two camera zones (placed at once, eased, returned, a stale leave ignored), the
// horizontal range, the presets with their post-processing variants and fog, the shadow plane,
// the navigation mesh installed at the root (heights, a refused text), picking under the pointer
// and world-object trigger reports.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "graphics/scene/environment_setting.h"
#include "graphics/scene/world_camera.h"
#include "graphics/scene/world_setting.h"
#include "launch/launcher.h"
#include "platform/engine/asset.h"
#include "platform/engine/camera.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/nav_mesh.h"
#include "platform/engine/physics.h"
#include "platform/engine/physics_bodies.h"
#include "platform/engine/render_settings.h"
#include "platform/engine/screen.h"
#include "platform/engine/transform.h"

namespace world_camera_test {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using FrameWork::Environment::EnvironmentFogSetting;
using FrameWork::Environment::EnvironmentSetting;

constexpr int kScene = 8, kWorldObject = 10, kTriggerNode = 11;

// Compares each component on its own, so a failure shows which axis is off.
void Near(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
// Compares by the angle between the two, in degrees, so the tolerance means the same for any pair
// of rotations.
bool SameRotation(Quaternion a, Quaternion b) { return Quaternion::Angle(a, b) < 0.05f; }

// The camera hangs under a rig. The rig follows the player and the camera's local position holds
// the zone's offset, which is why the tests check the two separately. The world setting is added
// here without Init, so that each test can prepare zones or a mesh first.
class WorldCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        // The navigation mesh is global, so it is cleared before and after each test; a mesh left
        // behind would answer the height queries of the next one.
        engine::NavMesh::Clear();
        engine::LayerMask::SetLayerName(kScene, "Scene");
        engine::LayerMask::SetLayerName(kWorldObject, "WorldObject");
        engine::LayerMask::SetLayerName(kTriggerNode, "TriggerNode");
        launcher = std::make_shared<Launcher>();
        // Every field of view that reaches the real camera is multiplied by this, so a zone of 40
        // degrees shows as 60.
        launcher->FovScale = 1.5f;
        launcher->screenSize = {1560, 720};
        // Inst is a bare pointer and the fixture's shared_ptr is the owner. TearDown sets it back
        // to null before the launcher goes away with the fixture.
        Launcher::Inst = launcher.get();
        // World (WorldSetting) > Env (EnvironmentSetting); Rig > Camera, the environment's scene camera.
        world = GameObject::Create("World");
        GameObject* envGo = GameObject::Create("Env");
        envGo->GetTransform()->SetParent(world->GetTransform(), false);
        env = envGo->AddComponent<EnvironmentSetting>();
        rig = GameObject::Create("Rig");
        rig->GetTransform()->SetParent(world->GetTransform(), false);
        GameObject* camGo = GameObject::Create("Camera");
        camGo->GetTransform()->SetParent(rig->GetTransform(), false);
        env->SetSceneCamera(camGo->AddComponent<engine::Camera>());
        setting = world->AddComponent<WorldSetting>();
    }
    void TearDown() override {
        // The callback is static, and one test stores a lambda that refers to a local vector, so
        // it must not outlive that test.
        WorldItemControl::ConstLuaCallBack = {};
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::NavMesh::Clear();
        Launcher::Inst = nullptr;
    }
    // A camera zone: a 10-unit trigger box at `at` with a view camera placed `view` above it.
    GameObject* Zone(const std::string& name, Vector3 at, Vector3 view, Vector3 euler, float fov, int layer = kScene) {
        GameObject* z = GameObject::Create(name);
        z->SetLayer(layer);
        z->GetTransform()->SetPosition(at);
        auto* box = z->AddComponent<engine::BoxCollider>();
        box->SetSize({10, 10, 10});
        box->SetIsTrigger(true);
        GameObject* v = GameObject::Create("View");
        v->GetTransform()->SetParent(z->GetTransform(), false);
        // Set in world space: the zone stands at `at`, so the view's offset from the zone comes
        // out as exactly `view`.
        v->GetTransform()->SetPosition(at + view);
        v->GetTransform()->SetEulerAngles(euler);
        v->AddComponent<engine::Camera>()->SetFieldOfView(fov);
        return z;
    }
    WorldCameraControl* Player(Vector3 at) {
        player = GameObject::Create("Player");
        player->GetTransform()->SetPosition(at);
        auto* body = player->AddComponent<engine::Rigidbody>();
        // Kinematic and without gravity, the body stays where the test puts it, and walking is
        // just a series of SetPosition calls.
        body->isKinematic = true;
        body->useGravity = false;
        player->AddComponent<engine::SphereCollider>()->SetIsTrigger(true);
        auto* control = player->AddComponent<WorldCameraControl>();
        return control;
    }
    // Null until Init, InitCamera or a valid preset has made the world camera.
    WorldCamera* Cam() { return setting->SceneCamera(); }
    engine::Transform* CamT() { return Cam()->GetTransform(); }

    std::shared_ptr<Launcher> launcher;
    GameObject* world = nullptr;
    GameObject* rig = nullptr;
    GameObject* player = nullptr;
    EnvironmentSetting* env = nullptr;
    WorldSetting* setting = nullptr;
};

TEST_F(WorldCameraTest, TheBattleFieldOfViewWidensBelowFifteenSixtyUnits) {
    struct Row {
        float width, fov;
    };
    // Below 1560 the tangent of the half angle grows by 1560 / width: at 1400, tan(17.5) * 1.114 =
    // 0.351, which is 2 * 19.36 = 38.72 degrees. Widening stops at 1280, so 1000 gives the same
    // angle. FovScale is applied afterwards.
    for (const Row& r : {Row{1560, 35}, Row{2000, 35}, Row{1400, 38.71611f}, Row{1280, 42.04058f}, Row{1000, 42.04058f}}) {
        SCOPED_TRACE(r.width);
        launcher->screenSize = {r.width, 720};
        EXPECT_NEAR(WorldCamera::GetBattleCameraFieldOfView(35), r.fov * 1.5f, 1e-3f);
    }
}

TEST_F(WorldCameraTest, AWalkingPlayerIsFollowedThroughTwoZonesAndBack) {
    const Quaternion aRot = Quaternion::Euler(45, 0, 0), bRot = Quaternion::Euler(30, 90, 0);
    Zone("CameraController_A", {0, 0, 0}, {0, 10, -10}, {45, 0, 0}, 40);
    Zone("cameracontroller_B", {30, 0, 0}, {0, 5, -5}, {30, 90, 0}, 50);  // the prefix in any case
    // The first zone reaches from x = -5 to 5, so the player is inside it before the first frame.
    WorldCameraControl* control = Player({-2, 0, 0});
    setting->Init();
    ASSERT_NE(Cam(), nullptr);
    EXPECT_EQ(Cam()->GetTransform(), env->SceneCamera()->GetTransform());
    EXPECT_FLOAT_EQ(Cam()->RecoverThreshold, 0.1f / 2.5f);
    // Binding comes before the first frame, because a zone entered without a bound camera is not
    // recorded.
    control->SetCurrentBindCamera(Cam());
    Cam()->Look(player->GetTransform());
    // The flag is a negative one: false switches the following on.
    Cam()->SetDisablePositionSynchronization(false);

    // Inside the first zone from the start: everything at its goal at once.
    engine::Engine::RunFrame(0.02f);
    EXPECT_EQ(control->curCameraName, "CameraController_A");
    EXPECT_EQ(control->lastCameraName, "CameraController_A");
    Near(rig->GetTransform()->Position(), {-2, 0, 0}, 0.3f);  // placed, then one step of following
    Near(CamT()->LocalPosition(), {0, 10, -10}, 0.05f);
    EXPECT_TRUE(SameRotation(CamT()->Rotation(), aRot));
    EXPECT_NEAR(Cam()->UniCam()->FieldOfView(), 40 * 1.5f, 0.05f);

    // Walk into the second zone: its goals, eased from the slow start.
    for (float x = -2; x <= 30; x += 4) {
        player->GetTransform()->SetPosition({x, 0, 0});
        engine::Engine::RunFrame(0.02f);
    }
    EXPECT_EQ(control->curCameraName, "cameracontroller_B");
    EXPECT_EQ(control->lastCameraName, "CameraController_A");
    Near(Cam()->TargetOffset, {0, 5, -5});
    EXPECT_FLOAT_EQ(Cam()->CameraFOV, 50);
    EXPECT_TRUE(SameRotation(Cam()->CameraRotation, bRot));
    // Entering another zone drops the easing factor from its normal 0.1 to almost nothing, so the
    // camera sets off slowly instead of jumping to the new view.
    EXPECT_FALSE(Cam()->IsInNormalLerpStatus);
    EXPECT_LT(Cam()->CurrentLerpTime, 0.02f);
    const Vector3 before = CamT()->LocalPosition();
    EXPECT_GT(before.y, 9);  // hardly moved yet
    engine::Engine::RunFrame(0.02f);
    // One step: the factor climbs by 0.3 % of its gap and the offset moves by that share.
    const float t = Cam()->CurrentLerpTime;
    EXPECT_NEAR(CamT()->LocalPosition().y, before.y + (5 - before.y) * t, 1e-3f);

    // The factor recovers after about 270 frames and jumps back to normal.
    int frames = 0;
    // The cap of 1000 ends the loop should the factor never recover; the bounds below would then
    // fail the test.
    while (!Cam()->IsInNormalLerpStatus && frames < 1000) {
        engine::Engine::RunFrame(0.02f);
        ++frames;
    }
    EXPECT_GT(frames, 250);
    EXPECT_LT(frames, 290);
    EXPECT_FLOAT_EQ(Cam()->CurrentLerpTime, 0.1f);

    // Walking back out of the second zone returns to the first zone's values.
    for (float x = 30; x >= -2; x -= 4) {
        player->GetTransform()->SetPosition({x, 0, 0});
        engine::Engine::RunFrame(0.02f);
    }
    Near(Cam()->TargetOffset, {0, 10, -10});
    EXPECT_FLOAT_EQ(Cam()->CameraFOV, 40);
    EXPECT_TRUE(SameRotation(Cam()->CameraRotation, aRot));
    // Leaving the second zone swapped the two; walking on into the first one made it the last too.
    EXPECT_EQ(control->curCameraName, "CameraController_A");
    EXPECT_EQ(control->lastCameraName, "CameraController_A");
    EXPECT_TRUE(SameRotation(*control->lastCameraRotation, aRot));
}

TEST_F(WorldCameraTest, LeavingTheFirstZoneInsideTheSecondAndOtherCollidersChangeNothing) {
    GameObject* a = Zone("CameraControllerA", {0, 0, 0}, {0, 10, -10}, {45, 0, 0}, 40);
    GameObject* b = Zone("CameraControllerB", {100, 0, 0}, {0, 5, -5}, {30, 0, 0}, 50);
    GameObject* other = Zone("Door", {200, 0, 0}, {0, 1, -1}, {0, 0, 0}, 60);
    GameObject* wrongLayer = Zone("CameraControllerC", {300, 0, 0}, {0, 2, -2}, {0, 0, 0}, 70, 0);
    WorldCameraControl* control = Player({1000, 0, 0});
    // Contacts are injected by hand from here on. These zones lie 100 units apart, so walking
    // could not produce a leave of the first zone after the second was entered. The player waits
    // at x = 1000, away from all of them.
    engine::PhysicsWorld::SetAutoTriggers(false);
    setting->Init();
    auto* self = player->GetComponent<engine::SphereCollider>();
    auto fire = [&](engine::TriggerPhase phase, GameObject* zone) {
        engine::PhysicsWorld::InjectTrigger(phase, self, zone->GetComponent<engine::BoxCollider>());
    };
    // Without a bound camera nothing is recorded.
    fire(engine::TriggerPhase::Enter, a);
    // The offset is an optional and stays empty, so an unset zone cannot be mistaken for one with
    // a zero offset.
    EXPECT_FALSE(control->curCameraOffset.has_value());

    control->SetCurrentBindCamera(Cam());
    fire(engine::TriggerPhase::Enter, a);
    fire(engine::TriggerPhase::Enter, b);
    fire(engine::TriggerPhase::Exit, a);  // a stale leave: the first zone is the last one
    // Two near misses: "Door" has the right layer but not the name prefix, and the next one has
    // the prefix but lies on layer 0. Their fields of view, 60 and 70, would show in the check for
    // 50.
    fire(engine::TriggerPhase::Enter, other);
    fire(engine::TriggerPhase::Enter, wrongLayer);
    fire(engine::TriggerPhase::Exit, other);
    EXPECT_EQ(control->curCameraName, "CameraControllerB");
    EXPECT_EQ(control->lastCameraName, "CameraControllerA");
    Near(Cam()->TargetOffset, {0, 5, -5});
    EXPECT_FLOAT_EQ(Cam()->CameraFOV, 50);

    // Clear empties the names and the optionals and sets the field of view to 0, so the control is
    // back to having seen no zone.
    control->Clear();
    EXPECT_TRUE(control->curCameraName.empty());
    EXPECT_FALSE(control->lastCameraOffset.has_value());
    EXPECT_EQ(control->curCameraFOV, 0);
}

TEST_F(WorldCameraTest, HorizontalModeKeepsTheRigsGoalInsideItsRange) {
    setting->Init();
    WorldCamera* cam = Cam();
    GameObject* target = GameObject::Create("Target");
    target->GetTransform()->SetPosition({3, 50, 60});
    rig->GetTransform()->SetPosition({0, 2, 7});
    cam->Look(target->GetTransform());
    // The upper bound comes first here, the lower one second, whereas GetFloat takes the value,
    // then the lower, then the upper.
    cam->SetHorizontal(true, 100, 10);
    cam->SetDisablePositionSynchronization(false);
    CamT()->SetLocalPosition({0, 4, 4});
    cam->TargetOffset = {6, 9, 9};
    cam->UpdatePos(false);
    // The target's x of 3 is raised to the lower bound, 10. Height and depth come from the rig, so
    // the target's 50 and 60 have no effect.
    Near(cam->EndV3, {10, 2, 7});
    // One step at the normal factor of 0.1: a tenth of the way from 0 to 10. The camera's own x
    // does the same towards 6 and reaches 0.6.
    Near(rig->GetTransform()->Position(), {1, 2, 7});
    Near(CamT()->LocalPosition(), {0.6f, 4, 4});  // only x follows the offset
    EXPECT_EQ(WorldCamera::GetFloat(-3, 10, 100), 10);
    EXPECT_EQ(WorldCamera::GetFloat(300, 10, 100), 100);
    // Until synchronisation is switched on, nothing moves.
    cam->SetDisablePositionSynchronization(true);
    cam->UpdatePos(false);
    Near(rig->GetTransform()->Position(), {1, 2, 7});
}

TEST_F(WorldCameraTest, PresetsSwitchPostProcessingVariantsFogAndTheCamera) {
    std::vector<GameObject*> pp;
    // The variant is chosen by the end of the name: with 2, "_1" is switched off, while "_2" and
    // "_12" stay on. All four start active.
    for (const char* name : {"Post Processing_1", "Post Processing_2", "Post Processing_12", "Sky"}) {
        GameObject* c = GameObject::Create(name);
        c->GetTransform()->SetParent(env->GetTransform(), false);
        pp.push_back(c);
    }
    GameObject* presets = GameObject::Create("Presets");
    presets->GetTransform()->SetParent(world->GetTransform(), false);
    GameObject* p2 = GameObject::Create("P2");
    p2->GetTransform()->SetParent(presets->GetTransform(), false);
    p2->GetTransform()->SetPosition({5, 6, 7});
    p2->GetTransform()->SetEulerAngles({20, 40, 0});
    p2->AddComponent<engine::Camera>()->SetFieldOfView(30);
    auto* fog = p2->AddComponent<EnvironmentFogSetting>();
    fog->SetFogColor({0.25f, 0.5f, 0.75f, 1});
    GameObject* empty = GameObject::Create("NoCamera");
    empty->GetTransform()->SetParent(presets->GetTransform(), false);
    // At this width the field of view is widened, so the preset's 30 degrees must come out above
    // 30 * 1.5 = 45.
    launcher->screenSize = {1280, 720};

    // No preset, or one without a camera: nothing changes.
    setting->ChangeCameraParams("Presets/P9", 2);
    setting->ChangeCameraParams("Presets/NoCamera", 2);
    setting->ChangeCameraParams("", 2);
    EXPECT_EQ(setting->SceneCamera(), nullptr);
    for (GameObject* c : pp) EXPECT_TRUE(c->ActiveSelf());

    setting->ChangeCameraParams("Presets/P2", 2);
    // Init was never called in this test; the first valid preset makes the world camera by itself.
    ASSERT_NE(Cam(), nullptr);
    EXPECT_FALSE(pp[0]->ActiveSelf());
    EXPECT_TRUE(pp[1]->ActiveSelf());
    EXPECT_TRUE(pp[2]->ActiveSelf());
    EXPECT_TRUE(pp[3]->ActiveSelf());  // not a variant
    Near(Cam()->V3, {5, 6, 7});
    Near(CamT()->Position(), {5, 6, 7});
    EXPECT_TRUE(SameRotation(CamT()->Rotation(), Quaternion::Euler(20, 40, 0)));
    EXPECT_NEAR(Cam()->UniCam()->FieldOfView(), WorldCamera::GetBattleCameraFieldOfView(30), 1e-4f);
    EXPECT_GT(Cam()->UniCam()->FieldOfView(), 30 * 1.5f);
    // The fog component sits on the preset, and its colour has to reach the current environment
    // setting.
    EXPECT_FLOAT_EQ(EnvironmentSetting::GetCurrentEnvironmentSetting()->FogColor().b, 0.75f);
}

TEST_F(WorldCameraTest, TheShadowPlaneShowsOnlyForOne) {
    GameObject* st = GameObject::Create("Static");
    st->GetTransform()->SetParent(world->GetTransform(), false);
    GameObject* plane = GameObject::Create("Plane_jq");
    plane->GetTransform()->SetParent(st->GetTransform(), false);
    // The plane starts active, so beginning with 2 proves that a value other than 1 hides it, not
    // merely that it is left alone.
    setting->OpenShadowPlane(2);
    EXPECT_FALSE(plane->ActiveSelf());
    setting->OpenShadowPlane(1);
    EXPECT_TRUE(plane->ActiveSelf());
    setting->OpenShadowPlane(0);
    EXPECT_FALSE(plane->ActiveSelf());
}

TEST_F(WorldCameraTest, TheNavigationMeshIsInstalledAtTheRootAndARefusedTextKeepsTheOld) {
    // A flat square from -5 to 5 on both axes at height 3, in coordinates local to the root.
    const std::string square =
        R"({"vertices": [[-5, 3, -5], [5, 3, -5], [5, 3, 5], [-5, 3, 5]], "polygons": [[0, 1, 2, 3]]})";
    // The root is moved before Init, which installs the mesh at the root's position: x then runs
    // from 95 to 105 and the height is 3 + 1 = 4.
    world->GetTransform()->SetPosition({100, 1, 0});
    env->SetNavMesh(std::make_shared<engine::TextAsset>(square));
    setting->Init();
    EXPECT_NEAR(WorldSetting::GetY(100, 0), 4, 1e-5f);
    EXPECT_NEAR(WorldSetting::GetY(104, 4), 4, 1e-5f);
    EXPECT_EQ(WorldSetting::GetY(0, 0), 0);  // off the mesh: 95 units away

    // The polygon refers to vertices 1 and 2, but only vertex 0 exists, so the text is refused.
    env->SetNavMesh(std::make_shared<engine::TextAsset>(R"({"vertices": [[0, 0, 0]], "polygons": [[0, 1, 2]]})"));
    setting->Init();
    // The error has to name the active scene as well as the mesh, so that whoever reads the log
    // knows which scene holds the bad text.
    bool named = false;
    for (const auto& e : engine::Console::Entries())
        if (e.type == engine::LogType::Error && e.text.find(engine::ActiveSceneName()) != std::string::npos &&
            e.text.find("navigation mesh") != std::string::npos)
            named = true;
    EXPECT_TRUE(named);
    // The refused text must not clear what was installed before: the first mesh still answers with
    // 4.
    EXPECT_NEAR(WorldSetting::GetY(100, 0), 4, 1e-5f);
}

TEST_F(WorldCameraTest, ClickingPicksTheWorldObjectUnderThePointerWithinFiftyUnits) {
    EXPECT_EQ(setting->ClickWorldObject({"WorldObject"}), nullptr);  // no camera yet
    // Makes only the camera, which is all that picking needs; the full Init is not called here.
    setting->InitCamera();
    rig->GetTransform()->SetPosition({0, 0, 0});
    GameObject* near = GameObject::Create("Chest");
    near->SetLayer(kWorldObject);
    near->GetTransform()->SetPosition({0, 0, 20});
    near->AddComponent<engine::BoxCollider>()->SetSize({2, 2, 2});
    engine::InputFrame f;
    f.mousePresent = true;
    // The centre of the screen, so the ray runs straight ahead from the origin along z, where the
    // chest stands.
    f.mousePosition = {engine::Screen::Width() / 2.0f, engine::Screen::Height() / 2.0f};
    engine::Input::Play(f);
    // The recorded input takes effect with the next frame, so one has to run before the click is
    // asked for.
    engine::Engine::RunFrame(0.02f);
    EXPECT_EQ(setting->ClickWorldObject({"WorldObject"}), near);
    EXPECT_EQ(setting->ClickWorldObject({}), nullptr);  // "Default" only
    // The front face is now at z = 59, beyond the 50 units a pick reaches.
    near->GetTransform()->SetPosition({0, 0, 60});
    EXPECT_EQ(setting->ClickWorldObject({"WorldObject"}), nullptr);
}

TEST_F(WorldCameraTest, WorldObjectsReportContactsOfTheirLayersOnly) {
    GameObject* item = GameObject::Create("Item");
    auto* box = item->AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    auto* control = item->AddComponent<WorldItemControl>();
    // The id is already there when AddComponent returns; no frame has run yet.
    EXPECT_EQ(control->InstID, item->GetInstanceID());
    std::vector<std::string> heard;
    WorldItemControl::ConstLuaCallBack = [&heard](int goID, bool isEnter, int tarInstID, GameObject* tarObj) {
        // The first id is that of the object that came in, the second that of the item carrying
        // the component, and the object passed along is the item too.
        heard.push_back(std::to_string(goID) + (isEnter ? " in " : " out ") + std::to_string(tarInstID) + " " + tarObj->Name());
    };
    GameObject* walker = GameObject::Create("Walker");
    walker->SetLayer(kTriggerNode);
    auto* walkerBox = walker->AddComponent<engine::BoxCollider>();
    // The stranger stays on the layer it was created with, not the trigger node layer, so its
    // contact must leave no entry.
    GameObject* stranger = GameObject::Create("Stranger");
    auto* strangerBox = stranger->AddComponent<engine::BoxCollider>();
    engine::PhysicsWorld::InjectTrigger(engine::TriggerPhase::Enter, box, walkerBox);
    engine::PhysicsWorld::InjectTrigger(engine::TriggerPhase::Enter, box, strangerBox);
    engine::PhysicsWorld::InjectTrigger(engine::TriggerPhase::Exit, box, walkerBox);
    const std::string w = std::to_string(walker->GetInstanceID()), i = std::to_string(item->GetInstanceID());
    // Three contacts go in and two reports come out, in the order they were injected.
    EXPECT_EQ(heard, (std::vector<std::string>{w + " in " + i + " Item", w + " out " + i + " Item"}));
}

}  // namespace world_camera_test
