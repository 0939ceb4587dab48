/*
 * Turns the JSON text of a template's component into a component on a game object. Small typed
 * readers each copy one key into a field, keep the field's default when the key is absent, and
 * throw through Refuse when the value has the wrong kind or range. RegisterReader wraps a class's
 * fill function in a callback that fills a local T and adds it to the object only if the read
 * reports success. MeshRenderer has a callback of its own, because it builds materials instead of
 * copying fields.
 */
#include "graphics/scene/weather_readers.h"

#include <cmath>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "graphics/scene/lightmap_manager.h"
#include "graphics/scene/weather_control_sys.h"
#include "graphics/scene/weather_controls.h"
#include "platform/engine/asset.h"
#include "platform/engine/game_object.h"
#include "platform/engine/json_read.h"
#include "platform/engine/renderers.h"

namespace FrameWork::Graphic {

namespace {

using json = nlohmann::json;
using engine::Color;
using engine::Vector3;
using engine::Vector4;

// Throws rather than returning a status, so a reader deep inside a fill function abandons the
// whole description at once and the fill functions need no checks between keys.
[[noreturn]] void Refuse() { throw std::invalid_argument("refused"); }

// The limit is tested on the double, before narrowing: 3.0e38 lies below the largest float (about
// 3.4e38), so the cast cannot overflow. For example 1e39 is a finite double but is refused.
// Integers pass too, since is_number covers them.
float Finite(const json& v) {
    if (!v.is_number()) Refuse();
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 3.0e38) Refuse();
    return static_cast<float>(d);
}

// Each reads the key when the description has it, else leaves `out` as it is.
void Num(const json& j, const char* key, float& out) {
    if (j.contains(key)) out = Finite(j.at(key));
}
// Strict about the kind: 0 or 1 in place of false or true is refused, not converted.
void Flag(const json& j, const char* key, bool& out) {
    if (!j.contains(key)) return;
    if (!j.at(key).is_boolean()) Refuse();
    out = j.at(key).get<bool>();
}
// Both limits are inclusive and are compared before the value is narrowed to int. A number written
// as 3.0 is refused, because the JSON library keeps it as a floating-point value.
void Whole(const json& j, const char* key, int& out, int lo, int hi) {
    if (!j.contains(key)) return;
    const json& v = j.at(key);
    if (!v.is_number_integer() || v.get<long long>() < lo || v.get<long long>() > hi) Refuse();
    out = static_cast<int>(v.get<long long>());
}
void Text(const json& j, const char* key, std::string& out) {
    if (!j.contains(key)) return;
    if (!j.at(key).is_string()) Refuse();
    out = j.at(key).get<std::string>();
}
// Takes three or four numbers. With three the alpha becomes 1, so [0.2, 0.4, 0.6] reads as (0.2,
// 0.4, 0.6, 1). Components outside 0..1 are not refused here.
void Colour(const json& j, const char* key, Color& out) {
    if (!j.contains(key)) return;
    const json& v = j.at(key);
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) Refuse();
    out = Color(Finite(v[0]), Finite(v[1]), Finite(v[2]), v.size() == 4 ? Finite(v[3]) : 1.0f);
}
// The length must match exactly; a shorter array is refused, not padded with zeros.
void Vec3(const json& j, const char* key, Vector3& out) {
    if (!j.contains(key)) return;
    const json& v = j.at(key);
    if (!v.is_array() || v.size() != 3) Refuse();
    out = Vector3(Finite(v[0]), Finite(v[1]), Finite(v[2]));
}
void Vec4(const json& j, const char* key, Vector4& out) {
    if (!j.contains(key)) return;
    const json& v = j.at(key);
    if (!v.is_array() || v.size() != 4) Refuse();
    out = Vector4(Finite(v[0]), Finite(v[1]), Finite(v[2]), Finite(v[3]));
}

// Registers a reader that fills a copy of T from the description (refused on any damage) and adds
// that copy to the object.
template <class T, class Fill>
void RegisterReader(const char* name, Fill fill) {
    // The fill function is captured by value, since the callback is used after this call has
    // returned.
    engine::RegisterTemplateComponent(name, [fill](engine::GameObject* go, const std::string& text) {
        // A fresh T for each call, so keys left out of one description get the class's defaults
        // and not values from the description read before.
        T read;
        if (!engine::ReadJsonFields(text, [&](const json& j) { fill(j, read); })) return false;
        // Reached only after the whole text was read, so an error in the last key cannot leave a
        // half-filled component on the object.
        return go->AddComponent<T>(read) != nullptr;
    });
}

// Takes the base class by reference, so the rain, snow, fog and sandstorm readers share it.
void ReadIntensity(const json& j, WeatherControl& c) { Num(j, "Intensity", c.Intensity); }

}  // namespace

void RegisterWeatherTemplateComponents() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterReader<RainWeatherControl>("RainWeatherControl", [](const json& j, RainWeatherControl& c) {
            ReadIntensity(j, c);
            // Only the path text is stored; the object it names is not looked up while reading.
            Text(j, "rain", c.rainPath);
            Vec3(j, "posOffset", c.posOffset);
            Colour(j, "_WaterTint", c._WaterTint);
            Num(j, "_WaterDepth", c._WaterDepth);
            Num(j, "_WaterMaskScale", c._WaterMaskScale);
            Vec4(j, "_RainRippleWaterTill", c._RainRippleWaterTill);
        });
        RegisterReader<SnowWeatherControl>("SnowWeatherControl", [](const json& j, SnowWeatherControl& c) {
            ReadIntensity(j, c);
            Text(j, "snow", c.snowPath);
            Text(j, "footPrintPrefab", c.footPrintPath);
            Vec3(j, "posOffset", c.posOffset);
            Num(j, "_SnowSize", c._SnowSize);
            Num(j, "_SnowMaskSize", c._SnowMaskSize);
            // 1 and 4096 are accepted; 0 or 4097 refuses the whole description, not just this key.
            Whole(j, "maxFootPrintNum", c.maxFootPrintNum, 1, 4096);
            Num(j, "footPrintLife", c.footPrintLife);
            // Num has no range of its own, so the sign is checked after it. A life of 0 passes.
            if (c.footPrintLife < 0) Refuse();
        });
        RegisterReader<HeavyFogWeatherControl>("HeavyFogWeatherControl", [](const json& j, HeavyFogWeatherControl& c) {
            ReadIntensity(j, c);
            Colour(j, "fogColor", c.fogColor);
        });
        RegisterReader<SandStormWeatherControl>("SandStormWeatherControl", [](const json& j, SandStormWeatherControl& c) {
            ReadIntensity(j, c);
            Text(j, "sand", c.sandPath);
            Vec3(j, "posOffset", c.posOffset);
            Colour(j, "_TintColor", c._TintColor);
        });
        // Unlike the four weathers above, this one reads no "Intensity" key.
        RegisterReader<TimeOfDayControl>("TimeOfDayControl", [](const json& j, TimeOfDayControl& c) {
            Colour(j, "_ColorFilter", c._ColorFilter);
            Colour(j, "_ChannelMixerRed", c._ChannelMixerRed);
            Colour(j, "_ChannelMixerGreen", c._ChannelMixerGreen);
            Colour(j, "_ChannelMixerBlue", c._ChannelMixerBlue);
            Colour(j, "_Lift", c._Lift);
            Colour(j, "_InvGamma", c._InvGamma);
            Colour(j, "_Gain", c._Gain);
            Flag(j, "isUpdate", c.isUpdate);
        });
        RegisterReader<WeatherMark>("WeatherMark", [](const json& j, WeatherMark& m) {
            Flag(j, "isRainy", m.isRainy);
            Flag(j, "isSnow", m.isSnow);
            Flag(j, "isFog", m.isFog);
            Flag(j, "isTimeOfDay", m.isTimeOfDay);
        });
        using Lightmap::EvPLightmapData;
        using Lightmap::PrefabLightmapData;
        using Lightmap::PrefabMultiLightmapData;
        RegisterReader<PrefabLightmapData>("PrefabLightmapData", [](const json& j, PrefabLightmapData& d) {
            Flag(j, "AutoLoadOnEnable", d.AutoLoadOnEnable);
            Vec4(j, "lightmapScaleOffset", d.lightmapScaleOffset);
            // -1 and 65535 are both accepted, while -2 and 65536 are refused.
            Whole(j, "lightmapIndex", d.lightmapIndex, -1, 65535);
        });
        RegisterReader<EvPLightmapData>("EvPLightmapData", [](const json& j, EvPLightmapData& d) {
            Flag(j, "AutoLoadOnEnable", d.AutoLoadOnEnable);
            Vec4(j, "lightmapScaleOffset", d.lightmapScaleOffset);
            Whole(j, "lightmapIndex", d.lightmapIndex, -1, 65535);
        });
        RegisterReader<PrefabMultiLightmapData>("PrefabMultiLightmapData", [](const json& j, PrefabMultiLightmapData& d) {
            Flag(j, "AutoLoadOnEnable", d.AutoLoadOnEnable);
            Vec4(j, "lightmapScaleOffset", d.lightmapScaleOffset);
            Whole(j, "lightmapIndex", d.lightmapIndex, -1, 65535);
            Whole(j, "StartIndex", d.StartIndex, -1, 65535);
            Whole(j, "EndIndex", d.EndIndex, -1, 65535);
        });
        // {"materials": ["name", ...]}: one new material per name, shared by the template's copies.
        engine::RegisterTemplateComponent("MeshRenderer", [](engine::GameObject* go, const std::string& text) {
            std::vector<std::shared_ptr<engine::Material>> materials;
            if (!engine::ReadJsonFields(text, [&](const json& j) {
                    // A missing list is not an error: the renderer is still added, with no
                    // materials.
                    if (!j.contains("materials")) return;
                    const json& list = j.at("materials");
                    if (!list.is_array() || list.size() > 64) Refuse();
                    for (const json& n : list) {
                        if (!n.is_string()) Refuse();
                        // Names are not compared, so a name listed twice gives two separate
                        // materials.
                        auto m = std::make_shared<engine::Material>();
                        m->SetName(n.get<std::string>());
                        materials.push_back(std::move(m));
                    }
                }))
                return false;
            // The renderer is added after the list has been accepted; on a refusal the materials
            // already built are released with the vector.
            auto* r = go->AddComponent<engine::MeshRenderer>();
            if (!r) return false;
            r->SetSharedMaterials(std::move(materials));
            return true;
        });
    });
}

}  // namespace FrameWork::Graphic
