/*
 * Turns the JSON fields of four story components into components on a game object.
 * RegisterStoryTemplateComponents registers one reader per component name; a reader parses into
 * local values first and calls AddComponent once ReadJsonFields has succeeded, so bad input leaves
 * no half-filled component behind. The helpers share one rule: a missing key takes its fallback,
 * while a key that is present with the wrong type, size or range throws through Damaged.
 * References to other objects are kept as path strings for the component to look up later.
 */
#include "story/story_templates.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/engine/asset.h"
#include "platform/engine/game_object.h"
#include "platform/engine/json_read.h"
#include "story/do_dynamic_path.h"
#include "story/spline.h"
#include "story/spline_animation.h"

using json = nlohmann::json;
using engine::Vector3;

namespace {

// Upper bound on array lengths, tested before an element is converted: 100000 points are accepted,
// 100001 refused.
constexpr std::size_t kMostPoints = 100000;
constexpr std::size_t kMostKeys = 10000;

// The throw leaves the lambda given to ReadJsonFields, so the remaining fields are not read. Code
// after a failed check never runs, which is why the helpers need no else.
[[noreturn]] void Damaged() { throw std::invalid_argument("damaged"); }

// The bound lies just under the largest float, about 3.4e38, so the narrowing cast cannot go out
// of range; 3.3e38 is refused although a float could hold it. An explicit JSON null counts as
// present and is refused too, not replaced by the fallback.
float Number(const json& j, const char* key, float fallback) {
    if (!j.contains(key)) return fallback;
    const json& v = j.at(key);
    if (!v.is_number()) Damaged();
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 3.0e38) Damaged();
    return static_cast<float>(d);
}

// Zero passes and -0.5 is refused. NaN, which would slip through this comparison, has already been
// ruled out by Number.
float Time(const json& j, const char* key, float fallback) {
    const float v = Number(j, key, fallback);
    if (v < 0) Damaged();
    return v;
}

// The numbers 0 and 1 are not taken as false and true; they refuse the component.
bool Flag(const json& j, const char* key, bool fallback) {
    if (!j.contains(key)) return fallback;
    if (!j.at(key).is_boolean()) Damaged();
    return j.at(key).get<bool>();
}

std::string Text(const json& j, const char* key, std::string fallback) {
    if (!j.contains(key)) return fallback;
    if (!j.at(key).is_string()) Damaged();
    return j.at(key).get<std::string>();
}

// Keeps two cases apart: a missing key gives nullopt, meaning no reference, while an empty string
// gives an engaged path that names the component's own object.
std::optional<std::string> PathOf(const json& j, const char* key) {
    if (!j.contains(key)) return std::nullopt;
    return Text(j, key, "");
}

float Finite(const json& v) {
    if (!v.is_number()) Damaged();
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 3.0e38) Damaged();
    return static_cast<float>(d);
}

Vector3 Vec(const json& v) {
    if (!v.is_array() || v.size() != 3) Damaged();
    return {Finite(v[0]), Finite(v[1]), Finite(v[2])};
}

// Callers cast the result straight to BezierControlPointMode or SplineWalkerMode, so this test is
// what keeps both enums within 0 to 2. The number 2.0 is taken as 2, and 1.5 is refused.
int Mode(const json& v) {
    const float m = Finite(v);
    if (m != 0 && m != 1 && m != 2) Damaged();
    return static_cast<int>(m);
}

// [[time, value, inTangent, outTangent], ...]
std::shared_ptr<engine::AnimationCurve> Curve(const json& j, const char* key) {
    // Null means that no curve was given; an empty array instead yields a real curve without keys.
    if (!j.contains(key)) return nullptr;
    const json& keys = j.at(key);
    if (!keys.is_array() || keys.size() > kMostKeys) Damaged();
    std::vector<engine::Keyframe> out;
    for (const json& k : keys) {
        if (!k.is_array() || k.size() != 4) Damaged();
        out.push_back({Finite(k[0]), Finite(k[1]), Finite(k[2]), Finite(k[3])});
    }
    return std::make_shared<engine::AnimationCurve>(std::move(out));
}

}  // namespace

void RegisterStoryTemplateComponents() {
    // {"points": [[x, y, z], ...], "modes": [0|1|2, ...], "loop", "id", "samplesDistance", "showGizmo",
    //  "color": [r, g, b, a]}
    engine::RegisterTemplateComponent("Spline", [](engine::GameObject* go, const std::string& fields) {
        std::vector<Vector3> points;
        std::vector<BezierControlPointMode> modes;
        bool loop = false, gizmo = true, hasPoints = false;
        std::string id;
        float distance = 1;
        engine::Color color = engine::Color::White();
        if (!engine::ReadJsonFields(fields, [&](const json& j) {
                if (j.contains("points")) {
                    const json& p = j.at("points");
                    if (!p.is_array() || p.size() > kMostPoints) Damaged();
                    for (const json& v : p) points.push_back(Vec(v));
                    // Tells an empty list from a missing one: an empty "points" array still leads
                    // to SetSaved, with no points.
                    hasPoints = true;
                }
                // Takes effect together with "points" only; without them SetSaved is not called
                // and these modes are dropped.
                if (j.contains("modes")) {
                    const json& m = j.at("modes");
                    if (!m.is_array() || m.size() > kMostPoints) Damaged();
                    for (const json& v : m) modes.push_back(static_cast<BezierControlPointMode>(Mode(v)));
                }
                loop = Flag(j, "loop", false);
                id = Text(j, "id", "");
                distance = Number(j, "samplesDistance", 1);
                if (!(distance > 0)) Damaged();
                gizmo = Flag(j, "showGizmo", true);
                if (j.contains("color")) {
                    const json& c = j.at("color");
                    if (!c.is_array() || c.size() != 4) Damaged();
                    color = {Finite(c[0]), Finite(c[1]), Finite(c[2]), Finite(c[3])};
                }
            }))
            return false;
        // Nothing after this line can refuse the fields. Put new checks in the lambda above, or a
        // failure would leave the component attached.
        Spline* s = go->AddComponent<Spline>();
        // SetSaved takes the loop flag along with the points. Without saved points the spline
        // keeps those it starts with, and set_loop is called just when looping is asked for.
        if (hasPoints) s->SetSaved(std::move(points), std::move(modes), loop);
        else if (loop) s->set_loop(true);
        s->set_id(id);
        s->set_samplesDistance(distance);
        s->showGizmo = gizmo;
        s->color = color;
        return true;
    });
    // {"spline": path, "velocity", "ApplyLineDirection", "lockUPDirection", "mode", "easeCurve",
    //  "isTimeAnimation", "animationTime", "runAnimTime", "offset": [x, y, z],
    //  "keys": [{"key", "animationName", "direction": [x, y, z], "delayTime"}, ...]}
    engine::RegisterTemplateComponent("SplineAnimation", [](engine::GameObject* go, const std::string& fields) {
        // A holder that is not attached to a game object. Its class defaults serve where the
        // reader gives no fallback, as for mode and offset, and its values are copied to the real
        // component below. A new field needs a line in both places.
        SplineAnimation r;
        std::vector<std::pair<float, SplineAnimKeyInfo>> keys;
        if (!engine::ReadJsonFields(fields, [&](const json& j) {
                r.splinePath = PathOf(j, "spline");
                r.velocity = Number(j, "velocity", 1);
                r.ApplyLineDirection = Flag(j, "ApplyLineDirection", false);
                r.lockUPDirection = Flag(j, "lockUPDirection", false);
                if (j.contains("mode")) r.mode = static_cast<SplineWalkerMode>(Mode(j.at("mode")));
                r.easeCurve = Curve(j, "easeCurve");
                r.isTimeAnimation = Flag(j, "isTimeAnimation", false);
                r.animationTime = Number(j, "animationTime", 0);
                r.runAnimTime = Number(j, "runAnimTime", 0);
                if (j.contains("offset")) r.offsetPos = Vec(j.at("offset"));
                if (j.contains("keys")) {
                    const json& k = j.at("keys");
                    if (!k.is_array() || k.size() > kMostKeys) Damaged();
                    for (const json& e : k) {
                        // The key is the one required field of an entry. An entry without it
                        // refuses the whole component, not just itself.
                        if (!e.is_object() || !e.contains("key")) Damaged();
                        SplineAnimKeyInfo info;
                        info.animationName = Text(e, "animationName", "");
                        if (e.contains("direction")) info.direction = Vec(e.at("direction"));
                        info.delayTime = Number(e, "delayTime", 0);
                        keys.emplace_back(Finite(e.at("key")), std::move(info));
                    }
                }
            }))
            return false;
        SplineAnimation* a = go->AddComponent<SplineAnimation>();
        a->splinePath = r.splinePath;
        a->velocity = r.velocity;
        a->ApplyLineDirection = r.ApplyLineDirection;
        a->lockUPDirection = r.lockUPDirection;
        a->mode = r.mode;
        a->easeCurve = r.easeCurve;
        a->isTimeAnimation = r.isTimeAnimation;
        a->animationTime = r.animationTime;
        a->runAnimTime = r.runAnimTime;
        a->offsetPos = r.offsetPos;
        // Keys go in by array order, repeats included; what a repeated key does is up to AddKey.
        for (auto& [key, info] : keys) a->AddKey(key, std::move(info));
        return true;
    });
    // {"ReadyTime", "MoveTime", "WaitTime", "StartPoint": path, "PathPoint": path,
    //  "PathPointList": [path, ...], "PathCurve", "IsDrawLine", "LastComponet": path}
    engine::RegisterTemplateComponent("DoDynamicPath", [](engine::GameObject* go, const std::string& fields) {
        DoDynamicPath r;
        if (!engine::ReadJsonFields(fields, [&](const json& j) {
                r.ReadyTime = Time(j, "ReadyTime", 0);
                r.MoveTime = Time(j, "MoveTime", 0);
                r.WaitTime = Time(j, "WaitTime", 0);
                r.templatePaths.startPoint = PathOf(j, "StartPoint");
                r.templatePaths.pathPoint = PathOf(j, "PathPoint");
                // The key must match the data letter for letter: another spelling would not fail
                // but read as a missing path.
                r.templatePaths.lastComponent = PathOf(j, "LastComponet");
                if (j.contains("PathPointList")) {
                    const json& l = j.at("PathPointList");
                    if (!l.is_array() || l.size() > kMostPoints) Damaged();
                    for (const json& p : l) {
                        if (!p.is_string()) Damaged();
                        r.templatePaths.pathPointList.push_back(p.get<std::string>());
                    }
                }
                r.PathCurve = Curve(j, "PathCurve");
                r.IsDrawLine = Flag(j, "IsDrawLine", false);
            }))
            return false;
        DoDynamicPath* d = go->AddComponent<DoDynamicPath>();
        d->ReadyTime = r.ReadyTime;
        d->MoveTime = r.MoveTime;
        d->WaitTime = r.WaitTime;
        d->templatePaths = r.templatePaths;
        d->PathCurve = r.PathCurve;
        d->IsDrawLine = r.IsDrawLine;
        return true;
    });
    // {"Go": path, "Rot": [x, y, z], "AniNameAction", "AniNameIdle", "Duration", "WaitTime"}
    engine::RegisterTemplateComponent("DoDynamicPathTest", [](engine::GameObject* go, const std::string& fields) {
        DoDynamicPathTest r;
        if (!engine::ReadJsonFields(fields, [&](const json& j) {
                r.goPath = PathOf(j, "Go");
                if (j.contains("Rot")) r.Rot = Vec(j.at("Rot"));
                r.AniNameAction = Text(j, "AniNameAction", "Jump_d");
                r.AniNameIdle = Text(j, "AniNameIdle", "Idle");
                // Read with Number, so a negative value passes here, unlike the times of
                // DoDynamicPath.
                r.Duration = Number(j, "Duration", 0);
                r.WaitTime = Number(j, "WaitTime", 0);
            }))
            return false;
        DoDynamicPathTest* t = go->AddComponent<DoDynamicPathTest>();
        t->goPath = r.goPath;
        t->Rot = r.Rot;
        t->AniNameAction = r.AniNameAction;
        t->AniNameIdle = r.AniNameIdle;
        t->Duration = r.Duration;
        t->WaitTime = r.WaitTime;
        return true;
    });
}
