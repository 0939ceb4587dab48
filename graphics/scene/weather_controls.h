// The four weathers (rain, snow, heavy fog, sand storm), the footprint ring of snow and the
// time-of-day colour grading. Each weather's particle system follows the main camera; rain, snow
// and heavy fog turn their keyword on for the materials of the marks they take. A control read from
// a template names its particle system (and snow its footprint template) by a path below its own
// object ("" for the object itself), found when the control wakes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "graphics/scene/weather_control_sys.h"
#include "platform/engine/asset.h"
#include "platform/engine/game_object.h"
#include "platform/engine/particle_system.h"
#include "platform/engine/value_types.h"

namespace FrameWork::Graphic {

// A ring of footprints: at most maxNumber - 1 live at once (one slot stays free); a full ring
// reuses its oldest footprint, and one whose time reaches itemLife is hidden.
class FootPrintPool {
public:
    struct Item {
        engine::Ref<engine::GameObject> go;
        float elapse = 0;
    };

    FootPrintPool(int maxNumber, float itemLife, engine::Ref<engine::GameObject> footPrefab, engine::Transform* parent);

    void Add(engine::Vector3 position, engine::Quaternion rotation);
    void Update(float delta);
    // Counters to 0, every slot empty; the footprints it made are destroyed.
    void Clear();

    int maxNumber = 0;
    float itemLife = 0;
    std::vector<std::unique_ptr<Item>> items;
    int curCount = 0, curHead = 0, curTail = 0, curHide = 0;
    engine::Ref<engine::GameObject> footPrefab;
    engine::Ref<engine::Transform> parent;

private:
    int Next(int i) const { return (i + 1) % maxNumber; }
    int Prev(int i) const { return i == 0 ? maxNumber - 1 : i - 1; }
};

// Finds the component below `root` at `path` ("" for root itself); none when missing.
engine::GameObject* FindWeatherPart(engine::GameObject* root, const std::string& path);

class RainWeatherControl : public WeatherControl {
public:
    static constexpr const char* kKeyword = "RAINRIPPLE_ON";
    engine::Ref<engine::ParticleSystem> rain;
    std::string rainPath;  // from templates
    engine::Vector3 posOffset;
    engine::Color _WaterTint = engine::Color::White();
    float _WaterDepth = 0.2f;
    std::shared_ptr<engine::Object> _WaterMask;
    float _WaterMaskScale = 2;
    std::shared_ptr<engine::Object> _WaterNorm, _RainRippleNorm;
    engine::Vector4 _RainRippleWaterTill{2, 2, 5, 5};
    MaterialKeywordCounts marks{kKeyword};

    void SetIntensity(float v) override;
    void PrepareWeather(const WeatherMarkList& list) override;
    void PrepareWeather(WeatherMark* mark) override { marks.Prepare(mark, mark && mark->isRainy); }
    void ClearWeather() override { marks.ClearAll(); }
    void ClearWeather(WeatherMark* mark) override { marks.Clear(mark); }

protected:
    void Awake() override;
    void Update() override;
};

class SnowWeatherControl : public WeatherControl {
public:
    static constexpr const char* kKeyword = "SNOW_ON";
    engine::Ref<engine::ParticleSystem> snow;
    std::string snowPath, footPrintPath;  // from templates
    engine::Vector3 posOffset;
    std::shared_ptr<engine::Object> _SnowTex;
    float _SnowSize = 1;
    std::shared_ptr<engine::Object> _SnowMaskTex;
    float _SnowMaskSize = 1;
    int maxFootPrintNum = 8;
    float footPrintLife = 0.5f;
    engine::Ref<engine::GameObject> footPrintPrefab;
    std::shared_ptr<FootPrintPool> footPrint;  // made when the control starts
    MaterialKeywordCounts marks{kKeyword};

    void SetIntensity(float v) override;
    void PrepareWeather(const WeatherMarkList& list) override;
    void PrepareWeather(WeatherMark* mark) override { marks.Prepare(mark, mark && mark->isSnow); }
    void ClearWeather() override { marks.ClearAll(); }
    void ClearWeather(WeatherMark* mark) override { marks.Clear(mark); }
    void CastFootPrint(engine::Vector3 position, engine::Quaternion rotation) override;
    // One frame: the particles follow the main camera, the ring ages by `delta` (Update's step).
    void FrameStep(float delta);

protected:
    // A copied control drops the copied ring and makes its own when it starts.
    void Awake() override;
    void Start() override;
    void Update() override;
};

class HeavyFogWeatherControl : public WeatherControl {
public:
    static constexpr const char* kKeyword = "_FOG_ON";
    engine::Color fogColor = engine::Color::White();
    MaterialKeywordCounts marks{kKeyword};

    void SetIntensity(float v) override;
    void PrepareWeather(const WeatherMarkList& list) override;
    void PrepareWeather(WeatherMark* mark) override { marks.Prepare(mark, mark && mark->isFog); }
    // Marks the scene's environment record dirty (the fog stays as set), then the keyword off.
    void ClearWeather() override;
    void ClearWeather(WeatherMark* mark) override { marks.Clear(mark); }
};

class SandStormWeatherControl : public WeatherControl {
public:
    engine::Ref<engine::ParticleSystem> sand;
    std::string sandPath;  // from templates
    engine::Vector3 posOffset;
    engine::Color _TintColor = engine::Color::White();

    void SetIntensity(float v) override;
    void PrepareWeather(const WeatherMarkList&) override { SetIntensity(Intensity); }

protected:
    void Awake() override;
    void Update() override;
};

// The colour grading by time of day, pushed as global values; its keyword goes on the materials
// of the marks with isTimeOfDay.
class TimeOfDayControl : public engine::Behaviour, public IWeatherControl {
public:
    static constexpr const char* kKeyword = "CUSTOM_COLOR_GRADING_ON";
    engine::Color _ColorFilter = engine::Color::White();
    engine::Color _ChannelMixerRed{1, 0, 0, 1}, _ChannelMixerGreen{0, 1, 0, 1}, _ChannelMixerBlue{0, 0, 1, 1};
    engine::Color _Lift{1, 1, 1, 0}, _InvGamma{1, 1, 1, 1}, _Gain{1, 1, 1, 0};
    bool isUpdate = false;
    std::weak_ptr<WeatherControlSys> curSys;  // set by the start's request
    MaterialKeywordCounts marks{kKeyword};

    void Setting();
    static engine::Vector4 ColorToLift(engine::Vector4 v);
    static engine::Vector4 ColorToInverseGamma(engine::Vector4 v);
    static engine::Vector4 ColorToGain(engine::Vector4 v);

    void SetIntensity(float) override {}
    void PrepareWeather(const WeatherMarkList& list) override;
    void PrepareWeather(WeatherMark* mark) override { marks.Prepare(mark, mark && mark->isTimeOfDay); }
    void ClearWeather() override { marks.ClearAll(); }
    void ClearWeather(WeatherMark* mark) override { marks.Clear(mark); }
    void CastFootPrint(engine::Vector3, engine::Quaternion) override {}

protected:
    void Start() override;
    void Update() override;
    // Back into the weather system after a disable (once its start's request has run).
    void OnEnable() override;
    // Takes itself out of the weather system when it is the registered time of day.
    void OnDisable() override;
};

}  // namespace FrameWork::Graphic
