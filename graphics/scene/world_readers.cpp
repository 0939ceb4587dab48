/*
 * Turns JSON descriptions into world scene components: one reader per component name is registered
 * with the engine, and each runs later, when the engine calls it with an object and a text. A
 * reader fills a detached value of the component type through WorldFields, which checks kind and
 * range. Only when every field passes is the real component added and given the values by the
 * matching Apply. A new field therefore needs a line in both the reader's lambda and Apply;
 * without the second it would be checked and then dropped.
 */
#include "graphics/scene/world_readers.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "graphics/scene/look_at.h"
#include "graphics/scene/occlusion_fade.h"
#include "graphics/scene/world_camera.h"
#include "graphics/scene/world_setting.h"
#include "graphics/scene/world_touch.h"
#include "platform/engine/console.h"
#include "platform/engine/asset.h"
#include "platform/engine/json_read.h"

namespace {

using json = nlohmann::json;

// Field readers that throw on a value of the wrong kind, so that the whole description is refused.
struct WorldFields {
    // Borrowed for the length of one read; the object must outlive this reader.
    const json& j;
    // An absent key leaves `out` as it was, so the component's own default stands. The bounds are
    // inclusive.
    void Number(const char* key, float& out, float lo = -std::numeric_limits<float>::max(),
                float hi = std::numeric_limits<float>::max()) const {
        if (!j.contains(key)) return;
        const json& v = j.at(key);
        if (!v.is_number()) throw std::invalid_argument(std::string(key) + " is not a number");
        const double d = v.get<double>();
        // Checked as a double, before narrowing: 1e39 is above the largest float and is refused
        // here instead of being cast.
        if (!std::isfinite(d) || d < lo || d > hi) throw std::invalid_argument(std::string(key) + " is out of range");
        out = static_cast<float>(d);
    }
    // Takes only numbers written as integers: 5 passes, 5.0 is refused because the parser stores
    // it as floating point. Both bounds are inclusive.
    void Whole(const char* key, int& out, int lo, int hi) const {
        if (!j.contains(key)) return;
        const json& v = j.at(key);
        if (!v.is_number_integer() || v.get<long long>() < lo || v.get<long long>() > hi)
            throw std::invalid_argument(std::string(key) + " is not a whole number from " + std::to_string(lo) + " to " +
                                        std::to_string(hi));
        out = static_cast<int>(v.get<long long>());
    }
    void Flag(const char* key, bool& out) const {
        if (!j.contains(key)) return;
        if (!j.at(key).is_boolean()) throw std::invalid_argument(std::string(key) + " is not true or false");
        out = j.at(key).get<bool>();
    }
    void Text(const char* key, std::string& out) const {
        if (!j.contains(key)) return;
        if (!j.at(key).is_string()) throw std::invalid_argument(std::string(key) + " is not a text");
        out = j.at(key).get<std::string>();
    }
    // Reads a range as [minimum, maximum] into x and y. Equal ends are allowed, so [5, 5] pins a
    // value, while [100, -100] is refused.
    void Pair(const char* key, engine::Vector2& out) const {
        if (!j.contains(key)) return;
        const json& v = j.at(key);
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            throw std::invalid_argument(std::string(key) + " is not two numbers");
        out = {v[0].get<float>(), v[1].get<float>()};
        // Written as a negation so that a NaN, which fails each comparison, would be refused too.
        if (!(out.x <= out.y)) throw std::invalid_argument(std::string(key) + " is not a minimum and a maximum");
    }
};

// Copies the value fields a reader fills from the checked copy onto the added component.
template <class T>
void Apply(const T&, T&) {}

template <>
void Apply(const WorldCamera& v, WorldCamera& c) {
    c.NormalLerpTime = v.NormalLerpTime;
    c.CameraChangeLerpTime = v.CameraChangeLerpTime;
    c.CurrentLerpTime = v.CurrentLerpTime;
    c.LerpLerpTime = v.LerpLerpTime;
    c.IsInNormalLerpStatus = v.IsInNormalLerpStatus;
    // RecoverThreshold has no key of its own and must follow the NormalLerpTime just copied: 0.5
    // gives 0.2. Left alone, it would still belong to the default time.
    c.RecoverThreshold = c.NormalLerpTime / 2.5f;  // as the new component works it out
}
template <>
void Apply(const LookAtCamera& v, LookAtCamera& c) {
    c.maxDistance = v.maxDistance;
    c.minDistance = v.minDistance;
    c.isLog = v.isLog;
}
template <>
void Apply(const WorldTouch& v, WorldTouch& c) {
    c.DragEndResetPos = v.DragEndResetPos;
    c.LimitDistance = v.LimitDistance;
    c.LimitLeftRight = v.LimitLeftRight;
    c.LimitTopBottom = v.LimitTopBottom;
}
template <>
void Apply(const DavodoVorovo::EntranceMono& v, DavodoVorovo::EntranceMono& c) {
    c.Layer = v.Layer;
    c.FadeTime = v.FadeTime;
    c.FinalAlpha = v.FinalAlpha;
    c.DebugRay = v.DebugRay;
}
template <>
void Apply(const DavodoVorovo::AlphaFadeBehaviour& v, DavodoVorovo::AlphaFadeBehaviour& c) {
    c.FadeTime = v.FadeTime;
    c.FinalAlpha = v.FinalAlpha;
}
template <>
void Apply(const DavodoVorovo::OcclusionCheckCast& v, DavodoVorovo::OcclusionCheckCast& c) {
    c.frequency = v.frequency;
    c.minAlpha = v.minAlpha;
    c.speed = v.speed;
    c.layermask = v.layermask;
}

// Registers a reader that checks the description, then adds T and hands it the values read.
template <class T, class Read>
void RegisterWorldReader(const char* name, Read read) {
    // The lambda outlives this call and keeps `name` as a bare pointer, so callers must pass a
    // string that lives as long as the registration, such as a literal.
    engine::RegisterTemplateComponent(name, [name, read](engine::GameObject* go, const std::string& text) {
        // Lives only on the stack, so a refusal halfway through the fields leaves the game object
        // untouched.
        T values;
        std::string why;
        const bool ok = engine::ReadJsonFields(text, [&](const json& j) {
            try {
                read(WorldFields{j}, values);
            } catch (const std::invalid_argument& e) {
                // Kept outside the lambda because the rethrown exception only signals failure; an
                // empty `why` later means that no field reader complained.
                why = e.what();
                throw;
            }
        });
        if (!ok) {
            engine::Console::LogError(std::string(name) + ": " + (why.empty() ? "the description is not a JSON object" : why));
            return false;
        }
        // Added only after the whole description has passed, so a refused one never leaves a
        // half-filled component behind.
        T* added = go->AddComponent<T>();
        if (!added) return false;
        Apply(values, *added);
        return true;
    });
}

// Takes the base class so that one function fits each component without value fields. Those types
// also fall to the empty general Apply, and keys in their descriptions are not looked at.
void NoFields(const WorldFields&, engine::Component&) {}

}  // namespace

void RegisterWorldTemplateComponents() {
    using namespace DavodoVorovo;
    RegisterWorldReader<WorldCamera>("WorldCamera", [](const WorldFields& f, WorldCamera& c) {
        // These four values are limited to 0 to 1 inclusive, so 1.5 refuses the whole description.
        f.Number("NormalLerpTime", c.NormalLerpTime, 0, 1);
        f.Number("CameraChangeLerpTime", c.CameraChangeLerpTime, 0, 1);
        f.Number("CurrentLerpTime", c.CurrentLerpTime, 0, 1);
        f.Number("LerpLerpTime", c.LerpLerpTime, 0, 1);
        f.Flag("IsInNormalLerpStatus", c.IsInNormalLerpStatus);
    });
    RegisterWorldReader<WorldCameraControl>("WorldCameraControl", &NoFields);
    RegisterWorldReader<WorldItemControl>("WorldItemControl", &NoFields);
    RegisterWorldReader<WorldSetting>("WorldSetting", &NoFields);
    RegisterWorldReader<LookAtCamera>("LookAtCamera", [](const WorldFields& f, LookAtCamera& c) {
        f.Whole("maxDistance", c.maxDistance, 0, 1000000);
        // Starts at 1, unlike maxDistance, so a minDistance of 0 is refused.
        f.Whole("minDistance", c.minDistance, 1, 1000000);
        f.Flag("isLog", c.isLog);
    });
    RegisterWorldReader<LookAtTarget>("LookAtTarget", &NoFields);
    RegisterWorldReader<OrientTowardsTarget>("OrientTowardsTarget", &NoFields);
    RegisterWorldReader<WorldTouch>("WorldTouch", [](const WorldFields& f, WorldTouch& t) {
        f.Flag("DragEndResetPos", t.DragEndResetPos);
        // Only the lower bound is given; the upper one stays at the largest float.
        f.Number("LimitDistance", t.LimitDistance, 0);
        f.Pair("LimitLeftRight", t.LimitLeftRight);
        f.Pair("LimitTopBottom", t.LimitTopBottom);
    });
    RegisterWorldReader<EntranceMono>("EntranceMono", [](const WorldFields& f, EntranceMono& e) {
        f.Text("Layer", e.Layer);
        f.Number("FadeTime", e.FadeTime, 0);
        f.Number("FinalAlpha", e.FinalAlpha, 0, 1);
        f.Flag("DebugRay", e.DebugRay);
    });
    RegisterWorldReader<AlphaFadeBehaviour>("AlphaFadeBehaviour", [](const WorldFields& f, AlphaFadeBehaviour& a) {
        f.Number("FadeTime", a.FadeTime, 0);
        f.Number("FinalAlpha", a.FinalAlpha, 0, 1);
    });
    RegisterWorldReader<OcclusionCheckCast>("OcclusionCheckCast", [](const WorldFields& f, OcclusionCheckCast& c) {
        f.Whole("frequency", c.frequency, 0, 1000000);
        f.Number("minAlpha", c.minAlpha, 0, 1);
        f.Number("speed", c.speed, 0);
        // The full int range is allowed because this is a bit mask: with the top bit set it reads
        // as a negative number, and -1 means all 32 bits.
        f.Whole("layermask", c.layermask, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    });
    RegisterWorldReader<OcclusionCheckTag>("OcclusionCheckTag", &NoFields);
    RegisterWorldReader<CameraEnterHideTarget>("CameraEnterHideTarget", &NoFields);
}
