// DebugWeatherGUI: an on-screen menu (immediate-mode GUI) that turns the test weather off and sets
// the current weather's strength. The weathers are marked by index: 0 none, 1 rain, 2 snow, 3 fog,
// 4 sandstorm; choosing one of the four only marks it, choosing none switches the weather off.
#pragma once

#include <array>
#include <string>

#include "graphics/scene/weather_control_sys.h"
#include "platform/engine/imgui.h"
#include "platform/engine/object.h"

class DebugWeatherGUI : public engine::GuiBehaviour {
public:
    engine::Ref<TestWeatherSwitch> Switch;
    bool isShow = false;
    int index = 0;
    // The weather templates in the order rain, snow, fog, sandstorm.
    std::array<std::string, 4> paths{"Scenes/common/Weather/Rain", "Scenes/common/Weather/Snow",
                                     "Scenes/common/Weather/Fog", "Scenes/common/Weather/Sandstorm"};

    void SelectWeather(int id);
    bool IsToggle(int id) const { return id == index; }

protected:
    void OnGUI() override;
};
