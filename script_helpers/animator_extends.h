// Animation queries for scripts: a clip's length on an animator's controller, the playing state of
// a legacy animation component.
#pragma once

#include <optional>
#include <string>

namespace engine {
class Animator;
class Animation;
class AnimationState;
}  // namespace engine

class AnimatorExtends {
public:
    // The length of the first clip of the animator's controller whose name equals animname
    // exactly (missing clips skipped); 0 for a missing animator, a null or empty name, no
    // controller or no such clip.
    static float GetAnimationClipLength(engine::Animator* animator, const std::optional<std::string>& animname);
};

class AnimationExtends {
public:
    // The first state, in the component's order, that plays; null for a missing component or
    // when none plays.
    static engine::AnimationState* GetCurrentState(engine::Animation* anim);
};
