// The follow, orbital and composer stages as scene-file and template components: their settings
// read from the JSON description under the classes' own field names. A field of the wrong type or
// a number that is not finite in single precision refuses the component (and so the template).
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "graphics/camera/component_fields.h"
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


// Reads the settings a Transposer and an OrbitalTransposer have in common. It writes straight into
// t and can stop halfway, leaving t partly filled, so callers pass a local component that they
// discard on false.
bool ReadTransposerFields(ComponentFields& f, Transposer& t) {
    // The mode goes through an int because that is what Int fills; it starts from the component's
    // own mode, so a value Int does not touch is cast back unchanged.
    int mode = static_cast<int>(t.m_BindingMode);
    if (!f.Int("m_BindingMode", mode)) return false;
    t.m_BindingMode = static_cast<Transposer::BindingMode>(mode);
    return f.Vector("m_FollowOffset", t.m_FollowOffset) && f.Float("m_XDamping", t.m_XDamping) &&
           f.Float("m_YDamping", t.m_YDamping) && f.Float("m_ZDamping", t.m_ZDamping) &&
           f.Float("m_PitchDamping", t.m_PitchDamping) && f.Float("m_YawDamping", t.m_YawDamping) &&
           f.Float("m_RollDamping", t.m_RollDamping);
}

// Parses into the caller's j and returns its address, or null after logging. The pointer is good
// only as long as that j; the callers here just test it and go on using j.
const json* ParsedStage(const char* component, const std::string& fields, json& j) {
    // The last argument turns exceptions off: malformed text yields a discarded value, which is
    // not an object and so takes the same error path as an array or a number.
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
    ComponentFields f("Transposer", j);
    Transposer read;
    if (!ReadTransposerFields(f, read)) return false;
    return go->AddComponent<Transposer>(read) != nullptr;
}

bool ReadOrbitalTransposer(engine::GameObject* go, const std::string& fields) {
    json j;
    if (!ParsedStage("OrbitalTransposer", fields, j)) return false;
    ComponentFields f("OrbitalTransposer", j);
    OrbitalTransposer read;
    // The orbital stage is passed as a Transposer here, so the shared settings are read first
    // under the same names, and a failure among them ends the reading before any nested object is
    // opened.
    if (!ReadTransposerFields(f, read)) return false;
    // Kept as a plain int until the range check below has passed, so the enumeration in read is
    // never given a number outside 0 to 3.
    int definition = static_cast<int>(read.m_Heading.m_HeadingDefinition);
    // The three nested objects are read in turn, each callback storing through a reference into
    // read. The && chain stops at the first one that fails, and the later ones are then not read.
    const bool ok =
        f.Object("m_Heading",
                 [&](ComponentFields& h) {
                     return h.Int("m_HeadingDefinition", definition) &&
                            h.Int("m_VelocityFilterStrength", read.m_Heading.m_VelocityFilterStrength) &&
                            h.Float("m_HeadingBias", read.m_Heading.m_HeadingBias);
                 }) &&
        f.Object("m_RecenterToTargetHeading",
                 [&](ComponentFields& r) {
                     // The two legacy values are taken over as plain numbers; the range checks
                     // below apply to m_Heading only.
                     OrbitalTransposer::Recentering& rc = read.m_RecenterToTargetHeading;
                     return r.Bool("m_enabled", rc.m_enabled) && r.Float("m_RecenterWaitTime", rc.m_RecenterWaitTime) &&
                            r.Float("m_RecenteringTime", rc.m_RecenteringTime) &&
                            r.Int("m_LegacyHeadingDefinition", rc.m_LegacyHeadingDefinition) &&
                            r.Int("m_LegacyVelocityFilterStrength", rc.m_LegacyVelocityFilterStrength);
                 }) &&
        f.Object("m_XAxis",
                 [&](ComponentFields& a) {
                     AxisState& x = read.m_XAxis;
                     return a.Float("Value", x.Value) && a.Float("m_MaxSpeed", x.m_MaxSpeed) &&
                            a.Float("m_AccelTime", x.m_AccelTime) && a.Float("m_DecelTime", x.m_DecelTime) &&
                            a.String("m_InputAxisName", x.m_InputAxisName) &&
                            a.Float("m_InputAxisValue", x.m_InputAxisValue) && a.Bool("m_InvertAxis", x.m_InvertAxis);
                 });
    if (!ok) return false;
    // The enumeration has to be checked by hand because Int was called without bounds: 3 is
    // accepted, while 4 or -1 refuses the component with a message of its own.
    if (definition < 0 || definition > 3) {
        engine::Console::LogError("OrbitalTransposer: m_HeadingDefinition is not a heading definition (0 to 3)");
        return false;
    }
    // Both ends are included: 0 and 1000 pass, -1 and 1001 do not. At five samples a unit, the
    // limit of 1000 stands for a history of 5000 samples.
    if (read.m_Heading.m_VelocityFilterStrength < 0 || read.m_Heading.m_VelocityFilterStrength > kMaxFilterStrength) {
        engine::Console::LogError("OrbitalTransposer: m_VelocityFilterStrength is out of range");
        return false;
    }
    // The cast comes only now, after both checks, and the finished copy is what AddComponent
    // receives.
    read.m_Heading.m_HeadingDefinition = static_cast<OrbitalTransposer::HeadingDefinition>(definition);
    return go->AddComponent<OrbitalTransposer>(read) != nullptr;
}

bool ReadComposer(engine::GameObject* go, const std::string& fields) {
    json j;
    if (!ParsedStage("Composer", fields, j)) return false;
    ComponentFields f("Composer", j);
    Composer read;
    // All thirteen settings are read in one chain straight into the local component, so a single
    // failing field means that no Composer is added.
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
        // A negative smoothing would turn that root into NaN, which spreads through any arithmetic
        // using it. The value 0 is accepted.
        engine::Console::LogError("Composer: m_LookaheadSmoothing is below 0");
        return false;
    }
    return go->AddComponent<Composer>(read) != nullptr;
}

}  // namespace

// The readers have internal linkage, so this registration is the way to reach them from outside.
// The strings are the component names the readers are registered under, separate from the names
// used in their log lines.
void RegisterRigStageReaders() {
    engine::RegisterTemplateComponent("Transposer", &ReadTransposer);
    engine::RegisterTemplateComponent("OrbitalTransposer", &ReadOrbitalTransposer);
    engine::RegisterTemplateComponent("Composer", &ReadComposer);
}

}  // namespace FrameWork::Graphic
