// Around the camera: layer masks from names, the blur effect through the render phase, the
// projected-shadow launcher and its settings, the baked-values record.
#include <gtest/gtest.h>

#include "graphics/camera/blur_render.h"
#include "graphics/camera/graphics_manager.h"
#include "graphics/camera/projected_shadow_launcher.h"
#include "graphics/camera/render_texture_utility.h"
#include "launch/single_manager.h"
#include "platform/engine/asset.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/screen.h"
#include "platform/engine/transform.h"
#include "resource/bridge/shader_bridge.h"

namespace {

using namespace FrameWork::Graphic;
using engine::GameObject;

// Each test starts from an engine with no leftovers. Layer names, console entries, the texture
// counter and the shader finder are shared by the whole process, so they are cleared before a
// test, and nearly all of them again after it; a leftover layer name would change the masks of the
// next test.
class CameraUtilitiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        engine::LayerMask::Reset();
        // Puts the request counter back, so that the blur tests can compare RequestRTNum with
        // absolute numbers such as 1 and 0.
        RenderTextureUtility::ResetForTests();
        FrameWork::ShaderBridge::CustomFind = {};
    }
    void TearDown() override {
        FrameWork::ShaderBridge::CustomFind = {};
        engine::LayerMask::Reset();
        engine::Engine::Reset();
        engine::Console::Reset();
    }
    // Call this before adding a BlurRender: the test expects the material straight after
    // AddComponent, so the shader must be findable by then.
    void BlurShader() {
        shader_ = std::make_shared<engine::Shader>();
        shader_->SetName(BlurRender::kShaderName);
        // The finder hands out a raw pointer, so it captures its own shared pointer; the shader
        // then lives as long as the finder is installed, whatever happens to the fixture's member.
        auto held = shader_;
        FrameWork::ShaderBridge::CustomFind = [held](const std::string& name) -> engine::Shader* {
            return name == held->Name() ? held.get() : nullptr;
        };
    }
    std::shared_ptr<engine::Shader> shader_;
};

TEST_F(CameraUtilitiesTest, LayerMasksFromNames) {
    // The names must be registered before any parsing; the expected masks below are built from
    // these two numbers, 1 << 8 = 256 and 1 << 9 = 512.
    engine::LayerMask::SetLayerName(8, "Role");
    engine::LayerMask::SetLayerName(9, "Scene");
    struct Case {
        const char* text;
        int mask;
    };
    // Parts between bars are looked up one by one and their bits joined, so "Role|Scene" gives 256
    // + 512 = 768. An unknown part is not dropped but sets bit 31, and a lone bar counts as
    // unknown names while an empty text is simply 0. The shift is done on 1u because bit 31 is the
    // sign bit of an int.
    const Case cases[] = {
        {"Everything", -1},
        {"ALL", -1},
        {"all", -1},
        {"Nothing", 0},
        {"", 0},
        {"Role", 1 << 8},
        {"Default", 1},
        {"Role|Scene", (1 << 8) | (1 << 9)},
        {"Role| Scene", (1 << 8) | static_cast<int>(1u << 31)},  // " Scene" is no layer: bit 31
        {"NoSuchLayer", static_cast<int>(1u << 31)},
        {"|", static_cast<int>(1u << 31)},
        {"Water|UI|Role", (1 << 4) | (1 << 5) | (1 << 8)},
    };
    // The text is printed in quotes on failure, so that the empty string and the one with a
    // leading space can be told apart.
    for (const Case& c : cases) EXPECT_EQ(GraphicsCamUtility::ParseLayerStrToCullingMask(c.text), c.mask) << '"' << c.text << '"';

    // Without an argument the list has one entry per layer and the position is the layer number;
    // layer 3 has no name and stays as an empty string.
    const std::vector<std::string> all = GraphicsCamUtility::GetMaskDisplayOption();
    ASSERT_EQ(all.size(), 32u);
    EXPECT_EQ(all[0], "Default");
    EXPECT_EQ(all[3], "");
    EXPECT_EQ(all[8], "Role");
    // Starts with a value that is no layer, to show that the call replaces the contents of the
    // vector and does not append to them.
    std::vector<int> indexs = {99};
    const std::vector<std::string> named = GraphicsCamUtility::GetMaskDisplayOption(indexs);
    EXPECT_EQ(named, (std::vector<std::string>{"Default", "TransparentFX", "Ignore Raycast", "Water", "UI", "Role", "Scene"}));
    // Runs parallel to the names: unnamed layers are left out of both lists, so position and layer
    // number drift apart. "UI" stands at position 4 but is layer 5.
    EXPECT_EQ(indexs, (std::vector<int>{0, 1, 2, 4, 5, 8, 9}));
}

// Follows the blur through its whole life: material on adding, temporary on the first rendered
// frame, reuse on the second, return on disabling, and the material's end on Dispose.
TEST_F(CameraUtilitiesTest, BlurGoesThroughAQuarterSizeTemporary) {
    BlurShader();
    engine::Screen::SetResolution(1920, 1080);
    GameObject* go = GameObject::Create("cam");
    auto* cam = go->AddComponent<engine::Camera>();
    auto target = std::make_shared<engine::RenderTexture>(1920, 1080, 24);
    // The camera renders into a texture of its own, so that renderCount can tell how often the
    // image was written.
    cam->targetTexture = target;
    auto* blur = go->AddComponent<BlurRender>();
    blur->Power = 3;
    ASSERT_NE(blur->material(), nullptr);
    EXPECT_EQ(blur->material()->Name(), BlurRender::kMaterialName);
    EXPECT_EQ(blur->material()->shaderName, BlurRender::kShaderName);
    engine::Engine::RunFrame(0.02f);
    ASSERT_NE(blur->temp(), nullptr);
    // A quarter of each side: 1920 / 4 = 480 and 1080 / 4 = 270.
    EXPECT_EQ(blur->temp()->width, 480);
    EXPECT_EQ(blur->temp()->height, 270);
    EXPECT_EQ(blur->temp()->renderCount, 1) << "source → temporary once";
    EXPECT_EQ(target->renderCount, 2) << "the camera's render, then the last blit";
    // The shader gets a hundredth of Power: 3 arrives as 0.03.
    EXPECT_FLOAT_EQ(blur->material()->GetFloat(BlurRender::kOffset), 0.03f);
    EXPECT_EQ(RenderTextureUtility::RequestRTNum(), 1);
    engine::Engine::RunFrame(0.02f);
    EXPECT_EQ(RenderTextureUtility::RequestRTNum(), 1) << "kept between frames";
    // The counter of the same texture goes on from 1 to 2; a temporary requested anew for this
    // frame would not carry the first frame's count.
    EXPECT_EQ(blur->temp()->renderCount, 2);
    // Disabling must give the temporary back at once, with no frame in between, or the request
    // count would stay at 1.
    blur->SetEnabled(false);
    EXPECT_EQ(blur->temp(), nullptr);
    EXPECT_EQ(RenderTextureUtility::RequestRTNum(), 0);
    blur->SetEnabled(true);
    // Taken after enabling again and right before Dispose, so the difference of one below can come
    // from the blur's own material alone.
    const int materials = engine::Material::LiveCount();
    blur->Dispose();
    EXPECT_EQ(blur->material(), nullptr);
    EXPECT_EQ(engine::Material::LiveCount(), materials - 1);
}

// No finder is installed here, so the shader isn't found and the component has no material. It
// must still hand the camera's image on, or the target would lose its picture.
TEST_F(CameraUtilitiesTest, BlurWithoutItsShaderPassesTheImageOn) {
    GameObject* go = GameObject::Create("cam");
    auto* cam = go->AddComponent<engine::Camera>();
    // Each colour channel has a different value, so the check of blue against 0.75 can't pass by a
    // mix-up with red or green.
    cam->backgroundColor = {0.25f, 0.5f, 0.75f, 1};
    cam->clearFlags = engine::Camera::ClearFlags::SolidColor;
    auto target = std::make_shared<engine::RenderTexture>(64, 64, 24);
    cam->targetTexture = target;
    auto* blur = go->AddComponent<BlurRender>();
    EXPECT_EQ(blur->material(), nullptr);
    engine::Engine::RunFrame(0.02f);
    EXPECT_EQ(blur->temp(), nullptr);
    EXPECT_EQ(target->fill.b, 0.75f) << "the image arrives unchanged";
    EXPECT_EQ(RenderTextureUtility::RequestRTNum(), 0);
}

TEST_F(CameraUtilitiesTest, ShadowLauncherSetsTheManagerUpOnceAndLeaves) {
    GameObject* root = GameObject::Create("ShadowRoot");
    GameObject* viewGo = GameObject::Create("view");
    auto* view = viewGo->AddComponent<engine::Camera>();
    auto settings = ProjectedShadowSettings::Load(R"({"ZClipFar": 45, "ProjectionAngles": [60, 30, 0], "ShadowResolution": 4})", "S");
    ASSERT_NE(settings, nullptr);
    // The fields are filled in on a prototype that AddComponent takes along. The manager is
    // checked right after the launcher is added and before any frame, so the launcher needs its
    // references and settings from the start.
    ProjectedShadowLauncher proto;
    proto.ParentTransformPovit = engine::Ref<engine::Transform>(root->GetTransform());
    proto._SettingAsset = settings;
    proto._viewCamera = engine::Ref<engine::Camera>(view);
    GameObject* host = GameObject::Create("launcher");
    host->AddComponent<ProjectedShadowLauncher>(proto);
    ProjectedShadowManager* m = ProjectedShadowManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetGameObject()->Name(), "ProjectedShadowManager");
    // ParentTransformPovit decides where the manager's object is hung; it is created by the
    // launcher, not found in the scene.
    EXPECT_EQ(m->GetTransform()->Parent(), root->GetTransform());
    EXPECT_TRUE(m->isSetuped);
    EXPECT_TRUE(ProjectedShadowManager::IsInit());
    // The count of set-ups is the guard of this test: it must still be 1 after a frame and after a
    // second launcher.
    EXPECT_EQ(m->InitCount(), 1);
    auto& s = m->System();
    EXPECT_EQ(s.ViewCamera(), view);
    EXPECT_FLOAT_EQ(s.ZClipFar, 45);
    EXPECT_EQ(s.ShadowResolution, 4);
    // The JSON doesn't mention this field, so it keeps its default.
    EXPECT_FALSE(s.FixedProjection);
    // The angles are degrees and turn the forward axis (0, 0, 1); the result is a direction,
    // compared with a tolerance because it passes through a quaternion.
    EXPECT_TRUE(engine::ApproximatelyEqual(s.GlobalProjectionDir, engine::Quaternion::Euler(60, 30, 0) * engine::Vector3{0, 0, 1}, 1e-5f));
    ASSERT_NE(s.LightCamera(), nullptr);
    // ShadowResolution is a level, not a size: level 4 gives a side of 2048, while the default
    // level 2 gives 512 in the next test.
    EXPECT_EQ(s.LightCamera()->targetTexture->width, 2048);
    EXPECT_FLOAT_EQ(s.LightCamera()->FarClipPlane(), 45);
    engine::Engine::RunFrame(0.02f);
    // The launcher is gone after one frame while the manager it made stays, which is why the
    // manager is hung under the root and not under the launcher's object.
    EXPECT_EQ(host->GetComponent<ProjectedShadowLauncher>(), nullptr) << "the launcher removes itself";
    EXPECT_EQ(m->InitCount(), 1);
    // A second launcher finds the same manager.
    GameObject::Create("again")->AddComponent<ProjectedShadowLauncher>(proto);
    EXPECT_EQ(ProjectedShadowManager::Instance(), m);
    EXPECT_EQ(m->InitCount(), 1);
}

TEST_F(CameraUtilitiesTest, RefusedShadowSettingsLoadAsNoneAndTheDefaultsApply) {
    // One sample for each kind of refusal: not an object, text for a number, a level out of range,
    // two angles where three are needed, and JSON that breaks off. One bad field refuses the whole
    // asset.
    for (const char* bad : {"[1]", R"({"ZClipFar": "far"})", R"({"ShadowResolution": 6})", R"({"ProjectionAngles": [1, 2]})", "{"}) {
        // Without clearing, the error of an earlier sample would satisfy the check for the next
        // one.
        engine::Console::Clear();
        EXPECT_EQ(ProjectedShadowSettings::Load(bad, "Bad"), nullptr) << bad;
        EXPECT_TRUE(engine::Console::Contains(engine::LogType::Error, "ProjectedShadowSettings \"Bad\" can't be read")) << bad;
    }
    ProjectedShadowLauncher proto;  // no settings asset: the defaults
    GameObject::Create("launcher")->AddComponent<ProjectedShadowLauncher>(proto);
    ProjectedShadowManager* m = ProjectedShadowManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->System().ZClipFar, 30);
    EXPECT_EQ(m->System().ShadowResolution, 2);
    EXPECT_EQ(m->System().LightCamera()->targetTexture->width, 512);
    // With no settings the light points straight down.
    EXPECT_TRUE(engine::ApproximatelyEqual(m->System().GlobalProjectionDir, engine::Vector3{0, -1, 0}, 1e-5f));
    // The side is computed here for a level far above those the settings may hold (6 is refused
    // already); level 9 gives 4096.
    EXPECT_EQ(projected_shadow::ResolutionSide(9), 4096);
}

// Like the launcher, the recorder takes itself off the object during the first frame; the object
// itself stays and can still be asked for its components.
TEST_F(CameraUtilitiesTest, BakedValuesRecorderLeavesARunningGame) {
    GameObject* go = GameObject::Create("baked");
    go->AddComponent<BakedValuesRecorder>();
    engine::Engine::RunFrame(0.02f);
    EXPECT_EQ(go->GetComponent<BakedValuesRecorder>(), nullptr);
}

}  // namespace
