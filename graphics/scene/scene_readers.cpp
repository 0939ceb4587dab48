/*
 * Turns JSON descriptions into components of the scene environment. Each reader built here parses
 * the text, starts from a default-constructed component, lets a fill function ask for fields by
 * name, and adds the result to the game object only if nothing was refused. The fill functions
 * share a small field reader that remembers the first error, so calls can be chained without
 * checks in between and the error is reported once at the end. A field the description leaves out
 * keeps the component's default. Keys that no fill function asks for pass without a message.
 */
#include "graphics/scene/scene_readers.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "graphics/scene/custom_light_info.h"
#include "graphics/scene/custom_role_light.h"
#include "graphics/scene/editor_atmosphere.h"
#include "graphics/scene/effect_readers.h"
#include "graphics/scene/environment_setting.h"
#include "graphics/scene/fog_better_mgr.h"
#include "graphics/scene/lod_grass_readers.h"
#include "graphics/scene/world_readers.h"
#include "platform/engine/asset.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"

namespace FrameWork::Environment {

namespace {

using json = nlohmann::json;
using engine::Color;
using engine::Vector3;

// Reads the fields a description names; the first field of the wrong kind stops it with `why`.
class SceneFields {
public:
    // Keeps only a reference, so the parsed description must outlive this reader;
    // RegisterSceneReader declares the description first in the same callback.
    explicit SceneFields(const json& j) : j_(j) {}
    const std::string& Why() const { return why_; }
    bool Failed() const { return !why_.empty(); }

    // The typed readers share one pattern: skip, check the kind, then assign. The check comes
    // before get because nlohmann's get throws on a value of another kind, and `out` is written
    // last, so a refused value leaves it as it was.
    SceneFields& Bool(const char* key, bool& out) {
        if (Skip(key)) return *this;
        if (!j_[key].is_boolean()) return Fail(key, "is not true or false");
        out = j_[key].get<bool>();
        return *this;
    }
    // Whole numbers are accepted too: is_number holds for 3 as well as for 3.5.
    SceneFields& Float(const char* key, float& out) {
        if (Skip(key)) return *this;
        if (!j_[key].is_number()) return Fail(key, "is not a number");
        out = j_[key].get<float>();
        return *this;
    }
    // Both bounds are inclusive and appear in the message, for example "m_FogMode is not a whole
    // number from 1 to 3".
    SceneFields& Int(const char* key, int& out, int lo, int hi) {
        if (Skip(key)) return *this;
        const json& v = j_[key];
        // 2.0 is refused, since nlohmann keeps it as a floating-point number. The range is
        // compared as long long, before narrowing: 4294967297 is refused here, where a cast to a
        // 32-bit int would make it 1.
        if (!v.is_number_integer() || v.get<long long>() < lo || v.get<long long>() > hi)
            return Fail(key, "is not a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
        out = static_cast<int>(v.get<long long>());
        return *this;
    }
    SceneFields& Text(const char* key, std::string& out) {
        if (Skip(key)) return *this;
        if (!j_[key].is_string()) return Fail(key, "is not a text");
        out = j_[key].get<std::string>();
        return *this;
    }
    SceneFields& Colour(const char* key, Color& out) {
        if (Skip(key)) return *this;
        if (!ReadSceneColour(j_[key], out)) return Fail(key, "is not three or four numbers");
        return *this;
    }
    SceneFields& Vec3(const char* key, Vector3& out) {
        if (Skip(key)) return *this;
        if (!ReadSceneVec3(j_[key], out)) return Fail(key, "is not three numbers");
        return *this;
    }
    SceneFields& Floats(const char* key, std::vector<float>& out) {
        if (Skip(key)) return *this;
        const json& v = j_[key];
        if (!v.is_array()) return Fail(key, "is not a list of numbers");
        // Entries are gathered aside and moved in together, so a bad entry halfway leaves the old
        // list untouched. An empty array is valid and replaces the default list with an empty one.
        std::vector<float> read;
        for (const json& e : v) {
            if (!e.is_number()) return Fail(key, "is not a list of numbers");
            read.push_back(e.get<float>());
        }
        out = std::move(read);
        return *this;
    }
    // Refused or replaced as a whole, as in Floats: [[0, 1, 0], [1, 0]] fails at its second entry
    // and `out` keeps its former directions.
    SceneFields& Vec3s(const char* key, std::vector<Vector3>& out) {
        if (Skip(key)) return *this;
        const json& v = j_[key];
        if (!v.is_array()) return Fail(key, "is not a list of three numbers each");
        std::vector<Vector3> read;
        for (const json& e : v) {
            Vector3 p;
            if (!ReadSceneVec3(e, p)) return Fail(key, "is not a list of three numbers each");
            read.push_back(p);
        }
        out = std::move(read);
        return *this;
    }
    SceneFields& Colours(const char* key, std::vector<Color>& out) {
        if (Skip(key)) return *this;
        const json& v = j_[key];
        if (!v.is_array()) return Fail(key, "is not a list of colours");
        std::vector<Color> read;
        for (const json& e : v) {
            // Each entry is judged alone, so colours of three and of four numbers can stand in one
            // list.
            Color c;
            if (!ReadSceneColour(e, c)) return Fail(key, "is not a list of colours");
            read.push_back(c);
        }
        out = std::move(read);
        return *this;
    }
    // Keys as [time, value] or [time, value, in-slope, out-slope]; an empty list: no keys.
    SceneFields& Curve(const char* key, engine::AnimationCurve& out) {
        if (Skip(key)) return *this;
        const json& v = j_[key];
        if (!v.is_array()) return Fail(key, "is not a list of keys");
        std::vector<engine::Keyframe> keys;
        for (const json& k : v) {
            // The size is settled before any index is used, because indexing a const JSON array
            // past its end is undefined. A key of three numbers is refused: the slopes come as a
            // pair or not at all.
            if (!k.is_array() || (k.size() != 2 && k.size() != 4)) return Fail(key, "has a key that is not 2 or 4 numbers");
            for (const json& n : k)
                if (!n.is_number()) return Fail(key, "has a key that is not 2 or 4 numbers");
            // A key of two numbers keeps the slopes a Keyframe starts with: [0.5, 1] sets time 0.5
            // and value 1 only, while [0.5, 1, 0, 2] also sets in-slope 0 and out-slope 2.
            engine::Keyframe f;
            f.time = k[0].get<float>();
            f.value = k[1].get<float>();
            if (k.size() == 4) {
                f.inTangent = k[2].get<float>();
                f.outTangent = k[3].get<float>();
            }
            keys.push_back(f);
        }
        // The keys are handed over in the order of the description; nothing here sorts them by
        // time.
        out = engine::AnimationCurve(std::move(keys));
        return *this;
    }

private:
    // True for a missing key, which keeps the default, and for everything after the first failure,
    // which preserves that first message. It also guards the lookups that follow it: operator[] on
    // a const JSON object requires the key to exist.
    bool Skip(const char* key) const { return Failed() || !j_.contains(key); }
    // The stored text doubles as the failed state. It can't be empty, as a space always joins the
    // key and the reason, so Failed() is reliable after this call.
    SceneFields& Fail(const char* key, const std::string& what) {
        why_ = std::string(key) + " " + what;
        return *this;
    }
    static bool ReadSceneColour(const json& v, Color& out) {
        if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return false;
        // Alpha starts at 1, so [0.2, 0.4, 0.6] reads as an opaque colour (0.2, 0.4, 0.6, 1).
        // Other sizes were refused above, so `i` stays within the four slots.
        float c[4] = {0, 0, 0, 1};
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number()) return false;
            c[i] = v[i].get<float>();
        }
        out = Color(c[0], c[1], c[2], c[3]);
        return true;
    }
    // The size must be exactly three, and all three are checked before `out` is written, so a
    // failure never leaves a half-read vector.
    static bool ReadSceneVec3(const json& v, Vector3& out) {
        if (!v.is_array() || v.size() != 3) return false;
        for (const json& n : v)
            if (!n.is_number()) return false;
        out = Vector3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
        return true;
    }

    const json& j_;
    std::string why_;
};

// Logs the reason under the component's name and returns false, so that a reader can refuse and
// leave in one statement.
bool RefuseSceneFields(const char* component, const std::string& why) {
    engine::Console::LogError(std::string(component) + ": " + why);
    return false;
}

// Registers a reader that fills a copy of T from the description and adds it to the object.
template <class T, class Fill>
void RegisterSceneReader(const char* name, Fill fill) {
    // `name` is captured as a bare pointer and used on later calls, so it must stay valid as long
    // as the reader is registered; the string literals passed below do. `fill` is copied into the
    // callback.
    engine::RegisterTemplateComponent(name, [name, fill](engine::GameObject* go, const std::string& text) {
        // With exceptions switched off, malformed text gives a discarded value. That is not an
        // object, so it is refused by the same check as a valid array or number.
        const json j = json::parse(text, nullptr, false);
        if (!j.is_object()) return RefuseSceneFields(name, "the description is not a JSON object");
        // A fresh component for each call, so values from one description can't carry over into
        // the next.
        T read;
        SceneFields f(j);
        // Two kinds of refusal meet here. Most fill functions return true whatever happened, so
        // the field reader has to be asked as well; a false from `fill` without a field error
        // means the values were well formed but break a rule between them. `fill` must run first,
        // since it is what sets the error.
        if (!fill(f, read) || f.Failed()) return RefuseSceneFields(name, f.Failed() ? f.Why() : "the description is out of range");
        return go->AddComponent<T>(read) != nullptr;
    });
}

// Enums are read through plain ints and cast back afterwards. The ints start from the component's
// current values, so a missing key, or a failed chain, casts the old value back unchanged.
bool ReadEnvironmentFields(SceneFields& f, EnvironmentSetting& e) {
    int mode = static_cast<int>(e.m_FogMode);
    int lightmaps = static_cast<int>(e.m_LightmapsMode);
    f.Bool("BindingSkyCamFOVWhithMainCam", e.BindingSkyCamFOVWhithMainCam)
        .Bool("IsAddFlareLayer", e.IsAddFlareLayer)
        .Text("m_LightmapsModeStr", e.m_LightmapsModeStr)
        .Int("m_LightmapsMode", lightmaps, 0, 2)
        .Colour("m_AmbientColor", e.m_AmbientColor)
        .Colour("m_CharacterLightColor", e.m_CharacterLightColor)
        .Float("m_CharacterLightIntensity", e.m_CharacterLightIntensity)
        .Colour("m_CharacterAmbientColor", e.m_CharacterAmbientColor)
        .Colour("m_SpecialEffectsColorA", e.m_SpecialEffectsColorA)
        .Colour("m_SpecialEffectsColorB", e.m_SpecialEffectsColorB)
        .Colour("m_SpecialEffectsColorC", e.m_SpecialEffectsColorC)
        .Bool("m_FogEnable", e.m_FogEnable)
        .Colour("m_FogColor", e.m_FogColor)
        .Int("m_FogMode", mode, 1, 3)
        .Float("m_FogDensity", e.m_FogDensity)
        .Float("m_FogStart", e.m_FogStart)
        .Float("m_FogEnd", e.m_FogEnd)
        .Bool("m_HeightFogEnable", e.m_HeightFogEnable)
        .Colour("m_HeightFogColor", e.m_HeightFogColor)
        .Float("m_HeightFogDensity", e.m_HeightFogDensity)
        .Float("m_HeightFogPower", e.m_HeightFogPower)
        .Float("m_HeightFogStart", e.m_HeightFogStart)
        .Float("m_HeightFogEnd", e.m_HeightFogEnd)
        .Float("m_ShadowDistance", e.m_ShadowDistance)
        .Float("m_CharacterBrightness", e.m_CharacterBrightness)
        .Colour("m_CharacterHalfBodyBrightnessColor", e.m_CharacterHalfBodyBrightnessColor)
        .Float("m_CharacterHalfBodyBrightnessOffset", e.m_CharacterHalfBodyBrightnessOffset);
    // The casts are covered by the ranges given to Int: 1 to 3 for the fog mode and 0 to 2 for the
    // lightmaps mode. A new enum value needs its range widened as well.
    e.m_FogMode = static_cast<engine::FogMode>(mode);
    e.m_LightmapsMode = static_cast<EnvironmentSetting::LightmapsModes>(lightmaps);
    return true;
}

}  // namespace

// Each registration pairs a component name with a fill function. The key strings are part of the
// data format and are matched exactly, unusual spellings included, so renaming a C++ member must
// not change its key.
void RegisterSceneTemplateComponents() {
    LodAgent::RegisterLodGrassTemplateComponents();  // the level-of-detail and grass components
    RegisterEffectTemplateComponents();              // the effect components (effect_readers.h)
    using FrameWork::Graphic::CustomLight::CustomGILight;
    using FrameWork::Graphic::CustomLight::CustomLightInfo;
    using Framework::Graphic::CustomLight::CustomRoleLight;
    RegisterSceneReader<EnvironmentSetting>("EnvironmentSetting", &ReadEnvironmentFields);
    RegisterSceneReader<EnvironmentFogSetting>("EnvironmentFogSetting", [](SceneFields& f, EnvironmentFogSetting& s) {
        // Same route through an int as in ReadEnvironmentFields, with the same range of 1 to 3.
        int mode = static_cast<int>(s.m_FogMode);
        f.Bool("m_FogEnable", s.m_FogEnable)
            .Colour("m_FogColor", s.m_FogColor)
            .Int("m_FogMode", mode, 1, 3)
            .Float("m_FogDensity", s.m_FogDensity)
            .Float("m_FogStart", s.m_FogStart)
            .Float("m_FogEnd", s.m_FogEnd);
        s.m_FogMode = static_cast<engine::FogMode>(mode);
        return true;
    });
    RegisterSceneReader<FilterColorSetting>("FilterColorSetting", [](SceneFields& f, FilterColorSetting& s) {
        f.Colours("FilterColors", s.FilterColors);
        return true;
    });
    RegisterSceneReader<CustomLightInfo>("CustomLightInfo", [](SceneFields& f, CustomLightInfo& l) {
        // The light type takes 0 to 3. The two line counts below are held to 0 to 100000, so a
        // description can't bring in a negative or a huge count.
        int type = static_cast<int>(l.lightType);
        f.Bool("isAutoCurve", l.isAutoCurve)
            .Curve("animationCurve", l.animationCurve)
            .Float("costTime", l.costTime)
            .Bool("IsExcludeRole", l.IsExcludeRole)
            .Bool("IsAutoAngle", l.IsAutoAngle)
            .Bool("IsDialogueAutoAngle", l.IsDialogueAutoAngle)
            .Int("lightType", type, 0, 3)
            .Colour("lightColor", l.lightColor)
            .Colour("ambientColor", l.ambientColor)
            .Float("intensity", l.intensity)
            .Float("range", l.range)
            .Float("distanceDecay", l.distanceDecay)
            .Float("scaleFactor", l.scaleFactor)
            .Int("CircleLineCount", l.CircleLineCount, 0, 100000)
            .Int("lineCount", l.lineCount, 0, 100000)
            .Float("circleRange", l.circleRange)
            .Float("lineLength", l.lineLength)
            .Float("SpotAngle", l.SpotAngle)
            .Colour("lineColor", l.lineColor);
        l.lightType = static_cast<engine::Light::Type>(type);
        return true;
    });
    RegisterSceneReader<CustomGILight>("CustomGILight", [](SceneFields& f, CustomGILight& g) {
        f.Colour("fakeGlobalSceneLightColor", g.fakeGlobalSceneLightColor)
            .Float("fakeGlobalSceneLightIntesity", g.fakeGlobalSceneLightIntesity)
            .Colour("fakeGlobalRoleLightColor", g.fakeGlobalRoleLightColor)
            .Float("fakeGlobalRoleLightColorIntesity", g.fakeGlobalRoleLightColorIntesity)
            .Float("fakeGlobalRoleSaturation", g.fakeGlobalRoleSaturation);
        return true;
    });
    // The one reader here that also checks values against each other, after all fields are read.
    // The check covers defaults too, so giving only one of the two lists must still fit the
    // other's default.
    RegisterSceneReader<CustomRoleLight>("CustomRoleLight", [](SceneFields& f, CustomRoleLight& r) {
        f.Bool("isAutoRotate", r.isAutoRotate)
            .Floats("startAngles", r.startAngles)
            .Vec3s("LightDirs", r.LightDirs)
            .Bool("isOverrideScenceColorSetting", r.isOverrideScenceColorSetting)
            .Colour("lightColor", r.lightColor)
            .Float("intensity", r.intensity)
            .Colour("ambientColor", r.ambientColor)
            .Colour("fakeGradualColor", r.fakeGradualColor)
            .Float("fakeGradualStart", r.fakeGradualStart)
            .Float("fakeGradualEnd", r.fakeGradualEnd)
            .Float("rotationSpeed", r.rotationSpeed);
        // True here doesn't accept the description: RegisterSceneReader sees the field error next
        // and reports it. The sector check is skipped because the lists may be only partly filled.
        if (f.Failed()) return true;
        // Sectors start in [0, 360), ascending, each with a direction.
        for (std::size_t i = 0; i < r.startAngles.size(); ++i)
            if (r.startAngles[i] < 0 || r.startAngles[i] >= 360 || (i > 0 && r.startAngles[i] < r.startAngles[i - 1]))
                return false;
        // Spare directions are allowed, missing ones are not. Angles [0, 120, 240] need at least
        // three directions; [0, 240, 120] was already refused for its order, while equal
        // neighbours pass.
        return r.LightDirs.size() >= r.startAngles.size();
    });
    RegisterSceneReader<FogBetterMgr>("FogBetterMgr", [](SceneFields& f, FogBetterMgr& m) {
        f.Bool("mRealTimeUpdate", m.mRealTimeUpdate)
            .Bool("mEnableFog", m.mEnableFog)
            .Colour("mFogDistColor", m.mFogDistColor)
            .Colour("mFogHeightColor", m.mFogHeightColor)
            .Float("mFogDisturbIntensity", m.mFogDisturbIntensity)
            .Float("mFogDisturbSpeedX", m.mFogDisturbSpeedX)
            .Float("mFogDisturbSpeedY", m.mFogDisturbSpeedY)
            .Float("mFogDistDensity", m.mFogDistDensity)
            .Float("mFogDistIntensity", m.mFogDistIntensity)
            .Float("mFogHeightDensity", m.mFogHeightDensity)
            .Float("mFogHeightDistDensity", m.mFogHeightDistDensity)
            .Float("mFogHeightIntensity", m.mFogHeightIntensity)
            .Float("mFogHeightBase", m.mFogHeightBase)
            .Float("mFogDistOffset", m.mFogDistOffset);
        return true;
    });
    // Reads no fields, yet the description must still be a JSON object, such as {}, for the
    // component to be added.
    RegisterSceneReader<FogBetterSingleControl>("FogBetterSingleControl", [](SceneFields&, FogBetterSingleControl&) { return true; });
    RegisterSceneReader<EditorAtmosphere>("EditorAtmosphere", [](SceneFields& f, EditorAtmosphere& a) {
        f.Text("AtmoshpereName", a.AtmoshpereName).Bool("IsDefaultAtmosphere", a.IsDefaultAtmosphere);
        return true;
    });
    // The resolution must lie from 16 to 2048; any whole number between passes, not just powers of
    // two.
    RegisterSceneReader<ReflectionProbeWrap>("ReflectionProbeWrap", [](SceneFields& f, ReflectionProbeWrap& w) {
        f.Colour("rBackColor", w.rBackColor)
            .Float("rIntensity", w.rIntensity)
            .Int("rResolution", w.rResolution, 16, 2048)
            .Bool("isSaved", w.isSaved);
        return true;
    });
    RegisterSceneReader<CubeProjector>("CubeProjector", [](SceneFields&, CubeProjector&) { return true; });
    // The world scene's components.
    RegisterWorldTemplateComponents();
}

}  // namespace FrameWork::Environment
