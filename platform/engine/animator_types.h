// What animation clips and animator controllers are made of, as their descriptions give them:
// events and field curves of a clip; parameters, layers, states and transitions of a controller.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/curve.h"

namespace engine {

// A named call at a time of a clip, with its arguments.
struct AnimationEvent {
    float time = 0;
    std::string functionName;
    std::string stringParameter;
    float floatParameter = 0;
    int intParameter = 0;
};

// A float field of a component on the animated object, moved along `curve` by clip time. The
// component type and field must be registered (animator.h); a clip naming any other plays without it.
struct AnimationFieldCurve {
    std::string component;  // the registered component type name, e.g. "Light"
    std::string field;      // e.g. "intensity"
    AnimationCurve curve;
};

enum class AnimatorParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0;  // ints and bools as numbers (a bool is 0 or 1)
};

enum class AnimatorConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };

// A test on one parameter: If/IfNot read a bool or trigger; the others compare with `threshold`
// (Equals and NotEqual compare ints).
struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0;
};

// A way from a state (or from any state) to `destination`, taken when every condition holds and,
// with an exit time, once the state's normalised time reaches it. `duration` is the cross-fade
// length in seconds (0: at once).
struct AnimatorTransition {
    std::string destination;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0;
};

struct AnimatorStateDesc {
    std::string name;
    std::string clip;                      // the clip's name; empty: a state without motion
    float speed = 1;
    std::vector<AnimatorTransition> transitions;
    std::vector<std::string> behaviours;   // registered state behaviour names (animator.h)
};

struct AnimatorLayerDesc {
    std::string name;
    std::string defaultState;              // empty: the first state; none when there are no states
    std::vector<AnimatorStateDesc> states;
    std::vector<AnimatorTransition> anyState;  // checked before the current state's own
};

}  // namespace engine
