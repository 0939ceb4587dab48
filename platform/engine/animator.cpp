/*
 * Steps a controller's layers of states frame by frame and puts the clips' field curves and events
 * onto the game object. Bind turns the controller's names into indices and clip pointers, which
 * everything else works on. UpdateSlow tries the cheapest way first: a record for a single plain
 * layer, then a plan over all layers, then FullUpdate. The plan only moves clip time and gives the
 * frame back, untouched, when a transition, event or curve is due; FullUpdate does the whole frame
 * and then plans anew. The registries are process-wide and share one mutex.
 */
#include "platform/engine/animator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/engine/console.h"
#include "platform/engine/time.h"

namespace engine {

namespace {

// Guards the three registries below. It is not recursive, so Bind and Dispatch copy a function out
// under the lock and call it after letting go: a factory or handler that registers something
// itself would otherwise deadlock.
std::mutex g_tables;

// Handlers by exact component type, then by function name. Each registry is a function-local
// static, built on first use, so registrations made from static initialisers of other source files
// work in whatever order those run.
std::unordered_map<std::type_index, std::map<std::string, AnimationEventHandler, std::less<>>>& EventTable() {
    static std::unordered_map<std::type_index, std::map<std::string, AnimationEventHandler, std::less<>>> t;
    return t;
}
// Keys have the form "component.field". The map must stay ordered, because Setter walks the
// neighbouring keys of one component.
std::map<std::string, AnimatedFieldSetter, std::less<>>& FieldTable() {
    static std::map<std::string, AnimatedFieldSetter, std::less<>> t;
    return t;
}
std::map<std::string, StateMachineBehaviour::Factory, std::less<>>& BehaviourTable() {
    static std::map<std::string, StateMachineBehaviour::Factory, std::less<>> t;
    return t;
}

// Passes of a looping clip looked at in one advance at most (a huge step over a tiny clip).
constexpr long kMaxPasses = 64;

// Thresholds whose integer is within this bound have k - 0.5 and k + 0.5 exact in a float.
constexpr float kQuickRoundLimit = 4194304.0f;  // 2^22

}  // namespace

// A second registration under a name replaces the first. Animators already bound keep the
// behaviour objects they made; the new factory is used from the next binding on.
void StateMachineBehaviour::Register(const std::string& name, Factory factory) {
    std::lock_guard lock(g_tables);
    BehaviourTable()[name] = std::move(factory);
}

void RegisterAnimationEventHandler(std::type_index type, const std::string& name, AnimationEventHandler handler) {
    std::lock_guard lock(g_tables);
    EventTable()[type][name] = std::move(handler);
}

void RegisterAnimatedFieldSetter(const std::string& component, const std::string& field, AnimatedFieldSetter set) {
    std::lock_guard lock(g_tables);
    FieldTable()[component + "." + field] = std::move(set);
}

const AnimatedFieldSetter* FindAnimatedFieldSetter(const std::string& component, const std::string& field) {
    std::lock_guard lock(g_tables);
    auto& t = FieldTable();
    const auto it = t.find(component + "." + field);
    return it == t.end() ? nullptr : &it->second;
}

// ---- binding the controller ----

const std::vector<AnimatorLayerDesc>& Animator::Layers() const {
    // An index into the bound arrays (runs_, binds_, any_destinations_) is an index into this list
    // too. A controller with no layers of its own is served by the single layer Bind builds in
    // fallback_.
    if (runtimeAnimatorController && !runtimeAnimatorController->layers.empty()) return runtimeAnimatorController->layers;
    return fallback_;
}

const AnimatorStateDesc& Animator::Desc(int layer, int state) const {
    return Layers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
}

// Warns once per pair of clip name and missing name, as the same event or curve would otherwise
// log again on every frame. The list of pairs is kept when another controller is bound, so coming
// back to a controller does not repeat its warnings.
void Animator::Warn(const AnimationClip* clip, std::string_view name) {
    std::string key = (clip ? clip->Name() : std::string()) + "\n" + std::string(name);
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.push_back(std::move(key));
    Console::LogWarning("The animation clip \"" + (clip ? clip->Name() : std::string()) + "\" of \"" + Name() +
                        "\" names \"" + std::string(name) + "\", which nothing registered; it was ignored");
}

// Rebuilds everything derived from the controller, but only when its pointer differs from the one
// last bound, so callers may call this freely. A rebuild drops the running states, parameter
// values and behaviour objects of the old controller. Returns whether there is a controller to
// work with.
bool Animator::Bind() {
    const RuntimeAnimatorController* c = runtimeAnimatorController.get();
    if (c == bound_) return c != nullptr;
    bound_ = c;
    quick_ = false;
    // The address of the flag serves as a key that matches nothing: it equals neither a
    // controller's pointer nor null, so the one-layer record stays off even while no controller is
    // set.
    one_.key = &quick_path_on_;
    runs_.clear();
    binds_.clear();
    any_destinations_.clear();
    values_.clear();
    fallback_.clear();
    if (!c) return false;
    if (c->layers.empty()) {
        AnimatorLayerDesc layer;
        layer.name = "Base Layer";
        for (const std::string& s : c->stateNames) layer.states.push_back(AnimatorStateDesc{s, s, 1, {}, {}});
        fallback_.push_back(std::move(layer));
    }
    // A trigger starts unset whatever its default says. Values sit in the order of the parameters,
    // so one index from Param serves both lists.
    for (const AnimatorParameter& p : c->parameters) values_.push_back(p.type == AnimatorParameterType::Trigger ? 0 : p.defaultValue);
    const auto& layers = Layers();
    runs_.resize(layers.size());
    binds_.resize(layers.size());
    any_destinations_.resize(layers.size());
    for (std::size_t l = 0; l < layers.size(); ++l) {
        // Destinations are resolved once, in the order of the transitions. A name with no state
        // gives -1, and TakeTransitions and PlanQuick pass over such a transition.
        for (const AnimatorTransition& t : layers[l].anyState) any_destinations_[l].push_back(FindState(static_cast<int>(l), t.destination));
        for (const AnimatorStateDesc& s : layers[l].states) {
            StateBind b;
            // The first live clip of the state's clip name wins when several share it. Without a
            // match the state still runs and takes transitions, but has no events or curves.
            for (const auto& clip : c->animationClips)
                if (clip && !clip->IsDestroyed() && !s.clip.empty() && clip->Name() == s.clip) {
                    b.clip = clip.get();
                    break;
                }
            for (const std::string& name : s.behaviours) {
                StateMachineBehaviour::Factory f;
                {
                    std::lock_guard lock(g_tables);
                    auto it = BehaviourTable().find(name);
                    if (it != BehaviourTable().end()) f = it->second;
                }
                std::shared_ptr<StateMachineBehaviour> made = f ? f() : nullptr;
                if (made) b.behaviours.push_back(std::move(made));
                else Console::LogWarning("The state behaviour \"" + name + "\" of the state \"" + s.name + "\" of \"" +
                                         c->Name() + "\" is not registered; it was left out");
            }
            for (const AnimatorTransition& t : s.transitions) b.destinations.push_back(FindState(static_cast<int>(l), t.destination));
            binds_[l].push_back(std::move(b));
        }
    }
    return true;
}

int Animator::FindState(int layer, std::string_view name) const {
    const auto& states = Layers()[static_cast<std::size_t>(layer)].states;
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// The search stops at the shorter of the two lists: the controller may have been swapped since
// values_ was filled, and an index returned here must be good for values_ as well. Of two
// parameters with one name the first is found.
int Animator::Param(std::string_view name) const {
    if (!runtimeAnimatorController) return -1;
    const auto& ps = runtimeAnimatorController->parameters;
    for (std::size_t i = 0; i < ps.size() && i < values_.size(); ++i)
        if (ps[i].name == name) return static_cast<int>(i);
    return -1;
}

// ---- states ----

AnimatorStateInfo Animator::Info(int layer, const StateRun& run) const {
    AnimatorStateInfo info;
    if (run.state < 0) return info;
    const AnimatorStateDesc& d = Desc(layer, run.state);
    const AnimationClip* clip = binds_[static_cast<std::size_t>(layer)][static_cast<std::size_t>(run.state)].clip;
    info.valid = true;
    info.name = d.name;
    info.speed = d.speed;
    if (clip) {
        info.length = clip->length;
        info.loop = clip->loop;
    }
    // Clip time is not wrapped, so 5 seconds into a clip of 2 reads 2.5, the middle of the third
    // pass if it loops. A clip without a positive length reads 1, which meets every exit time up
    // to 1 at once.
    info.normalizedTime = info.length > 0 ? run.time / info.length : 1.0f;
    return info;
}

void Animator::Enter(int layer, StateRun& run, int state, float normalizedTime) {
    one_.key = &quick_path_on_;  // the one-layer record no longer matches the layer's run
    run.state = state;
    const AnimationClip* clip = binds_[static_cast<std::size_t>(layer)][static_cast<std::size_t>(state)].clip;
    run.time = clip && clip->length > 0 && std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) * clip->length : 0.0f;
    // Lets the next Advance include events lying exactly at the start time, which it leaves out on
    // later steps because the step before has already passed them.
    run.fresh = true;
    // The list is copied: a behaviour may play another state.
    const auto behaviours = binds_[static_cast<std::size_t>(layer)][static_cast<std::size_t>(state)].behaviours;
    for (const auto& b : behaviours) b->OnStateEnter(*this, Info(layer, run), layer);
}

// Callers take the state out of the live run before calling this, so that a behaviour asking the
// animator no longer finds it there. The run and the behaviour list are copied because a behaviour
// may play another state meanwhile.
void Animator::Exit(int layer, const StateRun& run) {
    if (run.state < 0) return;
    const StateRun copy = run;
    const auto behaviours = binds_[static_cast<std::size_t>(layer)][static_cast<std::size_t>(run.state)].behaviours;
    for (const auto& b : behaviours) b->OnStateExit(*this, Info(layer, copy), layer);
}

// With a negative layer, looks through the layers in order and stops at the first that has the
// state: a name found in layers 1 and 2 gives l = 1. Otherwise only the given layer is tried, and
// one past the end finds nothing.
bool Animator::FindLayerState(std::string_view stateName, int layer, int& l, int& s) const {
    const int count = LayerCount();
    for (l = layer < 0 ? 0 : layer; l < count && (layer < 0 || l == layer); ++l)
        if ((s = FindState(l, stateName)) >= 0) return true;
    return false;
}

// Cuts to a state at once, dropping a cross-fade under way. Playing the state that already runs
// exits it and enters it afresh.
bool Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    int l = 0, s = 0;
    if (!Bind() || !FindLayerState(stateName, layer, l, s)) return false;
    LayerRun& r = runs_[static_cast<std::size_t>(l)];
    const StateRun oldCurrent = r.current, oldNext = r.next;
    r.current = {};
    r.next = {};
    r.fadeElapsed = r.fadeDuration = 0;
    // Marks the layer as started, or the next FullUpdate would enter the default state over the
    // one played here.
    r.entered = true;
    Exit(l, oldNext);
    Exit(l, oldCurrent);
    // The layer is indexed again instead of using `r`, since the exit behaviours just run may have
    // changed the runs.
    Enter(l, runs_[static_cast<std::size_t>(l)].current, s, normalizedTime);
    return true;
}

bool Animator::CrossFade(std::string_view stateName, float duration, int layer, float normalizedTime) {
    int l = 0, s = 0;
    if (!Bind() || !FindLayerState(stateName, layer, l, s)) return false;
    LayerRun& r = runs_[static_cast<std::size_t>(l)];
    // With nothing to fade from, or a duration that is zero, negative or NaN, this is a plain cut.
    // The layer found is passed on, so that Play does not search again from the first.
    if (!r.entered || r.current.state < 0 || !(duration > 0)) return Play(stateName, l, normalizedTime);
    // For example, when C is asked for halfway from A to B, A exits, B becomes current at its own
    // clip time, and a new fade from B to C starts at zero.
    if (r.next.state >= 0) {  // a cross-fade under way ends where it was heading
        const StateRun old = r.current;
        r.current = r.next;
        r.next = {};
        Exit(l, old);
    }
    r.fadeElapsed = 0;
    r.fadeDuration = duration;
    Enter(l, runs_[static_cast<std::size_t>(l)].next, s, normalizedTime);
    return true;
}

// During a cross-fade this is still the state being left. It is empty between a change of
// controller and the next binding, when the stored index belongs to the old controller's states.
std::string_view Animator::CurrentState() const {
    if (runs_.empty() || runs_[0].current.state < 0 || runtimeAnimatorController.get() != bound_) return {};
    return Desc(0, runs_[0].current.state).name;
}

// Zero until a newly set controller is bound. The queries below check their layer against this,
// which keeps them from using old runs with new descriptions.
int Animator::LayerCount() const { return runtimeAnimatorController.get() == bound_ ? static_cast<int>(runs_.size()) : 0; }

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= LayerCount()) return {};
    return Info(layer, runs_[static_cast<std::size_t>(layer)].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= LayerCount()) return {};
    return Info(layer, runs_[static_cast<std::size_t>(layer)].next);
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < LayerCount() && runs_[static_cast<std::size_t>(layer)].next.state >= 0;
}

// The object belongs to the binding, so the returned pointer should not be kept past a change of
// controller.
StateMachineBehaviour* Animator::GetStateBehaviour(int layer, std::string_view state, int index) {
    if (!Bind() || layer < 0 || layer >= LayerCount()) return nullptr;
    const int s = FindState(layer, state);
    if (s < 0) return nullptr;
    const auto& list = binds_[static_cast<std::size_t>(layer)][static_cast<std::size_t>(s)].behaviours;
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)].get() : nullptr;
}

// ---- parameters ----

void Animator::SetFloat(std::string_view name, float v) {
    // Binds first, so that a value set before the first frame is kept; a later binding would put
    // the defaults over it.
    Bind();
    if (int i = Param(name); i >= 0) {
        values_[static_cast<std::size_t>(i)] = v;
        // QuickUpdate tests only clip time, so a new value has to be weighed here, at once.
        // Without this, setting a trigger would go unseen while the plan runs. The other setters
        // come through this method too.
        if (quick_) GateQuick();
    }
}
void Animator::SetInteger(std::string_view name, int v) { SetFloat(name, static_cast<float>(v)); }
void Animator::SetBool(std::string_view name, bool v) { SetFloat(name, v ? 1.0f : 0.0f); }
void Animator::SetTrigger(std::string_view name) { SetFloat(name, 1); }
void Animator::ResetTrigger(std::string_view name) { SetFloat(name, 0); }
float Animator::GetFloat(std::string_view name) const {
    const int i = Param(name);
    return i >= 0 && runtimeAnimatorController.get() == bound_ ? values_[static_cast<std::size_t>(i)] : 0.0f;
}
// Rounds to the nearest integer, halves away from zero (2.5 gives 3, -2.5 gives -3), the same
// rounding the Equals and NotEqual conditions use.
int Animator::GetInteger(std::string_view name) const { return static_cast<int>(std::lround(GetFloat(name))); }
bool Animator::GetBool(std::string_view name) const { return GetFloat(name) != 0; }

// ---- the frame ----

bool Animator::Holds(const AnimatorTransition& t, int layer, const StateRun& run) const {
    // The time compared is not wrapped, so an exit time of 0.75 is met at 0.75 and from then on,
    // in later passes of a loop as well. A transition with neither exit time nor conditions holds
    // at once.
    if (t.hasExitTime && Info(layer, run).normalizedTime < t.exitTime) return false;
    for (const AnimatorCondition& c : t.conditions) {
        const int i = Param(c.parameter);
        // An unknown parameter makes the transition fail whatever the mode, IfNot included.
        // PlanQuick leaves such transitions out to give the same answer.
        if (i < 0) return false;
        const float v = values_[static_cast<std::size_t>(i)];
        switch (c.mode) {
            case AnimatorConditionMode::If: if (v == 0) return false; break;
            case AnimatorConditionMode::IfNot: if (v != 0) return false; break;
            case AnimatorConditionMode::Greater: if (!(v > c.threshold)) return false; break;
            case AnimatorConditionMode::Less: if (!(v < c.threshold)) return false; break;
            case AnimatorConditionMode::Equals: if (std::lround(v) != std::lround(c.threshold)) return false; break;
            case AnimatorConditionMode::NotEqual: if (std::lround(v) == std::lround(c.threshold)) return false; break;
        }
    }
    return true;
}

// Starts at most one transition a call, and none while the layer cross-fades. Any-state
// transitions go before the state's own, and within a list the first that holds wins, so the order
// in the controller is the priority.
void Animator::TakeTransitions(int layer) {
    LayerRun& r = runs_[static_cast<std::size_t>(layer)];
    if (r.current.state < 0 || r.next.state >= 0) return;
    const AnimatorLayerDesc& desc = Layers()[static_cast<std::size_t>(layer)];
    const AnimatorTransition* taken = nullptr;
    int dest = -1;
    auto look = [&](const std::vector<AnimatorTransition>& list, const std::vector<int>& dests, bool fromAny) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const int d = dests[i];
            if (d < 0 || (fromAny && d == r.current.state)) continue;  // any-state never re-enters its own
            if (!Holds(list[i], layer, r.current)) continue;
            taken = &list[i];
            dest = d;
            return;
        }
    };
    look(desc.anyState, any_destinations_[static_cast<std::size_t>(layer)], true);
    if (!taken)
        look(desc.states[static_cast<std::size_t>(r.current.state)].transitions,
             binds_[static_cast<std::size_t>(layer)][static_cast<std::size_t>(r.current.state)].destinations, false);
    if (!taken) return;
    // Only the triggers named by the taken transition are spent; others stay set for a later
    // frame. They are cleared before any behaviour runs, so a trigger set again in OnStateEnter
    // survives. Writing values_ directly, without gating, is enough because UpdateSlow plans again
    // after the full update.
    const auto& ps = runtimeAnimatorController->parameters;
    for (const AnimatorCondition& c : taken->conditions)
        if (int i = Param(c.parameter); i >= 0 && ps[static_cast<std::size_t>(i)].type == AnimatorParameterType::Trigger)
            values_[static_cast<std::size_t>(i)] = 0;
    if (taken->duration > 0) {
        r.fadeElapsed = 0;
        r.fadeDuration = taken->duration;
        Enter(layer, r.next, dest, 0);
    } else {
        const StateRun old = r.current;
        r.current = {};
        Exit(layer, old);
        Enter(layer, runs_[static_cast<std::size_t>(layer)].current, dest, 0);
    }
}

// Moves a run's clip time and notes the events passed, those after the old time up to and
// including the new one. In a looping 2 second clip moving from 1.5 to 4.5, an event at 0.5 is
// noted twice, at 2.5 and 4.5. Events are only collected here; FullUpdate dispatches them after
// all layers have moved.
void Animator::Advance(int layer, StateRun& run, float delta) {
    if (run.state < 0) return;
    const AnimatorStateDesc& d = Desc(layer, run.state);
    const AnimationClip* clip = binds_[static_cast<std::size_t>(layer)][static_cast<std::size_t>(run.state)].clip;
    const float step = delta * d.speed;
    const float prev = run.time;
    const bool fresh = run.fresh;
    // The negated test also catches NaN. A fresh run goes on even so, with a step of zero, so that
    // events at its start time are not lost.
    if (!(step >= 0) && !fresh) return;  // time never runs backwards here
    const float cur = prev + std::max(0.0f, step);
    run.time = cur;
    run.fresh = false;
    if (!clip || clip->events.empty() || !(clip->length > 0)) return;
    const float len = clip->length;
    long first = 0, last = 0;
    float limit = cur;
    if (clip->loop) {
        first = static_cast<long>(std::floor(prev / len));
        last = static_cast<long>(std::floor(cur / len));
        // Keeps the latest passes and drops the earliest: from pass 10 to pass 100, first becomes
        // 37, which leaves 64 passes.
        if (last - first >= kMaxPasses) first = last - kMaxPasses + 1;
    } else {
        // A clip that does not loop has a single pass, so events beyond its end never fire. Clip
        // time itself keeps growing past the length.
        limit = std::min(cur, len);
        if (prev > len) return;
    }
    for (long k = first; k <= last; ++k) {
        const float base = static_cast<float>(k) * len;
        for (const AnimationEvent& e : clip->events) {
            const float at = base + e.time;
            if ((fresh ? at >= prev : at > prev) && at <= limit) pending_.push_back({clip, &e});
        }
    }
}

// Writes the clips' curve values to the object's fields. Layers are applied in order, so where two
// animate one field the later layer's value stays.
void Animator::ApplyFields() {
    GameObject* go = GetGameObject();
    if (!go) return;
    for (std::size_t l = 0; l < runs_.size(); ++l) {
        const LayerRun& r = runs_[l];
        // The share of the next state in a cross-fade, from 0 to 1. A quarter of the way through,
        // 10 in the current clip and 20 in the next give 10 + (20 - 10) * 0.25 = 12.5.
        const float w = r.next.state >= 0 && r.fadeDuration > 0 ? std::clamp(r.fadeElapsed / r.fadeDuration, 0.0f, 1.0f) : 0.0f;
        auto local = [](const AnimationClip* c, float t) {
            // Wraps or clamps the running time into the clip: 5 seconds into a clip of 2 reads the
            // curve at 1 when it loops and at 2 when it does not.
            if (!(c->length > 0)) return 0.0f;
            return c->loop ? std::fmod(t, c->length) : std::min(t, c->length.get());
        };
        const AnimationClip* a = r.current.state >= 0 ? binds_[l][static_cast<std::size_t>(r.current.state)].clip : nullptr;
        const AnimationClip* b = r.next.state >= 0 ? binds_[l][static_cast<std::size_t>(r.next.state)].clip : nullptr;
        if (a)
            for (const AnimationFieldCurve& fc : a->curves) {
                const AnimatedFieldSetter* set = Setter(a, fc);
                if (!set) continue;
                float v = fc.curve.Evaluate(local(a, r.current.time));
                if (b)
                    for (const AnimationFieldCurve& other : b->curves)
                        if (other.component == fc.component && other.field == fc.field)
                            v += (other.curve.Evaluate(local(b, r.next.time)) - v) * w;
                (*set)(*go, v);
            }
        // Fields that only the next clip animates take its value in full from the start of the
        // fade, with nothing to blend against. Shared fields were written above and must not be
        // overwritten unblended.
        if (b)
            for (const AnimationFieldCurve& fc : b->curves) {
                bool shared = false;
                if (a)
                    for (const AnimationFieldCurve& other : a->curves) shared = shared || (other.component == fc.component && other.field == fc.field);
                if (shared) continue;
                if (const AnimatedFieldSetter* set = Setter(b, fc)) (*set)(*go, fc.curve.Evaluate(local(b, r.next.time)));
            }
    }
}

// Entries live as long as the program (a registration again replaces the function in place).
const AnimatedFieldSetter* Animator::Setter(const AnimationClip* clip, const AnimationFieldCurve& fc) {
    std::unique_lock lock(g_tables);
    auto& t = FieldTable();
    // Looked up without building a key: the entries of one component sit together.
    for (auto it = t.lower_bound(fc.component); it != t.end() && it->first.compare(0, fc.component.size(), fc.component) == 0; ++it) {
        // Sharing the prefix is not enough: the walk for "Light" also meets "Lighting.color". The
        // length, the dot right after the component and the rest of the key must match too.
        const std::string& k = it->first;
        if (k.size() == fc.component.size() + 1 + fc.field.size() && k[fc.component.size()] == '.' &&
            k.compare(fc.component.size() + 1, std::string::npos, fc.field) == 0)
            return &it->second;
    }
    lock.unlock();
    Warn(clip, fc.component + "." + fc.field);
    return nullptr;
}

// Turning quick paths off counts as a change, so that each one-layer record is checked again
// (and dropped) on its next frame.
void Animator::SetQuickPath(bool on) {
    quick_path_on_ = on;
    AnimationClipChanges::Note();
}

void Animator::UpdateSlow(float deltaTime) {
    // A different count says that some change was noted since the record was made, not that it
    // concerns this clip. If the record still holds it takes the new count and is used on;
    // otherwise it is dropped and the frame goes to the next way.
    if (one_.key == runtimeAnimatorController.get() && one_.changes != AnimationClipChanges::Count()) {
        if (!OneLayerStillHolds()) {
            one_.key = &quick_path_on_;
        } else {
            one_.changes = AnimationClipChanges::Count();
            if (OneLayerStep(deltaTime)) return;
        }
    }
    if (quick_ && quick_path_on_ && runtimeAnimatorController.get() == bound_ && QuickUpdate(deltaTime)) {
        if (one_.key != bound_) PlanOneLayer();  // the state is no longer fresh
        return;
    }
    // A QuickUpdate that returned false has moved nothing, so the full update can take the same
    // time step from the start.
    quick_ = false;
    one_.key = &quick_path_on_;
    FullUpdate(deltaTime);
    PlanQuick();
}

// The plan holds while each layer keeps the state it was made for and is not cross-fading; the
// state has no behaviours, and every transition it could take is written down with its
// conditions' parameters by index (one whose parameter or destination is unknown never holds).
void Animator::PlanQuick() {
    // Stays false through each early return below, so lists left half filled are not used.
    quick_ = false;
    one_.key = &quick_path_on_;
    if (!bound_ || runtimeAnimatorController.get() != bound_) return;
    quick_layers_.clear();
    quick_transitions_.clear();
    quick_conditions_.clear();
    const auto& layers = Layers();
    for (std::size_t l = 0; l < runs_.size(); ++l) {
        const LayerRun& r = runs_[l];
        if (!r.entered || r.next.state >= 0) return;
        QuickLayer q;
        q.state = r.current.state;
        // Layers share one flat list of transitions, and transitions one flat list of conditions;
        // each owner holds a first and a past-the-end index into it.
        q.first = q.last = static_cast<std::uint32_t>(quick_transitions_.size());
        if (q.state >= 0) {
            const std::size_t s = static_cast<std::size_t>(q.state);
            const StateBind& b = binds_[l][s];
            if (!b.behaviours.empty()) return;
            q.desc = &layers[l].states[s];
            q.clip = b.clip;
            auto add = [&](const std::vector<AnimatorTransition>& list, const std::vector<int>& dests, bool fromAny) {
                for (std::size_t i = 0; i < list.size(); ++i) {
                    const int d = dests[i];
                    if (d < 0 || (fromAny && d == q.state)) continue;
                    const AnimatorTransition& t = list[i];
                    QuickTransition qt{t.hasExitTime, t.exitTime, static_cast<std::uint32_t>(quick_conditions_.size()), 0};
                    bool possible = true;
                    for (const AnimatorCondition& c : t.conditions) {
                        const int p = Param(c.parameter);
                        if (p < 0) {
                            possible = false;
                            break;
                        }
                        QuickCondition qc{p, c.mode, c.threshold, 0, 0, 0};
                        if (c.mode == AnimatorConditionMode::Equals || c.mode == AnimatorConditionMode::NotEqual) {
                            // Beyond the bound the rounding limits could be inexact, so the whole
                            // plan is given up and the full update keeps deciding. A NaN threshold
                            // fails the test as well.
                            if (!(std::fabs(c.threshold) < kQuickRoundLimit)) return false;
                            // Spares an lround per test: for k = 3 the values that round to it run
                            // from 2.5, included, to 3.5, excluded. For k = -3 the closed end is
                            // -2.5 instead, and for k = 0 both ends are open, as halves round away
                            // from zero.
                            const long k = std::lround(c.threshold);
                            qc.low = static_cast<float>(k) - 0.5f;
                            qc.high = static_cast<float>(k) + 0.5f;
                            qc.sign = k > 0 ? 1 : (k < 0 ? -1 : 0);
                        }
                        quick_conditions_.push_back(qc);
                    }
                    if (!possible) {
                        // Takes back the conditions already written for this transition, so that
                        // the next one's range starts where the last kept one ended.
                        quick_conditions_.resize(qt.first);
                        continue;
                    }
                    qt.last = static_cast<std::uint32_t>(quick_conditions_.size());
                    quick_transitions_.push_back(qt);
                }
                return true;
            };
            if (!add(layers[l].anyState, any_destinations_[l], true) || !add(q.desc->transitions, b.destinations, false)) return;
            q.last = static_cast<std::uint32_t>(quick_transitions_.size());
        }
        quick_layers_.push_back(q);
    }
    quick_ = true;
    GateQuick();
}

// Must agree with the condition part of Holds: a transition judged unmet here would be passed by
// without the full update ever looking at it.
bool Animator::QuickConditionsHold(const QuickTransition& qt) const {
    for (std::uint32_t i = qt.first; i < qt.last; ++i) {
        const QuickCondition& c = quick_conditions_[i];
        const float v = values_[static_cast<std::size_t>(c.param)];
        bool holds = true;
        switch (c.mode) {
            case AnimatorConditionMode::If: holds = v != 0; break;
            case AnimatorConditionMode::IfNot: holds = v == 0; break;
            case AnimatorConditionMode::Greater: holds = v > c.threshold; break;
            case AnimatorConditionMode::Less: holds = v < c.threshold; break;
            case AnimatorConditionMode::Equals:
            case AnimatorConditionMode::NotEqual: {
                // lround(v) == k, rounding halves away from zero.
                const bool same = c.sign > 0 ? (v >= c.low && v < c.high)
                                             : (c.sign < 0 ? (v > c.low && v <= c.high) : (v > c.low && v < c.high));
                holds = (c.mode == AnimatorConditionMode::Equals) == same;
                break;
            }
        }
        if (!holds) return false;
    }
    return true;
}

// A transition holds when its conditions do and, with an exit time, once the normalised time is
// not below it. The parameters only change through SetFloat (which gates again) and the full
// update (which plans again), so between frames only the time decides.
void Animator::GateQuick() {
    for (QuickLayer& q : quick_layers_) {
        q.gated = false;
        q.gate = 0;
        for (std::uint32_t t = q.first; t < q.last; ++t) {
            const QuickTransition& qt = quick_transitions_[t];
            if (!QuickConditionsHold(qt)) continue;
            // Such a transition holds already, so the next frame needs the full update. A NaN exit
            // time counts the same, because Holds finds no time to be below it.
            if (!qt.hasExitTime || std::isnan(qt.exitTime)) {
                quick_ = false;
                one_.key = &quick_path_on_;
                return;
            }
            // The earliest exit time is enough: with 0.9 and 0.5 open, the gate is 0.5. The gate
            // only says when to hand over; TakeTransitions then picks by list order.
            if (!q.gated || qt.exitTime < q.gate) q.gate = qt.exitTime;
            q.gated = true;
        }
    }
    PlanOneLayer();
}

namespace {

// Comparing bits instead of values lets a NaN length equal itself, so it does not look like a
// change each time.
std::uint32_t FloatBits(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// The least clip time (0 up to infinity) whose normalised time is not below `gate` (a number):
// the quick path's test `normalized < gate` as `time < that`. Normalised time never falls as clip
// time grows (a rounded division by a positive length keeps order), so the floats' bit patterns
// are searched; a clip without length reads as 1 at every time, and then the answer is 0 or
// infinity.
float GateClipTime(float length, float gate) {
    const auto holds = [&](std::uint32_t bits) {
        float t;
        std::memcpy(&t, &bits, sizeof t);
        const float normalized = length > 0 ? t / length : 1.0f;
        return !(normalized < gate);
    };
    // Non-negative floats sort like their bit patterns, so halving the integer range finds the
    // exact float in about 31 probes. Below `lo` and at it the test fails, at `hi` it holds or
    // `hi` is infinity. For a length of 2 and a gate of 0.75 the answer is 1.5.
    std::uint32_t lo = 0, hi = 0x7f800000u;  // 0 and infinity
    // A gate of zero or less is met from the start; the loop is then skipped and the answer is 0.
    if (holds(lo)) hi = lo;
    while (hi - lo > 1) {
        const std::uint32_t mid = lo + (hi - lo) / 2;
        (holds(mid) ? hi : lo) = mid;
    }
    float t;
    std::memcpy(&t, &hi, sizeof t);
    return t;
}

}  // namespace

// Boils the plan down to a speed and a limit in clip time, for one layer whose clip has neither
// events nor curves, so that moving the time is all a frame needs. In every other case the record
// stays off and the plan is used.
void Animator::PlanOneLayer() {
    one_.key = &quick_path_on_;
    if (!quick_ || !quick_path_on_ || quick_layers_.size() != 1 || runs_.size() != 1 || !runs_.IsInline()) return;
    const QuickLayer& q = quick_layers_[0];
    const LayerRun& r = runs_[0];
    if (q.state < 0 || !q.clip || r.current.state != q.state || r.current.fresh || r.next.state >= 0) return;
    if (!q.clip->events.empty() || !q.clip->curves.empty()) return;
    one_.stateSpeed = q.desc->speed;
    // The time limit below is worked out from this length, so OneLayerStillHolds drops the record
    // when the length changes.
    one_length_bits_ = FloatBits(q.clip->length);
    one_.gateTime = q.gated ? GateClipTime(q.clip->length, q.gate) : INFINITY;
    one_.changes = AnimationClipChanges::Count();
    // Set last, after the rest is filled in, since a key equal to the controller is what puts the
    // record in use.
    one_.key = bound_;
}

bool Animator::OneLayerStillHolds() const {
    const AnimationClip* clip = quick_layers_[0].clip;
    return quick_path_on_ && clip->events.empty() && clip->curves.empty() && FloatBits(clip->length) == one_length_bits_;
}

// Works in two passes: the first checks every layer and computes its new time on the side, the
// second stores the times. A false from a later layer therefore leaves the earlier ones unmoved,
// and the full update does not advance them twice.
bool Animator::QuickUpdate(float deltaTime) {
    const float delta = std::isfinite(deltaTime) ? deltaTime * speed : 0.0f;
    const std::size_t layers = quick_layers_.size();
    QuickLayer* const qs = quick_layers_.data();
    for (std::size_t l = 0; l < layers; ++l) {
        QuickLayer& q = qs[l];
        const StateRun& run = runs_[l].current;
        if (run.state != q.state || runs_[l].next.state >= 0) return false;
        if (q.state < 0) continue;
        const AnimationClip* clip = q.clip;
        if (clip && (!clip->events.empty() || !clip->curves.empty())) return false;
        // As Advance moves it: never backwards.
        q.time = run.time + std::max(0.0f, delta * q.desc->speed);
        if (q.gated) {
            const float length = clip ? clip->length.get() : 0.0f;
            const float normalized = length > 0 ? q.time / length : 1.0f;
            if (!(normalized < q.gate)) return false;  // a transition holds: the full update takes it
        }
    }
    for (std::size_t l = 0; l < layers; ++l) {
        StateRun& run = runs_[l].current;
        if (run.state < 0) continue;
        run.time = qs[l].time;
        run.fresh = false;
    }
    return true;
}

// One whole frame. Each layer in turn moves its time, ends a finished fade, takes a transition and
// updates its behaviours; fields are written once all layers are done, and events come after, so
// handlers see the fields of this frame.
void Animator::FullUpdate(float deltaTime) {
    if (!Bind()) return;
    const std::shared_ptr<RuntimeAnimatorController> hold = runtimeAnimatorController;  // a handler may swap it
    const float delta = std::isfinite(deltaTime) ? deltaTime * speed : 0.0f;
    const auto& layers = Layers();
    pending_.clear();
    for (int l = 0; l < static_cast<int>(runs_.size()); ++l) {
        LayerRun& r = runs_[static_cast<std::size_t>(l)];
        if (!r.entered) {
            r.entered = true;
            const AnimatorLayerDesc& desc = layers[static_cast<std::size_t>(l)];
            if (!fallback_.empty() || desc.states.empty()) continue;  // a bare list of states waits for Play
            // An empty default state means the first one, and so does a name that matches no
            // state. The state entered here also advances in this same frame.
            int s = desc.defaultState.empty() ? 0 : FindState(l, desc.defaultState);
            if (s < 0) s = 0;
            Enter(l, runs_[static_cast<std::size_t>(l)].current, s, 0);
            // A behaviour has put in another controller, to which the indices and descriptions
            // used here do not belong. The rest of the frame is given up, its fields and events
            // included.
            if (runtimeAnimatorController.get() != bound_) return;
        }
        LayerRun& run = runs_[static_cast<std::size_t>(l)];
        Advance(l, run.current, delta);
        if (run.next.state >= 0) {
            Advance(l, run.next, delta);
            // The fade runs on the animator's speed, not on that of either state. A fade of 0.5
            // seconds stepped by 0.3 ends on the second step, and the next state becomes current
            // with the clip time it has reached.
            run.fadeElapsed += std::max(0.0f, delta);
            if (run.fadeElapsed >= run.fadeDuration) {
                const StateRun old = run.current;
                run.current = run.next;
                run.next = {};
                run.fadeElapsed = run.fadeDuration = 0;
                Exit(l, old);
            }
        }
        TakeTransitions(l);
        if (runtimeAnimatorController.get() != bound_) return;
        LayerRun& after = runs_[static_cast<std::size_t>(l)];
        if (after.current.state >= 0) {
            const int state = after.current.state;
            // Taken once, so each behaviour of the state gets the same picture even if an earlier
            // one plays something else. Only the current state is updated, not the one being faded
            // in.
            const AnimatorStateInfo info = Info(l, after.current);
            // By index, each held while it runs: a behaviour may play another state or swap the controller.
            for (std::size_t i = 0;; ++i) {
                const auto& list = binds_[static_cast<std::size_t>(l)][static_cast<std::size_t>(state)].behaviours;
                if (i >= list.size()) break;
                const std::shared_ptr<StateMachineBehaviour> b = list[i];
                b->OnStateUpdate(*this, info, l);
                if (runtimeAnimatorController.get() != bound_) return;
            }
        }
    }
    ApplyFields();
    // Events last, in the order play passed them, layer by layer.
    dispatching_.swap(pending_);
    pending_.clear();
    for (const PendingEvent& p : dispatching_) Dispatch(p.clip, *p.event);
    dispatching_.clear();
}

// Offers the event to each component in turn; all that have a handler of that name for their exact
// type get it, so one registered for a base class is not found for a derived one.
void Animator::Dispatch(const AnimationClip* clip, const AnimationEvent& e) {
    GameObject* go = GetGameObject();
    if (!go) return;
    bool handled = false;
    for (int i = 0; i < go->ComponentCount(); ++i) {
        Component* c = go->ComponentAt(i);
        if (!c || c->IsDestroyed()) continue;
        AnimationEventHandler h;
        {
            std::lock_guard lock(g_tables);
            auto& table = EventTable();
            auto t = table.find(std::type_index(typeid(*c)));
            if (t == table.end()) continue;
            auto it = t->second.find(e.functionName);
            if (it == t->second.end()) continue;
            // Copied, so that the handler can register another under its own name without
            // replacing the function while it runs.
            h = it->second;
        }
        handled = true;
        h(*c, e);
        // The handler may have taken this animator off its object or removed components, so both
        // are asked again before the loop goes on.
        if (!GetGameObject()) return;
        if (i >= go->ComponentCount()) break;
    }
    if (!handled) Warn(clip, e.functionName);
}

void Animator::Update() { Update(Time::DeltaTime()); }

}  // namespace engine
