// The scene's weather. WeatherControlSys (a plain object the graphics manager owns) keeps the active
// weather control, the time-of-day control and the weather marks enabled in the scene; a control
// turns its keyword on for the shared materials of the marks it takes (counted per material) and
// sets its global shader values. WeatherMark: which weathers touch its renderer's material.
// TestWeatherSwitch: makes a weather template's instance under its parent and switches to it.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "graphics/scene/material_mark_counts.h"
#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/renderers.h"
#include "platform/engine/value_types.h"

namespace FrameWork::Graphic {

class WeatherMark;
using WeatherMarkList = std::vector<engine::Ref<WeatherMark>>;

class IWeatherControl {
public:
    virtual ~IWeatherControl() = default;
    virtual void SetIntensity(float value) = 0;
    virtual void PrepareWeather(const WeatherMarkList& marks) = 0;
    virtual void PrepareWeather(WeatherMark* mark) = 0;
    virtual void ClearWeather() = 0;
    virtual void ClearWeather(WeatherMark* mark) = 0;
    virtual void CastFootPrint(engine::Vector3 position, engine::Quaternion rotation) = 0;
};

// The base of the weathers: every operation does nothing.
class WeatherControl : public engine::Behaviour, public IWeatherControl {
public:
    float Intensity = 0;

    void SetIntensity(float) override {}
    void PrepareWeather(const WeatherMarkList&) override {}
    void PrepareWeather(WeatherMark*) override {}
    void ClearWeather() override {}
    void ClearWeather(WeatherMark*) override {}
    void CastFootPrint(engine::Vector3, engine::Quaternion) override {}
};

// One keyword on the shared materials of the marks whose flag is set, counted per material.
class MaterialKeywordCounts {
public:
    explicit MaterialKeywordCounts(std::string keyword) : keyword_(std::move(keyword)) {}
    // Counts the mark's material when `flagged`; a new material gets the keyword.
    void Prepare(WeatherMark* mark, bool flagged);
    // Prepare for a mark just read live through its reference (not checked again).
    void PrepareLive(WeatherMark* mark, bool flagged);
    // Uncounts the mark's material; the last use takes the keyword off.
    void Clear(WeatherMark* mark);
    // The keyword off every counted material; no counts left.
    void ClearAll();
    // How many marks use `material` (0 when it is not counted); how many materials are counted.
    int CountOf(const engine::Material* material) const;
    int MaterialCount() const { return static_cast<int>(matMarks.size()); }
    const std::string& Keyword() const { return keyword_; }

    MaterialMarkCounts matMarks;

private:
    std::string keyword_;
};

class WeatherMark : public engine::Behaviour {
public:
    bool isRainy = false;
    bool isSnow = false;
    bool isFog = false;
    bool isTimeOfDay = false;

    // The shared material of the renderer on its object; none without either.
    const std::shared_ptr<engine::Material>& SharedMaterial() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    mutable engine::Ref<engine::Renderer> renderer_;  // looked up again for another object's
};

class WeatherControlSys {
public:
    // The active control and its object; none without a weather.
    WeatherControl* curContorl() const { return control_.Get(); }
    engine::GameObject* curControlObj() const { return controlObj_.Get(); }
    IWeatherControl* timeOfDayControl() const;
    const WeatherMarkList& weatherMarks() const { return marks_; }

    // Clears the active weather; `controlObj`'s weather control (none: no weather) becomes the
    // active one and prepares the marks.
    void SwitchWeather(engine::GameObject* controlObj);
    // Clears the time-of-day control; `control` (or none) becomes it and prepares the marks.
    void AddTimeOfDay(IWeatherControl* control);
    void AddWeatherMark(WeatherMark* mark);
    // Removes the first occurrence of the mark.
    void RemoveWeatherMark(WeatherMark* mark);
    void ClearWeatherMark();
    void SetWeatherIntensity(float value);
    // The active control's intensity; 0 without one.
    float GetWeatherIntensity() const;
    void CastFootPrint(engine::Vector3 position, engine::Quaternion rotation);
    // No weather, no time of day.
    void ClearAll();
    // How many distinct shared materials of the marks have `keyword` on.
    int MaterialsWithKeyword(const std::string& keyword) const;

private:
    engine::Ref<WeatherControl> control_;
    engine::Ref<engine::GameObject> controlObj_;
    WeatherMarkList marks_;
    IWeatherControl* timeOfDay_ = nullptr;
    engine::Ref<engine::Object> timeOfDayObj_;  // the control as an engine object, when it is one
};

class TestWeatherSwitch : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> weather;           // the weather template, or none
    engine::Ref<engine::GameObject> weatherInstance;   // its live instance
    std::weak_ptr<WeatherControlSys> sys;              // known once the graphics manager is ready

    engine::GameObject* Weather() const { return weather.Get(); }
    // Stores the template; with a known system switches to a new instance of it (none: no weather)
    // and destroys the previous instance.
    void SetWeather(engine::GameObject* w);
    WeatherControlSys* CurSys() const { return sys.lock().get(); }

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace FrameWork::Graphic

using FrameWork::Graphic::TestWeatherSwitch;
using FrameWork::Graphic::WeatherControlSys;
