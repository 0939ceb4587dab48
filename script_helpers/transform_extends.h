// Operations on transforms and their subtrees that scripts and the framework share.
#pragma once

#include "core/delegate.h"
#include "platform/engine/transform.h"

class TransformExtends {
public:
    using Filter = core::Delegate<bool(engine::Transform*)>;
    using Action = core::Delegate<void(engine::Transform*)>;

    // Walks `tran` and its descendants depth first, each node before its children (children in
    // index order). Every node that `filter` accepts (every node when `filter` is none) gets its
    // object set to `layer`, and then `doSomething` is called with it when given. A filter skips
    // single nodes, never whole branches. A missing `tran` is the caller's error: nothing happens.
    static void SetLayer(engine::Transform* tran, int layer, const Filter& filter = nullptr,
                         const Action& doSomething = nullptr);
};
