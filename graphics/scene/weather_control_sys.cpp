#include "graphics/scene/weather_control_sys.h"

#include "platform/engine/instantiate.h"
#include "platform/engine/transform.h"

float WeatherControlSys::GetWeatherIntensity() const { return current_ ? intensity_ : 0.0f; }

void WeatherControlSys::SetWeatherIntensity(float intensity) {
    if (current_) intensity_ = intensity;
}

void WeatherControlSys::SetWeather(engine::GameObject* weather) {
    if (current_) engine::Destroy(current_.Get());
    current_.Reset();
    intensity_ = 0;
    if (!weather) return;
    engine::GameObject* made = engine::Instantiate(weather, GetTransform());
    current_ = engine::Ref<engine::GameObject>(made);
    intensity_ = made ? 1.0f : 0.0f;
}

void TestWeatherSwitch::SetWeather(engine::GameObject* w) {
    weather = engine::Ref<engine::GameObject>(w);
    if (sys) sys->SetWeather(w);
}
