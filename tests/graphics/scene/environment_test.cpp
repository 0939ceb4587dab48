// The scene environment record: the registry and the shown record, the push into the render
// settings and globals, the dirty flag, the filter stages, the fog preset, the sky camera, the
// lens-flare layer and the facade's scene camera; the fog globals; the atmosphere presets, the
// reflection probe and the cube projector; the scene readers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graphics/camera/graphics_manager.h"
#include "graphics/camera/visual_camera.h"
#include "graphics/scene/editor_atmosphere.h"
#include "graphics/scene/environment_setting.h"
#include "graphics/scene/fog_better_mgr.h"
#include "graphics/scene/scene_readers.h"
#include "platform/engine/asset.h"
#include "platform/engine/camera.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/material_matrix.h"
#include "platform/engine/physics.h"
#include "platform/engine/render_settings.h"
#include "platform/engine/renderer.h"
#include "platform/engine/renderers.h"
#include "script_helpers/engine_object_extends.h"
#include "tests/graphics/scene/light_fixture.h"

namespace {

using namespace scene_test;
using FrameWork::Environment::EnvironmentFogSetting;
using FrameWork::Environment::EnvironmentSetting;
using FrameWork::Environment::FilterColorSetting;
using engine::GameObject;
using engine::RenderSettings;

// Builds records in a known state. The helpers create the object, attach the record and activate
// it, so unless the parent is inactive the record has been enabled and shown by the time the
// pointer comes back.
class EnvironmentTest : public SceneTest {
protected:
    // A record on a new object (under `parent` when given), set up by `set` before it wakes.
    template <class Set>
    static EnvironmentSetting* Record(const char* name, Set set, GameObject* parent = nullptr) {
        GameObject* go = GameObject::Create(name);
        if (parent) go->GetTransform()->SetParent(parent->GetTransform());
        // Inactive before the component is added: on an active object the record would be enabled
        // inside AddComponent and its default values pushed out before `set` had run.
        go->SetActive(false);
        EnvironmentSetting* e = go->AddComponent<EnvironmentSetting>();
        set(*e);
        go->SetActive(true);
        return e;
    }
    static EnvironmentSetting* Record(const char* name, GameObject* parent = nullptr) {
        return Record(name, [](EnvironmentSetting&) {}, parent);
    }
};

// Fixes the choice of the current record: the first active one in registry order, else the first
// registered, else null.
TEST_F(EnvironmentTest, RegistryPicksTheCurrentRecord) {
    // The second inside an inactive parent: the first, though inactive itself.
    EnvironmentSetting* first = Record("first");
    GameObject* parent = GameObject::Create("parent");
    Record("second", parent);
    first->GetGameObject()->SetActive(false);
    // The second record is still active by its own flag; it drops out because its parent is
    // inactive. With nothing active left, the choice falls back to the first registered.
    parent->SetActive(false);
    EXPECT_EQ(EnvironmentSetting::GetCurrentEnvironmentSetting(), first);

    // Three, the first two inactive, the third active: the third. (The registry emptied by the
    // reset starts afresh.)
    engine::Engine::Reset();
    EXPECT_EQ(EnvironmentSetting::GetCurrentEnvironmentSetting(), nullptr);
    EnvironmentSetting* a = Record("a");
    EnvironmentSetting* b = Record("b");
    EnvironmentSetting* c = Record("c");
    a->GetGameObject()->SetActive(false);
    b->GetGameObject()->SetActive(false);
    EXPECT_EQ(EnvironmentSetting::GetCurrentEnvironmentSetting(), c);

    // A record made after a removal takes the freed place: before c in the walk.
    engine::DestroyImmediate(b->GetGameObject());
    EnvironmentSetting* d = Record("d");
    const std::vector<EnvironmentSetting*> order = EnvironmentSetting::RegisteredSettings();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[1], d);
    // The walk is now a, d, c. c is active too and was made before d, but d stands earlier and a
    // is inactive, so place decides and not age.
    EXPECT_EQ(EnvironmentSetting::GetCurrentEnvironmentSetting(), d);
}

// Follows one record through its life: values go to the engine when it becomes the shown record,
// setters afterwards change the stored value and the dirty flag, and the next push waits until
// another record has been shown in between.
TEST_F(EnvironmentTest, EnablingShowsTheRecordAndSettersOnlyMarkIt) {
    GameObject* sun = GameObject::Create("sun");
    engine::Light* light = sun->AddComponent<engine::Light>();
    auto sky = std::make_shared<engine::Material>();
    EnvironmentSetting* e = Record("env", [&](EnvironmentSetting& r) {
        r.m_SkyboxMat = sky;
        r.m_sunLight = engine::Ref<engine::Light>(light);
        r.m_AmbientColor = Color(0.1f, 0.2f, 0.3f, 1);
        r.m_FogColor = Color(0.9f, 0.8f, 0.7f, 1);
        r.m_FogMode = engine::FogMode::Exponential;
        r.m_FogDensity = 0.05f;
        r.m_FogStart = 20;
        r.m_FogEnd = 120;
        r.m_HeightFogEnable = true;
        r.m_HeightFogDensity = 0.6f;
        r.m_HeightFogEnd = 80;
        r.m_CharacterBrightness = 1.4f;
        r.m_CharacterHalfBodyBrightnessOffset = 0.25f;
        r.m_SpecialEffectsColorB = Color(0, 1, 0, 1);
        r.m_LightmapsModeStr = "Dual";
        r.m_ShadowDistance = 0.2f;
    });
    EXPECT_EQ(EnvironmentSetting::ShownSetting(), e);
    EXPECT_TRUE(RenderSettings::fog);
    EXPECT_EQ(RenderSettings::fogMode, engine::FogMode::Exponential);
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity, 0.05f);
    EXPECT_FLOAT_EQ(RenderSettings::fogStartDistance, 20);
    EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance, 120);
    EXPECT_FLOAT_EQ(RenderSettings::fogColor.g, 0.8f);
    EXPECT_EQ(RenderSettings::ambientMode, engine::AmbientMode::Flat);
    EXPECT_FLOAT_EQ(RenderSettings::ambientLight.b, 0.3f);
    EXPECT_EQ(RenderSettings::skybox, sky);
    EXPECT_EQ(RenderSettings::Sun(), light);
    EXPECT_EQ(engine::LightmapSettings::lightmapsMode, engine::LightmapSettings::Mode::CombinedDirectional);
    EXPECT_FLOAT_EQ(engine::QualitySettings::shadowDistance, 1);  // 0.2 is used as 1
    EXPECT_FLOAT_EQ(e->ShadowDistance(), 1);
    EXPECT_TRUE(engine::ShaderKeywords::IsKeywordEnabled("_HEIGHT_FOG_ON"));
    EXPECT_FLOAT_EQ(F("_HeightFogDensity"), 0.6f);
    EXPECT_FLOAT_EQ(F("_HeightFogEnd"), 80);
    EXPECT_FLOAT_EQ(F("_HeightFogPower"), 1);
    EXPECT_FLOAT_EQ(F("_CharacterBrightness"), 1.4f);
    EXPECT_FLOAT_EQ(F("_CharactorHalfBodyBrightnessOffset"), 0.25f);
    // B was set to (0, 1, 0), hence red 0; A was left at its default, whose red is 1.
    EXPECT_FLOAT_EQ(engine::ShaderGlobals::GetGlobalColor("_finalColorB").r, 0);
    EXPECT_FLOAT_EQ(engine::ShaderGlobals::GetGlobalColor("_finalColorA").r, 1);

    // A setter marks the shown record dirty and pushes nothing; showing it again does nothing.
    EXPECT_FALSE(e->IsDirty());
    e->SetFogDensity(0.05f);  // the same value
    EXPECT_FALSE(e->IsDirty());
    e->SetFogColor(Color(0.9f, 0.8f, 0.7f + 1e-6f, 1));  // within the colour tolerance
    EXPECT_FALSE(e->IsDirty());
    e->SetFogDensity(0.2f);
    EXPECT_TRUE(e->IsDirty());
    EXPECT_FLOAT_EQ(e->FogDensity(), 0.2f);
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity, 0.05f);
    // e is still the shown record, so this call does not push the new density even though the
    // record is dirty; the flag alone does not send values out.
    EnvironmentSetting::m_UpdateEnvironmentSetting(e);
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity, 0.05f);
    e->SetCharacterLightIntensity(3);  // a plain store
    e->SetNavMesh(std::make_shared<engine::TextAsset>("mesh"));
    EXPECT_TRUE(e->NavMesh());

    // Another record shown, then this one again: now its values go out.
    EnvironmentSetting* other = Record("other");
    EXPECT_EQ(EnvironmentSetting::ShownSetting(), other);
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity, 0.01f);
    EXPECT_FALSE(engine::ShaderKeywords::IsKeywordEnabled("_HEIGHT_FOG_ON"));
    EXPECT_FLOAT_EQ(engine::QualitySettings::shadowDistance, 45);
    // Disabling e leaves `other` shown. Enabling e then makes it the shown record again, and as a
    // different one was shown before, the 0.2 stored earlier reaches the engine.
    e->SetEnabled(false);
    e->SetEnabled(true);
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity, 0.2f);

    // The light-map mode's setter names the mode.
    e->SetIsDirty(false);
    // The flag was cleared just before, so the dirty state checked below comes from this setter.
    // It keeps the text field in step with the mode, which matters because the text, when it can
    // be parsed, decides the mode.
    e->SetLightmapsMode(engine::LightmapSettings::Mode::SeparateDirectional);
    EXPECT_EQ(e->m_LightmapsModeStr, "SeparateDirectional");
    EXPECT_TRUE(e->IsDirty());
}

// Disabling a record shows the current one as the registry picks it, which can be the very record
// being disabled; showing an already shown record pushes nothing.
TEST_F(EnvironmentTest, DisablingTheFallbackWithNoOtherActiveChangesNothing) {
    EnvironmentSetting* a = Record("a", [](EnvironmentSetting& r) { r.m_FogEnd = 300; });
    GameObject* hidden = GameObject::Create("hidden");
    Record("b", [](EnvironmentSetting& r) { r.m_FogEnd = 700; }, hidden);
    EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance, 700);  // b was enabled last
    hidden->SetActive(false);  // b's disable: the current record is a, shown now
    EXPECT_EQ(EnvironmentSetting::ShownSetting(), a);
    EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance, 300);
    // Stored and not pushed. If disabling a pushed it once more, the fog end would turn to 400;
    // its staying at 300 shows that this does not happen.
    a->SetFogEnd(400);
    a->SetEnabled(false);  // a is the fallback, b is inactive: a again, already shown
    EXPECT_EQ(EnvironmentSetting::ShownSetting(), a);
    EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance, 300);
}

TEST_F(EnvironmentTest, LightMapModeTexts) {
    using Mode = engine::LightmapSettings::Mode;
    // Each mode has three accepted texts: its number, its name and one further word (Single, Dual,
    // Directional).
    const std::pair<const char*, Mode> rows[] = {
        {"0", Mode::NonDirectional},           {"NonDirectional", Mode::NonDirectional},
        {"Single", Mode::NonDirectional},      {"1", Mode::CombinedDirectional},
        {"CombinedDirectional", Mode::CombinedDirectional}, {"Dual", Mode::CombinedDirectional},
        {"2", Mode::SeparateDirectional},      {"Directional", Mode::SeparateDirectional},
        {"SeparateDirectional", Mode::SeparateDirectional},
    };
    for (const auto& [text, mode] : rows) {
        Mode m = Mode::NonDirectional;
        // m starts on a mode other than the expected one, so a parser that returned true without
        // writing would fail. For "0" it starts on SeparateDirectional, for "1" and "2" on
        // NonDirectional.
        if (mode == Mode::NonDirectional) m = Mode::SeparateDirectional;
        EXPECT_TRUE(EnvironmentSetting::ParseLightmapsMode(text, m)) << text;
        EXPECT_EQ(m, mode) << text;
    }
    // Matching is exact: wrong case, a number past 2, a leading space and the empty text are
    // refused, and the output keeps the value it came in with.
    for (const char* bad : {"dual", "3", " 1", ""}) {
        Mode m = Mode::CombinedDirectional;
        EXPECT_FALSE(EnvironmentSetting::ParseLightmapsMode(bad, m)) << bad;
        EXPECT_EQ(m, Mode::CombinedDirectional) << bad;
    }
    EnvironmentSetting* e = Record("env", [](EnvironmentSetting& r) {
        r.m_LightmapsMode = engine::LightmapSettings::Mode::SeparateDirectional;
        r.m_LightmapsModeStr = "Triple";  // ignored
    });
    EXPECT_EQ(e->LightmapsMode(), Mode::SeparateDirectional);
}

TEST_F(EnvironmentTest, FilterStages) {
    EnvironmentSetting* e = Record("env");
    EXPECT_EQ(e->StageCount(), 0);
    e->OpenFilterColor(0);  // no filter component: nothing
    // Added to the record's own object, the filter is linked to the record at once, and the stage
    // count follows its colour list from then on.
    FilterColorSetting* f = e->GetGameObject()->AddComponent<FilterColorSetting>();
    EXPECT_EQ(e->mFilterSetting.Get(), f);
    EXPECT_FLOAT_EQ(F("_IsFilterColor"), 0);
    f->FilterColors = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1)};
    EXPECT_EQ(e->StageCount(), 3);
    // The first step shows colour 0 rather than moving past it, and the steps after the last
    // colour stay there instead of wrapping round: indices 0, 1, 2, 2, 2.
    const Color want[5] = {f->FilterColors[0], f->FilterColors[1], f->FilterColors[2], f->FilterColors[2], f->FilterColors[2]};
    for (int i = 0; i < 5; ++i) {
        f->SetFilterColorNext();
        const Color got = engine::ShaderGlobals::GetGlobalColor("_FilterColor");
        EXPECT_TRUE(FrameWork::Environment::ColorsEqual(got, want[i])) << "call " << i;
    }
    EXPECT_FLOAT_EQ(F("_IsFilterColor"), 0);  // the stepping never switches the filter on
    // Opening both raises the switch and jumps to the given stage, here the green at index 1.
    e->OpenFilterColor(1);
    EXPECT_FLOAT_EQ(F("_IsFilterColor"), 1);
    EXPECT_FLOAT_EQ(engine::ShaderGlobals::GetGlobalColor("_FilterColor").g, 1);
    e->OpenFilterColor(5);  // outside the list: nothing changes
    f->SetFilterColorByIndex(-1);
    EXPECT_FLOAT_EQ(engine::ShaderGlobals::GetGlobalColor("_FilterColor").g, 1);
    f->RecoveryFilterColor();
    EXPECT_EQ(f->mCurIndex, 0);
    EXPECT_FLOAT_EQ(engine::ShaderGlobals::GetGlobalColor("_FilterColor").r, 1);
    // Closing lowers the switch and also resets the colour to white, so the red of stage 0 does
    // not stay behind in the shader global.
    e->CloseFilterColor();
    EXPECT_FLOAT_EQ(F("_IsFilterColor"), 0);
    EXPECT_TRUE(FrameWork::Environment::ColorsEqual(engine::ShaderGlobals::GetGlobalColor("_FilterColor"), Color::White()));
    engine::DestroyImmediate(f);
    EXPECT_FALSE(e->mFilterSetting);
}

TEST_F(EnvironmentTest, FogPresetCopiesIntoTheCurrentRecord) {
    GameObject* go = GameObject::Create("preset");
    EnvironmentFogSetting* preset = go->AddComponent<EnvironmentFogSetting>();
    preset->SetFogStart(5);
    preset->SetFogMode(engine::FogMode::ExponentialSquared);
    preset->SetFog();  // no record: nothing happens
    EXPECT_EQ(EnvironmentSetting::GetCurrentEnvironmentSetting(), nullptr);
    EnvironmentSetting* e = Record("env");
    // Taken before the copy. The preset writes into the record, whose start becomes 5, while the
    // engine keeps this value: SetFog leaves the record dirty and pushes nothing.
    const float shownStart = RenderSettings::fogStartDistance;
    preset->SetFog();
    EXPECT_FLOAT_EQ(e->FogStart(), 5);
    EXPECT_EQ(e->FogMode(), engine::FogMode::ExponentialSquared);
    EXPECT_TRUE(e->IsDirty());
    EXPECT_FLOAT_EQ(RenderSettings::fogStartDistance, shownStart);  // reaches the engine when shown again
}

TEST_F(EnvironmentTest, SkyCameraFlareLayerAndSceneCamera) {
    auto asset = std::make_shared<FrameWork::Graphic::GraphicsSettingAsset>();
    asset->MainCamDesInfo = FrameWork::Graphic::GCamGDesInfo::Main();
    GraphicsManager* m = GraphicsManager::CreateInstance();
    m->Setup(std::move(asset));
    Frame();
    engine::Camera* main = m->MainCamera();
    ASSERT_NE(main, nullptr);
    main->SetFieldOfView(35);
    main->GetTransform()->SetEulerAngles({10, 20, 0});
    GameObject* skyObj = GameObject::Create("sky");
    // A position of its own, so the check below can tell that the sky camera takes over the main
    // camera's field of view and rotation but not its place.
    skyObj->GetTransform()->SetPosition({1, 2, 3});
    engine::Camera* sky = skyObj->AddComponent<engine::Camera>();
    GameObject* sceneCamObj = GameObject::Create("sceneCam");
    engine::Camera* sceneCam = sceneCamObj->AddComponent<engine::Camera>();
    GameObject* root = GameObject::Create("sceneRoot");
    EnvironmentSetting* e = Record("env", [&](EnvironmentSetting& r) {
        r.m_SkyCamera = engine::Ref<engine::Camera>(sky);
        r.m_SceneCamera = engine::Ref<engine::Camera>(sceneCam);
        r.IsAddFlareLayer = true;
    }, root);
    Frame();
    EXPECT_FLOAT_EQ(sky->FieldOfView(), 35);
    EXPECT_NEAR(engine::Quaternion::Angle(sky->GetTransform()->Rotation(), main->GetTransform()->Rotation()), 0, 1e-3f);
    EXPECT_EQ(skyObj->GetTransform()->Position(), Vector3(1, 2, 3));
    EXPECT_NE(main->GetGameObject()->GetComponent<engine::LensFlareLayer>(), nullptr);
    // Enabled again, and a second record asking for it too: still one layer.
    e->SetEnabled(false);
    e->SetEnabled(true);
    Record("second", [](EnvironmentSetting& r) { r.IsAddFlareLayer = true; });
    Frame();
    std::vector<engine::LensFlareLayer*> layers;
    main->GetGameObject()->GetComponents(layers);
    // By now the layer has been asked for three times: on the first enabling, on the second, and
    // by the second record.
    EXPECT_EQ(layers.size(), 1u);
    // With the binding off, the sky camera keeps the 35 it last received while the main camera
    // goes to 50.
    e->BindingSkyCamFOVWhithMainCam = false;
    main->SetFieldOfView(50);
    Frame();
    EXPECT_FLOAT_EQ(sky->FieldOfView(), 35);
    // The facade still finds the scene camera under the scene's root.
    EXPECT_EQ(EngineObjectExtends::Hooks().sceneCamera(root->GetTransform()), sceneCam);
}

TEST_F(EnvironmentTest, FogGlobalsPushedWithTheKeywordOff) {
    GameObject* go = GameObject::Create("fog");
    go->SetActive(false);
    FogBetterMgr* fog = go->AddComponent<FogBetterMgr>();
    fog->mFogDistColor = Color(0.5f, 0.6f, 0.7f, 1);
    fog->mFogDisturbTex = std::make_shared<engine::Texture2D>();
    fog->mFogHeightBase = -3;
    fog->mFogDistOffset = 12;
    go->SetActive(true);
    // Switched on by hand first; otherwise the keyword would be off anyway and the check after the
    // frame would show nothing. The manager's fog is not enabled here, so its start has to turn
    // the keyword off while it still pushes the values.
    engine::ShaderKeywords::EnableKeyword(FogBetterMgr::_FOG_BETTER_ON);
    Frame();  // the start pushes once
    EXPECT_FALSE(engine::ShaderKeywords::IsKeywordEnabled("_FOG_BETTER_ON"));
    EXPECT_FLOAT_EQ(engine::ShaderGlobals::GetGlobalColor("_FogDistColor").b, 0.7f);
    EXPECT_FLOAT_EQ(engine::ShaderGlobals::GetGlobalColor("_FogHeightColor").r, 1);
    EXPECT_EQ(engine::ShaderGlobals::GetGlobalTextureAsset("_FogDisturbTex"), fog->mFogDisturbTex.get());
    // Two of these were set above, the height base −3 and the distance offset 12; the other eight
    // are the component's defaults.
    const std::pair<const char*, float> floats[] = {
        {"_FogDisturbIntensity", 0.1f}, {"_FogDisturbSpeedX", 0.3f}, {"_FogDisturbSpeedY", 0.8f},
        {"_FogDistDensity", 1},        {"_FogDistIntensity", 1},   {"_FogHeightDensity", 1},
        {"_FogHeightDistDensity", 0},  {"_FogHeightIntensity", 1}, {"_FogHeightBase", -3},
        {"_FogDistOffset", 12},
    };
    for (const auto& [name, value] : floats) EXPECT_FLOAT_EQ(F(name), value) << name;
    // Not pushed again without real-time updates; pushed every frame with them.
    fog->mFogHeightBase = 4;
    Frame();
    EXPECT_FLOAT_EQ(F("_FogHeightBase"), -3);
    fog->mRealTimeUpdate = true;
    fog->mEnableFog = true;
    Frame();
    EXPECT_FLOAT_EQ(F("_FogHeightBase"), 4);
    EXPECT_TRUE(engine::ShaderKeywords::IsKeywordEnabled("_FOG_BETTER_ON"));

    // A mesh opts in on its shared material; destroying the manager switches the keyword off and
    // leaves the values.
    auto shared = std::make_shared<engine::Material>();
    GameObject* meshObj = GameObject::Create("mesh");
    meshObj->AddComponent<engine::MeshRenderer>()->SetSharedMaterials({shared});
    FogBetterSingleControl* control = meshObj->AddComponent<FogBetterSingleControl>();
    Frame();
    EXPECT_TRUE(shared->IsKeywordEnabled("_FOG_BETTER_SINGLE_ON"));
    EXPECT_EQ(FogBetterSingleControl::FogMgr(), fog);
    control->SetEnabled(false);
    EXPECT_FALSE(shared->IsKeywordEnabled("_FOG_BETTER_SINGLE_ON"));
    engine::DestroyImmediate(go);
    EXPECT_FALSE(engine::ShaderKeywords::IsKeywordEnabled("_FOG_BETTER_ON"));
    EXPECT_FLOAT_EQ(F("_FogHeightBase"), 4);
    // Without a manager each search reports once.
    EXPECT_EQ(FogBetterSingleControl::FogMgr(), nullptr);
    // The same call returned the manager before it was destroyed, so a found manager is not handed
    // out after its end. A failed search is not remembered either: the second call searches and
    // reports again.
    EXPECT_EQ(FogBetterSingleControl::FogMgr(), nullptr);
    EXPECT_EQ(Lines("错误！！没有找到FogBetterControl,请添加一个！"), 2);
}

TEST_F(EnvironmentTest, CubeProjectorBoxOfSizeFour) {
    GameObject* go = GameObject::Create("projector");
    go->GetTransform()->SetPosition({5, 1, -3});
    go->GetTransform()->SetEulerAngles({0, 30, 0});
    go->AddComponent<engine::BoxCollider>()->SetSize({4, 1, 7});  // only x counts
    auto shared = std::make_shared<engine::Material>();
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterials({shared});
    CubeProjector* p = go->AddComponent<CubeProjector>();
    Frame();
    // Half of the collider's x size: 4 / 2 = 2. The near and far planes lie at that distance on
    // either side of the centre, at −2 and 2.
    EXPECT_FLOAT_EQ(p->m_size, 2);
    EXPECT_FLOAT_EQ(p->m_nearClip, -2);
    EXPECT_FLOAT_EQ(p->m_farClip, 2);
    EXPECT_FLOAT_EQ(p->m_aspect, 1);
    const Vector3 centre = p->m_worldToProjector.MultiplyPoint({5, 1, -3});
    EXPECT_NEAR(centre.x, 0, 1e-5f);
    EXPECT_NEAR(centre.y, 0, 1e-5f);
    EXPECT_NEAR(centre.z, 0, 1e-5f);
    // The box's right face (local x 2) maps to 1; its top (local y 2) to 1.
    const Vector3 right = p->m_worldToProjector.MultiplyPoint(go->GetTransform()->TransformPoint({2, 0, 0}));
    // TransformPoint takes local (2, 0, 0) out to the world; the matrix brings it back through the
    // 30 degree turn and scales by the half size: 2 / 2 = 1.
    EXPECT_NEAR(right.x, 1, 1e-5f);
    const Vector3 top = p->m_worldToProjector.MultiplyPoint(go->GetTransform()->TransformPoint({0, 2, 0}));
    // The collider is 1 high, yet a local height of 2 maps to 1, as the projector's volume is a
    // cube built from x alone.
    EXPECT_NEAR(top.y, 1, 1e-5f);
    EXPECT_TRUE(engine::HasMaterialMatrix(*shared, "_WorldToProjector"));
    EXPECT_EQ(engine::GetMaterialMatrix(*shared, "_WorldToProjector"), p->m_worldToProjector);
    go->GetTransform()->SetPosition({0, 0, 0});  // recomputed each frame
    Frame();
    // The old matrix sent (5, 1, −3) to the centre and would send the world origin elsewhere, so 0
    // here needs a fresh matrix.
    EXPECT_NEAR(p->m_worldToProjector.MultiplyPoint({0, 0, 0}).x, 0, 1e-5f);
    EXPECT_EQ(engine::GetMaterialMatrix(*shared, "_WorldToProjector"), p->m_worldToProjector);
}

TEST_F(EnvironmentTest, AtmospherePresetsAndReflectionProbe) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    GameObject* none = GameObject::Create("none");
    EditorAtmosphere* pa = a->AddComponent<EditorAtmosphere>();
    EditorAtmosphere* pb = b->AddComponent<EditorAtmosphere>();
    // The list is static and filled by hand here; it is emptied again below, so it does not carry
    // references to these objects on into later tests.
    EditorAtmosphere::CurAtmospheres = {engine::Ref<EditorAtmosphere>(pa), engine::Ref<EditorAtmosphere>(pb)};
    EXPECT_EQ(EditorAtmosphere::GetDefaultAtmosphere(), nullptr);
    pb->IsDefaultAtmosphere = true;
    EXPECT_EQ(EditorAtmosphere::GetDefaultAtmosphere(), pb);
    EXPECT_EQ(EditorAtmosphere::GetAtomsphereIndex(b), 1);
    EXPECT_EQ(EditorAtmosphere::GetAtomsphereIndex(none), 0);  // the same as the first preset's
    EXPECT_EQ(EditorAtmosphere::GetAtomsphereIndex(nullptr), 0);
    EditorAtmosphere::CurAtmospheres.clear();

    // With isSaved clear the probe keeps its settings; its baked texture is published either way.
    GameObject* probeObj = GameObject::Create("probe");
    probeObj->SetActive(false);
    engine::ReflectionProbe* probe = probeObj->AddComponent<engine::ReflectionProbe>();
    probe->bakedTexture = std::make_shared<engine::Texture2D>();
    probe->intensity = 0.7f;
    ReflectionProbeWrap* wrap = probeObj->AddComponent<ReflectionProbeWrap>();
    wrap->rIntensity = 2;
    wrap->rResolution = 256;
    wrap->rBakedTexture = std::make_shared<engine::Texture2D>();
    probeObj->SetActive(true);
    EXPECT_FLOAT_EQ(probe->intensity, 0.7f);
    // The wrap holds a texture of its own here, but with isSaved clear it is the probe's that is
    // published.
    EXPECT_EQ(engine::ShaderGlobals::GetGlobalTextureAsset("_ReflectionProbe"), probe->bakedTexture.get());
    // The saved values are applied on enabling, so the flag is set while the wrap is off.
    // Intensity then goes from 0.7 to 2, the resolution becomes 256, and the published texture
    // changes to the wrap's.
    wrap->SetEnabled(false);
    wrap->isSaved = true;
    wrap->SetEnabled(true);
    EXPECT_FLOAT_EQ(probe->intensity, 2);
    EXPECT_EQ(probe->resolution, 256);
    EXPECT_EQ(engine::ShaderGlobals::GetGlobalTextureAsset("_ReflectionProbe"), wrap->rBakedTexture.get());
}

TEST_F(EnvironmentTest, SceneReadersAndRefusals) {
    FrameWork::Environment::RegisterSceneTemplateComponents();
    auto t = engine::BuildTemplate(R"({"name":"World","components":[
        {"type":"EnvironmentSetting","m_FogEnable":true,"m_FogColor":[0.2,0.3,0.4],"m_FogMode":2,
         "m_FogDensity":0.04,"m_FogStart":10,"m_FogEnd":90,"m_HeightFogEnable":true,"m_LightmapsModeStr":"2"},
        {"type":"FilterColorSetting","FilterColors":[[1,0,0,1],[0,1,0,1]]},
        {"type":"FogBetterMgr","mEnableFog":true,"mFogDistDensity":3}],
      "children":[{"name":"Lamp","position":[1,2,3],"components":[
        {"type":"CustomLightInfo","lightType":2,"lightColor":[1,0.5,0.25,1],"intensity":2,"range":3,
         "animationCurve":[[0,0],[2,1]]}]},
        {"name":"Role","components":[{"type":"CustomRoleLight","startAngles":[0,120,240],
         "LightDirs":[[0,0,0],[0,120,0],[0,240,0]]}]}]})",
                                   "World");
    ASSERT_TRUE(t);
    GameObject* world = engine::Instantiate(t.get());
    ASSERT_NE(world, nullptr);
    auto* e = world->GetComponent<EnvironmentSetting>();
    ASSERT_NE(e, nullptr);
    // Instantiating enabled the record, and that showed it: the render settings are read here
    // before a frame has run.
    EXPECT_EQ(EnvironmentSetting::ShownSetting(), e);
    EXPECT_TRUE(RenderSettings::fog);
    EXPECT_EQ(RenderSettings::fogMode, engine::FogMode::Exponential);
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity, 0.04f);
    EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance, 90);
    // The colour was given as three numbers; a missing alpha is read as 1.
    EXPECT_FLOAT_EQ(RenderSettings::fogColor.a, 1);
    EXPECT_EQ(e->LightmapsMode(), engine::LightmapSettings::Mode::SeparateDirectional);
    // The filter sits on the same object in the template, and the copy's record has found it with
    // its two colours.
    EXPECT_EQ(e->StageCount(), 2);
    auto* lamp = world->GetTransform()->Find("Lamp")->GetComponent<CustomLightInfo>();
    ASSERT_NE(lamp, nullptr);
    EXPECT_FLOAT_EQ(lamp->costTime, 2);
    Frame();
    ExpectVec(G("_CustomLightPosX"), {1, 0, 0, 0}, "the template's lamp");
    // Colour times intensity: (1, 0.5, 0.25) × 2 = (2, 1, 0.5).
    ExpectVec(G("_CustomLightColor0"), {2, 1, 0.5f, 2}, "its colour");
    EXPECT_FLOAT_EQ(F("_FogDistDensity"), 3);

    // Refused descriptions: the template is none, the engine's error names it and the component.
    const std::pair<const char*, const char*> bad[] = {
        {R"({"name":"W","components":[{"type":"EnvironmentSetting","m_FogMode":7}]})", "EnvironmentSetting"},
        {R"({"name":"W","components":[{"type":"EnvironmentSetting","m_FogColor":"grey"}]})", "EnvironmentSetting"},
        {R"({"name":"W","components":[{"type":"CustomLightInfo","animationCurve":[[0]]}]})", "CustomLightInfo"},
        {R"({"name":"W","components":[{"type":"CustomRoleLight","startAngles":[90,10],"LightDirs":[[0,0,0],[0,0,0]]}]})",
         "CustomRoleLight"},
        {R"({"name":"W","components":[{"type":"CustomRoleLight","startAngles":[0,90],"LightDirs":[[0,0,0]]}]})",
         "CustomRoleLight"},
        {R"({"name":"W","components":[{"type":"FilterColorSetting","FilterColors":[[1,0]]}]})", "FilterColorSetting"},
        {R"({"name":"W","components":[{"type":"ReflectionProbeWrap","rResolution":1.5}]})", "ReflectionProbeWrap"},
        {R"({"name":"W","components":[{"type":"EditorAtmosphere","AtmoshpereName":3}]})", "EditorAtmosphere"},
    };
    // What the rows break, in order: a fog mode of 7, a text for a colour, a curve key with a
    // single number, start angles that fall from 90 to 10, two angles against one direction, a
    // colour of two numbers, a resolution of 1.5, and a number for a name.
    for (const auto& [text, component] : bad) {
        // Without the reset, the "BadWorld" line of the row before would satisfy the search.
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        EXPECT_EQ(engine::BuildTemplate(text, "BadWorld"), nullptr) << text;
        EXPECT_TRUE(HasLine("\"BadWorld\"")) << text;
        EXPECT_TRUE(HasLine(std::string("the component \"") + component + "\"")) << text;
    }
}

}  // namespace
