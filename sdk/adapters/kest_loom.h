// KestLoom: the SDK's main-thread dispatcher. Actions queued from any thread run, in queue order,
// in the per-frame update of the persistent object "(kestsdk_loom)" (Initialize makes it); an
// action queued while they run waits for the next frame.
#pragma once

#include <functional>


#include "platform/engine/component.h"

namespace KestSpace {

class KestLoom : public engine::Behaviour {
public:
    static void Initialize();  // main thread
    static bool Initialized();
    static void QueueOnMainThread(std::function<void()> action);  // any thread
    static std::size_t Pending();

protected:
    void Update() override;
    void OnDestroy() override;
};

}  // namespace KestSpace
