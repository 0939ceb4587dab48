// The animator: runs the state machine of its controller on the frame clock. Each layer has a
// current state (and, while cross-fading, a next one) over a clip; clip time moves by the frame's
// scaled time × `speed` × the state's speed, during the animator's Update (or by Update(delta)).
// Transitions are taken on their conditions over the parameters; triggers are used up by the
// transition they let through. Events of a clip fire once each time play passes them, every loop
// included; fields named by the clip's curves are set after each advance.
//
// Clips come from downloaded bundles, so nothing in one is called by name blindly: an event calls
// only a handler that the receiving component's own class registered (RegisterAnimationEvent), and
// a curve sets only a field registered for its component type (RegisterAnimatedField). Any other
// name logs one warning per animator naming the clip and the name, and does nothing.
//
// A controller's layers, states, transitions and parameters are read as the animator binds it:
// change a controller before an animator plays it, not while. Clips are read as they play.
//
// A frame in which nothing but time moves (every layer in its state, none cross-fading, no
// transition holding, the states without behaviours, their clips without events and curves)
// takes a quick path planned after the last full update; it moves the same times the full update
// would, and any other frame takes the full update.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/inline_vector.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"

namespace engine {

class Animator;

// What a state is doing: its name, its normalised time (clip time / clip length, growing past 1 as
// the clip plays on or loops: 2.25 is a quarter into the third pass), its clip's length in seconds
// (0 without a clip) and whether the clip loops. The name views the controller's description.
struct AnimatorStateInfo {
    std::string_view name;
    float normalizedTime = 0;
    float length = 0;
    bool loop = false;
    float speed = 1;
    bool valid = false;  // false: no such state (no controller, out of range, not in transition)
    bool IsName(std::string_view n) const { return valid && name == n; }
};

// Code attached to a state of a controller by name; the animator makes one of each per state.
class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
    virtual void OnStateUpdate(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
    virtual void OnStateExit(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
    using Factory = std::function<std::shared_ptr<StateMachineBehaviour>()>;
    // Registers the behaviour a controller names `name` (a later registration replaces one).
    static void Register(const std::string& name, Factory factory);
};

// ---- the registered tables that clips may reach ----
using AnimationEventHandler = std::function<void(Component&, const AnimationEvent&)>;
// Registers `name` as an event handler of components of exactly `type`.
void RegisterAnimationEventHandler(std::type_index type, const std::string& name, AnimationEventHandler handler);
template <class T>
void RegisterAnimationEvent(const std::string& name, std::function<void(T&, const AnimationEvent&)> handler) {
    RegisterAnimationEventHandler(typeid(T), name, [h = std::move(handler)](Component& c, const AnimationEvent& e) {
        h(static_cast<T&>(c), e);
    });
}

using AnimatedFieldSetter = std::function<void(GameObject&, float)>;
void RegisterAnimatedFieldSetter(const std::string& component, const std::string& field, AnimatedFieldSetter set);
// The setter registered for `component`.`field`, or null (entries live as long as the program).
const AnimatedFieldSetter* FindAnimatedFieldSetter(const std::string& component, const std::string& field);
// Registers the float `field` of components T on the animated object under the type name `component`.
template <class T>
void RegisterAnimatedField(const std::string& component, const std::string& field, std::function<void(T&, float)> set) {
    RegisterAnimatedFieldSetter(component, field, [s = std::move(set)](GameObject& go, float v) {
        if (T* c = go.GetComponent<T>()) s(*c, v);
    });
}

class Animator final : public Behaviour {
public:
    // What a quick frame of one layer reads and writes lies on one cache line from here: the
    // controller, the speed, the one-layer record, and the start of layer 0's inline run (its
    // current state's time, the only thing the frame writes).
    alignas(64) std::shared_ptr<RuntimeAnimatorController> runtimeAnimatorController;  // none: nothing to play
    float speed = 1;

private:
    struct StateRun {
        float time = 0;       // clip seconds since the state was entered
        bool fresh = false;   // events at exactly `time` still to fire
        int state = -1;       // index in the layer's states; -1: none
    };
    struct LayerRun {
        StateRun current, next;
        float fadeElapsed = 0, fadeDuration = 0;
        bool entered = false;  // the default state (or a Play) was entered
    };
    // The one-layer record stands while `key` is bound_ (and quick_ holds). It was checked against
    // the clip (its lists empty, its length the one the gate was worked out for) when the count
    // of clip changes was `changes`; layer 0's current state is not fresh.
    struct OneLayerQuick {
        float stateSpeed = 1;  // the state's, as the plan read it (see above: a controller is not
                               // changed while it plays)
        const void* key = &quick_path_on_;  // no controller's address when the record does not stand
        std::uint64_t changes = 0;
        float gateTime = 0;  // no transition holds below this clip time
    };
    OneLayerQuick one_;
    InlineVector<LayerRun, 1> runs_;

public:
    // Makes `stateName` the current state of `layer` (-1: the first layer that has it) at
    // `normalizedTime`, ending any cross-fade; false (nothing changes) without a controller or for
    // a name the layer does not list.
    bool Play(std::string_view stateName, int layer = -1, float normalizedTime = 0);
    // Starts a cross-fade of `duration` seconds from the current state to `stateName`.
    bool CrossFade(std::string_view stateName, float duration, int layer = -1, float normalizedTime = 0);
    // Layer 0's current state; "" before any state was entered.
    std::string_view CurrentState() const;

    // Advances every layer by `deltaTime` seconds (× speed); Update(0) applies parameter changes,
    // transitions and fields without moving time.
    void Update(float deltaTime) {
        if (__builtin_expect(one_.key == static_cast<const void*>(runtimeAnimatorController.get()) &&
                                 one_.changes == AnimationClipChanges::Count(),
                             1) &&
            __builtin_expect(OneLayerStep(deltaTime), 1))
            return;
        UpdateSlow(deltaTime);
    }

    int LayerCount() const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;  // invalid when not in transition
    bool IsInTransition(int layer) const;

    // Parameters by name; an unknown name is ignored (reads give 0 / false).
    void SetFloat(std::string_view name, float v);
    void SetInteger(std::string_view name, int v);
    void SetBool(std::string_view name, bool v);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool GetBool(std::string_view name) const;
    bool HasParameter(std::string_view name) const { return Param(name) >= 0; }

    // The behaviour made for `state` of `layer` at position `index` of its list; null when none.
    StateMachineBehaviour* GetStateBehaviour(int layer, std::string_view state, int index = 0);

    // For tests: whether frames may take the quick path (on by default; off, every frame takes the
    // full update).
    static void SetQuickPath(bool on);

protected:
    void Update() override;

private:
    struct StateBind {
        const AnimationClip* clip = nullptr;
        std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;
        std::vector<int> destinations;  // of the state's transitions, -1 for an unknown name
    };

    bool Bind();
    const std::vector<AnimatorLayerDesc>& Layers() const;
    const AnimatorStateDesc& Desc(int layer, int state) const;
    int FindState(int layer, std::string_view name) const;
    // The first layer holding the state (of all layers for a negative `layer`, else that one).
    bool FindLayerState(std::string_view stateName, int layer, int& l, int& s) const;
    int Param(std::string_view name) const;
    AnimatorStateInfo Info(int layer, const StateRun& run) const;
    void Enter(int layer, StateRun& run, int state, float normalizedTime);
    void Exit(int layer, const StateRun& run);
    void Advance(int layer, StateRun& run, float delta);
    bool Holds(const AnimatorTransition& t, int layer, const StateRun& run) const;
    void TakeTransitions(int layer);
    void ApplyFields();
    const AnimatedFieldSetter* Setter(const AnimationClip* clip, const AnimationFieldCurve& fc);
    void Dispatch(const AnimationClip* clip, const AnimationEvent& e);
    void Warn(const AnimationClip* clip, std::string_view name);
    void FullUpdate(float deltaTime);
    // Update past the one-layer step: the quick path of any controller, else the full update.
    void UpdateSlow(float deltaTime);
    // The quick path: false (nothing changed) when this frame needs the full update.
    bool QuickUpdate(float deltaTime);
    void PlanQuick();

    // The quick path of a controller of one layer in a state over a clip: one record beside the
    // layer's run, no loop over layers and the gate as a clip time. The record stands while the
    // plan does and no state was entered since (Enter drops it); while no clip changed since it
    // was checked (AnimationClipChanges), the clip still reads as QuickUpdate needs it, else
    // UpdateSlow checks it again. The state is not fresh (the record is made only then), so the
    // step leaves `fresh` as it is, false, as Advance would.
    bool OneLayerStep(float deltaTime) {
        const float delta = std::isfinite(deltaTime) ? deltaTime * speed : 0.0f;
        StateRun& run = runs_.InlineData()->current;
        const float time = run.time + NotBelowZero(delta * one_.stateSpeed);  // as Advance moves it
        if (!(time < one_.gateTime)) return false;  // a transition may hold: QuickUpdate looks
        run.time = time;
        return true;
    }
    // `step > 0 ? step : 0` (0 for a NaN): time never runs backwards. On x86 one maxss, which
    // gives its second operand (0) unless the first is greater; compilers branch or mask here.
    static float NotBelowZero(float step) {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__)) && defined(__SSE__)
        asm("maxss %1, %0" : "+x"(step) : "x"(0.0f));
        return step;
#else
        return step > 0.0f ? step : 0.0f;
#endif
    }
    // Whether the record still holds after some clip changed: the clip's lists are empty and its
    // length has the bits the gate was worked out for (and quick paths are still on).
    bool OneLayerStillHolds() const;
    void PlanOneLayer();

    // Whether frames may take a quick path (SetQuickPath).
    static inline bool quick_path_on_ = true;
    std::uint32_t one_length_bits_ = 0;  // of the clip's length the one-layer gate was worked out for

    // The quick path's plan: per layer the state it holds, and the transitions that state could
    // take with their conditions on parameters found by index.
    struct QuickCondition {
        int param;
        AnimatorConditionMode mode;
        float threshold;  // Greater, Less
        float low, high;  // Equals, NotEqual: the values rounding to the threshold's integer
        int sign;         // of that integer
    };
    struct QuickTransition {
        bool hasExitTime;
        float exitTime;
        std::uint32_t first, last;  // its conditions
    };
    struct QuickLayer {
        int state = -1;
        const AnimatorStateDesc* desc = nullptr;
        const AnimationClip* clip = nullptr;
        std::uint32_t first = 0, last = 0;  // its transitions, any-state ones first
        float time = 0;                     // worked out by QuickUpdate before it keeps it
        // With the parameters as they are: whether a transition with an exit time could hold, and
        // the normalised time below which none does (see GateQuick).
        bool gated = false;
        float gate = 0;
    };
    // Works out each layer's gate from the parameters; the plan stops holding when a transition
    // without exit time holds, or one whose exit time is not a number.
    void GateQuick();
    bool QuickConditionsHold(const QuickTransition& qt) const;
    // What a frame reads, side by side and inside the animator for a small controller (one
    // layer, a few transitions, conditions and parameters).
    bool quick_ = false;  // the plan holds for bound_
    const RuntimeAnimatorController* bound_ = nullptr;
    InlineVector<QuickLayer, 1> quick_layers_;
    InlineVector<float, 4> values_;  // by parameter
    InlineVector<QuickTransition, 2> quick_transitions_;
    InlineVector<QuickCondition, 2> quick_conditions_;

    std::vector<AnimatorLayerDesc> fallback_;  // a controller without layers: its state names
    std::vector<std::vector<StateBind>> binds_;  // by layer, by state
    std::vector<std::vector<int>> any_destinations_;  // by layer: of its any-state transitions
    std::vector<std::string> warned_;            // "clip\nname" warned once each
    struct PendingEvent {
        const AnimationClip* clip;
        const AnimationEvent* event;
    };
    std::vector<PendingEvent> pending_, dispatching_;  // events passed in this advance
};

}  // namespace engine
