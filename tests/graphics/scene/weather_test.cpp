// The weather system on a real graphics manager: marks counted per material, switching weathers,
// the intensity table, the footprint ring, the time-of-day grading, the test switch, the template
// readers and the script bindings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/camera/graphics_manager.h"
#include "graphics/scene/environment_setting.h"
#include "graphics/scene/weather_control_sys.h"
#include "graphics/scene/weather_controls.h"
#include "graphics/scene/weather_lua.h"
#include "graphics/scene/weather_readers.h"
#include "launch/lua_bindings.h"
#include "light_fixture.h"
#include "platform/engine/asset.h"
#include "platform/engine/command_buffer.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/particle_system.h"
#include "platform/engine/render_settings.h"
#include "platform/engine/renderers.h"
#include "platform/lua/lua_bind.h"
#include "platform/lua/lua_env.h"

namespace {

using engine::GameObject;
using engine::Material;
using engine::ShaderGlobals;
using engine::Vector3;
using engine::Vector4;
using namespace FrameWork::Graphic;

class WeatherTest : public scene_test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        auto asset = std::make_shared<GraphicsSettingAsset>();
        asset->MainCamDesInfo = GCamGDesInfo::Main();
        GraphicsManager* m = GraphicsManager::CreateInstance();
        m->Setup(std::move(asset));
        Frame();
        sys = m->weatherControlSys.get();
    }

    static std::shared_ptr<Material> Mat(const std::string& name) {
        auto m = std::make_shared<Material>();
        m->SetName(name);
        return m;
    }
    // A renderer drawing `material`, marked by `flags` before it is enabled.
    template <class Flags>
    static WeatherMark* Mark(const std::shared_ptr<Material>& material, Flags flags) {
        GameObject* go = GameObject::Create("marked");
        go->SetActive(false);
        go->AddComponent<engine::MeshRenderer>()->SetSharedMaterials({material});
        WeatherMark* mark = go->AddComponent<WeatherMark>();
        flags(*mark);
        go->SetActive(true);
        return mark;
    }
    static WeatherMark* Rainy(const std::shared_ptr<Material>& m) {
        return Mark(m, [](WeatherMark& k) { k.isRainy = true; });
    }
    // A weather object: the control T on it, its particle system (when `particles`) on a child.
    template <class T>
    static T* Weather(const char* name, engine::Ref<engine::ParticleSystem> T::*particles = nullptr) {
        GameObject* go = GameObject::Create(name);
        T* control = go->AddComponent<T>();
        if (particles) {
            GameObject* child = GameObject::Create("particles");
            child->GetTransform()->SetParent(go->GetTransform(), false);
            child->AddComponent<engine::ParticleSystemRenderer>()->SetSharedMaterials({Mat("particles")});
            control->*particles = engine::Ref<engine::ParticleSystem>(child->AddComponent<engine::ParticleSystem>());
        }
        return control;
    }

    WeatherControlSys* sys = nullptr;
};

// Two marks on one material under rain: counted twice; the keyword stays after the first goes and
// leaves with the second.
TEST_F(WeatherTest, TwoMarksShareOneMaterialUnderRain) {
    auto shared = Mat("ground");
    WeatherMark* a = Rainy(shared);
    WeatherMark* b = Rainy(shared);
    auto* rain = Weather<RainWeatherControl>("Rain", &RainWeatherControl::rain);
    sys->SwitchWeather(rain->GetGameObject());
    EXPECT_EQ(rain->marks.CountOf(shared.get()), 2);
    EXPECT_TRUE(shared->IsKeywordEnabled("RAINRIPPLE_ON"));
    EXPECT_EQ(shared->keywords.size(), 1u);  // enabled once
    a->GetGameObject()->SetActive(false);
    EXPECT_EQ(rain->marks.CountOf(shared.get()), 1);
    EXPECT_TRUE(shared->IsKeywordEnabled("RAINRIPPLE_ON"));
    b->SetEnabled(false);
    EXPECT_EQ(rain->marks.MaterialCount(), 0);
    EXPECT_FALSE(shared->IsKeywordEnabled("RAINRIPPLE_ON"));
    // A mark that arrives while rain is active gets the keyword at once.
    Rainy(shared);
    EXPECT_TRUE(shared->IsKeywordEnabled("RAINRIPPLE_ON"));
}

TEST_F(WeatherTest, ManyMaterialsAreCountedAndReleasedOneByOne) {
    // More materials than the counts search in place: two marks each, then the marks leave in turn.
    constexpr int kMaterials = 40;
    std::vector<std::shared_ptr<Material>> mats;
    std::vector<WeatherMark*> first, second;
    for (int i = 0; i < kMaterials; ++i) mats.push_back(Mat("m" + std::to_string(i)));
    for (int i = 0; i < kMaterials; ++i) first.push_back(Rainy(mats[static_cast<std::size_t>(i)]));
    auto* rain = Weather<RainWeatherControl>("Rain", &RainWeatherControl::rain);
    sys->SwitchWeather(rain->GetGameObject());
    for (int i = 0; i < kMaterials; ++i) second.push_back(Rainy(mats[static_cast<std::size_t>(i)]));
    EXPECT_EQ(rain->marks.MaterialCount(), kMaterials);
    for (const auto& m : mats) EXPECT_EQ(rain->marks.CountOf(m.get()), 2);
    // Every other material loses both marks, the rest one: the first kind goes dark, the rest stay.
    for (int i = 0; i < kMaterials; ++i) {
        second[static_cast<std::size_t>(i)]->SetEnabled(false);
        if (i % 2 == 0) first[static_cast<std::size_t>(i)]->SetEnabled(false);
    }
    EXPECT_EQ(rain->marks.MaterialCount(), kMaterials / 2);
    for (int i = 0; i < kMaterials; ++i) {
        SCOPED_TRACE(i);
        const Material* m = mats[static_cast<std::size_t>(i)].get();
        EXPECT_EQ(rain->marks.CountOf(m), i % 2 == 0 ? 0 : 1);
        EXPECT_EQ(m->IsKeywordEnabled("RAINRIPPLE_ON"), i % 2 != 0);
    }
    // Back again: a released material is counted anew and gets the keyword.
    first[0]->SetEnabled(true);
    Frame();
    EXPECT_EQ(rain->marks.CountOf(mats[0].get()), 1);
    EXPECT_TRUE(mats[0]->IsKeywordEnabled("RAINRIPPLE_ON"));
    sys->SwitchWeather(nullptr);
    EXPECT_EQ(rain->marks.MaterialCount(), 0);
    for (const auto& m : mats) EXPECT_FALSE(m->IsKeywordEnabled("RAINRIPPLE_ON"));
}

// Rain with a one-mark step of its own, which may change the system's list while it runs.
class CountingRain : public RainWeatherControl {
public:
    std::vector<WeatherMark*> seen;
    WeatherMark* disableOnFirst = nullptr;
    void PrepareWeather(WeatherMark* mark) override {
        seen.push_back(mark);
        if (WeatherMark* d = disableOnFirst) {
            disableOnFirst = nullptr;
            d->SetEnabled(false);  // leaves the system's list now
        }
        RainWeatherControl::PrepareWeather(mark);
    }
    using RainWeatherControl::PrepareWeather;
};

TEST_F(WeatherTest, ADerivedControlPreparesEveryMarkOfTheSwitchThroughItsOwnStep) {
    auto a = Mat("a"), b = Mat("b");
    WeatherMark* first = Rainy(a);
    WeatherMark* second = Rainy(b);
    auto* rain = Weather<CountingRain>("Rain", &RainWeatherControl::rain);
    rain->disableOnFirst = second;
    sys->SwitchWeather(rain->GetGameObject());
    // The marks as they were when the switch began, each through the control's step once.
    EXPECT_EQ(rain->seen, (std::vector<WeatherMark*>{first, second}));
    EXPECT_EQ(sys->weatherMarks().size(), 1u);
    EXPECT_EQ(rain->marks.CountOf(a.get()), 1);
}

// Snow that looks at every material while it prepares: rain's keyword must be gone by then.
class WatchingSnow : public SnowWeatherControl {
public:
    std::vector<std::shared_ptr<Material>> watched;
    int rainSeen = -1;
    void PrepareWeather(const WeatherMarkList& list) override {
        rainSeen = 0;
        for (const auto& m : watched) rainSeen += m->IsKeywordEnabled("RAINRIPPLE_ON") ? 1 : 0;
        SnowWeatherControl::PrepareWeather(list);
    }
    using SnowWeatherControl::PrepareWeather;
};

TEST_F(WeatherTest, RainToSnowTakesRainsKeywordOffEverywhereFirst) {
    auto both = Mat("both"), wet = Mat("wet"), plain = Mat("plain");
    Mark(both, [](WeatherMark& k) { k.isRainy = k.isSnow = true; });
    Rainy(wet);
    Mark(plain, [](WeatherMark&) {});
    auto* rain = Weather<RainWeatherControl>("Rain", &RainWeatherControl::rain);
    auto* snow = Weather<WatchingSnow>("Snow");
    GameObject* flakes = GameObject::Create("flakes");
    snow->snow = engine::Ref<engine::ParticleSystem>(flakes->AddComponent<engine::ParticleSystem>());
    snow->watched = {both, wet, plain};
    sys->SwitchWeather(rain->GetGameObject());
    EXPECT_TRUE(both->IsKeywordEnabled("RAINRIPPLE_ON"));
    EXPECT_TRUE(wet->IsKeywordEnabled("RAINRIPPLE_ON"));
    EXPECT_FALSE(plain->IsKeywordEnabled("RAINRIPPLE_ON"));
    sys->SwitchWeather(snow->GetGameObject());
    EXPECT_EQ(snow->rainSeen, 0);
    EXPECT_EQ(sys->curContorl(), snow);
    EXPECT_EQ(sys->curControlObj(), snow->GetGameObject());
    EXPECT_EQ(both->keywords, std::vector<std::string>{"SNOW_ON"});
    EXPECT_TRUE(wet->keywords.empty());
    EXPECT_TRUE(plain->keywords.empty());
    EXPECT_EQ(rain->marks.MaterialCount(), 0);
}

// No weather: intensity 0 and unchangeable, and a mark enabled afterwards keeps its material as is;
// an object without a weather control switches to no weather too.
TEST_F(WeatherTest, NoWeatherLeavesLateMarksUntouched) {
    auto* rain = Weather<RainWeatherControl>("Rain", &RainWeatherControl::rain);
    sys->SwitchWeather(rain->GetGameObject());
    sys->SetWeatherIntensity(0.5f);
    EXPECT_FLOAT_EQ(sys->GetWeatherIntensity(), 0.5f);
    sys->SwitchWeather(nullptr);
    EXPECT_EQ(sys->curContorl(), nullptr);
    EXPECT_FLOAT_EQ(sys->GetWeatherIntensity(), 0);
    sys->SetWeatherIntensity(0.9f);
    EXPECT_FLOAT_EQ(sys->GetWeatherIntensity(), 0);
    auto late = Mat("late");
    Mark(late, [](WeatherMark& k) { k.isRainy = k.isSnow = k.isFog = true; });
    EXPECT_TRUE(late->keywords.empty());
    EXPECT_EQ(sys->weatherMarks().size(), 1u);

    sys->SwitchWeather(rain->GetGameObject());
    EXPECT_TRUE(late->IsKeywordEnabled("RAINRIPPLE_ON"));
    sys->SwitchWeather(GameObject::Create("no control"));
    EXPECT_EQ(sys->curContorl(), nullptr);
    EXPECT_EQ(sys->curControlObj(), nullptr);
    EXPECT_FALSE(late->IsKeywordEnabled("RAINRIPPLE_ON"));
}

// SetIntensity(0.5) on each weather; preparing reapplies the stored intensity.
TEST_F(WeatherTest, IntensityTableAtHalf) {
    auto* rain = Weather<RainWeatherControl>("Rain", &RainWeatherControl::rain);
    rain->SetIntensity(0.5f);
    EXPECT_FLOAT_EQ(rain->rain->rateOverTime, 500);
    EXPECT_FLOAT_EQ(ShaderGlobals::GetGlobalFloat("_WaterIntensity"), 0.2f);

    auto* snow = Weather<SnowWeatherControl>("Snow", &SnowWeatherControl::snow);
    snow->SetIntensity(0.5f);
    EXPECT_FLOAT_EQ(snow->snow->rateOverTime, 1000);
    EXPECT_FLOAT_EQ(ShaderGlobals::GetGlobalFloat("_SnowIntensity"), 1);

    auto* fog = Weather<HeavyFogWeatherControl>("Fog");
    fog->fogColor = engine::Color(0.3f, 0.4f, 0.5f, 1);
    engine::RenderSettings::fog = false;
    engine::RenderSettings::fogMode = engine::FogMode::Linear;
    fog->SetIntensity(0.5f);
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogDensity, 0.1f);
    EXPECT_TRUE(engine::RenderSettings::fog);
    EXPECT_EQ(engine::RenderSettings::fogMode, engine::FogMode::ExponentialSquared);
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogColor.b, 0.5f);

    auto* sand = Weather<SandStormWeatherControl>("Sand", &SandStormWeatherControl::sand);
    sand->SetIntensity(0.5f);
    EXPECT_FLOAT_EQ(sand->_TintColor.a, 0.2f);
    EXPECT_FLOAT_EQ(sand->sand->GetRenderer()->SharedMaterials()[0]->GetColor("_TintColor").a, 0.2f);

    // Without its particle system rain keeps its intensity and sets nothing.
    auto* bare = Weather<RainWeatherControl>("Bare");
    bare->SetIntensity(0.9f);
    EXPECT_FLOAT_EQ(bare->Intensity, 0);
    EXPECT_FLOAT_EQ(ShaderGlobals::GetGlobalFloat("_WaterIntensity"), 0.2f);

    // Switching back to rain reapplies its 0.5 after the globals moved.
    ShaderGlobals::SetGlobalFloat("_WaterIntensity", 0);
    rain->rain->rateOverTime = 1;
    sys->SwitchWeather(rain->GetGameObject());
    EXPECT_FLOAT_EQ(rain->rain->rateOverTime, 500);
    EXPECT_FLOAT_EQ(ShaderGlobals::GetGlobalFloat("_WaterIntensity"), 0.2f);
    EXPECT_FLOAT_EQ(ShaderGlobals::GetGlobalFloat("_WaterDepth"), 0.2f);
    EXPECT_EQ(ShaderGlobals::GetGlobalVector("_RainRippleWaterTill"), Vector4(2, 2, 5, 5));
}

// Clearing heavy fog marks the scene's "Environment" record dirty and leaves the fog as it was.
TEST_F(WeatherTest, HeavyFogClearMarksTheEnvironmentDirty) {
    GameObject* env = GameObject::Create("Environment");
    auto* record = env->AddComponent<FrameWork::Environment::EnvironmentSetting>();
    record->SetIsDirty(false);
    auto foggy = Mat("foggy");
    Mark(foggy, [](WeatherMark& k) { k.isFog = true; });
    auto* fog = Weather<HeavyFogWeatherControl>("Fog");
    fog->Intensity = 0.25f;
    sys->SwitchWeather(fog->GetGameObject());
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogDensity, 0.05f);
    EXPECT_TRUE(foggy->IsKeywordEnabled("_FOG_ON"));
    sys->SwitchWeather(nullptr);
    EXPECT_TRUE(record->IsDirty());
    EXPECT_FALSE(foggy->IsKeywordEnabled("_FOG_ON"));
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogDensity, 0.05f);
}

class PoolTest : public WeatherTest {
protected:
    void SetUp() override {
        WeatherTest::SetUp();
        prefab = GameObject::Create("foot");
        parent = GameObject::Create("prints");
    }
    FootPrintPool Pool(int n, float life) {
        return FootPrintPool(n, life, engine::Ref<GameObject>(prefab), parent->GetTransform());
    }
    static bool Shown(const FootPrintPool& p, int slot) { return p.items[slot]->go->ActiveSelf(); }
    GameObject* prefab = nullptr;
    GameObject* parent = nullptr;
};

// A ring of 8 holds seven footprints; the eighth reuses the oldest, moved to the new place.
TEST_F(PoolTest, RingOfEightMakesSevenThenReusesTheOldest) {
    FootPrintPool p = Pool(8, 10);
    for (int i = 0; i < 7; ++i) p.Add({float(i), 0, 0}, engine::Quaternion::Identity());
    EXPECT_EQ(p.curCount, 7);
    EXPECT_EQ(parent->GetTransform()->ChildCount(), 7);
    GameObject* oldest = p.items[0]->go.Get();
    EXPECT_EQ(oldest->GetTransform()->Position(), Vector3(0, 0, 0));
    p.Add({9, 9, 9}, engine::Quaternion::Identity());
    EXPECT_EQ(parent->GetTransform()->ChildCount(), 7);
    EXPECT_EQ(p.items[0], nullptr);
    ASSERT_NE(p.items[7], nullptr);
    EXPECT_EQ(p.items[7]->go.Get(), oldest);
    EXPECT_EQ(oldest->GetTransform()->Position(), Vector3(9, 9, 9));
    EXPECT_EQ(p.curHead, 0);
    EXPECT_EQ(p.curHide, 1);
    EXPECT_EQ(p.curTail, 1);
}

// With a life of 0.5 s a footprint goes in the update that brings its time to 0.5 s; a later one
// stays until its own time does.
TEST_F(PoolTest, FootprintHiddenByTheUpdateThatReachesItsLife) {
    FootPrintPool p = Pool(8, 0.5f);
    p.Add({}, engine::Quaternion::Identity());
    p.Update(0.25f);
    p.Add({1, 0, 0}, engine::Quaternion::Identity());
    p.Update(0.125f);
    EXPECT_TRUE(Shown(p, 0));
    p.Update(0.125f);  // the first reaches 0.5
    EXPECT_FALSE(Shown(p, 0));
    EXPECT_TRUE(Shown(p, 1));
    EXPECT_EQ(p.curTail, 1);
    p.Update(0.125f);
    EXPECT_TRUE(Shown(p, 1));
    p.Update(0.125f);
    EXPECT_FALSE(Shown(p, 1));
    EXPECT_EQ(p.curTail, p.curHead);
    p.Update(10);  // nothing left to age
    EXPECT_FLOAT_EQ(p.items[1]->elapse, 0.5f);
}

// Clear empties the ring (the objects it made are destroyed); the next footprint is in slot 0.
TEST_F(PoolTest, ClearThenAddUsesSlotZero) {
    FootPrintPool p = Pool(4, 1);
    for (int i = 0; i < 3; ++i) p.Add({}, engine::Quaternion::Identity());
    engine::Ref<GameObject> made(p.items[1]->go.Get());
    p.Clear();
    Frame();
    EXPECT_FALSE(made);
    EXPECT_EQ(parent->GetTransform()->ChildCount(), 0);
    EXPECT_EQ(p.items.size(), 4u);
    p.Add({2, 0, 0}, engine::Quaternion::Identity());
    ASSERT_NE(p.items[0], nullptr);
    EXPECT_EQ(p.items[0]->go->GetTransform()->Position(), Vector3(2, 0, 0));
    EXPECT_EQ(p.curCount, 1);
    EXPECT_EQ(p.curHead, 1);
}

// Snow makes its ring when it starts; footprints cast through the system land there and age with
// the frames; the particles follow the main camera.
TEST_F(WeatherTest, SnowFollowsTheCameraAndAgesItsFootprints) {
    auto* snow = Weather<SnowWeatherControl>("Snow", &SnowWeatherControl::snow);
    snow->footPrintPrefab = engine::Ref<GameObject>(GameObject::Create("foot"));
    snow->posOffset = {0, 5, 0};
    snow->footPrintLife = 0.1f;
    Frame();
    ASSERT_NE(snow->footPrint, nullptr);
    sys->SwitchWeather(snow->GetGameObject());
    GraphicsManager::Instance()->MainCamera()->GetTransform()->SetPosition({1, 2, 3});
    sys->CastFootPrint({4, 0, 4}, engine::Quaternion::Identity());
    ASSERT_NE(snow->footPrint->items[0], nullptr);
    GameObject* print = snow->footPrint->items[0]->go.Get();
    EXPECT_EQ(print->GetTransform()->Parent(), snow->GetTransform());
    Frame(0.05f);
    EXPECT_TRUE(print->ActiveSelf());
    Frame(0.05f);
    Frame(0.05f);
    EXPECT_FALSE(print->ActiveSelf());
    snow->FrameStep(0);  // after the director's own placement of the camera this frame
    const Vector3 at = snow->snow->GetTransform()->Position();
    const Vector3 camera = GraphicsManager::Instance()->MainCamera()->GetTransform()->Position();
    EXPECT_EQ(at, camera + Vector3(0, 5, 0));
}

// The grading's conversions by hand; Setting pushes the scaled forms.
TEST_F(WeatherTest, TimeOfDayConversions) {
    const Vector4 lift = TimeOfDayControl::ColorToLift(Vector4(1, 0.5f, 0, 0.5f) * 0.2f);
    EXPECT_NEAR(lift.x, 0.18596f, 1e-6f);
    EXPECT_NEAR(lift.y, 0.08596f, 1e-6f);
    EXPECT_NEAR(lift.z, -0.01404f, 1e-6f);
    EXPECT_EQ(lift.w, 0);
    const Vector4 gain = TimeOfDayControl::ColorToGain(Vector4(1, 1, 1, 0) * 0.8f);
    EXPECT_NEAR(gain.x, 1, 1e-6f);
    EXPECT_NEAR(gain.y, 1, 1e-6f);
    EXPECT_NEAR(gain.z, 1, 1e-6f);
    EXPECT_EQ(gain.w, 0);
    // Unscaled: 1 / max(c - luma + w + 1, 0.001); a very dark input is held at 1000.
    const Vector4 inv = TimeOfDayControl::ColorToInverseGamma(Vector4(0.5f, 0.5f, 0.5f, 1));
    EXPECT_NEAR(inv.x, 0.5f, 1e-6f);
    EXPECT_NEAR(TimeOfDayControl::ColorToInverseGamma(Vector4(0, 0, 0, -5)).y, 1000, 1e-2f);

    auto* tod = GameObject::Create("tod")->AddComponent<TimeOfDayControl>();
    tod->_Lift = engine::Color(1, 0.5f, 0, 0.5f);
    tod->_ChannelMixerGreen = engine::Color(0.1f, 0.9f, 0, 1);
    tod->Setting();
    const Vector4 pushed = ShaderGlobals::GetGlobalVector("_Lift");
    EXPECT_NEAR(pushed.x, 0.18596f, 1e-6f);
    EXPECT_NEAR(pushed.z, -0.01404f, 1e-6f);
    const Vector4 g = ShaderGlobals::GetGlobalVector("_Gain");
    EXPECT_NEAR(g.x, 1, 1e-6f);
    EXPECT_EQ(g.w, 0);
    const Vector4 ig = ShaderGlobals::GetGlobalVector("_InvGamma");  // (1,1,1,1) × 0.8: 1 / 1.8
    EXPECT_NEAR(ig.x, 1 / 1.8f, 1e-6f);
    EXPECT_FLOAT_EQ(ShaderGlobals::GetGlobalColor("_ChannelMixerGreen").r, 0.1f);
}

// The control registers when it starts (keyword on the marked materials), re-pushes each frame
// with isUpdate, takes itself out when disabled, and one disabled before its request ran stays out.
TEST_F(WeatherTest, TimeOfDayRegistersAndLeavesWhenDisabled) {
    auto graded = Mat("graded");
    Mark(graded, [](WeatherMark& k) { k.isTimeOfDay = true; });
    auto* tod = GameObject::Create("tod")->AddComponent<TimeOfDayControl>();
    Frame();
    EXPECT_EQ(sys->timeOfDayControl(), tod);
    EXPECT_EQ(tod->curSys.lock().get(), sys);
    EXPECT_TRUE(graded->IsKeywordEnabled("CUSTOM_COLOR_GRADING_ON"));
    tod->isUpdate = true;
    tod->_Gain = engine::Color(0, 0, 0, 0);
    Frame();
    EXPECT_NEAR(ShaderGlobals::GetGlobalVector("_Gain").x, 1, 1e-6f);  // zero input: 0 - 0 + 0 + 1
    tod->_Gain = engine::Color(1, 0, 0, 0);
    Frame();
    EXPECT_NEAR(ShaderGlobals::GetGlobalVector("_Gain").x, 1 + 0.8f - 0.2126f * 0.8f, 1e-6f);

    tod->SetEnabled(false);
    EXPECT_EQ(sys->timeOfDayControl(), nullptr);
    EXPECT_FALSE(graded->IsKeywordEnabled("CUSTOM_COLOR_GRADING_ON"));
    tod->SetEnabled(true);
    EXPECT_EQ(sys->timeOfDayControl(), tod);
    EXPECT_TRUE(graded->IsKeywordEnabled("CUSTOM_COLOR_GRADING_ON"));

    // Another control registered: disabling the first leaves the second in place.
    auto* other = GameObject::Create("other")->AddComponent<TimeOfDayControl>();
    Frame();
    EXPECT_EQ(sys->timeOfDayControl(), other);
    tod->SetEnabled(false);
    EXPECT_EQ(sys->timeOfDayControl(), other);
    EXPECT_TRUE(graded->IsKeywordEnabled("CUSTOM_COLOR_GRADING_ON"));

    // The manager destroyed: ClearAll takes the time of day out.
    engine::DestroyImmediate(GraphicsManager::Instance()->GetGameObject());
    EXPECT_FALSE(graded->IsKeywordEnabled("CUSTOM_COLOR_GRADING_ON"));
}

TEST_F(WeatherTest, TimeOfDayDisabledBeforeItsRequestRanDoesNothing) {
    engine::DestroyImmediate(GraphicsManager::Instance()->GetGameObject());
    // A manager that has not started: requests wait for it.
    GameObject* director = GraphicsManager::CreateInstance()->GetGameObject();
    director->SetActive(false);
    auto graded = Mat("graded");
    Mark(graded, [](WeatherMark& k) { k.isTimeOfDay = true; });
    auto* tod = GameObject::Create("tod")->AddComponent<TimeOfDayControl>();
    Frame();
    EXPECT_FALSE(GraphicsManager::IsInit());
    tod->SetEnabled(false);  // no system known yet: nothing to take out
    EXPECT_TRUE(tod->curSys.expired());
    director->SetActive(true);
    Frame();
    ASSERT_TRUE(GraphicsManager::IsInit());
    WeatherControlSys* now = GraphicsManager::Instance()->weatherControlSys.get();
    EXPECT_EQ(tod->curSys.lock().get(), now);
    EXPECT_EQ(now->timeOfDayControl(), nullptr);  // the request found it disabled
    EXPECT_FALSE(graded->IsKeywordEnabled("CUSTOM_COLOR_GRADING_ON"));
    tod->SetEnabled(true);
    EXPECT_EQ(now->timeOfDayControl(), tod);
}

// The switch makes its instance under its parent once the system is known, replaces it on a new
// template, and switches the weather with its enabled state.
TEST_F(WeatherTest, TestSwitchMakesTheInstanceUnderItsParent) {
    auto wet = Mat("wet");
    Rainy(wet);
    GameObject* rainTemplate = Weather<RainWeatherControl>("RainTemplate", &RainWeatherControl::rain)->GetGameObject();
    GameObject* room = GameObject::Create("room");
    GameObject* host = GameObject::Create("switch");
    host->GetTransform()->SetParent(room->GetTransform(), false);
    host->SetActive(false);
    auto* sw = host->AddComponent<TestWeatherSwitch>();
    sw->weather = engine::Ref<GameObject>(rainTemplate);
    host->SetActive(true);
    Frame();
    ASSERT_EQ(sw->CurSys(), sys);
    ASSERT_TRUE(sw->weatherInstance);
    GameObject* first = sw->weatherInstance.Get();
    const engine::Ref<GameObject> firstRef(first);
    EXPECT_EQ(first->GetTransform()->Parent(), room->GetTransform());
    EXPECT_EQ(sys->curControlObj(), first);
    EXPECT_NE(sys->curControlObj(), rainTemplate);

    sw->SetEnabled(false);
    EXPECT_EQ(sys->curContorl(), nullptr);
    EXPECT_FALSE(wet->IsKeywordEnabled("RAINRIPPLE_ON"));
    sw->SetEnabled(true);
    EXPECT_EQ(sys->curControlObj(), first);
    EXPECT_TRUE(wet->IsKeywordEnabled("RAINRIPPLE_ON"));

    GameObject* fogTemplate = Weather<HeavyFogWeatherControl>("FogTemplate")->GetGameObject();
    sw->SetWeather(fogTemplate);
    Frame();
    EXPECT_FALSE(firstRef);
    EXPECT_EQ(sw->Weather(), fogTemplate);
    ASSERT_TRUE(sw->weatherInstance);
    EXPECT_EQ(sw->weatherInstance->GetTransform()->Parent(), room->GetTransform());
    EXPECT_NE(sys->curContorl()->GetGameObject(), fogTemplate);
    EXPECT_FALSE(wet->IsKeywordEnabled("RAINRIPPLE_ON"));

    engine::Ref<GameObject> second(sw->weatherInstance.Get());
    sw->SetWeather(nullptr);
    Frame();
    EXPECT_FALSE(second);
    EXPECT_EQ(sys->curContorl(), nullptr);
}

// Weather templates read from descriptions: the control finds its particle system by path; a
// refused field makes the template none with the engine's error naming it and the component.
TEST_F(WeatherTest, TemplatesReadTheControlsAndMarks) {
    RegisterWeatherTemplateComponents();
    auto rainTemplate = engine::BuildTemplate(
        R"({"name": "Rain", "components": [{"type": "RainWeatherControl", "rain": "Drops", "Intensity": 0.5,
             "posOffset": [0, 10, 0], "_WaterDepth": 0.3}],
            "children": [{"name": "Drops", "components": [{"type": "ParticleSystem", "rateOverTime": 1}]}]})",
        "Rain");
    ASSERT_NE(rainTemplate, nullptr);
    auto world = engine::BuildTemplate(
        R"({"name": "Ground", "components": [{"type": "MeshRenderer", "materials": ["Ground"]},
             {"type": "WeatherMark", "isRainy": true}]})",
        "Ground");
    ASSERT_NE(world, nullptr);
    GameObject* ground = engine::Instantiate(world.get());
    GameObject* rain = engine::Instantiate(rainTemplate.get());
    Frame();
    sys->SwitchWeather(rain);
    auto* control = rain->GetComponent<RainWeatherControl>();
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->rain);
    EXPECT_EQ(control->rain->GetGameObject()->Name(), "Drops");
    EXPECT_FLOAT_EQ(control->rain->rateOverTime, 500);
    EXPECT_FLOAT_EQ(ShaderGlobals::GetGlobalFloat("_WaterDepth"), 0.3f);
    EXPECT_EQ(sys->MaterialsWithKeyword("RAINRIPPLE_ON"), 1);
    EXPECT_TRUE(ground->GetComponent<WeatherMark>()->SharedMaterial()->IsKeywordEnabled("RAINRIPPLE_ON"));

    struct Bad {
        const char* description;
        const char* component;
    };
    for (const Bad& b : {Bad{R"({"type": "RainWeatherControl", "Intensity": "strong"})", "RainWeatherControl"},
                         Bad{R"({"type": "SnowWeatherControl", "maxFootPrintNum": 0})", "SnowWeatherControl"},
                         Bad{R"({"type": "SnowWeatherControl", "footPrintLife": -1})", "SnowWeatherControl"},
                         Bad{R"({"type": "WeatherMark", "isFog": 1})", "WeatherMark"},
                         Bad{R"({"type": "TimeOfDayControl", "_Lift": [1, 2]})", "TimeOfDayControl"},
                         Bad{R"({"type": "PrefabMultiLightmapData", "StartIndex": 0.5})", "PrefabMultiLightmapData"},
                         Bad{R"({"type": "MeshRenderer", "materials": [3]})", "MeshRenderer"}}) {
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        const std::string text = std::string(R"({"name": "W", "components": [)") + b.description + "]}";
        EXPECT_EQ(engine::BuildTemplate(text, "Broken"), nullptr) << b.description;
        bool named = false;
        for (const auto& line : engine::Console::Entries())
            if (line.text.find("\"Broken\"") != std::string::npos && line.text.find(b.component) != std::string::npos)
                named = true;
        EXPECT_TRUE(named) << b.description;
    }
}

// Scripts reach the system's operations, the switch and the time of day.
TEST_F(WeatherTest, ScriptsSwitchTheWeatherAndTheTimeOfDay) {
    RegisterFrameworkLua();
    lua::LuaEnv env;
    lua::bind::Install(env);
    auto wet = Mat("wet");
    Mark(wet, [](WeatherMark& k) { k.isRainy = k.isTimeOfDay = true; });
    Weather<RainWeatherControl>("Rain", &RainWeatherControl::rain);
    GameObject::Create("tod")->AddComponent<TimeOfDayControl>()->SetEnabled(false);
    const auto results = env.DoStringResults(R"(
        local Sys = FrameWork.Graphic.WeatherControlSys
        local s = Sys.Current()
        s:SwitchWeather(Engine.GameObject.Find("Rain"))
        s:SetWeatherIntensity(0.5)
        local tod = Engine.GameObject.Find("tod"):GetComponentE(FrameWork.Graphic.TimeOfDayControl)
        s:AddTimeOfDay(tod)
        local lift = FrameWork.Graphic.TimeOfDayControl.ColorToLift(Engine.Vector4(0.2, 0.1, 0, 0.1))
        local out = {s:GetWeatherIntensity(), Sys.GetGlobalFloat("_WaterIntensity"),
                     s:MaterialsWithKeyword("RAINRIPPLE_ON"), s:MaterialsWithKeyword("CUSTOM_COLOR_GRADING_ON"), lift.x}
        s:SwitchWeather(nil)
        out[#out + 1] = s:GetWeatherIntensity()
        return table.unpack(out)
    )");
    ASSERT_EQ(results.size(), 6u);
    auto num = [&](std::size_t i) {
        if (const double* d = results[i].AsNumber()) return *d;
        const std::int64_t* n = results[i].AsInteger();
        return n ? static_cast<double>(*n) : -1.0;
    };
    EXPECT_NEAR(num(0), 0.5, 1e-6);
    EXPECT_NEAR(num(1), 0.2, 1e-6);
    EXPECT_EQ(num(2), 1);
    EXPECT_EQ(num(3), 1);
    EXPECT_NEAR(num(4), 0.18596, 1e-5);
    EXPECT_EQ(num(5), 0);
    EXPECT_FALSE(wet->IsKeywordEnabled("RAINRIPPLE_ON"));
    EXPECT_TRUE(wet->IsKeywordEnabled("CUSTOM_COLOR_GRADING_ON"));
}

}  // namespace
