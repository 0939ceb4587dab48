// The camera director: selection among virtual cameras, placing and blending the main camera, the
// lens cover, the switches, the records, the stages and the scene readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "graphics/camera/graphic_draw_obstruction.h"
#include "graphics/camera/graphics_manager.h"
#include "graphics/camera/visual_camera.h"
#include "platform/engine/asset.h"
#include "platform/engine/command_buffer.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/render_settings.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/material_block.h"
#include "platform/engine/render_phase.h"
#include "platform/engine/renderer.h"
#include "platform/engine/renderers.h"
#include "platform/engine/screen.h"
#include "ui/root/kawase_blur_command.h"

namespace {

using namespace FrameWork::Graphic;
using engine::Camera;
using engine::GameObject;
using engine::Vector3;

// A body stage that records the time steps it is given.
struct CountingStage : engine::Behaviour, IVisualCameraBodyComponent {
    // One entry for each run, so the size tells how often the pipeline ran and the values tell
    // with which step.
    std::vector<float> steps;
    // Valid at all times, so a missing entry means that the pipeline itself was not run.
    bool IsValid() override { return true; }
    void MutateCameraState(float deltaTime) override { steps.push_back(deltaTime); }
};

// The director is a single instance and the console is shared, so both ends of a test reset the
// engine and the console. The screen size is fixed because the projection test computes with it.
class DirectorTest : public ::testing::Test {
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

    static std::shared_ptr<GraphicsSettingAsset> MainAsset() {
        auto a = std::make_shared<GraphicsSettingAsset>();
        a->MainCamDesInfo = GCamGDesInfo::Main();
        return a;
    }
    // A set-up director, started by one frame.
    static GraphicsManager* Director(std::shared_ptr<GraphicsSettingAsset> asset = MainAsset()) {
        // The order matters: the instance is created, Setup makes the cameras from the records,
        // and the frame lets the director start. That frame also leaves 0.02 as the last time
        // step.
        GraphicsManager* m = GraphicsManager::CreateInstance();
        m->Setup(std::move(asset));
        engine::Engine::RunFrame(0.02f);
        return m;
    }
    // The camera registers with the director when the component is added, still at level 0;
    // SetLevel then makes the director choose again. With level 0 the setter changes nothing and
    // there is no second refresh. The Camera comes first because it holds the lens.
    static VisualCamera* Vcam(const std::string& name, float level = 0, Vector3 pos = {}) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetPosition(pos);
        go->AddComponent<Camera>();
        VisualCamera* v = go->AddComponent<VisualCamera>();
        v->SetLevel(level);
        return v;
    }
    // Looks for a part of the text in entries of every type, so a test doesn't depend on the full
    // wording.
    static bool HasLine(const std::string& part) {
        for (const auto& e : engine::Console::Entries())
            if (e.text.find(part) != std::string::npos) return true;
        return false;
    }
};

// Each row builds its cameras and names the one that must be current. No frame runs between the
// action and the check, so selection has to happen inside registration and the setters.
TEST_F(DirectorTest, SelectionTable) {
    struct Row {
        const char* what;
        std::function<VisualCamera*(std::vector<VisualCamera*>&)> act;  // the expected current camera
    } rows[] = {
        {"the higher level", [](auto& v) {
             v.push_back(Vcam("a", 1));
             v.push_back(Vcam("b", 5));
             return v[1];
         }},
        {"solo on the lower level, at once", [](auto& v) {
             v.push_back(Vcam("a", 1));
             v.push_back(Vcam("b", 5));
             // Solo comes before level: level 1 wins over level 5 as long as the other camera
             // isn't solo too.
             v[0]->SetSolo(true);
             return v[0];
         }},
        {"two solo: the higher level", [](auto& v) {
             v.push_back(Vcam("a", 2));
             v.push_back(Vcam("b", 3));
             v[0]->SetSolo(true);
             v[1]->SetSolo(true);
             return v[1];
         }},
        {"unregistering the last keeps it current", [](auto& v) {
             v.push_back(Vcam("a", 2));
             // Disabling unregisters the camera, and as no other one is left to take over, the
             // director holds on to it.
             v[0]->SetEnabled(false);
             return v[0];
         }},
        {"equal levels: the most recently registered", [](auto& v) {
             v.push_back(Vcam("a", 4));
             v.push_back(Vcam("b", 4));
             v.push_back(Vcam("c", 1));
             // Raising the third camera from 1 to 2 forces a new choice without touching the tie
             // at 4, so the second camera must win again and not just by having come last.
             v[2]->SetLevel(2);  // another refresh keeps the order
             return v[1];
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Rows must not see each other's cameras: a level 5 left from an earlier row would win
        // over the 4 of the last one.
        engine::Engine::Reset();
        GraphicsManager* m = Director();
        std::vector<VisualCamera*> made;
        VisualCamera* expected = row.act(made);
        EXPECT_EQ(m->CurrentVisualCamera(), expected);
        // The lens holders stay disabled: only the main camera renders.
        for (VisualCamera* v : made) EXPECT_FALSE(v->CrrentCamera()->Enabled());
    }
}

// With the ignore-once flag set, the position covers a fixed share of the remaining way in each
// frame, while the field of view jumps to its value in the first.
TEST_F(DirectorTest, PoseBlendsOnlyWithIgnoreOnceAndTheLensSnaps) {
    GraphicsManager* m = Director();
    VisualCamera* v = Vcam("v");
    v->SetIgnoreInterpolationOnce(true);
    v->SetInterpolation(0.25f);
    Camera* main = m->MainCamera();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetTransform()->Position().x, 0);
    // Moved after registration, so that there is a distance to blend over: the main camera stands
    // at 0 and the goal is 10.
    v->GetTransform()->SetPosition({10, 0, 0});
    v->CrrentCamera()->SetFieldOfView(40);
    // A quarter of what is left each time: 0 + 10 / 4 = 2.5, then 2.5 + 7.5 / 4 = 4.375, then
    // 4.375 + 5.625 / 4 = 5.78125.
    const float xs[] = {2.5f, 4.375f, 5.78125f};
    for (float x : xs) {
        engine::Engine::RunFrame(0.02f);
        EXPECT_FLOAT_EQ(main->GetTransform()->Position().x, x);
        EXPECT_FLOAT_EQ(main->FieldOfView(), 40);  // the lens snaps
    }
}

// The mirror image of the test before: with the flag off the field of view blends and the position
// jumps.
TEST_F(DirectorTest, LensBlendsOnlyWithoutIgnoreOnceAndThePoseSnaps) {
    GraphicsManager* m = Director();
    VisualCamera* v = Vcam("v");
    v->SetIgnoreInterpolationOnce(false);
    v->SetInterpolation(0.25f);
    Camera* main = m->MainCamera();
    EXPECT_FLOAT_EQ(main->FieldOfView(), 60);
    v->GetTransform()->SetPosition({10, 0, 0});
    v->CrrentCamera()->SetFieldOfView(40);
    engine::Engine::RunFrame(0.02f);
    // From 60 towards 40 by a quarter: 60 - 20 / 4 = 55, and in the next frame 55 - 15 / 4 =
    // 51.25.
    EXPECT_FLOAT_EQ(main->FieldOfView(), 55);
    EXPECT_FLOAT_EQ(main->GetTransform()->Position().x, 10);
    engine::Engine::RunFrame(0.02f);
    EXPECT_FLOAT_EQ(main->FieldOfView(), 51.25f);
}

TEST_F(DirectorTest, InterpolationIsClampedWhereUsedAndNeverNegative) {
    GraphicsManager* m = Director();
    VisualCamera* v = Vcam("v");
    // The upper end is stored as given and limited where it is used; taken as it is, a factor of 3
    // would carry the main camera from 0 to 30.
    v->SetInterpolation(3);
    EXPECT_EQ(v->Interpolation(), 3);
    v->GetTransform()->SetPosition({10, 0, 0});
    engine::Engine::RunFrame(0.02f);
    EXPECT_FLOAT_EQ(m->MainCamera()->GetTransform()->Position().x, 10);  // as 1
    v->SetInterpolation(-0.5f);
    // The lower end is limited in the setter itself, so the stored value is 0 already.
    EXPECT_EQ(v->Interpolation(), 0);
}

TEST_F(DirectorTest, BlendStartsFromLastFramesShakenPose) {
    GraphicsManager* m = Director();
    VisualCamera* v = Vcam("v");
    v->SetInterpolation(0.5f);
    // Someone moved the main camera after placement (as a shake offset would): the next blend
    // starts from there, not from the unshaken base.
    m->MainCamera()->GetTransform()->SetPosition({4, 0, 0});
    engine::Engine::RunFrame(0.02f);
    // Halfway from 4 to the virtual camera at 0. A blend from the unshaken base at 0 would give 0.
    EXPECT_FLOAT_EQ(m->MainCamera()->GetTransform()->Position().x, 2);
}

// A refresh of the selection runs the stages of registered cameras again, outside any frame, and
// gives them the step of the last frame.
TEST_F(DirectorTest, RegistrationReticksEveryPipelineWithTheLastStep) {
    GraphicsManager* m = Director();
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Camera>();
    auto* stage = go->AddComponent<CountingStage>();
    go->AddComponent<VisualCameraExtension>();
    VisualCamera* a = go->AddComponent<VisualCamera>();
    a->IsAddExtension = true;
    // A step other than the 0.02 from set-up, so that the stored value can be told from the older
    // one.
    engine::Engine::RunFrame(0.05f);
    // Drops the runs of set-up and of this frame; what is counted from here on comes from
    // refreshes.
    stage->steps.clear();
    // Registering another camera is enough to run the stage of the first one again, once, with
    // 0.05.
    Vcam("b");
    ASSERT_EQ(stage->steps.size(), 1u);
    EXPECT_FLOAT_EQ(stage->steps[0], 0.05f);
    EXPECT_FLOAT_EQ(m->DeltaTime(), 0.05f);
    // Setting the level to its own value neither refreshes nor raises the event.
    int raised = 0;
    a->OnLevelChanged += [&raised](float) { ++raised; };
    a->SetLevel(0);
    EXPECT_EQ(stage->steps.size(), 1u);
    EXPECT_EQ(raised, 0);
    // A real change does both: one more run of the pipeline and one event. Level 7 also makes this
    // camera the current one.
    a->SetLevel(7);
    EXPECT_EQ(stage->steps.size(), 2u);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(m->CurrentVisualCamera(), a);
    // Without IsAddExtension nothing runs.
    a->IsAddExtension = false;
    engine::Engine::RunFrame(0.05f);
    EXPECT_EQ(stage->steps.size(), 2u);
}

// The director update raises the quality event once per change of the engine's level, with the
// level seen at set-up as the first one; with no listener a change is only stored.
TEST_F(DirectorTest, QualityLevelChangeIsRaisedOncePerChange) {
    // Set before the director exists, so that set-up takes 2 as its starting value and the first
    // update has no change to report.
    engine::QualitySettings::SetQualityLevel(2);
    GraphicsManager* m = Director();
    EXPECT_EQ(m->_qualityLevelCache, 2);
    std::vector<int> seen;
    m->OnQualityLevelChanged += [&seen](int level) { seen.push_back(level); };
    engine::Engine::RunFrame(0.02f);
    // The listener was added after set-up, and a frame without a change must not call it.
    EXPECT_TRUE(seen.empty());
    engine::QualitySettings::SetQualityLevel(0);
    engine::Engine::RunFrame(0.02f);
    // The second frame after the change must stay silent; the list below would otherwise hold 0
    // twice.
    engine::Engine::RunFrame(0.02f);
    EXPECT_EQ(seen, std::vector<int>{0});
    // With the listener gone, the next change still has to reach the cache, or a listener added
    // later would be told of an old change.
    m->OnQualityLevelChanged = nullptr;
    engine::QualitySettings::SetQualityLevel(3);
    engine::Engine::RunFrame(0.02f);
    EXPECT_EQ(m->_qualityLevelCache, 3);
}

TEST_F(DirectorTest, StopRenderKeepsTheFirstSavedMaskAndObstructionsSetIt) {
    GraphicsManager* m = Director();
    Camera* main = m->MainCamera();
    // A mask that is neither 0 nor everything, so that a restored value can be recognised.
    main->cullingMask = 0x0F;
    m->SetStopRender(true);
    EXPECT_EQ(main->cullingMask, 0);
    // The mask is 0 by now. Saving it again would overwrite 0x0F, and resuming would then leave
    // the main camera drawing nothing.
    m->SetStopRender(true);
    EXPECT_EQ(m->InitCullingMask(), 0x0F);
    m->SetStopRender(false);
    EXPECT_EQ(main->cullingMask, 0x0F);
    // Resuming also clears the saved mask, so the next stop saves afresh.
    EXPECT_EQ(m->InitCullingMask(), 0);

    // Obstructions stop rendering by being enabled, and the stop lasts until the last one is
    // disabled: after the first leaves, the second still holds it.
    auto* a = GameObject::Create("a")->AddComponent<GraphicDrawObstruction>();
    auto* b = GameObject::Create("b")->AddComponent<GraphicDrawObstruction>();
    EXPECT_TRUE(m->StopRender());
    EXPECT_EQ(main->cullingMask, 0);
    a->SetEnabled(false);
    EXPECT_TRUE(m->StopRender());
    b->SetEnabled(false);
    EXPECT_FALSE(m->StopRender());
    EXPECT_EQ(main->cullingMask, 0x0F);
}

TEST_F(DirectorTest, SetTargetDarkenAndSetRendering) {
    GraphicsManager* m = Director();
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child");
    child->GetTransform()->SetParent(root->GetTransform());
    auto mat = std::make_shared<engine::Material>();
    auto* r = child->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterials({mat});
    auto* bare = root->AddComponent<engine::MeshRenderer>();  // no material: left alone
    // Gets the same material and the same parent as the mesh, so being passed over can only be due
    // to its kind of renderer.
    auto* particles = GameObject::Create("p")->AddComponent<engine::ParticleSystemRenderer>();
    particles->GetTransform()->SetParent(root->GetTransform());
    particles->SetSharedMaterials({mat});
    // Reads the property block and not the material: the material is shared by two renderers, so a
    // value written there would show on the particles as well.
    auto lighting = [](engine::Renderer* x) {
        engine::MaterialPropertyBlock b;
        x->GetPropertyBlock(b);
        return b.GetFloat("_Lighting");
    };
    // The call is made on the root and must reach the renderer on the child. Flag 1 sets the
    // lighting to 0.5 and takes the shadow away.
    GraphicsManager::SetTargetDarken(root, 1);
    EXPECT_FLOAT_EQ(lighting(r), 0.5f);
    EXPECT_EQ(r->shadowCastingMode, engine::Renderer::ShadowCastingMode::Off);
    EXPECT_FALSE(particles->HasPropertyBlock());
    EXPECT_FALSE(bare->HasPropertyBlock());
    GraphicsManager::SetTargetDarken(root, 2);  // not 1: as not dark
    EXPECT_FLOAT_EQ(lighting(r), 1.0f);
    EXPECT_EQ(r->shadowCastingMode, engine::Renderer::ShadowCastingMode::On);
    // A null target is allowed and does nothing; the line passes by returning.
    GraphicsManager::SetTargetDarken(nullptr, 1);

    m->SetRendering(false);
    EXPECT_FALSE(m->MainCamera()->Enabled());
    m->SetRendering(true);
    EXPECT_TRUE(m->MainCamera()->Enabled());
}

// Set-up from a main and a sub record: which fields reach the cameras, in which order the events
// come, and how the objects are hung under each other.
TEST_F(DirectorTest, RecordsAppliedToMainAndSubCameras) {
    auto asset = std::make_shared<GraphicsSettingAsset>();
    asset->MainCamDesInfo = GCamGDesInfo::Main();
    asset->MainCamDesInfo.lensSetting.FieldOfView = 30;  // init true: the lens is not applied
    GCLensSetting lens;  // init false: applied
    lens.ClearFlags = Camera::ClearFlags::SolidColor;
    lens.FieldOfView = 35;
    lens.NearClipPlane = 1;
    lens.FarClipPlane = 50;
    asset->SubCamGDesInfos.push_back(GCamGDesInfo("Sub", SubGCamType::Normal, 0x10, 3.0f, lens));
    GraphicsManager* m = GraphicsManager::CreateInstance();
    std::vector<std::string> raised;
    // The handlers are added before Setup, since both events are raised inside it and would
    // otherwise be missed.
    m->OnSubCameraInited += [&raised](Camera*, GCamGDesInfo r) { raised.push_back("sub " + r.name); };
    m->OnMainCameraInited += [&raised](Camera*, GCamGDesInfo r) { raised.push_back("main " + r.name); };
    m->Setup(asset);
    // The sub handler was added first, yet the main camera reports first: it must exist before a
    // sub-camera can be hung under it.
    EXPECT_EQ(raised, (std::vector<std::string>{"main MainCamera", "sub Sub"}));
    Camera* main = m->MainCamera();
    // Still 60, although the record says 30.
    EXPECT_FLOAT_EQ(main->FieldOfView(), 60);
    EXPECT_EQ(main->GetGameObject()->Tag(), "MainCamera");
    EXPECT_EQ(main->GetTransform()->Parent(), m->GetTransform());
    Camera* sub = m->GetSubCamera("Sub");
    ASSERT_NE(sub, nullptr);
    // The record's type wins over its lens here, which asks for SolidColor; the near plane of 1
    // from the same lens is taken over.
    EXPECT_EQ(sub->clearFlags, Camera::ClearFlags::Nothing);  // a Normal record clears nothing
    EXPECT_EQ(sub->cullingMask, 0x10);
    EXPECT_FLOAT_EQ(sub->Depth(), 3);
    EXPECT_FLOAT_EQ(sub->NearClipPlane(), 1);
    EXPECT_EQ(sub->GetTransform()->Parent(), main->GetTransform());
    EXPECT_EQ(m->GetSubCameraNames(), (std::vector<std::string>{"Sub"}));
    // An unknown name gives null, not an error.
    EXPECT_EQ(m->GetSubCamera("none"), nullptr);
    // Each director update copies the main lens into the sub-cameras.
    m->process();
    // The record gave the sub-camera 35, so equality with the main camera's 60 can only come from
    // the update.
    EXPECT_FLOAT_EQ(sub->FieldOfView(), main->FieldOfView());
    // The controlled light is reset at set-up.
    EXPECT_FALSE(engine::ShaderKeywords::IsKeywordEnabled("_CONTROLLIGHT"));
    EXPECT_EQ(engine::ShaderGlobals::GetGlobalFloat("_ControlLightIntensity"), 1);
    EXPECT_EQ(engine::ShaderGlobals::GetGlobalFloat("_ControlEffLightIntensity"), 1);
}

TEST_F(DirectorTest, CameraSetPerspective) {
    GraphicsManager* m = Director();
    Camera* c = GameObject::Create("c")->AddComponent<Camera>();
    m->cameraSetPerspective(c);
    // A field of view of 60 degrees gives 1 / tan(30°) = 1.7320508 vertically; divided by the
    // aspect 1920 / 1080 this is 0.9742786 horizontally.
    EXPECT_NEAR(m->ProjMatAdapt(1, 1), 1.7320508f, 1e-5);
    EXPECT_NEAR(m->ProjMatAdapt(0, 0), 0.9742786f, 1e-5);
    engine::Screen::SetResolution(2400, 1080);
    m->cameraSetPerspective(c);
    // The wider screen scales the vertical value by the ratio of the aspects: (2400 / 1080) /
    // (1920 / 1080) = 1.25, and 1.7320508 × 1.25 = 2.165063.
    EXPECT_NEAR(m->ProjMatAdapt(1, 1), 2.165063f, 1e-5);
    // The matrix is also written to the camera and not just kept in the director.
    EXPECT_NEAR(c->ProjectionMatrix()(1, 1), 2.165063f, 1e-5);
    EXPECT_FLOAT_EQ(m->ProjMatAdapt(3, 2), -1);
    c->SetOrthographic(true);
    m->cameraSetPerspective(c);
    EXPECT_NEAR(m->ProjMatAdapt(0, 0), 3.247595f, 1e-5);
    EXPECT_NEAR(m->ProjMatAdapt(2, 2), -0.0020006f, 1e-7);
    // An orthographic matrix needs 1 in this cell and a perspective one 0. The director keeps one
    // matrix between calls, so a change of kind has to rewrite the cell; the checks go both ways
    // for that reason.
    EXPECT_FLOAT_EQ(m->ProjMatAdapt(3, 3), 1);
    c->SetOrthographic(false);
    m->cameraSetPerspective(c);
    EXPECT_EQ(m->ProjMatAdapt(3, 3), 0);
}

// Animation writes plain fields, not setters. The handler has to carry them over to the camera
// before the director chooses and places, or the picture would lag a frame behind.
TEST_F(DirectorTest, AnimatedSoloReselectsInTheSameFrame) {
    GraphicsManager* m = Director();
    VisualCamera* a = Vcam("a", 5, {1, 0, 0});
    VisualCamera* b = Vcam("b", 1, {-3, 0, 0});
    auto* anim = b->GetGameObject()->AddComponent<VisualCameraAnimHandler>();
    engine::Engine::RunFrame(0.02f);
    EXPECT_EQ(m->CurrentVisualCamera(), a);
    // Only the field changes here; the selection can't know of it until the handler has run in the
    // next frame.
    anim->Solo = true;
    engine::Engine::RunFrame(0.02f);
    EXPECT_EQ(m->CurrentVisualCamera(), b);
    // Position and selection come from the same frame: the main camera already stands where b is.
    EXPECT_FLOAT_EQ(m->MainCamera()->GetTransform()->Position().x, -3);
    // Changes made through the camera come back into the handler's fields.
    b->SetLevel(9);
    // The way back needs no frame: the field follows the setter at once, so the handler's old
    // level can't overwrite the new one later.
    EXPECT_EQ(anim->Level, 9);
}

TEST_F(DirectorTest, BoxesSeenThroughThePlacedMainCamera) {
    GraphicsManager* m = Director();
    GameObject* target = GameObject::Create("target");
    // The target lies behind the camera, which starts at the origin looking along positive z, so
    // the look-at stage has to turn it by half a circle.
    target->GetTransform()->SetPosition({0, 0, -20});
    GameObject* go = GameObject::Create("v");
    go->AddComponent<Camera>();
    go->AddComponent<HardLookAt>();
    auto* ext = go->AddComponent<VisualCameraExtension>();
    ext->SetLookAtTarget(target->GetTransform());
    VisualCamera* v = go->AddComponent<VisualCamera>();
    v->IsAddExtension = true;
    auto glass = std::make_shared<engine::Material>();
    glass->SetName("Glass");
    // Queue 3000 is the transparent range, where drawing goes from far to near; the order of the
    // two draws below rests on it.
    glass->SetRenderQueue(3000);
    // Before the turn the box at 5 would be in view and the two at -4 and -8 behind; after it, the
    // other way round. The nearer box is made first, so the expected order can't come from
    // creation.
    for (auto [name, z] : {std::pair{"Front", 5.0f}, {"BackNear", -4.0f}, {"BackFar", -8.0f}}) {
        GameObject* box = GameObject::Create(name);
        box->GetTransform()->SetPosition({0, 0, z});
        auto* r = box->AddComponent<engine::MeshRenderer>();
        r->localBounds = engine::Bounds(Vector3::Zero(), Vector3::One());
        r->SetSharedMaterials({glass});
    }
    engine::Engine::RunFrame(0.02f);
    EXPECT_EQ(m->CurrentVisualCamera(), v);
    // The log is cut down to camera and object: lines other than draws are skipped, and the rest
    // is cut off before the material's name.
    std::vector<std::string> draws;
    for (const std::string& l : engine::DrawLog::Lines())
        if (l.find(": Draw ") != std::string::npos) draws.push_back(l.substr(0, l.find(" Glass")));
    // Turned round by the look-at stage: the front box is behind it; far to near.
    EXPECT_EQ(draws, (std::vector<std::string>{"MainCamera: Draw BackFar", "MainCamera: Draw BackNear"}));
}

// Runs the lock, look-at and same-as-follow stages through whole frames and reads the result from
// the transform of each virtual camera.
TEST_F(DirectorTest, SimpleStages) {
    Director();
    GameObject* follow = GameObject::Create("follow");
    follow->GetTransform()->SetPosition({3, 4, 5});
    follow->GetTransform()->SetEulerAngles({0, 90, 0});
    GameObject* above = GameObject::Create("above");
    // Ten units straight above the follow target. Once the lock has moved the camera there, the
    // look direction is parallel to the up axis, where a look rotation has no sideways direction
    // to build on.
    above->GetTransform()->SetPosition({3, 14, 5});

    GameObject* go = GameObject::Create("v");
    go->AddComponent<Camera>();
    go->AddComponent<HardLockToTarget>();
    go->AddComponent<HardLookAt>();
    auto* ext = go->AddComponent<VisualCameraExtension>();
    EXPECT_EQ(ext->ReferenceUp, Vector3::Up());  // before any stage ran
    ext->SetFollowTarget(follow->GetTransform());
    ext->SetLookAtTarget(above->GetTransform());
    VisualCamera* v = go->AddComponent<VisualCamera>();
    v->IsAddExtension = true;
    engine::Engine::RunFrame(0.02f);
    EXPECT_EQ(go->GetTransform()->Position(), (Vector3{3, 4, 5}));
    // Straight up along the reference up: the shortest turn from the forward axis.
    const Vector3 fwd = go->GetTransform()->Rotation() * Vector3::Forward();
    EXPECT_NEAR(fwd.y, 1, 1e-5);

    // Without a look-at target the aim stage is idle although HasLookAt holds.
    ext->SetLookAtTarget(nullptr);
    // Put back by hand, so that any write of the aim stage would show as a change from identity.
    go->GetTransform()->SetRotation(engine::Quaternion::Identity());
    engine::Engine::RunFrame(0.02f);
    EXPECT_TRUE(ext->HasLookAt());
    // The look-at point goes back to zero with the target and does not keep the last one.
    EXPECT_EQ(ext->ReferenceLookAt, Vector3::Zero());
    EXPECT_EQ(go->GetTransform()->Rotation(), engine::Quaternion::Identity());

    GameObject* same = GameObject::Create("same");
    same->AddComponent<Camera>();
    same->AddComponent<SameAsFollowObject>();
    same->AddComponent<VisualCameraExtension>()->SetFollowTarget(follow->GetTransform());
    same->AddComponent<VisualCamera>()->IsAddExtension = true;
    engine::Engine::RunFrame(0.02f);
    // The follow target is turned by 90 degrees about y, and this stage takes over its rotation;
    // compared through Euler angles, hence the wider tolerance.
    EXPECT_NEAR(same->GetTransform()->EulerAngles().y, 90, 1e-3);
}

// Subclasses of the simple stages: the camera state's update runs the exact classes in line and
// these through their virtual calls, which must give the same state bit for bit.
struct LockBySubclass : HardLockToTarget {};
struct LookBySubclass : HardLookAt {};
// A subclass with work of its own: its override runs, not the base's.
struct LookOverridden : HardLookAt {
    // Tells that the override ran, since it leaves no trace in the camera state.
    int runs = 0;
    // Reports success without touching the state, so a turned camera would mean that the base's
    // work ran as well.
    bool MutateWhenValid(float) override {
        ++runs;
        return true;
    }
};
// A noise stage that sees the raw pose the simple stages left and corrects it.
struct ShiftNoise : engine::Behaviour, IVisualCameraNoiseComponent {
    // Set by the test before the first update; the stage uses it without a check.
    VisualCameraExtension* state = nullptr;
    Vector3 seenPosition;
    engine::Quaternion seenOrientation;
    bool IsValid() override { return true; }
    void MutateCameraState(float) override {
        seenPosition = state->RawPosition;
        seenOrientation = state->RawOrientation;
        // Corrections are kept beside the raw pose and joined with it when the state writes the
        // transform.
        state->PositionCorrection = {0, 0, 1};
        state->OrientationCorrection = engine::Quaternion::Euler(0, 90, 0);
    }
};

// Builds each case twice, once with the plain stages and once with subclasses that add nothing,
// and compares raw pose and transform after every update. The later parts cover an override, a
// noise stage and a second state on one object.
TEST_F(DirectorTest, SimpleStagesGiveTheSameStateInLineAndThroughTheirCalls) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Vector3 follow, look;
        bool hasFollow, hasLook, lockOn, lookOn;
        Vector3 up;
        bool parented = false;  // the camera and its targets under turned and moved parents
    };
    // The cases aim at the edges of the look-at: a direction parallel to up, one only 0.00001
    // long, one that isn't finite, and zeros with a sign. The rest switch off single stages or
    // targets and add parents, where world and local poses differ.
    const Case cases[] = {
        {"ahead", {1, 2, 3}, {4, -1, 20}, true, true, true, true, {0, 1, 0}},
        {"straight up", {1, 2, 3}, {1, 12, 3}, true, true, true, true, {0, 1, 0}},
        {"at the camera", {1, 2, 3}, {1, 2, 3.00001f}, true, true, true, true, {0, 1, 0}},
        {"point not finite", {1, 2, 3}, {nan, 0, 5}, true, true, true, true, {0, 1, 0}},
        {"no look-at target", {1, 2, 3}, {4, -1, 20}, true, false, true, true, {0, 1, 0}},
        {"no follow target", {1, 2, 3}, {4, -1, 20}, false, true, true, true, {0, 1, 0}},
        {"lock disabled", {1, 2, 3}, {4, -1, 20}, true, true, false, true, {0, 1, 0}},
        {"look disabled", {1, 2, 3}, {4, -1, 20}, true, true, true, false, {0, 1, 0}},
        {"other up", {-3, 0, 2}, {5, 5, -7}, true, true, true, true, {1, 0, 0}},
        {"negative zeros", {-0.0f, 2, -0.0f}, {-0.0f, 2, 9}, true, true, true, true, {0, 1, 0}},
        {"under parents", {1, 2, 3}, {4, -1, 20}, true, true, true, true, {0, 1, 0}, true},
        {"under parents, stages disabled", {1, 2, 3}, {4, -1, 20}, true, true, false, false, {0, 1, 0}, true},
    };
    for (const Case& c : cases) {
        GameObject* holder = GameObject::Create("holder");
        holder->GetTransform()->SetPosition({-2, 0, 4});
        holder->GetTransform()->SetEulerAngles({15, 0, 0});
        GameObject* follow = GameObject::Create("follow");
        GameObject* look = GameObject::Create("look");
        if (c.parented) {
            follow->GetTransform()->SetParent(holder->GetTransform());
            look->GetTransform()->SetParent(holder->GetTransform());
        }
        // Set after the parenting and in world space, so a case has the same target points with
        // and without parents.
        follow->GetTransform()->SetPosition(c.follow);
        look->GetTransform()->SetPosition(c.look);
        // Each camera starts turned and away from its target, so that every write shows.
        auto make = [&](bool subclasses) {
            GameObject* go = GameObject::Create("v");
            if (c.parented) {
                GameObject* rig = GameObject::Create("rig");
                rig->GetTransform()->SetPosition({1, 1, 1});
                rig->GetTransform()->SetEulerAngles({0, 30, 0});
                go->GetTransform()->SetParent(rig->GetTransform());
            }
            go->GetTransform()->SetPosition({7, 7, 7});
            go->GetTransform()->SetEulerAngles({10, 20, 30});
            go->AddComponent<Camera>();
            HardLockToTarget* lock = subclasses ? go->AddComponent<LockBySubclass>() : go->AddComponent<HardLockToTarget>();
            HardLookAt* aim = subclasses ? go->AddComponent<LookBySubclass>() : go->AddComponent<HardLookAt>();
            // A disabled stage must be skipped on both paths; the state is updated by hand below,
            // so this has to be settled before the first update.
            lock->SetEnabled(c.lockOn);
            aim->SetEnabled(c.lookOn);
            auto* ext = go->AddComponent<VisualCameraExtension>();
            ext->ReferenceUp = c.up;
            if (c.hasFollow) ext->SetFollowTarget(follow->GetTransform());
            if (c.hasLook) ext->SetLookAtTarget(look->GetTransform());
            // IsAddExtension stays off, so the director doesn't run the pipeline and the calls
            // below are the only updates.
            go->AddComponent<VisualCamera>();
            return ext;
        };
        VisualCameraExtension* inLine = make(false);
        VisualCameraExtension* called = make(true);
        // The second update starts from the pose the first one wrote, so a difference that shows
        // only on an already placed camera is found too.
        for (float dt : {0.02f, 0.02f}) {
            inLine->UpdateExtension(dt);
            called->UpdateExtension(dt);
            const auto bits = [](engine::Quaternion q) { return std::vector<float>{q.x, q.y, q.z, q.w}; };
            const auto same = [](const std::vector<float>& a, const std::vector<float>& b) {
                // Compares bytes, because == calls 0 and -0 equal and a NaN unequal to itself; the
                // cases hold both kinds of value.
                return std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
            };
            const auto vbits = [](Vector3 v) { return std::vector<float>{v.x, v.y, v.z}; };
            EXPECT_TRUE(same(bits(inLine->RawOrientation), bits(called->RawOrientation))) << c.name;
            EXPECT_TRUE(same(vbits(inLine->RawPosition), vbits(called->RawPosition))) << c.name;
            EXPECT_TRUE(same(bits(inLine->GetTransform()->Rotation()), bits(called->GetTransform()->Rotation()))) << c.name;
            EXPECT_TRUE(same(vbits(inLine->GetTransform()->Position()), vbits(called->GetTransform()->Position()))) << c.name;
        }
        // The raw pose starts as the object's world pose; the hard lock takes the target's.
        const Vector3 world = inLine->GetTransform()->Position();
        if (c.hasFollow && c.lockOn) {
            // The lock takes the world position as it is, with no tolerance, even when the target
            // hangs under a turned parent.
            EXPECT_EQ(inLine->RawPosition, follow->GetTransform()->Position()) << c.name;
        } else {
            EXPECT_EQ(inLine->RawPosition, world) << c.name;
        }
        // When the look-at is disabled or has no target, nothing replaces the orientation the
        // state read from the object.
        if (!c.lookOn || !c.hasLook) {
            EXPECT_EQ(inLine->RawOrientation, inLine->GetTransform()->Rotation()) << c.name;
        }
    }

    // An override of the look-at's work runs in its place.
    GameObject* target = GameObject::Create("target");
    target->GetTransform()->SetPosition({0, 0, 10});
    GameObject* go = GameObject::Create("overridden");
    go->AddComponent<Camera>();
    auto* own = go->AddComponent<LookOverridden>();
    auto* ext = go->AddComponent<VisualCameraExtension>();
    ext->SetLookAtTarget(target->GetTransform());
    go->AddComponent<VisualCamera>();
    // Turned away from the target by 45 degrees, so that the base's look-at would visibly change
    // the rotation.
    go->GetTransform()->SetEulerAngles({0, 45, 0});
    const engine::Quaternion turned = go->GetTransform()->Rotation();
    ext->UpdateExtension(0.02f);
    EXPECT_EQ(own->runs, 1);
    EXPECT_EQ(go->GetTransform()->Rotation(), turned);  // the base's turn did not run

    // A noise stage after the simple ones sees their raw pose, and its corrections are applied.
    GameObject* noisy = GameObject::Create("noisy");
    noisy->AddComponent<Camera>();
    noisy->AddComponent<HardLockToTarget>();
    noisy->AddComponent<HardLookAt>();
    auto* noise = noisy->AddComponent<ShiftNoise>();
    auto* nExt = noisy->AddComponent<VisualCameraExtension>();
    noise->state = nExt;
    GameObject* from = GameObject::Create("from");
    from->GetTransform()->SetPosition({0, 0, -5});
    nExt->SetFollowTarget(from->GetTransform());
    nExt->SetLookAtTarget(target->GetTransform());
    noisy->AddComponent<VisualCamera>();
    nExt->UpdateExtension(0.02f);
    EXPECT_EQ(noise->seenPosition, (Vector3{0, 0, -5}));
    // From z = -5 to the target at z = 10 the view runs along the forward axis, so the raw
    // orientation is identity and the 90 degree correction isn't in it yet.
    EXPECT_NEAR(engine::Quaternion::Angle(noise->seenOrientation, engine::Quaternion::Identity()), 0, 1e-3);
    // -5 plus the shift of 1 gives -4. The shift isn't turned by the orientation correction, which
    // would have moved x instead.
    EXPECT_EQ(noisy->GetTransform()->Position(), (Vector3{0, 0, -4}));
    // A correction of 90 degrees about y turns forward into right.
    EXPECT_NEAR((noisy->GetTransform()->Rotation() * Vector3::Forward() - Vector3::Right()).Magnitude(), 0, 1e-5);

    // A second state on an object: the stages work on the state they belong to (the first one).
    GameObject* twice = GameObject::Create("twice");
    twice->AddComponent<Camera>();
    twice->AddComponent<HardLockToTarget>();
    auto* first = twice->AddComponent<VisualCameraExtension>();
    auto* second = twice->AddComponent<VisualCameraExtension>();
    first->SetFollowTarget(from->GetTransform());
    second->SetFollowTarget(target->GetTransform());
    twice->AddComponent<VisualCamera>();
    // Updating the second state runs the lock, which writes -5 into the first one. The second
    // keeps the object's own position at zero and writes that back, so the object doesn't move.
    second->UpdateExtension(0.02f);
    EXPECT_EQ(first->RawPosition, (Vector3{0, 0, -5}));
    EXPECT_EQ(second->RawPosition, Vector3::Zero());
    EXPECT_EQ(twice->GetTransform()->Position(), Vector3::Zero());
}

// The director's own camera carries this tag, so a virtual camera on an object with the same tag
// is removed and never stays registered.
TEST_F(DirectorTest, MainCameraTagIsRefused) {
    GraphicsManager* m = Director();
    GameObject* go = GameObject::Create("tagged");
    // The tag must be on the object before the virtual camera is added.
    go->SetTag("MainCamera");
    go->AddComponent<Camera>();
    // Held by a reference that can tell when its component is gone; a raw pointer would dangle
    // after the frame.
    engine::Ref<VisualCamera> v(go->AddComponent<VisualCamera>());
    engine::Engine::RunFrame(0.02f);
    EXPECT_TRUE(v.IsMissing());
    EXPECT_TRUE(m->VisualCameras().empty());
}

// A capture is a single shot: the request enables the command, the callback comes once, and the
// command switches itself off while its texture stays until it is released.
TEST_F(DirectorTest, CaptureFrameAndBlurEnablesTheBlurCommandOnce) {
    GraphicsManager* m = Director();
    auto* blur = m->MainCamera()->GetGameObject()->GetComponent<KawaseBlurCommand>();
    ASSERT_NE(blur, nullptr);
    EXPECT_EQ(m->KawaseBlur(), blur);
    EXPECT_FALSE(blur->Enabled());
    int captured = 0;
    m->CaptureFrameAndBlur([&captured] { ++captured; });
    EXPECT_TRUE(blur->Enabled());
    engine::Engine::RunFrame(0.02f);
    // The second frame shows that the callback isn't repeated.
    engine::Engine::RunFrame(0.02f);
    EXPECT_EQ(captured, 1);
    EXPECT_FALSE(blur->Enabled());
    // The blurred picture outlives the command's enabled state, so whoever asks for a capture also
    // has to release it.
    EXPECT_NE(blur->mRenderTex, nullptr);
    m->ReleaseRenderTexture();
    EXPECT_EQ(blur->mRenderTex, nullptr);
}

TEST_F(DirectorTest, LauncherSetsUpFromItsAssetAndDamagedInputIsRefused) {
    // The component types have to be registered before a template naming them is built; the test
    // does it again after the engine reset further down.
    GraphicsManagerLuncher::RegisterTemplateComponents();
    auto tpl = engine::BuildTemplate(R"({"name": "L", "components": [{"type": "GraphicsManagerLuncher",
        "_GraphicsManagerSetting": {"name": "Settings", "UseFixedUpdate": true,
          "MainCamDesInfo": {"init": true, "name": "Main", "type": 1, "cullingMask": -1, "depth": 0},
          "SubCamGDesInfos": [{"name": "Top", "type": 0, "cullingMask": 32, "depth": 1}]}}]})", "launch");
    ASSERT_NE(tpl, nullptr);
    // No frame is run before the checks: with a good asset the launcher sets the manager up while
    // it is being instantiated.
    engine::Instantiate(tpl.get());
    GraphicsManager* m = GraphicsManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(GraphicsManager::IsInit());
    EXPECT_TRUE(m->UseFixedUpdate);
    EXPECT_EQ(m->MainCamera()->GetGameObject()->Name(), "Main");
    EXPECT_NE(m->GetSubCamera("Top"), nullptr);

    // A damaged asset: none, named in the error; the manager starts with the main record.
    engine::Engine::Reset();
    GraphicsManagerLuncher::RegisterTemplateComponents();
    auto damaged = engine::BuildTemplate(R"({"name": "L", "components": [{"type": "GraphicsManagerLuncher",
        "_GraphicsManagerSetting": {"name": "Broken", "MainCamDesInfo": {"depth": "far"}}}]})", "launch");
    ASSERT_NE(damaged, nullptr);
    // The error is reported when the template is built. The template itself is still usable, just
    // with no settings in it.
    EXPECT_TRUE(HasLine("GraphicsSettingAsset \"Broken\""));
    engine::Instantiate(damaged.get());
    // Without an asset, set-up is left to the first frame, which then uses the default main
    // record; hence the name "MainCamera" and not one from the JSON.
    EXPECT_FALSE(GraphicsManager::IsInit());
    engine::Engine::RunFrame(0.02f);
    ASSERT_TRUE(GraphicsManager::IsInit());
    EXPECT_EQ(GraphicsManager::Instance()->MainCamera()->GetGameObject()->Name(), "MainCamera");

    // A virtual camera field of the wrong kind: the template is none, the error names both.
    engine::Console::Clear();
    // Stricter than with the settings asset: a wrong field of the component itself refuses the
    // whole template.
    EXPECT_EQ(engine::BuildTemplate(R"({"name": "V", "components": [{"type": "VisualCamera", "Level": "high"}]})",
                                    "vcam_template"),
              nullptr);
    EXPECT_TRUE(HasLine("vcam_template"));
    EXPECT_TRUE(HasLine("VisualCamera"));
    auto good = engine::BuildTemplate(R"({"name": "V", "components": [{"type": "Camera"},
        {"type": "VisualCamera", "Level": 3, "Solo": true, "Interpolation": -1, "OverrideFieldOfView": false}]})", "v");
    ASSERT_NE(good, nullptr);
    GameObject* made = engine::Instantiate(good.get());
    VisualCamera* v = made->GetComponent<VisualCamera>();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Level(), 3);
    EXPECT_TRUE(v->Solo());
    // The template's -1 ends as 0, the same limit that the setter keeps.
    EXPECT_EQ(v->Interpolation(), 0);
    EXPECT_FALSE(v->OverrideFieldOfView);
    // The manager from the damaged-asset part is still running, so the new camera registers with
    // it on instantiation and becomes current without a frame.
    EXPECT_EQ(GraphicsManager::Instance()->CurrentVisualCamera(), v);
}

}  // namespace
