// The scene services the bootstrap starts: the common-effect singleton with its data asset, the
// tint of Discolouring, and the weather's intensity.
#include <gtest/gtest.h>

#include "graphics/scene/common_effect.h"
#include "graphics/scene/discolouring.h"
#include "graphics/scene/weather_control_sys.h"
#include "graphics/scene/weather_controls.h"
#include "platform/engine/renderer.h"
#include "platform/engine/transform.h"
#include "tests/resource/resource_fixture.h"

using DavodoVorovo::CommonEffect;

namespace {
// The property block the renderer draws with (empty when it has none).
engine::MaterialPropertyBlock BlockOf(const engine::Renderer* r) {
    engine::MaterialPropertyBlock b;
    r->GetPropertyBlock(b);
    return b;
}
}  // namespace

namespace {

class SceneServicesTest : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        PackAll({Bundle("scriptableconfig/commoneffectdata", {},
                        {engine::PackAsset::Json("ScriptableObject", "CommonEffectData",
                                                 R"({"type":"CommonEffectSO","data":{"ControlIntensity":0.25}})")})});
    }
    void TearDown() override {
        CommonEffect::Instance()->Dispose();
        ResourceTest::TearDown();
    }
    static int Refs(const std::string& path) {
        for (const auto& [name, h] : M().mResMap)
            if (h->AssetPathInit == path && !dynamic_cast<ResourceLoad::HAssetBundle*>(h.get())) return h->RefCount;
        return -1;
    }
};

}  // namespace

// Init loads the data asset and holds it; Dispose releases it and the next Instance is new; a data
// result that arrives after Dispose is given back.
TEST_F(SceneServicesTest, CommonEffectInitAndDispose) {
    CommonEffect* first = CommonEffect::Instance();
    EXPECT_EQ(CommonEffect::Instance(), first);
    first->Init();
    Settle();
    ASSERT_TRUE(first->EffData);
    EXPECT_FLOAT_EQ(first->EffData->ControlIntensity, 0.25f);
    EXPECT_EQ(Refs(CommonEffect::kDataPath), 1);
    first->Dispose();
    Frame();
    EXPECT_EQ(Refs(CommonEffect::kDataPath), 0);
    CommonEffect* second = CommonEffect::Instance();
    EXPECT_EQ(second->initCount, 0);  // a new object
    second->Init();
    second->Dispose();  // before the data arrives
    Settle();
    EXPECT_EQ(Refs(CommonEffect::kDataPath), 0);
}

// Discolouring tints the skinned-mesh renderers below it while enabled, white and 1 when disabled,
// and switches the global keyword off when destroyed.
TEST_F(SceneServicesTest, DiscolouringTintsWhileEnabled) {
    engine::GameObject* role = engine::GameObject::Create("Role");
    role->SetActive(false);
    engine::GameObject* body = engine::GameObject::Create("Body");
    body->GetTransform()->SetParent(role->GetTransform());
    auto* skin = body->AddComponent<engine::SkinnedMeshRenderer>();
    auto* tint = role->AddComponent<Discolouring>();
    EXPECT_FLOAT_EQ(tint->m_intensity, 1);
    tint->m_color = engine::Color(1, 0, 0, 1);
    tint->m_intensity = 0.4f;
    role->SetActive(true);
    EXPECT_EQ(tint->RendererCount(), 1u);
    EXPECT_FLOAT_EQ(BlockOf(skin).GetColor(Discolouring::kColorProperty).g, 0);
    EXPECT_FLOAT_EQ(BlockOf(skin).GetFloat(Discolouring::kIntensityProperty), 0.4f);
    EXPECT_TRUE(engine::ShaderKeywords::IsKeywordEnabled(Discolouring::kKeyword));
    tint->SetEnabled(false);
    EXPECT_FLOAT_EQ(BlockOf(skin).GetColor(Discolouring::kColorProperty).g, 1);
    EXPECT_FLOAT_EQ(BlockOf(skin).GetFloat(Discolouring::kIntensityProperty), 1);
    engine::DestroyImmediate(tint);
    EXPECT_FALSE(engine::ShaderKeywords::IsKeywordEnabled(Discolouring::kKeyword));
}

// The weather's intensity is 0 and unchangeable without a weather; the switch only remembers its
// template until it knows the system, then switches to an instance whose control keeps the
// intensity; switching the weather to none destroys its instance.
TEST_F(SceneServicesTest, WeatherIntensity) {
    auto sys = std::make_shared<WeatherControlSys>();
    sys->SetWeatherIntensity(0.7f);
    EXPECT_FLOAT_EQ(sys->GetWeatherIntensity(), 0);
    engine::GameObject* rain = engine::GameObject::Create("Rain");
    auto* control = rain->AddComponent<FrameWork::Graphic::HeavyFogWeatherControl>();
    control->Intensity = 1;
    auto* sw = engine::GameObject::Create("Switch")->AddComponent<TestWeatherSwitch>();
    sw->SetWeather(rain);  // no system yet: only remembered
    EXPECT_EQ(sw->Weather(), rain);
    EXPECT_EQ(sys->curControlObj(), nullptr);
    sw->sys = sys;
    sw->SetWeather(rain);
    ASSERT_NE(sys->curControlObj(), nullptr);
    EXPECT_NE(sys->curControlObj(), rain);
    EXPECT_FLOAT_EQ(sys->GetWeatherIntensity(), 1);
    sys->SetWeatherIntensity(0.7f);
    EXPECT_FLOAT_EQ(sys->GetWeatherIntensity(), 0.7f);
    EXPECT_FLOAT_EQ(control->Intensity, 1);  // the template's control is not the one switched to
    engine::Ref<engine::GameObject> instance(sys->curControlObj());
    sw->SetWeather(nullptr);
    Frame();
    EXPECT_FALSE(instance);
    EXPECT_EQ(sw->Weather(), nullptr);
    EXPECT_FLOAT_EQ(sys->GetWeatherIntensity(), 0);
}
