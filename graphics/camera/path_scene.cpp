// The camera paths, the dolly stage and cart, the framing stage and the target group as scene-file
// and template components, their settings read under the classes' own field names. Objects they
// refer to (a path, a group's targets) are scene paths, looked up at once when the object is
// already there and otherwise when the component first needs it. A field of the wrong type, a
// number that is not finite in single precision or a mode out of range refuses the component.
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "graphics/camera/component_fields.h"
#include "graphics/camera/framing_transposer.h"
#include "graphics/camera/path_scene.h"
#include "graphics/camera/tracked_dolly.h"
#include "platform/engine/asset.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/json_read.h"

namespace FrameWork::Graphic {

namespace {

using json = nlohmann::json;

// More samples a segment than this would only spend memory on the distance cache.
constexpr int kMaxPathResolution = 1000;


// The description as a JSON object, or a console line.
bool ParsedPathStage(const char* component, const std::string& fields, json& j) {
    j = engine::TryParseJson(fields);
    // Valid JSON such as an array or a bare number is refused here too, because the readers look
    // their settings up by name.
    if (!j.is_object()) {
        engine::Console::LogError(std::string(component) + ": the description is not a JSON object");
        return false;
    }
    return true;
}

// Null for an empty name, for an object that is not there and for one without a path. Asking for
// the base type lets either kind of path serve.
GEVPathBase* FindPath(const std::string& name) {
    engine::GameObject* go = name.empty() ? nullptr : engine::GameObject::Find(name);
    return go ? go->GetComponent<GEVPathBase>() : nullptr;
}

// The name is kept in all the cases where FindPath gives null, including an object that exists but
// has not received its path component yet. A dolly may therefore be described before the path it
// runs on.
void SetPathReference(PathReference& ref, const std::string& name) {
    if (GEVPathBase* p = FindPath(name)) ref.Set(p);
    else ref.SetName(name);
}

bool ReadPathCommon(ComponentFields& f, GEVPathBase& p) {
    // The chain stops at the first field that fails and may leave p half filled, so callers pass a
    // local path and drop it on false. The lower bound of 1 keeps the resolution from being zero
    // or negative.
    return f.Int("m_Resolution", p.m_Resolution, 1, kMaxPathResolution) &&
           f.Object("m_Appearance", [&](ComponentFields& a) {
               return a.Colour("pathColor", p.m_Appearance.pathColor) &&
                      a.Colour("inactivePathColor", p.m_Appearance.inactivePathColor) &&
                      a.Float("width", p.m_Appearance.width);
           });
}

// Fills a local path first and adds it to the object only when every field was read, so a refused
// description leaves the object without a half-set component. The other readers here follow the
// same pattern.
bool ReadBezierPath(engine::GameObject* go, const std::string& fields) {
    json j;
    if (!ParsedPathStage("GEVPath", fields, j)) return false;
    ComponentFields f("GEVPath", j);
    GEVPath read;
    const bool ok = ReadPathCommon(f, read) && f.Bool("m_Looped", read.m_Looped) &&
                    f.Objects("m_Waypoints", [&](ComponentFields& w) {
                        GEVPath::Waypoint wp;
                        if (!w.Vector("position", wp.position) || !w.Vector("tangent", wp.tangent) || !w.Float("roll", wp.roll))
                            return false;
                        // Waypoints are appended in the order of the description, which is the
                        // order of the path. One bad waypoint returns false and refuses the whole
                        // path, not just that point.
                        read.m_Waypoints.push_back(wp);
                        return true;
                    });
    if (!ok) return false;
    // A null from AddComponent is reported as a failure as well, so true means that the component
    // is on the object.
    return go->AddComponent<GEVPath>(read) != nullptr;
}

bool ReadSmoothPath(engine::GameObject* go, const std::string& fields) {
    json j;
    if (!ParsedPathStage("GEVSmoothPath", fields, j)) return false;
    ComponentFields f("GEVSmoothPath", j);
    GEVSmoothPath read;
    const bool ok = ReadPathCommon(f, read) && f.Bool("m_Looped", read.m_Looped) &&
                    f.Objects("m_Waypoints", [&](ComponentFields& w) {
                        // Unlike a GEVPath waypoint, this one has no tangent to read; position and
                        // roll are all it takes from the description.
                        GEVSmoothPath::Waypoint wp;
                        if (!w.Vector("position", wp.position) || !w.Float("roll", wp.roll)) return false;
                        read.m_Waypoints.push_back(wp);
                        return true;
                    });
    if (!ok) return false;
    return go->AddComponent<GEVSmoothPath>(read) != nullptr;
}

bool ReadTrackedDolly(engine::GameObject* go, const std::string& fields) {
    json j;
    if (!ParsedPathStage("TrackedDolly", fields, j)) return false;
    ComponentFields f("TrackedDolly", j);
    TrackedDolly read;
    std::string path;
    // Short name for the nested settings; it refers into read, so what the lambda below stores is
    // part of the stage that gets added.
    TrackedDolly::AutoDolly& a = read.m_AutoDolly;
    // The number handed to Mode bounds the accepted values, so an enum that gains a mode needs its
    // bound raised here too.
    const bool ok =
        f.ScenePath("m_Path", path) && f.Float("m_PathPosition", read.m_PathPosition) &&
        f.Mode("m_PositionUnits", read.m_PositionUnits, 1) && f.Vector("m_PathOffset", read.m_PathOffset) &&
        f.Float("m_XDamping", read.m_XDamping) && f.Float("m_YDamping", read.m_YDamping) &&
        f.Float("m_ZDamping", read.m_ZDamping) && f.Mode("m_CameraUp", read.m_CameraUp, 4) &&
        f.Float("m_PitchDamping", read.m_PitchDamping) && f.Float("m_YawDamping", read.m_YawDamping) &&
        f.Float("m_RollDamping", read.m_RollDamping) && f.Object("m_AutoDolly", [&](ComponentFields& d) {
            return d.Bool("m_Enabled", a.m_Enabled) && d.Float("m_PositionOffset", a.m_PositionOffset) &&
                   d.Int("m_SearchRadius", a.m_SearchRadius) && d.Int("m_SearchResolution", a.m_SearchResolution);
        });
    if (!ok) return false;
    // Done last, once all fields are accepted, and before AddComponent, because the component is
    // made from read and has to receive the path reference with it.
    SetPathReference(read.m_Path, path);
    return go->AddComponent<TrackedDolly>(read) != nullptr;
}

bool ReadDollyCart(engine::GameObject* go, const std::string& fields) {
    json j;
    if (!ParsedPathStage("DollyCart", fields, j)) return false;
    ComponentFields f("DollyCart", j);
    DollyCart read;
    std::string path;
    const bool ok = f.ScenePath("m_Path", path) && f.Mode("m_UpdateMethod", read.m_UpdateMethod, 1) &&
                    f.Mode("m_PositionUnits", read.m_PositionUnits, 1) && f.Float("m_Speed", read.m_Speed) &&
                    f.Float("m_Position", read.m_Position);
    if (!ok) return false;
    // The cart takes its path the same way as the dolly stage: the component if it is found now,
    // the name otherwise.
    SetPathReference(read.m_Path, path);
    return go->AddComponent<DollyCart>(read) != nullptr;
}

bool ReadFramingTransposer(engine::GameObject* go, const std::string& fields) {
    json j;
    if (!ParsedPathStage("FramingTransposer", fields, j)) return false;
    ComponentFields f("FramingTransposer", j);
    FramingTransposer r;
    // Pairs each setting's name with the address of its field in r, so one loop can read them all.
    // The pointers are good only while r lives. A new float setting needs just a row here, and a
    // name paired with the wrong field would compile without complaint.
    const std::pair<const char*, float*> floats[] = {
        {"m_LookaheadTime", &r.m_LookaheadTime},       {"m_LookaheadSmoothing", &r.m_LookaheadSmoothing},
        {"m_XDamping", &r.m_XDamping},                 {"m_YDamping", &r.m_YDamping},
        {"m_ZDamping", &r.m_ZDamping},                 {"m_ScreenX", &r.m_ScreenX},
        {"m_ScreenY", &r.m_ScreenY},                   {"m_CameraDistance", &r.m_CameraDistance},
        {"m_DeadZoneWidth", &r.m_DeadZoneWidth},       {"m_DeadZoneHeight", &r.m_DeadZoneHeight},
        {"m_DeadZoneDepth", &r.m_DeadZoneDepth},       {"m_SoftZoneWidth", &r.m_SoftZoneWidth},
        {"m_SoftZoneHeight", &r.m_SoftZoneHeight},     {"m_BiasX", &r.m_BiasX},
        {"m_BiasY", &r.m_BiasY},                       {"m_GroupFramingSize", &r.m_GroupFramingSize},
        {"m_MaxDollyIn", &r.m_MaxDollyIn},             {"m_MaxDollyOut", &r.m_MaxDollyOut},
        {"m_MinimumDistance", &r.m_MinimumDistance},   {"m_MaximumDistance", &r.m_MaximumDistance},
        {"m_MinimumFOV", &r.m_MinimumFOV},             {"m_MaximumFOV", &r.m_MaximumFOV},
        {"m_MinimumOrthoSize", &r.m_MinimumOrthoSize}, {"m_MaximumOrthoSize", &r.m_MaximumOrthoSize},
    };
    for (const auto& [name, out] : floats)
        if (!f.Float(name, *out)) return false;
    if (!f.Bool("m_UnlimitedSoftZone", r.m_UnlimitedSoftZone) || !f.Mode("m_GroupFramingMode", r.m_GroupFramingMode, 3) ||
        !f.Mode("m_AdjustmentMode", r.m_AdjustmentMode, 2))
        return false;
    // The predictor's kernel takes the square root of the smoothing.
    if (r.m_LookaheadSmoothing < 0) {
        engine::Console::LogError("FramingTransposer: m_LookaheadSmoothing is below 0");
        return false;
    }
    // Validates the local stage, so the component is added with its settings already in order. The
    // smoothing check above comes first and therefore judges the number as it was written.
    r.OnValidate();
    return go->AddComponent<FramingTransposer>(r) != nullptr;
}

bool ReadTargetGroup(engine::GameObject* go, const std::string& fields) {
    json j;
    if (!ParsedPathStage("VCETargetGroup", fields, j)) return false;
    ComponentFields f("VCETargetGroup", j);
    VCETargetGroup read;
    // Targets are read into path as plain names here; no object is looked up until the whole
    // description has been accepted.
    const bool ok = f.Mode("m_PositionMode", read.m_PositionMode, 1) && f.Mode("m_RotationMode", read.m_RotationMode, 1) &&
                    f.Mode("m_UpdateMethod", read.m_UpdateMethod, 2) &&
                    f.Objects("m_Targets", [&](ComponentFields& t) {
                        VCETargetGroup::Target target;
                        if (!t.ScenePath("target", target.path) || !t.Float("weight", target.weight) ||
                            !t.Float("radius", target.radius))
                            return false;
                        read.m_Targets.push_back(target);
                        return true;
                    });
    if (!ok) return false;
    // Comes before the lookup below, so it sees targets that have a path but no object yet.
    read.OnValidate();
    // Targets already in the scene are taken now; the others are looked up when the group starts.
    for (VCETargetGroup::Target& t : read.m_Targets) {
        // An entry with an empty path is skipped and stays in the group without an object. One
        // whose object is not found keeps its path, which is what the later lookup goes by.
        engine::GameObject* found = t.path.empty() ? nullptr : engine::GameObject::Find(t.path);
        if (!found) continue;
        t.target = engine::Ref<engine::Transform>(found->GetTransform());
        // Clearing the path marks the target as resolved, so an entry with a path left is one
        // still to be looked up.
        t.path.clear();
    }
    return go->AddComponent<VCETargetGroup>(read) != nullptr;
}

}  // namespace

// The readers are local to this file and are reached only through these entries, so a new one does
// nothing until it is added here. It has to run before a scene or template that uses these
// components is read. Each name is the component's name in the description and matches the one its
// reader puts in error messages.
void RegisterPathStageReaders() {
    engine::RegisterTemplateComponent("GEVPath", &ReadBezierPath);
    engine::RegisterTemplateComponent("GEVSmoothPath", &ReadSmoothPath);
    engine::RegisterTemplateComponent("TrackedDolly", &ReadTrackedDolly);
    engine::RegisterTemplateComponent("DollyCart", &ReadDollyCart);
    engine::RegisterTemplateComponent("FramingTransposer", &ReadFramingTransposer);
    engine::RegisterTemplateComponent("VCETargetGroup", &ReadTargetGroup);
}

}  // namespace FrameWork::Graphic
