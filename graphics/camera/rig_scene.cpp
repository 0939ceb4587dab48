// The follow, orbital and composer stages as scene-file and template components: their settings
// read from the JSON description under the classes' own field names. A field of the wrong type or
// a number that is not finite in single precision refuses the component (and so the template).
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "graphics/camera/composer.h"
#include "graphics/camera/orbital_transposer.h"
#include "graphics/camera/rig_scene.h"
#include "platform/engine/asset.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"

namespace FrameWork::Graphic {

namespace {

using json = nlohmann::json;

// A filter strength above this would hold an unreasonable history (five samples a unit).
constexpr int kMaxFilterStrength = 1000;

// Reads the fields of one component; the first bad one refuses it with a console line.
class StageFields {
public:
    StageFields(const char* component, const json& j) : component_(component), j_(j) {}

    bool Float(const char* name, float& out) {
        if (!j_.contains(name)) return true;
        const json& v = j_[name];
        if (!v.is_number()) return Refuse(name, "is not a number");
        return Finite(name, v.get<double>(), out);
    }
    bool Int(const char* name, int& out) {
        if (!j_.contains(name)) return true;
        const json& v = j_[name];
        if (!v.is_number_integer()) return Refuse(name, "is not a whole number");
        const long long n = v.get<long long>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            return Refuse(name, "is out of range");
        out = static_cast<int>(n);
        return true;
    }
    bool Bool(const char* name, bool& out) {
        if (!j_.contains(name)) return true;
        if (!j_[name].is_boolean()) return Refuse(name, "is not true or false");
        out = j_[name].get<bool>();
        return true;
    }
    bool String(const char* name, std::string& out) {
        if (!j_.contains(name)) return true;
        if (!j_[name].is_string()) return Refuse(name, "is not a text");
        out = j_[name].get<std::string>();
        return true;
    }
    bool Vector(const char* name, Vector3& out) {
        if (!j_.contains(name)) return true;
        const json& v = j_[name];
        if (!v.is_array() || v.size() != 3) return Refuse(name, "is not three numbers");
        float c[3];
        for (std::size_t i = 0; i < 3; ++i) {
            if (!v[i].is_number()) return Refuse(name, "is not three numbers");
            if (!Finite(name, v[i].get<double>(), c[i])) return false;
        }
        out = {c[0], c[1], c[2]};
        return true;
    }
    // A nested object read by `read`, or absent.
    template <class F>
    bool Object(const char* name, F&& read) {
        if (!j_.contains(name)) return true;
        if (!j_[name].is_object()) return Refuse(name, "is not an object");
        StageFields inner(component_, j_[name]);
        return read(inner);
    }

private:
    bool Finite(const char* name, double d, float& out) {
        const float f = static_cast<float>(d);
        if (!std::isfinite(d) || !std::isfinite(f)) return Refuse(name, "is not a finite number");
        out = f;
        return true;
    }
    bool Refuse(const char* name, const char* why) {
        engine::Console::LogError(std::string(component_) + ": " + name + " " + why);
        return false;
    }

    const char* component_;
    const json& j_;
};

bool ReadTransposerFields(StageFields& f, Transposer& t) {
    int mode = static_cast<int>(t.m_BindingMode);
    if (!f.Int("m_BindingMode", mode)) return false;
    t.m_BindingMode = static_cast<Transposer::BindingMode>(mode);
    return f.Vector("m_FollowOffset", t.m_FollowOffset) && f.Float("m_XDamping", t.m_XDamping) &&
           f.Float("m_YDamping", t.m_YDamping) && f.Float("m_ZDamping", t.m_ZDamping) &&
           f.Float("m_PitchDamping", t.m_PitchDamping) && f.Float("m_YawDamping", t.m_YawDamping) &&
           f.Float("m_RollDamping", t.m_RollDamping);
}

const json* ParsedStage(const char* component, const std::string& fields, json& j) {
    j = json::parse(fields, nullptr, false);
    if (!j.is_object()) {
        engine::Console::LogError(std::string(component) + ": the description is not a JSON object");
        return nullptr;
    }
    return &j;
}

bool ReadTransposer(engine::GameObject* go, const std::string& fields) {
    json j;
    if (!ParsedStage("Transposer", fields, j)) return false;
    StageFields f("Transposer", j);
    Transposer read;
    if (!ReadTransposerFields(f, read)) return false;
    return go->AddComponent<Transposer>(read) != nullptr;
}

bool ReadOrbitalTransposer(engine::GameObject* go, const std::string& fields) {
    json j;
    if (!ParsedStage("OrbitalTransposer", fields, j)) return false;
    StageFields f("OrbitalTransposer", j);
    OrbitalTransposer read;
    if (!ReadTransposerFields(f, read)) return false;
    int definition = static_cast<int>(read.m_Heading.m_HeadingDefinition);
    const bool ok =
        f.Object("m_Heading",
                 [&](StageFields& h) {
                     return h.Int("m_HeadingDefinition", definition) &&
                            h.Int("m_VelocityFilterStrength", read.m_Heading.m_VelocityFilterStrength) &&
                            h.Float("m_HeadingBias", read.m_Heading.m_HeadingBias);
                 }) &&
        f.Object("m_RecenterToTargetHeading",
                 [&](StageFields& r) {
                     OrbitalTransposer::Recentering& rc = read.m_RecenterToTargetHeading;
                     return r.Bool("m_enabled", rc.m_enabled) && r.Float("m_RecenterWaitTime", rc.m_RecenterWaitTime) &&
                            r.Float("m_RecenteringTime", rc.m_RecenteringTime) &&
                            r.Int("m_LegacyHeadingDefinition", rc.m_LegacyHeadingDefinition) &&
                            r.Int("m_LegacyVelocityFilterStrength", rc.m_LegacyVelocityFilterStrength);
                 }) &&
        f.Object("m_XAxis",
                 [&](StageFields& a) {
                     AxisState& x = read.m_XAxis;
                     return a.Float("Value", x.Value) && a.Float("m_MaxSpeed", x.m_MaxSpeed) &&
                            a.Float("m_AccelTime", x.m_AccelTime) && a.Float("m_DecelTime", x.m_DecelTime) &&
                            a.String("m_InputAxisName", x.m_InputAxisName) &&
                            a.Float("m_InputAxisValue", x.m_InputAxisValue) && a.Bool("m_InvertAxis", x.m_InvertAxis);
                 });
    if (!ok) return false;
    if (definition < 0 || definition > 3) {
        engine::Console::LogError("OrbitalTransposer: m_HeadingDefinition is not a heading definition (0 to 3)");
        return false;
    }
    if (read.m_Heading.m_VelocityFilterStrength < 0 || read.m_Heading.m_VelocityFilterStrength > kMaxFilterStrength) {
        engine::Console::LogError("OrbitalTransposer: m_VelocityFilterStrength is out of range");
        return false;
    }
    read.m_Heading.m_HeadingDefinition = static_cast<OrbitalTransposer::HeadingDefinition>(definition);
    return go->AddComponent<OrbitalTransposer>(read) != nullptr;
}

bool ReadComposer(engine::GameObject* go, const std::string& fields) {
    json j;
    if (!ParsedStage("Composer", fields, j)) return false;
    StageFields f("Composer", j);
    Composer read;
    const bool ok = f.Vector("m_TrackedObjectOffset", read.m_TrackedObjectOffset) &&
                    f.Float("m_LookaheadTime", read.m_LookaheadTime) &&
                    f.Float("m_LookaheadSmoothing", read.m_LookaheadSmoothing) &&
                    f.Float("m_HorizontalDamping", read.m_HorizontalDamping) &&
                    f.Float("m_VerticalDamping", read.m_VerticalDamping) && f.Float("m_ScreenX", read.m_ScreenX) &&
                    f.Float("m_ScreenY", read.m_ScreenY) && f.Float("m_DeadZoneWidth", read.m_DeadZoneWidth) &&
                    f.Float("m_DeadZoneHeight", read.m_DeadZoneHeight) &&
                    f.Float("m_SoftZoneWidth", read.m_SoftZoneWidth) &&
                    f.Float("m_SoftZoneHeight", read.m_SoftZoneHeight) && f.Float("m_BiasX", read.m_BiasX) &&
                    f.Float("m_BiasY", read.m_BiasY);
    if (!ok) return false;
    // The kernel's normalisation takes the square root of the smoothing.
    if (read.m_LookaheadSmoothing < 0) {
        engine::Console::LogError("Composer: m_LookaheadSmoothing is below 0");
        return false;
    }
    return go->AddComponent<Composer>(read) != nullptr;
}

}  // namespace

void RegisterRigStageReaders() {
    engine::RegisterTemplateComponent("Transposer", &ReadTransposer);
    engine::RegisterTemplateComponent("OrbitalTransposer", &ReadOrbitalTransposer);
    engine::RegisterTemplateComponent("Composer", &ReadComposer);
}

}  // namespace FrameWork::Graphic
