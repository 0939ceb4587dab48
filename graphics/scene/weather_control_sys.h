// WeatherControlSys: the scene's weather. A weather template becomes the current weather instance
// with its control (strength 1 to start); switching to none destroys the instance. TestWeatherSwitch:
// the test component that switches it.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"

class WeatherControlSys : public engine::Behaviour {
public:
    // The strength of the current weather control; 0 without an active weather.
    float GetWeatherIntensity() const;
    // Nothing without an active weather.
    void SetWeatherIntensity(float intensity);
    // `weather` (a template) becomes the current weather, an instance below this object; none
    // switches the weather off and destroys the current instance.
    void SetWeather(engine::GameObject* weather);
    engine::GameObject* CurrentWeather() const { return current_.Get(); }

private:
    engine::Ref<engine::GameObject> current_;
    float intensity_ = 0;
};

class TestWeatherSwitch : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> weather;  // the current weather template, or none
    engine::Ref<WeatherControlSys> sys;       // none until the graphics manager is ready
    engine::GameObject* Weather() const { return weather.Get(); }
    void SetWeather(engine::GameObject* w);
};
