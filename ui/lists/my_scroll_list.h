// The scroll lists' script callbacks: the callback types and the hooks that scripts fill.
#pragma once

#include "core/delegate.h"
#include "platform/engine/component.h"
#include "platform/engine/transform.h"

class MyScrollList : public engine::Behaviour {
public:
    using EffectActive = core::Delegate<void(int index, bool active)>;
    using InitItem = core::Delegate<void(engine::Transform* trans, int index)>;

    // Installed by the scripts; an absent hook is skipped.
    static inline core::Delegate<void(engine::Transform*, int)> luaOnRefresh;
    static inline InitItem InitItemEvent;
};

class MyDepthScrollList : public engine::Behaviour {
public:
    static inline MyScrollList::InitItem InitItemEvent;  // installed by the scripts
};
