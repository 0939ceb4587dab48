// Planar mirrors and water against the engine's render phase: which masks render a reflection,
// the global switch, the shared texture size, one reflection camera per rendering camera, the
// guard against a reflection inside a reflection, and the state put back after each render.
#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/camera/graphics_manager.h"
#include "graphics/camera/graphics_quality_manager.h"
#include "graphics/camera/mirror_reflection.h"
#include "graphics/camera/post_processing/post_process_layer.h"
#include "graphics/scene/environment_setting.h"
#include "graphics/scene/world_setting.h"
#include "platform/engine/asset.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render_phase.h"
#include "platform/engine/render_settings.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/renderer.h"
#include "platform/engine/renderers.h"
#include "platform/engine/transform.h"

namespace {

using namespace FrameWork::Graphic;
using engine::Camera;
using engine::GameObject;
using engine::Vector3;
using Q = EQualityLevel;

// Builds small scenes of eye cameras, mirrors and boxes, runs whole engine frames, and reads the
// outcome from the components, the draw log and the static settings. Box, Eye and Mirror make the
// objects, Frame runs update and rendering, and DrawsOf picks one camera's draws out of the last
// frame. The mirror and water settings are static and so shared by the tests, which is why SetUp
// writes them anew each time. Mirrors and reflected objects lie on separate layers, because a
// CMirrorReflection whose mask holds its own layer renders nothing.
constexpr int kMirrorLayer = 4;
constexpr int kSceneLayer = 8;

// Notes what the engine's state is while its object is about to be drawn by a reflection camera.
class DrawSpy : public engine::Behaviour, public engine::RenderObjectReceiver {
public:
    // One entry is added for each draw, so the same index in the lists below describes the same
    // draw. sunShadows keeps in step only if sun is set before the first frame.
    std::vector<int> cameras;
    std::vector<Q> modelLevels;
    std::vector<engine::Light::Shadows> sunShadows;
    // Once true it stays true: it tells that some draw had inverted culling, not which one.
    bool inverted = false;
    engine::Ref<engine::Light> sun;
    void OnWillRenderObject() override {
        Camera* c = Camera::current();
        // An id of 0 stands for a draw without a current camera.
        cameras.push_back(c ? c->GetInstanceID() : 0);
        modelLevels.push_back(GraphicsQualityManager::GetModelLevel());
        if (sun) sunShadows.push_back(sun->shadows);
        inverted = inverted || engine::GL::invertCulling;
    }
};

class MirrorTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        GraphicsQualityManager::mApplicationIsQuitting = false;
        // Tests below change these statics, so each one starts from known values. The sizes differ
        // on purpose: with 512 for mirrors and 1024 for water, a mirror size of 1024 shows that a
        // water has written it.
        CMirrorReflection::m_TextureSize = 512;
        CMirrorReflection::IsMirror = true;
        CSimpleWater::TextureSize = 1024;
        CSimpleWater::LOD = 300;
        CSimpleWater::IsCameraDepthEnable = true;
        engine::Screen::SetResolution(1280, 720);
    }
    void TearDown() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        GraphicsQualityManager::mApplicationIsQuitting = false;
    }

    static std::shared_ptr<engine::Material> MirrorMaterial() {
        auto m = std::make_shared<engine::Material>();
        m->SetName("MirrorMat");
        // Gives the material the reflection property with no texture yet. The first test later
        // finds the mirror's texture under this name.
        m->SetTexture(CMirrorReflection::kTextureProperty, nullptr);
        return m;
    }
    // A renderer with a 2 × 2 × 2 box at `pos` on `layer`.
    static engine::MeshRenderer* Box(const char* name, Vector3 pos, int layer, std::shared_ptr<engine::Material> mat = nullptr) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->GetTransform()->SetPosition(pos);
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->localBounds = engine::Bounds({0, 0, 0}, {2, 2, 2});
        if (!mat) {
            // A box without a given material gets one of its own, so boxes never share a material
            // by accident.
            mat = std::make_shared<engine::Material>();
            mat->SetName(std::string(name) + "Mat");
        }
        r->SetSharedMaterial(mat);
        return r;
    }
    // A camera at (x, 3, -8) looking a little down toward the origin.
    static Camera* Eye(const char* name, float x, int mask = -1) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetPosition({x, 3, -8});
        // The view axis meets the plane y = 0 about 3 / tan 15° = 11.2 units ahead, at z = 3.2.
        // That lies on the mirror, which reaches from -5 to 5, so the mirror is in view and its
        // render is triggered.
        go->GetTransform()->SetEulerAngles({15, 0, 0});
        Camera* c = go->AddComponent<Camera>();
        // The default of -1 has all bits set, so the eye sees mirrors and scene objects alike.
        c->cullingMask = mask;
        return c;
    }
    template <class M>
    static M* Mirror(const char* name = "mirror", int reflect = 1 << kSceneLayer) {
        engine::MeshRenderer* r = Box(name, {0, 0, 0}, kMirrorLayer, MirrorMaterial());
        // Replaces the 2 × 2 × 2 box by a flat slab of 10 × 10 in the plane y = 0.
        r->localBounds = engine::Bounds({0, 0, 0}, {10, 0.1f, 10});
        auto* m = r->GetGameObject()->template AddComponent<M>();
        // Setting the mask after the component was added is early enough, because no frame has run
        // yet.
        m->m_ReflectLayers = reflect;
        return m;
    }
    // The draws of `camera` in the last frame, by renderer.
    static std::vector<int> DrawsOf(const Camera* camera) {
        // The ids come in log order, one for each draw, and the list is empty if the camera drew
        // nothing. Callers compare against the renderer's id, not the game object's.
        std::vector<int> out;
        for (const engine::DrawEntry& e : engine::DrawLog::Entries())
            if (e.kind == engine::DrawEntry::Kind::Draw && e.cameraId == camera->GetInstanceID()) out.push_back(e.rendererId);
        return out;
    }
    static void Frame() { engine::Engine::RunFrame(0.02f); }
};

TEST_F(MirrorTest, TheReflectionCameraDrawsTheReflectedLayersIntoTheTexture) {
    Camera* eye = Eye("eye", 0);
    auto* mirror = Mirror<CMirrorReflection>();
    engine::MeshRenderer* above = Box("above", {0, 2, 4}, kSceneLayer);
    engine::MeshRenderer* below = Box("below", {0, -4, 4}, kSceneLayer);
    // Same place as "above" but on layer 9, so only the mask can keep it out. "below" is the
    // opposite case: its layer is reflected, and its box from y = -5 to -3 lies wholly under the
    // mirror.
    engine::MeshRenderer* other = Box("other", {0, 2, 4}, 9);
    Frame();
    Camera* refl = mirror->ReflectionCameraFor(eye);
    ASSERT_NE(refl, nullptr);
    // This reference tests false once the object is destroyed. The last check needs it, since the
    // plain pointer refl may not be used after the mirror has been disabled.
    const engine::Ref<GameObject> reflObject(refl->GetGameObject());
    EXPECT_EQ(refl->GetGameObject()->Name(),
              "Mirror Refl Camera id" + std::to_string(mirror->GetInstanceID()) + " for " + std::to_string(eye->GetInstanceID()));
    // A disabled camera is passed over by the normal frame and renders only when the mirror asks
    // for it. The render count of 1 below agrees with that.
    EXPECT_FALSE(refl->Enabled());
    EXPECT_FALSE(refl->allowHDR);
    EXPECT_FALSE(refl->allowMSAA);
    EXPECT_FALSE(refl->useOcclusionCulling);
    const auto& tex = mirror->ReflectionTexture();
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(refl->targetTexture, tex);
    EXPECT_EQ(tex->width, 512);
    EXPECT_EQ(tex->height, 512);
    EXPECT_EQ(tex->depth, 16);
    EXPECT_EQ(tex->format, engine::RenderTextureFormat::RGB565);
    EXPECT_EQ(tex->Name(), "__MirrorReflection" + std::to_string(mirror->GetInstanceID()));
    EXPECT_EQ(tex->renderCount, 1);
    EXPECT_EQ(refl->cullingMask, 1 << kSceneLayer);
    // Only the reflected layer above the plane: the oblique near plane drops what lies below it.
    const std::vector<int> draws = DrawsOf(refl);
    EXPECT_EQ(draws, std::vector<int>{above->GetInstanceID()});
    (void)below;
    (void)other;
    // Fetched once and kept, so the check after the size change shows that the same material is
    // handed the new texture.
    auto* mat = static_cast<engine::Material*>(mirror->GetGameObject()->GetComponent<engine::MeshRenderer>()->SharedMaterials()[0].get());
    EXPECT_EQ(mat->GetTexture(CMirrorReflection::kTextureProperty), tex.get());
    // Reused: the next frame renders with the same camera and texture again.
    Frame();
    // The lookup goes by the eye camera, so an unchanged pointer and a count of 1 show that the
    // second frame made no further camera.
    EXPECT_EQ(mirror->ReflectionCameraFor(eye), refl);
    EXPECT_EQ(mirror->ReflectionCameraCount(), 1);
    EXPECT_EQ(tex->renderCount, 2);
    // A changed shared size remakes the texture at the next render.
    CMirrorReflection::m_TextureSize = 256;
    Frame();
    ASSERT_NE(mirror->ReflectionTexture(), nullptr);
    EXPECT_EQ(mirror->ReflectionTexture()->width, 256);
    EXPECT_EQ(mat->GetTexture(CMirrorReflection::kTextureProperty), mirror->ReflectionTexture().get());
    // Disabled: texture and reflection cameras go.
    mirror->SetEnabled(false);
    EXPECT_EQ(mirror->ReflectionCameraCount(), 0);
    EXPECT_EQ(mirror->ReflectionTexture(), nullptr);
    EXPECT_FALSE(reflObject);
}

TEST_F(MirrorTest, MasksWithLayerZeroAllLayersOrTheOwnLayerRenderNothing) {
    Eye("eye", 0);
    Box("above", {0, 2, 4}, kSceneLayer);
    // In turn: all layers, layer 0 alone, layer 0 with the scene layer (1 + 256 = 257), and the
    // mirror's own layer with the scene layer (16 + 256 = 272). The last two hold the valid bit
    // 256 as well, so one forbidden bit is enough to stop the render.
    for (int mask : {-1, 1, 1 | (1 << kSceneLayer), (1 << kMirrorLayer) | (1 << kSceneLayer)}) {
        auto* mirror = Mirror<CMirrorReflection>("m", mask);
        Frame();
        EXPECT_EQ(mirror->ReflectionCameraCount(), 0) << mask;
        EXPECT_EQ(mirror->ReflectionTexture(), nullptr) << mask;
        // Removes the mirror before the next mask is tried, so that each pass has a single mirror
        // in the scene.
        engine::DestroyImmediate(mirror->GetGameObject());
    }
}

TEST_F(MirrorTest, TheGlobalSwitchStopsRendersSetsTheKeywordAndHidesSurfaces) {
    Eye("eye", 0);
    auto* mirror = Mirror<CMirrorReflection>();
    // Only this mirror hides its surface when reflections are off. The other one keeps the default
    // and serves as the contrast.
    mirror->HideByClose = true;
    auto* plain = Mirror<CMirrorReflection>("plain");
    plain->GetTransform()->SetPosition({0, 0, 1});
    auto* r = mirror->GetGameObject()->GetComponent<engine::MeshRenderer>();
    auto* pr = plain->GetGameObject()->GetComponent<engine::MeshRenderer>();
    // The keyword follows within this call, while the surfaces are hidden or shown by the mirrors'
    // update. The renderers are therefore checked only after a frame.
    CMirrorReflection::SetEnable(false);
    EXPECT_TRUE(engine::ShaderKeywords::IsKeywordEnabled(CMirrorReflection::kKeywordOff));
    Frame();
    EXPECT_FALSE(r->Enabled());
    EXPECT_TRUE(pr->Enabled()) << "HideByClose off: shown";
    // The plain mirror is still shown and drawn, so the missing camera and texture come from the
    // switch and not from an unseen surface.
    EXPECT_EQ(plain->ReflectionCameraCount(), 0);
    EXPECT_EQ(plain->ReflectionTexture(), nullptr);
    CMirrorReflection::SetEnable(true);
    EXPECT_FALSE(engine::ShaderKeywords::IsKeywordEnabled(CMirrorReflection::kKeywordOff));
    Frame();  // shown again in this frame's update, rendered in its render phase
    EXPECT_TRUE(r->Enabled());
    EXPECT_EQ(mirror->ReflectionCameraCount(), 1);
    EXPECT_EQ(plain->ReflectionCameraCount(), 1);
}

TEST_F(MirrorTest, TwoCamerasGetTwoReflectionCameras) {
    Camera* a = Eye("a", -1);
    Camera* b = Eye("b", 1);
    // The higher depth makes b render after a, which fixes the order of the two cameras.
    b->SetDepth(1);
    auto* mirror = Mirror<CMirrorReflection>();
    Box("above", {0, 2, 4}, kSceneLayer);
    Frame();
    Frame();
    // Two frames with two eyes still leave two cameras: each is kept for its eye and used again.
    EXPECT_EQ(mirror->ReflectionCameraCount(), 2);
    ASSERT_NE(mirror->ReflectionCameraFor(a), nullptr);
    ASSERT_NE(mirror->ReflectionCameraFor(b), nullptr);
    EXPECT_NE(mirror->ReflectionCameraFor(a), mirror->ReflectionCameraFor(b));
    // The mirror has one texture for both eyes, so 2 cameras × 2 frames give 4 renders into it.
    EXPECT_EQ(mirror->ReflectionTexture()->renderCount, 4);
}

TEST_F(MirrorTest, AnOrthographicCameraGetsNoCMirrorReflectionButAMirrorReflection) {
    Camera* eye = Eye("eye", 0);
    eye->SetOrthographic(true);
    eye->SetOrthographicSize(10);
    auto* c = Mirror<CMirrorReflection>("c");
    // A mask of -1 would stop a CMirrorReflection even under a perspective camera. A
    // MirrorReflection accepts it.
    auto* m = Mirror<MirrorReflection>("m", -1);
    m->GetTransform()->SetPosition({0, 0, 2});
    Frame();
    EXPECT_EQ(c->ReflectionCameraCount(), 0);
    EXPECT_EQ(m->ReflectionCameraCount(), 1);
    Camera* refl = m->ReflectionCameraFor(eye);
    ASSERT_NE(refl, nullptr);
    EXPECT_NE(refl->GetGameObject()->GetComponent<engine::LensFlareLayer>(), nullptr);
    EXPECT_TRUE(refl->allowHDR) << "the engine's defaults";
    // The mask -1 without bit 4 is -17. The mirrors here lie on layer 4, so their surfaces are not
    // drawn into the reflection.
    EXPECT_EQ(refl->cullingMask, ~(1 << 4));
    // SetUp put the shared size at 512, so 2048 shows that a MirrorReflection does not take its
    // size from there.
    EXPECT_EQ(m->ReflectionTexture()->width, 2048);
    EXPECT_EQ(m->ReflectionTexture()->format, engine::RenderTextureFormat::Default);
}

TEST_F(MirrorTest, AMirrorSeenInAnothersReflectionStartsNoSecondRender) {
    // The eye does not see layer 9; the MirrorReflection's reflection camera does.
    Camera* eye = Eye("eye", 0, ~(1 << 9));
    auto* outer = Mirror<MirrorReflection>("outer", -1);
    engine::MeshRenderer* innerBox = Box("inner", {0, 2, 4}, 9, MirrorMaterial());
    auto* inner = innerBox->GetGameObject()->AddComponent<CMirrorReflection>();
    inner->m_ReflectLayers = 1 << kSceneLayer;
    // The inner box carries both kinds of mirror, so one frame checks the guard for each of them.
    auto* innerMirror = innerBox->GetGameObject()->AddComponent<MirrorReflection>();
    Frame();
    Camera* refl = outer->ReflectionCameraFor(eye);
    ASSERT_NE(refl, nullptr);
    const std::vector<int> draws = DrawsOf(refl);
    // Without this the checks below would prove nothing: an inner mirror that is never drawn would
    // have no reflection camera either.
    EXPECT_NE(std::find(draws.begin(), draws.end(), innerBox->GetInstanceID()), draws.end()) << "seen by the reflection";
    EXPECT_EQ(inner->ReflectionCameraCount(), 0);
    EXPECT_EQ(inner->ReflectionTexture(), nullptr);
    EXPECT_EQ(innerMirror->ReflectionCameraCount(), 0);
    // The flag is static, so if it stayed set after a render it would hold back later ones too.
    EXPECT_FALSE(MirrorReflection::s_InsideRendering);
    // And the other way round: a CMirrorReflection's reflection does not start a MirrorReflection's.
    outer->SetEnabled(false);
    // The mask 256 + 512 = 768 takes in layer 9, where the inner box lies. With the first outer
    // mirror disabled, this one's camera is what can bring the inner box into view.
    auto* cOuter = Mirror<CMirrorReflection>("cOuter", (1 << kSceneLayer) | (1 << 9));
    Frame();
    ASSERT_EQ(cOuter->ReflectionCameraCount(), 1);
    EXPECT_EQ(innerMirror->ReflectionCameraCount(), 0);
    EXPECT_EQ(inner->ReflectionCameraCount(), 0);
}

TEST_F(MirrorTest, CameraSunAndModelLevelAreTheSameAfterARender) {
    GameObject* sunGo = GameObject::Create("sun");
    auto* sun = sunGo->AddComponent<engine::Light>();
    sun->type = engine::Light::Type::Directional;
    sun->shadows = engine::Light::Shadows::Soft;
    GameObject* world = GameObject::Create("world");
    auto* env = world->AddComponent<FrameWork::Environment::EnvironmentSetting>();
    env->SetSunLight(sun);
    // The sun is reached through the world's environment setting. This link lets the mirror find
    // the light whose shadows it turns off.
    world->AddComponent<WorldSetting>()->set_environmentSetting(env);
    // Called for its effect: it makes sure the manager exists before a level is set.
    GraphicsQualityManager::Instance();
    GraphicsQualityManager::SetModelLevel(Q::High);
    Camera* eye = Eye("eye", 0);
    auto* mirror = Mirror<CMirrorReflection>();
    engine::MeshRenderer* above = Box("above", {0, 2, 4}, kSceneLayer);
    // The spy sits on a box that both the eye and the reflection camera draw, so it notes the
    // state on either side of the switch.
    auto* spy = above->GetGameObject()->AddComponent<DrawSpy>();
    spy->sun = engine::Ref<engine::Light>(sun);
    // A copy of the value, so moving the eye during the render could not change what is compared
    // later.
    const Vector3 before = eye->GetTransform()->Position();
    Frame();
    Camera* refl = mirror->ReflectionCameraFor(eye);
    ASSERT_NE(refl, nullptr);
    // Drawn by the eye (High, soft shadows) and by the reflection (Low, no shadows, inverted culling).
    ASSERT_EQ(spy->cameras.size(), 2u);
    // The order of the two draws is not assumed. at is the index of the reflection's draw, 0 or 1,
    // and 1 - at is the eye's.
    const auto at = std::find(spy->cameras.begin(), spy->cameras.end(), refl->GetInstanceID()) - spy->cameras.begin();
    // A camera that is not in the list gives at = 2. Stopping here keeps the lookups below within
    // their two entries.
    ASSERT_LT(at, 2);
    EXPECT_EQ(spy->modelLevels[at], Q::Low);
    EXPECT_EQ(spy->sunShadows[at], engine::Light::Shadows::None);
    EXPECT_EQ(spy->modelLevels[1 - at], Q::High);
    EXPECT_EQ(spy->sunShadows[1 - at], engine::Light::Shadows::Soft);
    EXPECT_TRUE(spy->inverted);
    // The spy saw culling inverted during the frame, so finding it off now shows that it was put
    // back and not merely left alone.
    EXPECT_FALSE(engine::GL::invertCulling);
    EXPECT_EQ(eye->GetTransform()->Position(), before);
    EXPECT_EQ(sun->shadows, engine::Light::Shadows::Soft);
    EXPECT_EQ(GraphicsQualityManager::GetModelLevel(), Q::High);
    EXPECT_EQ(refl->GetTransform()->Position(), before) << "the reflection camera returns to the eye's position";
}

TEST_F(MirrorTest, WaterSetsTheSharedSizeAndTheMainCamerasDepth) {
    auto asset = std::make_shared<GraphicsSettingAsset>();
    asset->MainCamDesInfo = GCamGDesInfo::Main();
    GraphicsManager* d = GraphicsManager::CreateInstance();
    // The setup provides the main camera. The water changes the depth mode of this camera, so the
    // test takes it from the manager instead of making an Eye.
    d->Setup(std::move(asset));
    Camera* main = d->MainCamera();
    ASSERT_NE(main, nullptr);
    // The post-processing layer sets the depth mode from its own requests when it renders: off here.
    if (auto* layer = d->CPostProcessLayer()) layer->SetEnabled(false);
    main->GetTransform()->SetPosition({0, 3, -8});
    main->GetTransform()->SetEulerAngles({15, 0, 0});
    CSimpleWater proto;
    // The material goes in by way of a prototype and not after AddComponent, because the new water
    // has to have it when the shared size is checked right after its creation, before a frame has
    // run.
    proto.WaterMat = std::make_shared<engine::Material>();
    engine::MeshRenderer* r = Box("water", {0, 0, 0}, kMirrorLayer, MirrorMaterial());
    r->localBounds = engine::Bounds({0, 0, 0}, {10, 0.1f, 10});
    auto* water = r->GetGameObject()->AddComponent<CSimpleWater>(proto);
    water->m_ReflectLayers = 1 << kSceneLayer;
    // SetUp left 512 here, so the water itself has copied its own static size of 1024.
    EXPECT_EQ(CMirrorReflection::m_TextureSize, 1024) << "a water made before any quality call";
    EXPECT_EQ(CSimpleWater::SimpleWaterList().size(), 1u);
    Frame();
    ASSERT_NE(water->ReflectionTexture(), nullptr);
    EXPECT_EQ(water->ReflectionTexture()->width, 1024);
    EXPECT_EQ(main->depthTextureMode, Camera::DepthTexture);
    // One call changes three things: the mirror size falls to 512, the LOD to 200, and the depth
    // texture is off after the next frame.
    GraphicsQualityManager::SetWaterLevel(Q::Middle);
    EXPECT_EQ(CMirrorReflection::m_TextureSize, 512);
    EXPECT_EQ(CSimpleWater::LOD, 200);
    Frame();
    EXPECT_EQ(water->ReflectionTexture()->width, 512);
    EXPECT_EQ(main->depthTextureMode, Camera::DepthNone);
    // Disabled: the depth texture goes off, the reflection stays for the next enable.
    GraphicsQualityManager::SetWaterLevel(Q::High);
    Frame();
    EXPECT_EQ(main->depthTextureMode, Camera::DepthTexture);
    // Here disabling acts at once, without a frame. Unlike a CMirrorReflection, which drops its
    // texture when disabled, the water keeps it.
    water->SetEnabled(false);
    EXPECT_EQ(main->depthTextureMode, Camera::DepthNone);
    EXPECT_NE(water->ReflectionTexture(), nullptr);
    // The low level turns off the switch that all CMirrorReflection objects share, not only this
    // water's reflection. The water is disabled at this point and still takes part.
    GraphicsQualityManager::SetWaterLevel(Q::Low);
    EXPECT_FALSE(CMirrorReflection::IsMirror);
    engine::DestroyImmediate(water->GetGameObject());
    EXPECT_TRUE(CSimpleWater::SimpleWaterList().empty());
    // A water without a material ignores quality changes.
    CMirrorReflection::m_TextureSize = 512;
    auto* bare = Box("bare", {0, 0, 0}, kMirrorLayer)->GetGameObject()->AddComponent<CSimpleWater>();
    // The size 2048 occurs nowhere else in this test, so a value still at 512 shows that the call
    // changed nothing.
    CSimpleWater::SetWaterLevel(300, 2048, true);
    EXPECT_EQ(CMirrorReflection::m_TextureSize, 512);
    (void)bare;
}

TEST_F(MirrorTest, TheReflectionMatrixMirrorsAcrossThePlane) {
    // The plane is given as normal and offset: y - 0.5 = 0. The point (1, 2, 3) lies 1.5 above it
    // and lands 1.5 below, at y = -1, while x and z stay.
    const engine::Matrix4x4 r = CalculateReflectionMatrix({0, 1, 0, -0.5f});  // the plane y = 0.5
    EXPECT_TRUE(engine::ApproximatelyEqual(r.MultiplyPoint({1, 2, 3}), Vector3{1, -1, 3}, 1e-5f));
    // A direction has no position, so the offset of 0.5 must not enter: up simply becomes down.
    EXPECT_TRUE(engine::ApproximatelyEqual(r.MultiplyVector({0, 1, 0}), Vector3{0, -1, 0}, 1e-6f));
    EXPECT_EQ(MirrorReflection::sgn(3), 1);
    EXPECT_EQ(MirrorReflection::sgn(-0.1f), -1);
    // Zero is a case of its own and is not counted as positive.
    EXPECT_EQ(MirrorReflection::sgn(0), 0);
}

}  // namespace
