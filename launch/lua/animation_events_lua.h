// AnimationEventsLua: receives an animation event with an int and shows one entry of the guild rank
// view: child i - 1 of the fourth child of "prf_sp_GuildRankinfoView".
#pragma once

#include "platform/engine/component.h"

class AnimationEventsLua : public engine::Behaviour {
public:
    // core::NullReferenceException when the view is missing, core::ArgumentOutOfRangeException when
    // a child is; nothing changes then.
    void AnimationEventCall(int i);
};
