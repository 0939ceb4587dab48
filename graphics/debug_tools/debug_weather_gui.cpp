/*
 * Draws either a small opening button or the whole menu, and keeps one index as the menu's state.
 * The toggles are drawn from that index and write back to it through SelectWeather, so they act as
 * one exclusive group.
 */
#include "graphics/debug_tools/debug_weather_gui.h"

namespace {
constexpr const char* kWeatherNames[5] = {"无", "雨", "雪", "雾", "沙尘"};
}

void DebugWeatherGUI::SelectWeather(int id) {
    if (id == index) return;
    if (id == 0 && Switch && Switch->Weather()) Switch->SetWeather(nullptr);
    index = id;
}

void DebugWeatherGUI::OnGUI() {
    // Both branches overwrite the scale, so it is saved here and put back at the end; otherwise
    // later GUI drawing would inherit it.
    const engine::Vector3 matrix = engine::GUI::MatrixScale();
    if (!isShow) {
        engine::GUI::SetMatrixScale(engine::Vector3(2, 2, 1));
        isShow = engine::GUI::Button(engine::Rect(10, 10, 100, 50), "weather");
    } else {
        const engine::Rect menu(10, 10, 200, 150);
        engine::GUI::SetMatrixScale(engine::Vector3(4, 4, 1));
        engine::GUI::Box(menu, "Weather Menu");
        engine::GUILayout::BeginArea(menu);
        // The rest of the menu is still drawn in this call, which keeps every Begin paired with
        // its End.
        if (engine::GUILayout::Button("Close")) isShow = false;
        engine::GUILayout::Label("天气类型：");
        engine::GUILayout::BeginHorizontal();
        // The marked toggle reports true on every pass, which the early return in SelectWeather
        // absorbs. Clicking it off reports false and changes nothing, so one entry stays marked.
        for (int id = 0; id < 5; ++id)
            if (engine::GUILayout::Toggle(IsToggle(id), kWeatherNames[id])) SelectWeather(id);
        engine::GUILayout::EndHorizontal();
        engine::GUILayout::Label("强度：");
        WeatherControlSys* sys = Switch ? Switch->CurSys() : nullptr;
        const float shown = sys ? sys->GetWeatherIntensity() : 0.0f;
        const float value = engine::GUILayout::HorizontalSlider(shown, 0, 1);
        // Without a current system the slider shows 0 and a drag is dropped.
        if (value != shown && sys) sys->SetWeatherIntensity(value);
        engine::GUILayout::EndArea();
    }
    engine::GUI::SetMatrixScale(matrix);
}
