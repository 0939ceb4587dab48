// KestLoom: the SDK's main-thread dispatcher. Code on any thread queues an action with its one
// argument; the action runs on the main thread in the per-frame update of the one KestLoom
// component (made under the SDK canvas by Initialize): at the next frame, or once game time has
// reached now + delay.
//
// A drain, once a frame: the undelayed queue is swapped out under its lock and run in queue order
// without it; then the delayed items whose time is at most the game time now are taken out under
// that queue's lock, in queue order, and run without it. An action queued while a drain runs (by
// an action or by another thread) runs at the next frame at the earliest. What an action throws is
// written to the SDK error log and the rest of its batch still runs. Game time stands still while
// the time scale is 0, and delayed items then wait. Destroying the component drops both queues
// (an engine reset); the next Initialize starts clean.
#pragma once

#include <functional>
#include <vector>

#include "core/value.h"
#include "sdk/adapters/kest_ui.h"

namespace KestSpace {

class KestLoom : public KestSingleUI<KestLoom> {
public:
    static constexpr KestResPathAttr kResPath{"kest_loom"};
    static constexpr KestResTypeAttr kResType{KestResType::SceneObject};

    using Action = std::function<void(const core::Value&)>;
    struct NoDelayedQueueItem {
        Action action;
        core::Value param;
    };
    struct DelayedQueueItem {
        float time;  // game time at which it is due
        Action action;
        core::Value param;
    };

    // Makes the component when there is none and marks it initialised. Main thread.
    static void Initialize();
    static bool Initialized();  // a live component that was initialised

    // Any thread. A delay of exactly 0 queues for the next frame; any other delay (a negative one
    // too) queues until game time reaches now + time. `now` is the frame's game time on the main
    // thread, and on another thread the game time of the main thread's latest drain.
    static void QueueOnMainThread(Action action, core::Value param, float time = 0);
    // An action without argument, for the next frame.
    static void QueueOnMainThread(std::function<void()> action);

    static std::size_t Pending();  // items in both queues

    // The component itself while it is enabled; cleared when it is disabled.
    static KestLoom* Current() { return _current.Get(); }
    bool initialized = false;

    // One drain (Update calls it).
    void Drain();

protected:
    void InitData() override;
    void Update() override { Drain(); }
    void OnDisable() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<KestLoom> _current;
    std::vector<NoDelayedQueueItem> _currentActions;  // kept between frames: their room is reused
    std::vector<DelayedQueueItem> _currentDelayed;
};

}  // namespace KestSpace
