// The weather menu through the GUI recorder: opening, marking, switching the weather off, and the
// strength slider with and without a weather system.
#include "debug_fixture.h"
#include "graphics/debug_tools/debug_weather_gui.h"
#include "graphics/scene/weather_controls.h"
#include "platform/engine/render_settings.h"
#include "platform/engine/game_object.h"

namespace {

class WeatherGuiTest : public DebugToolsTest {
protected:
    void SetUp() override {
        DebugToolsTest::SetUp();
        auto* go = engine::GameObject::Create("Switch");
        sw = go->AddComponent<TestWeatherSwitch>();
        gui = go->AddComponent<DebugWeatherGUI>();
        gui->Switch = engine::Ref<TestWeatherSwitch>(sw);
        Frame();
    }
    static const engine::GUIControl* Slider() {
        for (const auto& c : engine::GUI::Recorded())
            if (c.kind == engine::GUIControl::Kind::Slider) return &c;
        return nullptr;
    }
    TestWeatherSwitch* sw = nullptr;
    DebugWeatherGUI* gui = nullptr;
};

}  // namespace

TEST_F(WeatherGuiTest, MenuOpensMarksAndCloses) {
    const engine::GUIControl* button = engine::GUI::FindRecorded("weather");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->scale, engine::Vector3(2, 2, 1));
    EXPECT_EQ(engine::GUI::MatrixScale(), engine::Vector3(1, 1, 1));  // restored after the pass
    engine::GUI::Click("weather");
    Frame();
    EXPECT_TRUE(gui->isShow);
    Frame();
    ASSERT_TRUE(engine::GUI::FindRecorded("Weather Menu"));
    EXPECT_EQ(engine::GUI::FindRecorded("Weather Menu")->scale, engine::Vector3(4, 4, 1));
    EXPECT_EQ(engine::GUI::FindRecorded("无")->value, 1);
    EXPECT_EQ(engine::GUI::FindRecorded("雨")->value, 0);
    // With no weather system the slider shows 0 and moving it changes nothing.
    ASSERT_TRUE(Slider());
    EXPECT_EQ(Slider()->value, 0);
    engine::GUI::SetSliderValue(0.7f);
    Frame();
    // Rain while none is marked: only marks rain.
    auto* weather = engine::GameObject::Create("RainTemplate");
    sw->SetWeather(weather);
    engine::GUI::Click("雨");
    Frame();
    EXPECT_EQ(gui->index, 1);
    EXPECT_TRUE(gui->IsToggle(1));
    EXPECT_EQ(sw->Weather(), weather);
    Frame();
    EXPECT_EQ(engine::GUI::FindRecorded("雨")->value, 1);
    EXPECT_EQ(engine::GUI::FindRecorded("无")->value, 0);
    // None after that switches the weather off.
    engine::GUI::Click("无");
    Frame();
    EXPECT_EQ(gui->index, 0);
    EXPECT_EQ(sw->Weather(), nullptr);
    engine::GUI::Click("Close");
    Frame();
    EXPECT_FALSE(gui->isShow);
    Frame();
    EXPECT_TRUE(engine::GUI::FindRecorded("weather"));
    EXPECT_FALSE(engine::GUI::FindRecorded("Weather Menu"));
}

TEST_F(WeatherGuiTest, SliderSetsTheStrengthOfTheCurrentWeather) {
    auto sys = std::make_shared<WeatherControlSys>();
    sw->sys = sys;
    engine::GameObject* fog = engine::GameObject::Create("Fog");
    fog->AddComponent<FrameWork::Graphic::HeavyFogWeatherControl>()->Intensity = 1;
    sw->SetWeather(fog);
    gui->isShow = true;
    Frame();
    ASSERT_TRUE(Slider());
    EXPECT_EQ(Slider()->value, 1);  // the weather's own strength
    engine::GUI::SetSliderValue(0.25f);
    Frame();
    EXPECT_FLOAT_EQ(sys->GetWeatherIntensity(), 0.25f);
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogDensity, 0.05f);  // reached the fog
    // None switches the weather off and destroys its instance.
    engine::Ref<engine::GameObject> instance(sw->weatherInstance.Get());
    gui->index = 3;
    gui->SelectWeather(0);
    Frame();
    EXPECT_FALSE(instance);
    EXPECT_FLOAT_EQ(sys->GetWeatherIntensity(), 0);
}
