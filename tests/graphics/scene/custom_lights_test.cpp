// Custom lights: the per-frame pack of point and directional records into the global shader
// properties, the take-over of an engine light, the manager's disposal, the fake GI, and the role
// light's sectors, easing, snapping and property block.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "graphics/camera/graphics_manager.h"
#include "graphics/camera/visual_camera.h"
#include "graphics/scene/custom_role_light.h"
#include "graphics/scene/environment_setting.h"
#include "platform/engine/camera.h"
#include "platform/engine/hide_flags.h"
#include "platform/engine/renderer.h"
#include "platform/engine/renderers.h"
#include "tests/graphics/scene/light_fixture.h"

namespace {

using namespace scene_test;
using FrameWork::Graphic::CustomLight::CustomGILight;
using FrameWork::Graphic::CustomLight::CustomLightSupports;
using Framework::Graphic::CustomLight::CustomRoleLight;

class CustomLightsTest : public SceneTest {};

const Color kColors[6] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}};

// Light i stands at (i + 1, 2i, -i) with range i + 1 and decay 0.1 (i + 1).
std::vector<CustomLightInfo*> Points(int n) {
    std::vector<CustomLightInfo*> out;
    for (int i = 0; i < n; ++i) {
        const float f = static_cast<float>(i);
        out.push_back(SceneTest::Light("p" + std::to_string(i), {f + 1, 2 * f, -f}, [&](CustomLightInfo& l) {
            l.lightType = engine::Light::Type::Point;
            l.lightColor = kColors[i];
            l.intensity = 2;
            l.range = f + 1;
            l.distanceDecay = 0.1f * (f + 1);
            l.IsExcludeRole = i == 1;
        }));
    }
    return out;
}

TEST_F(CustomLightsTest, PointLightPackTable) {
    // Six lights: the first four registered fill the slots; the last packed gives the decay.
    Points(6);
    Frame();
    ExpectVec(G("_CustomLightPosX"), {1, 2, 3, 4}, "x of six");
    ExpectVec(G("_CustomLightPosY"), {0, 2, 4, 6}, "y of six");
    ExpectVec(G("_CustomLightPosZ"), {0, -1, -2, -3}, "z of six");
    ExpectVec(G("_CustomLightAtten"), {1, 4, 9, 16}, "range squared");
    ExpectVec(G("_CustomLightExcludeRole"), {0, 1, 0, 0}, "exclude flags");
    for (int i = 0; i < 4; ++i) {
        const std::string name = "_CustomLightColor" + std::to_string(i);
        ExpectVec(engine::ShaderGlobals::GetGlobalVector(name), Vector4(kColors[i].r * 2, kColors[i].g * 2, kColors[i].b * 2, 2),
                  name.c_str());
    }
    EXPECT_FLOAT_EQ(F("_distanceDecay"), 0.4f);
    ExpectVec(G("_DirectionalLightDir"), {0, 0, 0, 0}, "no directional record");

    // Three lights: slot 3 is zero in every vector.
    DropManager();
    engine::Engine::Reset();
    Points(3);
    Frame();
    ExpectVec(G("_CustomLightPosX"), {1, 2, 3, 0}, "x of three");
    ExpectVec(G("_CustomLightPosY"), {0, 2, 4, 0}, "y of three");
    ExpectVec(G("_CustomLightPosZ"), {0, -1, -2, 0}, "z of three");
    ExpectVec(G("_CustomLightAtten"), {1, 4, 9, 0}, "atten of three");
    ExpectVec(G("_CustomLightColor3"), {0, 0, 0, 0}, "colour 3 of three");
    EXPECT_FLOAT_EQ(F("_distanceDecay"), 0.3f);

    // A light of intensity 0 leaves its slot to the next one and stays registered.
    engine::GameObject::Find("p0")->GetComponent<CustomLightInfo>()->intensity = 0;
    Frame();
    ExpectVec(G("_CustomLightPosX"), {2, 3, 0, 0}, "intensity 0 is skipped");
    EXPECT_EQ(CustomLightManager::Instance()->Lights().size(), 3u);
}

TEST_F(CustomLightsTest, CurveLiftsIntensityFromThatFrame) {
    CustomLightInfo* l = Light("curve", {3, 0, 0}, [](CustomLightInfo& c) {
        c.lightType = engine::Light::Type::Point;
        c.intensity = 0;
        c.isAutoCurve = true;
        c.animationCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    });
    EXPECT_FLOAT_EQ(l->costTime, 1);
    Frame(0.25f);  // the curve at 0 gives 0: nothing packed, the reset values
    ExpectVec(G("_CustomLightColor0"), {0, 0, 0, 0}, "not yet");
    EXPECT_FLOAT_EQ(F("_distanceDecay"), 1);
    Frame(0.25f);  // the curve at 0.25
    ExpectVec(G("_CustomLightColor0"), {0.25f, 0.25f, 0.25f, 0.25f}, "lifted");
    ExpectVec(G("_CustomLightPosX"), {3, 0, 0, 0}, "packed");
    for (int i = 0; i < 3; ++i) Frame(0.25f);  // 0.5, 0.75, 1.0; then past its last key the curve ends
    EXPECT_FALSE(l->isAutoCurve);
    EXPECT_FLOAT_EQ(l->intensity, 1);
    EXPECT_FLOAT_EQ(l->deltaTime, 0);

    // A curve without keys gives intensity 0 (and ends at once).
    CustomLightInfo* none = Light("nokeys", {0, 0, 0}, [](CustomLightInfo& c) {
        c.lightType = engine::Light::Type::Point;
        c.isAutoCurve = true;
        c.animationCurve = engine::AnimationCurve();
    });
    EXPECT_FLOAT_EQ(none->costTime, 0);
    Frame(0.25f);
    EXPECT_FLOAT_EQ(none->intensity, 0);
    ExpectVec(G("_CustomLightPosX"), {3, 0, 0, 0}, "the keyless light is not packed");
}

TEST_F(CustomLightsTest, DirectionalRecordsInTurn) {
    engine::GameObject* roleObj = engine::GameObject::Create("role");
    CustomRoleLight* role = roleObj->AddComponent<CustomRoleLight>();
    EXPECT_TRUE(role->isControlDirAndColor);
    auto directional = [](const char* name, float yaw, Color c, float intensity, bool dialogue) {
        return Light(name, {}, [&](CustomLightInfo& l) {
            l.GetTransform()->SetEulerAngles({0, yaw, 0});
            l.lightColor = c;
            l.ambientColor = Color(0.1f, 0.2f, 0.3f, 0.4f);
            l.intensity = intensity;
            l.IsDialogueAutoAngle = dialogue;
        });
    };
    CustomLightInfo* a = directional("a", 90, Color(0.5f, 0.25f, 1, 1), 2, false);
    EXPECT_FALSE(role->isControlDirAndColor);
    CustomLightInfo* b = directional("b", 0, Color(1, 1, 1, 0.5f), 3, true);
    CustomLightManager* m = CustomLightManager::Instance();
    EXPECT_EQ(m->CustomDirectionLight(), b);  // the latest added wins
    Frame();
    ExpectVec(G("_DirectionalLightDir"), {0, 0, -1, 3}, "b's direction");
    ExpectVec(G("_DirectionalLightColor"), {1, 1, 1, 1.5f}, "b's colour, alpha times intensity");
    ExpectVec(G("_AmbientColor"), {0.1f, 0.2f, 0.3f, 0.4f}, "ambient");
    EXPECT_FLOAT_EQ(F("_isDialogue"), 1);
    ExpectVec(G("_CustomLightPosX"), {0, 0, 0, 0}, "directional records are never point slots");

    b->SetEnabled(false);
    EXPECT_EQ(m->CustomDirectionLight(), a);
    EXPECT_FALSE(role->isControlDirAndColor);
    Frame();
    ExpectVec(G("_DirectionalLightDir"), {-1, 0, 0, 2}, "a's direction");
    ExpectVec(G("_DirectionalLightColor"), {0.5f, 0.25f, 1, 2}, "a's colour");
    EXPECT_FLOAT_EQ(F("_isDialogue"), 0);

    a->SetEnabled(false);
    EXPECT_EQ(m->CustomDirectionLight(), nullptr);
    EXPECT_TRUE(role->isControlDirAndColor);  // every role light controls its own again
    Frame();  // only role lights left: the reset values
    ExpectVec(G("_DirectionalLightDir"), {0, 0, 0, 0}, "reset");
    EXPECT_FLOAT_EQ(F("_distanceDecay"), 1);
}

TEST_F(CustomLightsTest, LastPointLightRemovedLeavesTheResetValues) {
    CustomLightManager::Instance()->AutoDispose = false;
    CustomLightInfo* p = Point("p", {1, 2, 3}, Color(1, 0, 0, 1), 2);
    Frame();
    ExpectVec(G("_CustomLightPosX"), {1, 0, 0, 0}, "packed");
    EXPECT_FLOAT_EQ(F("_distanceDecay"), 0.1f);
    p->SetEnabled(false);
    Frame();
    for (const char* name : {"_CustomLightColor0", "_CustomLightPosX", "_CustomLightPosY", "_CustomLightPosZ",
                             "_CustomLightAtten", "_CustomLightExcludeRole", "_DirectionalLightDir",
                             "_DirectionalLightColor", "_AmbientColor"})
        ExpectVec(G(name), {0, 0, 0, 0}, name);
    EXPECT_FLOAT_EQ(F("_distanceDecay"), 1);
    EXPECT_FLOAT_EQ(F("_isDialogue"), 0);
    EXPECT_TRUE(CustomLightManager::isExist());  // kept without AutoDispose
}

TEST_F(CustomLightsTest, AutoDisposeOnTheNextTickFiresOnDisposeOnce) {
    CustomLightInfo* p = Point("p", {}, Color(1, 1, 1, 1), 1);
    CustomLightManager* m = CustomLightManager::Instance();
    int disposed = 0;
    m->OnDispose += [&disposed] { ++disposed; };
    engine::GameObject* support = CustomLightSupports::Main.Get();
    ASSERT_NE(support, nullptr);
    EXPECT_EQ(support->Name(), "CustomLightingSupport");
    EXPECT_EQ(engine::GetHideFlags(support), engine::HideFlags::DontSave);
    Frame();
    p->SetEnabled(false);
    EXPECT_TRUE(CustomLightManager::isExist());
    Frame();  // the first tick with nothing registered
    EXPECT_EQ(disposed, 1);
    EXPECT_FALSE(CustomLightManager::isExist());
    EXPECT_FALSE(CustomLightSupports::Main);  // the support object went at the end of that frame
    Frame();
    EXPECT_EQ(disposed, 1);
    // The next use makes a new manager, which makes a support object only once something registers.
    CustomLightManager* next = CustomLightManager::Instance();
    EXPECT_FALSE(CustomLightManager::support);
    p->SetEnabled(true);
    EXPECT_EQ(CustomLightManager::Instance(), next);
    EXPECT_TRUE(CustomLightManager::support);
}

TEST_F(CustomLightsTest, TakesOverAnEngineLight) {
    engine::GameObject* go = engine::GameObject::Create("lamp");
    engine::Light* engineLight = go->AddComponent<engine::Light>();
    engineLight->type = engine::Light::Type::Point;
    engineLight->color = Color(1, 0.5f, 0, 1);
    engineLight->intensity = 3;
    engineLight->range = 5;
    CustomLightInfo* l = go->AddComponent<CustomLightInfo>();
    EXPECT_EQ(l->lightType, engine::Light::Type::Point);
    EXPECT_FLOAT_EQ(l->intensity, 3);
    EXPECT_FLOAT_EQ(l->range, 5);
    EXPECT_FALSE(engineLight->Enabled());
    Frame();
    EXPECT_EQ(go->GetComponent<engine::Light>(), nullptr);
    ExpectVec(G("_CustomLightColor0"), {3, 1.5f, 0, 3}, "the engine light's colour and intensity");
    ExpectVec(G("_CustomLightAtten"), {25, 0, 0, 0}, "its range");

    // And back: the record becomes an engine light again.
    CustomLightInfo::Convert2EngineLight(l);
    Frame();
    engine::Light* back = go->GetComponent<engine::Light>();
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->intensity, 3);
    EXPECT_EQ(go->GetComponent<CustomLightInfo>(), nullptr);
}

TEST_F(CustomLightsTest, FakeGiSetsAndRestoresItsGlobals) {
    engine::GameObject* go = engine::GameObject::Create("gi");
    go->SetActive(false);
    CustomGILight* gi = go->AddComponent<CustomGILight>();
    gi->fakeGlobalSceneLightColor = Color(0.2f, 0.3f, 0.4f, 1);
    gi->fakeGlobalSceneLightIntesity = 2;
    gi->fakeGlobalRoleSaturation = 0.5f;
    go->SetActive(true);
    EXPECT_TRUE(engine::ShaderKeywords::IsKeywordEnabled("_CUSTOMGILIGHT_ON"));
    EXPECT_TRUE(engine::ShaderKeywords::IsKeywordEnabled("_CUSTOMGIROLELIGHT_ON"));
    EXPECT_FLOAT_EQ(F("_FakeGILightIntensity"), 2);
    EXPECT_FLOAT_EQ(engine::ShaderGlobals::GetGlobalColor("_FakeGILightColor").g, 0.3f);
    EXPECT_FLOAT_EQ(F("_RoleFakeGISaturation"), 0.5f);
    gi->SetEnabled(false);
    EXPECT_FALSE(engine::ShaderKeywords::IsKeywordEnabled("_CUSTOMGILIGHT_ON"));
    EXPECT_FLOAT_EQ(F("_FakeGILightIntensity"), 1);
    EXPECT_FLOAT_EQ(F("_RoleFakeGISaturation"), 1);
}

// ---- the role light ----

TEST_F(CustomLightsTest, RoleLightSectorTable) {
    struct Row {
        std::vector<float> starts;
        float angle;
        int sector;
    } rows[] = {
        {{0, 90, 180, 270}, 45, 0},  {{0, 90, 180, 270}, 100, 1}, {{0, 90, 180, 270}, 359, 3},
        {{0, 90, 180, 270}, 0, 0},   {{30, 150, 270}, 10, 2},     {{30, 150, 270}, 30, 0},
        {{30, 150, 270}, 200, 1},    {{30, 150, 270}, 300, 2},
    };
    for (const Row& r : rows) EXPECT_EQ(CustomRoleLight::SectorOf(r.starts, r.angle), r.sector) << r.angle;

    // Through the viewing direction of an override node: the angle of the way back to the viewer.
    engine::GameObject* viewer = engine::GameObject::Create("viewer");
    engine::GameObject* go = engine::GameObject::Create("role");
    CustomRoleLight* role = go->AddComponent<CustomRoleLight>();
    role->startAngles = {0, 90, 180, 270};
    role->OverrideCamDir = engine::Ref<engine::Transform>(viewer->GetTransform());
    const std::pair<float, int> views[] = {{0, 3}, {180, 1}, {270, 0}, {135, 1}};
    for (const auto& [yaw, sector] : views) {
        viewer->GetTransform()->SetEulerAngles({0, yaw, 0});
        EXPECT_EQ(role->GetCurRotIndex(), sector) << yaw;
    }
    // A parent turns the way back into its own space.
    engine::GameObject* parent = engine::GameObject::Create("parent");
    parent->GetTransform()->SetEulerAngles({0, 135, 0});
    go->GetTransform()->SetParent(parent->GetTransform());
    viewer->GetTransform()->SetEulerAngles({0, 0, 0});  // back along -z: 270 in the world, 45 in the parent
    EXPECT_EQ(role->GetCurRotIndex(), 0);
}

TEST_F(CustomLightsTest, RoleLightWrapsTheShorterWayAndEases) {
    engine::GameObject* viewer = engine::GameObject::Create("viewer");
    viewer->GetTransform()->SetEulerAngles({0, 270, 0});  // sector 0
    engine::GameObject* go = engine::GameObject::Create("role");
    go->SetActive(false);
    CustomRoleLight* role = go->AddComponent<CustomRoleLight>();
    role->startAngles = {0, 90, 180, 270};
    role->LightDirs = {{0, 0, 0}, {0, 30, 0}, {0, 60, 0}, {0, 90, 0}};
    role->OverrideCamDir = engine::Ref<engine::Transform>(viewer->GetTransform());
    go->SetActive(true);
    EXPECT_EQ(role->oldRotIndex, 0);
    viewer->GetTransform()->SetEulerAngles({0, 0, 0});  // sector 3
    role->UpdateLightDir(false);
    EXPECT_EQ(role->oldRotIndex, 3);
    EXPECT_FLOAT_EQ(role->mTotalAngle, 90);  // 0 to 3 through 360: one sector
    EXPECT_FLOAT_EQ(role->curSpeed, 0.075f);
    EXPECT_NEAR(go->GetTransform()->LocalEulerAngles().y, 90 * 0.075f, 1e-3f);  // eased, not snapped
    role->UpdateLightDir(false);  // the same sector: the speed is kept
    EXPECT_FLOAT_EQ(role->curSpeed, 0.075f);
    EXPECT_GT(go->GetTransform()->LocalEulerAngles().y, 90 * 0.075f + 1);
    viewer->GetTransform()->SetEulerAngles({0, 180, 0});  // sector 1: from 3, two sectors either way
    role->UpdateLightDir(false);
    EXPECT_FLOAT_EQ(role->mTotalAngle, 270);  // |90 - 270| added
    EXPECT_FLOAT_EQ(role->curSpeed, 0.3f * 0.75f);
}

class RoleLightDirectorTest : public CustomLightsTest {
protected:
    static GraphicsManager* Director() {
        auto asset = std::make_shared<FrameWork::Graphic::GraphicsSettingAsset>();
        asset->MainCamDesInfo = FrameWork::Graphic::GCamGDesInfo::Main();
        GraphicsManager* m = GraphicsManager::CreateInstance();
        m->Setup(std::move(asset));
        Frame();
        return m;
    }
    static FrameWork::Graphic::VisualCamera* Vcam(const char* name, float level, float yaw) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->GetTransform()->SetEulerAngles({0, yaw, 0});
        go->SetActive(false);
        go->AddComponent<engine::Camera>();
        auto* v = go->AddComponent<FrameWork::Graphic::VisualCamera>();
        v->SetLevel(level);
        go->SetActive(true);
        return v;
    }
    // A role whose model has one mesh renderer; sectors 0..3 turn the light to 0, 30, 60, 90 degrees.
    static CustomRoleLight* Role(engine::Renderer*& renderer) {
        engine::GameObject* model = engine::GameObject::Create("model");
        model->GetTransform()->SetLocalScale({2, 2, 2});
        renderer = model->AddComponent<engine::MeshRenderer>();
        engine::GameObject* go = engine::GameObject::Create("roleLight");
        go->SetActive(false);
        CustomRoleLight* role = go->AddComponent<CustomRoleLight>();
        role->startAngles = {0, 90, 180, 270};
        role->LightDirs = {{0, 0, 0}, {0, 30, 0}, {0, 60, 0}, {0, 90, 0}};
        role->target = engine::Ref<engine::GameObject>(model);
        go->SetActive(true);
        return role;
    }
};

TEST_F(RoleLightDirectorTest, NewCurrentVirtualCameraSnapsTheDirection) {
    Director();
    Vcam("a", 1, 225);  // the way back to the viewer at 45 degrees: sector 0
    Frame();
    engine::Renderer* renderer = nullptr;
    CustomRoleLight* role = Role(renderer);
    EXPECT_EQ(role->oldRotIndex, 0);
    EXPECT_FLOAT_EQ(role->curSpeed, 100);  // the first camera seen snaps
    role->curSpeed = 0;  // as if it had eased since
    Vcam("b", 5, 45);  // becomes current; the way back at 225: sector 2
    EXPECT_EQ(role->oldRotIndex, 2);
    EXPECT_FLOAT_EQ(role->curSpeed, 100);
    EXPECT_NEAR(role->GetTransform()->LocalEulerAngles().y, 60, 1e-3f);  // in one step
    EXPECT_FLOAT_EQ(role->mTotalAngle, 0);
}

// Each placement turns the custom directional light: with its auto angle, to the main camera's
// angles plus the director's offset; with only its dialogue angle, along the dialogue direction
// carried from camera space (looking along -Z) into the world.
TEST_F(RoleLightDirectorTest, PlacementTurnsTheCustomDirectionalLight) {
    Director();
    Vcam("a", 1, 20);
    CustomLightInfo* sun = Light("sun", {}, [](CustomLightInfo& l) {
        l.IsAutoAngle = true;
        l.IsDialogueAutoAngle = false;
    });
    Frame();
    const Vector3 autoAngles = sun->GetTransform()->EulerAngles();
    EXPECT_NEAR(autoAngles.x, 34.5f, 1e-3f);
    EXPECT_NEAR(autoAngles.y, 52, 1e-3f);  // 20 + 32
    EXPECT_NEAR(autoAngles.z, 0, 1e-3f);

    Vcam("b", 5, 0);  // the main camera now looks along +Z
    sun->IsAutoAngle = false;
    sun->IsDialogueAutoAngle = true;
    Frame();
    // (43, -33 + 180, 0) turns forward to yaw 147 and pitch 43; camera space's -Z mirrors it to yaw 33.
    const Vector3 dialogue = sun->GetTransform()->EulerAngles();
    EXPECT_NEAR(dialogue.x, 43, 1e-2f);
    EXPECT_NEAR(dialogue.y, 33, 1e-2f);
    EXPECT_NEAR(std::fmod(dialogue.z + 180, 360) - 180, 0, 1e-2f);
}

TEST_F(RoleLightDirectorTest, PropertyBlockWithAndWithoutDirectionalLight) {
    engine::GameObject* envObj = engine::GameObject::Create("env");
    envObj->SetActive(false);
    auto* env = envObj->AddComponent<FrameWork::Environment::EnvironmentSetting>();
    env->SetCharacterLightColor(Color(1, 0.5f, 0.25f, 0.5f));
    env->SetCharacterLightIntensity(2);
    env->SetCharacterAmbientColor(Color(0.1f, 0.1f, 0.2f, 1));
    envObj->SetActive(true);
    engine::GameObject* lamp = engine::GameObject::Create("fake");
    lamp->GetTransform()->SetPosition({4, 5, 6});
    engine::Renderer* renderer = nullptr;
    engine::GameObject* model = engine::GameObject::Create("model");
    model->GetTransform()->SetLocalScale({2, 3, 4});
    renderer = model->AddComponent<engine::MeshRenderer>();
    engine::GameObject* go = engine::GameObject::Create("roleLight");
    go->GetTransform()->SetEulerAngles({0, 90, 0});
    go->SetActive(false);
    CustomRoleLight* role = go->AddComponent<CustomRoleLight>();
    role->target = engine::Ref<engine::GameObject>(model);
    role->fakeGradualPos = engine::Ref<engine::Transform>(lamp->GetTransform());
    role->fakeGradualColor = Color(0.3f, 0.2f, 0.1f, 1);
    role->fakeGradualEnd = 12;
    role->intensity = 1.5f;
    go->SetActive(true);
    auto block = [renderer] {
        engine::MaterialPropertyBlock b;
        renderer->GetPropertyBlock(b);
        return b;
    };
    engine::MaterialPropertyBlock b = block();
    ExpectVec(b.GetVector("_FakeLightPos"), {4, 5, 6, 0}, "fake light position");
    ExpectVec(b.GetVector("_FakeLightScale"), {2, 3, 4, 0}, "model scale");
    EXPECT_FLOAT_EQ(b.GetFloat("_FakeLightAttenEnd"), 12);
    ExpectVec(b.GetVector("_DirectionalLightDir"), {-1, 0, 0, 1.5f}, "its own node's direction");
    ExpectVec(b.GetVector("_DirectionalLightColor"), {1, 0.5f, 0.25f, 1}, "the record's character light");
    EXPECT_FLOAT_EQ(b.GetColor("_AmbientColor").b, 0.2f);

    // With a directional custom light only the fake point-light values are written.
    Light("sun", {}, [](CustomLightInfo&) {});
    EXPECT_FALSE(role->isControlDirAndColor);
    Frame();
    b = block();
    EXPECT_TRUE(b.HasVector("_FakeLightPos"));
    EXPECT_TRUE(b.HasColor("_FakeLightColor"));
    EXPECT_FALSE(b.HasVector("_DirectionalLightDir"));
    EXPECT_FALSE(b.HasVector("_DirectionalLightColor"));
    EXPECT_FALSE(b.HasColor("_AmbientColor"));

    // Disabled: the block leaves the renderer.
    role->SetEnabled(false);
    EXPECT_FALSE(renderer->HasPropertyBlock());
}

}  // namespace
