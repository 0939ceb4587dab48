/*
 * Turns parsed JSON descriptions into animation clips, animator controllers and timelines, and
 * registers builders that make four kinds of component from JSON fields. Small typed readers fetch
 * a key, give a fallback when it is missing and throw when its type is wrong, so the larger
 * readers carry just their own range and name checks. The asset readers append to the object they
 * are given as they go, so a throw part way leaves it partly filled. The component builders read
 * into locals first and touch the game object afterwards.
 */
#include "platform/engine/json_read.h"
#include "platform/engine/media_motion.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/engine/audio.h"
#include "platform/engine/game_object.h"
#include "platform/engine/held_loads.h"
#include "platform/engine/particle_system.h"
#include "platform/engine/physics_bodies.h"
#include "platform/engine/video_player.h"

namespace engine {
namespace detail {

// Declared by hand, so the signature and the namespace engine::detail must match the definition or
// the program won't link.
void ResetInputAxes();  // input_axes.cpp

namespace {

using json = nlohmann::json;

// Never returns, so a check that calls it can be followed directly by code that relies on the
// check having passed.
[[noreturn]] void Damaged(const std::string& what) { throw std::runtime_error(what); }

// A missing key gives the fallback, but a key that is present and null is refused like any other
// non-number.
float Number(const json& j, const char* key, float fallback) {
    if (!j.contains(key)) return fallback;
    const json& v = j.at(key);
    if (!v.is_number()) Damaged(std::string("\"") + key + "\" is not a number");
    const double d = v.get<double>();
    // The range is tested as a double, before narrowing: 1e39 is finite as a double but too large
    // for a float. The limit lies a little under the largest float, so the cast below can't
    // overflow.
    if (!std::isfinite(d) || std::fabs(d) > 3.0e38) Damaged(std::string("\"") + key + "\" is not a finite number");
    return static_cast<float>(d);
}
// Zero passes. The fallback goes through the same test, so it must not be negative either.
float NonNegative(const json& j, const char* key, float fallback) {
    const float v = Number(j, key, fallback);
    if (v < 0) Damaged(std::string("\"") + key + "\" is negative");
    return v;
}
// Without a fallback a missing key reads as an empty text. Callers that need a name test for
// empty, which refuses a missing key and "" alike.
std::string Text(const json& j, const char* key, std::string fallback = {}) {
    if (!j.contains(key)) return fallback;
    const json& v = j.at(key);
    if (!v.is_string()) Damaged(std::string("\"") + key + "\" is not a text");
    return v.get<std::string>();
}
bool Flag(const json& j, const char* key, bool fallback) {
    if (!j.contains(key)) return fallback;
    const json& v = j.at(key);
    if (!v.is_boolean()) Damaged(std::string("\"") + key + "\" is not true or false");
    return v.get<bool>();
}
// Returns a reference, either into j or to one shared empty list, so nothing is copied and j must
// outlive the result. A missing key makes a caller's loop run zero times.
const json& Array(const json& j, const char* key) {
    static const json empty = json::array();
    if (!j.contains(key)) return empty;
    const json& v = j.at(key);
    if (!v.is_array()) Damaged(std::string("\"") + key + "\" is not a list");
    return v;
}
// Hands back its argument so that the check can sit inside an expression, as the timeline reader
// does with "data". The text in what goes into the message as it is, so callers bring their own
// quotes for key names.
const json& Obj(const json& v, const char* what) {
    if (!v.is_object()) Damaged(std::string("an entry of ") + what + " is not an object");
    return v;
}
std::vector<std::string> Texts(const json& j, const char* key) {
    std::vector<std::string> out;
    for (const json& v : Array(j, key)) {
        if (!v.is_string()) Damaged(std::string("an entry of \"") + key + "\" is not a text");
        out.push_back(v.get<std::string>());
    }
    return out;
}

// Serves both a state's own transitions and a layer's "anyState" list. The destination is required
// here but is not looked up among the layer's states.
AnimatorTransition ReadTransition(const json& t) {
    Obj(t, "the transitions");
    AnimatorTransition out;
    out.destination = Text(t, "to");
    if (out.destination.empty()) Damaged("a transition has no \"to\"");
    // Whether the key is there matters apart from its value: without "exitTime" the number is 1
    // and hasExitTime is false, while "exitTime": 1 gives the same number with hasExitTime true.
    out.hasExitTime = t.contains("exitTime");
    out.exitTime = NonNegative(t, "exitTime", 1);
    out.duration = NonNegative(t, "duration", 0);
    for (const json& c : Array(t, "conditions")) {
        Obj(c, "the conditions");
        AnimatorCondition cond;
        cond.parameter = Text(c, "parameter");
        // A condition without a mode counts as "If". The names are matched exactly, so "if" is
        // refused as unknown.
        const std::string mode = Text(c, "mode", "If");
        if (mode == "If") cond.mode = AnimatorConditionMode::If;
        else if (mode == "IfNot") cond.mode = AnimatorConditionMode::IfNot;
        else if (mode == "Greater") cond.mode = AnimatorConditionMode::Greater;
        else if (mode == "Less") cond.mode = AnimatorConditionMode::Less;
        else if (mode == "Equals") cond.mode = AnimatorConditionMode::Equals;
        else if (mode == "NotEqual") cond.mode = AnimatorConditionMode::NotEqual;
        else Damaged("the condition mode \"" + mode + "\" is unknown");
        cond.threshold = Number(c, "threshold", 0);
        out.conditions.push_back(std::move(cond));
    }
    return out;
}

}  // namespace

// Events and curves are appended to what the clip already holds, while length, frame rate and loop
// are overwritten.
void ReadAnimationClip(const json& j, AnimationClip& a) {
    a.length = NonNegative(j, "length", 0);
    a.frameRate = NonNegative(j, "frameRate", 30);
    a.loop = Flag(j, "loop", false);
    for (const json& e : Array(j, "events")) {
        Obj(e, "\"events\"");
        AnimationEvent ev;
        ev.time = NonNegative(e, "time", 0);
        ev.functionName = Text(e, "function");
        if (ev.functionName.empty()) Damaged("an event has no \"function\"");
        ev.stringParameter = Text(e, "string");
        ev.floatParameter = Number(e, "float", 0);
        const float i = Number(e, "int", 0);
        // Number gives a float, so wholeness is tested by comparing with the floor: 2.5 is
        // refused, -3 passes. The size limit stays below the largest int (2147483647), which keeps
        // the cast below defined.
        if (i != std::floor(i) || std::fabs(i) > 2.0e9f) Damaged("\"int\" is not a whole number");
        ev.intParameter = static_cast<int>(i);
        a.events.push_back(std::move(ev));
    }
    // Puts events in time order whatever order the description used. The sort is stable, so events
    // with the same time keep the order in which they were listed.
    std::stable_sort(a.events.begin(), a.events.end(), [](const AnimationEvent& x, const AnimationEvent& y) { return x.time < y.time; });
    for (const json& c : Array(j, "curves")) {
        Obj(c, "\"curves\"");
        AnimationFieldCurve fc;
        fc.component = Text(c, "component");
        fc.field = Text(c, "field");
        // Both names are needed to say what the curve drives; a missing key reads as empty and
        // ends here too.
        if (fc.component.empty() || fc.field.empty()) Damaged("a curve names no component or field");
        std::vector<Keyframe> keys;
        for (const json& k : Array(c, "keys")) {
            if (!k.is_array() || (k.size() != 2 && k.size() != 4)) Damaged("a key is not [time, value] or [time, value, in, out]");
            // A two-number key leaves both slopes at zero: [0.5, 2] becomes time 0.5, value 2,
            // slopes 0 and 0.
            float v[4] = {0, 0, 0, 0};
            for (std::size_t i = 0; i < k.size(); ++i) {
                if (!k[i].is_number()) Damaged("a key holds something other than numbers");
                v[i] = k[i].get<float>();
                // Slopes may be infinite (a step); times and values may not.
                if (i < 2 && !std::isfinite(v[i])) Damaged("a key's time or value is not finite");
                if (std::isnan(v[i])) Damaged("a key holds NaN");
            }
            keys.push_back({v[0], v[1], v[2], v[3]});
        }
        fc.curve = AnimationCurve(std::move(keys));
        a.curves.push_back(std::move(fc));
    }
}

// The top-level "clips" and "states" lists come first and replace any names held before; the
// layers then add names those lists left out. Parameters and layers are appended.
void ReadAnimatorController(const json& j, RuntimeAnimatorController& c) {
    c.clipNames = Texts(j, "clips");
    c.stateNames = Texts(j, "states");
    for (const json& p : Array(j, "parameters")) {
        Obj(p, "\"parameters\"");
        AnimatorParameter param;
        param.name = Text(p, "name");
        if (param.name.empty()) Damaged("a parameter has no name");
        const std::string type = Text(p, "type", "Float");
        if (type == "Float") param.type = AnimatorParameterType::Float;
        else if (type == "Int") param.type = AnimatorParameterType::Int;
        else if (type == "Bool") param.type = AnimatorParameterType::Bool;
        else if (type == "Trigger") param.type = AnimatorParameterType::Trigger;
        else Damaged("the parameter type \"" + type + "\" is unknown");
        // The default is a number for every parameter type, Bool and Trigger included; a JSON true
        // is refused by Number.
        param.defaultValue = Number(p, "default", 0);
        c.parameters.push_back(std::move(param));
    }
    for (const json& l : Array(j, "layers")) {
        Obj(l, "\"layers\"");
        AnimatorLayerDesc layer;
        layer.name = Text(l, "name");
        layer.defaultState = Text(l, "default");
        for (const json& s : Array(l, "states")) {
            Obj(s, "\"states\"");
            AnimatorStateDesc st;
            st.name = Text(s, "name");
            if (st.name.empty()) Damaged("a state has no name");
            st.clip = Text(s, "clip");
            st.speed = Number(s, "speed", 1);
            st.behaviours = Texts(s, "behaviours");
            for (const json& t : Array(s, "transitions")) st.transitions.push_back(ReadTransition(t));
            // Keeps stateNames covering the states of all layers without adding a name twice. With
            // "states": ["Idle"] and a layer holding Idle and Run, the list becomes Idle, Run. The
            // clip names below work the same way, except that a state may have no clip.
            if (std::find(c.stateNames.begin(), c.stateNames.end(), st.name) == c.stateNames.end()) c.stateNames.push_back(st.name);
            if (!st.clip.empty() && std::find(c.clipNames.begin(), c.clipNames.end(), st.clip) == c.clipNames.end())
                c.clipNames.push_back(st.clip);
            layer.states.push_back(std::move(st));
        }
        for (const json& t : Array(l, "anyState")) layer.anyState.push_back(ReadTransition(t));
        // Has to come after the states are read, since it searches them. A layer that names no
        // default is accepted; one whose default is "Idle" but whose only state is "Run" is
        // refused.
        if (!layer.defaultState.empty() &&
            std::none_of(layer.states.begin(), layer.states.end(), [&](const AnimatorStateDesc& s) { return s.name == layer.defaultState; }))
            Damaged("the default state \"" + layer.defaultState + "\" is not a state of its layer");
        c.layers.push_back(std::move(layer));
    }
}

// Tracks are appended in the order listed, and so are the clips within a track. A track must have
// a kind, but its name may be empty.
void ReadTimelineAsset(const json& j, TimelineAsset& out) {
    out.fixedDuration = NonNegative(j, "duration", 0);
    for (const json& t : Array(j, "tracks")) {
        Obj(t, "\"tracks\"");
        TrackAsset track;
        track.kind = Text(t, "kind");
        if (track.kind.empty()) Damaged("a track has no kind");
        track.name = Text(t, "name");
        track.muted = Flag(t, "muted", false);
        for (const json& c : Array(t, "clips")) {
            Obj(c, "\"clips\"");
            TimelineClip clip;
            clip.displayName = Text(c, "name");
            clip.start = NonNegative(c, "start", 0);
            clip.duration = NonNegative(c, "duration", 0);
            // The clip's own data is kept as JSON text, checked just for being an object; its
            // fields are not examined here. Without the key, clip.data keeps its initial value.
            if (c.contains("data")) clip.data = Obj(c.at("data"), "\"data\"").dump();
            track.clips.push_back(std::move(clip));
        }
        out.tracks.push_back(std::move(track));
    }
}


// Each builder returns false when its fields can't be read and true once the component is added
// and filled in.
void RegisterMediaTemplateComponents() {
    RegisterTemplateComponent("ParticleSystem", [](GameObject* go, const std::string& fields) {
        // Read in full before the component is added: a refusal leaves the object untouched.
        struct {
            // These values double as the fallbacks in the reads below, so a missing key leaves the
            // number given here.
            float duration = 5, startLifetime = 5, startSpeed = 5, startSize = 1, gravity = 0, speed = 1, rate = 10;
            bool loop = true, playOnAwake = true;
            int space = 0, most = 1000;
        } r;
        if (!ReadJsonFields(fields, [&](const json& j) {
                r.duration = NonNegative(j, "duration", r.duration);
                r.loop = Flag(j, "loop", r.loop);
                r.playOnAwake = Flag(j, "playOnAwake", r.playOnAwake);
                r.startLifetime = NonNegative(j, "startLifetime", r.startLifetime);
                r.startSpeed = Number(j, "startSpeed", r.startSpeed);
                r.startSize = NonNegative(j, "startSize", r.startSize);
                r.gravity = Number(j, "gravityModifier", r.gravity);
                r.speed = NonNegative(j, "simulationSpeed", r.speed);
                const float space = Number(j, "simulationSpace", 0);
                // Exact comparison with 0 and 1 refuses values such as 0.5, so the cast to the
                // enum further down meets one of two known numbers.
                if (space != 0 && space != 1) Damaged("\"simulationSpace\" is not 0 or 1");
                r.space = static_cast<int>(space);
                r.rate = NonNegative(j, "rateOverTime", r.rate);
                const float most = NonNegative(j, "maxParticles", 1000);
                // Limits the value before it becomes an int: 1000000 and 0 pass, 10.5 and 1000001
                // don't.
                if (most > 1000000 || most != std::floor(most)) Damaged("\"maxParticles\" is not a count up to 1000000");
                r.most = static_cast<int>(most);
            }))
            return false;
        ParticleSystem* p = go->AddComponent<ParticleSystem>();
        p->duration = r.duration;
        p->loop = r.loop;
        p->playOnAwake = r.playOnAwake;
        p->startLifetime = r.startLifetime;
        p->startSpeed = r.startSpeed;
        p->startSize = r.startSize;
        p->gravityModifier = r.gravity;
        p->simulationSpeed = r.speed;
        p->simulationSpace = static_cast<ParticleSystemSimulationSpace>(r.space);
        p->rateOverTime = r.rate;
        p->maxParticles = r.most;
        return true;
    });
    RegisterTemplateComponent("VideoPlayer", [](GameObject* go, const std::string& fields) {
        bool playOnAwake = true, looping = false, frames = false;
        float speed = 1;
        std::string url;
        if (!ReadJsonFields(fields, [&](const json& j) {
                playOnAwake = Flag(j, "playOnAwake", true);
                looping = Flag(j, "isLooping", false);
                frames = Flag(j, "sendFrameReadyEvents", false);
                speed = NonNegative(j, "playbackSpeed", 1);
                // NonNegative has already refused values below zero, so the accepted range is 0 to
                // 10, both ends included.
                if (speed > 10) Damaged("\"playbackSpeed\" is above 10");
                url = Text(j, "url");
            }))
            return false;
        VideoPlayer* v = go->AddComponent<VideoPlayer>();
        v->playOnAwake = playOnAwake;
        v->isLooping = looping;
        v->sendFrameReadyEvents = frames;
        v->playbackSpeed = speed;
        v->url = url;
        return true;
    });
    RegisterTemplateComponent("AudioSource", [](GameObject* go, const std::string& fields) {
        bool loop = false, mute = false;
        float volume = 1, pitch = 1;
        if (!ReadJsonFields(fields, [&](const json& j) {
                loop = Flag(j, "loop", false);
                mute = Flag(j, "mute", false);
                volume = NonNegative(j, "volume", 1);
                // Read with Number rather than NonNegative, so a negative pitch is let through,
                // unlike a negative volume.
                pitch = Number(j, "pitch", 1);
            }))
            return false;
        AudioSource* a = go->AddComponent<AudioSource>();
        a->loop = loop;
        a->mute = mute;
        // Volume and pitch go through setters, while loop and mute are plain fields.
        a->SetVolume(volume);
        a->SetPitch(pitch);
        return true;
    });
    RegisterTemplateComponent("Rigidbody", [](GameObject* go, const std::string& fields) {
        bool gravity = true, kinematic = false;
        float mass = 1;
        if (!ReadJsonFields(fields, [&](const json& j) {
                gravity = Flag(j, "useGravity", true);
                kinematic = Flag(j, "isKinematic", false);
                // A mass of zero passes; a negative one is refused.
                mass = NonNegative(j, "mass", 1);
            }))
            return false;
        Rigidbody* r = go->AddComponent<Rigidbody>();
        r->useGravity = gravity;
        r->isKinematic = kinematic;
        r->mass = mass;
        return true;
    });
}

// Resets state held outside any single component: each call is a static member or a free function,
// so no instance is needed.
void ResetMediaMotion() {
    AudioListener::Reset();
    VideoPlayer::ResetSwitches();
    PhysicsWorld::Reset();
    ResetInputAxes();
    HeldLoads::Reset();
}

}  // namespace detail
}  // namespace engine
