/*
 * Answers two animation queries by linear scans that stop at the first match, treating destroyed
 * objects like null ones instead of failing on them.
 */
#include "script_helpers/animator_extends.h"

#include "platform/engine/animation.h"
#include "platform/engine/animator.h"

float AnimatorExtends::GetAnimationClipLength(engine::Animator* animator, const std::optional<std::string>& animname) {
    if (animator == nullptr || animator->IsDestroyed() || !animname || animname->empty()) return 0;
    if (!animator->runtimeAnimatorController) return 0;
    for (const auto& clip : animator->runtimeAnimatorController->animationClips) {
        if (!clip || clip->IsDestroyed()) continue;
        if (clip->Name() == *animname) return clip->length;
    }
    // The same 0 also comes from a matching clip of zero length, so callers cannot tell the two
    // apart.
    return 0;
}

engine::AnimationState* AnimationExtends::GetCurrentState(engine::Animation* anim) {
    if (anim == nullptr || anim->IsDestroyed()) return nullptr;
    for (int i = 0; i < anim->GetClipCount(); ++i) {
        engine::AnimationState* s = anim->StateAt(i);
        if (s && anim->IsPlaying(s->Name())) return s;
    }
    return nullptr;
}
