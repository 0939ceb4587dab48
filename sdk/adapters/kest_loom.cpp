/*
 * Carries actions from any thread to the main thread through two queues, one for the next drain
 * and one ordered by nothing but arrival, whose items wait for a due game time. Producers append
 * under a queue's lock and publish its new size; Drain reads that size first, so an idle frame
 * takes no lock. Due items move into the component's own vectors and run after the lock is
 * released, which lets an action queue more work without deadlock. Initialize or InitData must run
 * on the main thread, since both record the caller as that thread.
 */
#include "sdk/adapters/kest_loom.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/engine/time.h"
#include "sdk/adapters/kest_log.h"

namespace KestSpace {
namespace {

// The two queues, each under its own lock, and counts that the drain tests without a lock.
// `gameTime` mirrors the main thread's game time for callers on other threads. Never destroyed:
// workers may queue while the program ends.
struct LoomQueues {
    std::mutex actionsLock;
    std::vector<KestLoom::NoDelayedQueueItem> _actions;
    std::atomic<std::size_t> actionCount{0};
    std::mutex delayedLock;
    std::vector<KestLoom::DelayedQueueItem> _delayed;
    std::atomic<std::size_t> delayedCount{0};
    std::atomic<double> gameTime{0};
    // The default id equals no running thread, so until it is set every caller takes the mirrored
    // game time.
    std::atomic<std::thread::id> mainThread{};
};

LoomQueues& Queues() {
    static LoomQueues* q = new LoomQueues;
    return *q;
}

template <class Item>
void RunGuarded(const Item& item) {
    try {
        if (item.action) item.action(item.param);
    } catch (const std::exception& e) {
        Log::e(e);
    } catch (...) {
        Log::e("KestLoom: a queued action failed");
    }
}

}  // namespace

void KestLoom::Initialize() {
    Queues().mainThread.store(std::this_thread::get_id());
    KestLoom& loom = Instance();
    if (!loom.initialized) loom.initialized = true;
}

bool KestLoom::Initialized() {
    KestLoom* loom = Existing();
    return loom && loom->initialized;
}

void KestLoom::InitData() {
    LoomQueues& q = Queues();
    q.mainThread.store(std::this_thread::get_id());
    // Seeds the mirror, so a worker that queues before the first drain does not count its delay
    // from a stale time.
    q.gameTime.store(engine::Time::GameTimeExact());
    _current = engine::Ref<KestLoom>(this);
    initialized = true;
}

void KestLoom::QueueOnMainThread(Action action, core::Value param, float time) {
    LoomQueues& q = Queues();
    if (time == 0) {
        std::lock_guard<std::mutex> g(q.actionsLock);
        q._actions.push_back({std::move(action), std::move(param)});
        q.actionCount.store(q._actions.size(), std::memory_order_release);
        return;
    }
    const double now = std::this_thread::get_id() == q.mainThread.load() ? engine::Time::GameTimeExact()
                                                                          : q.gameTime.load();
    std::lock_guard<std::mutex> g(q.delayedLock);
    // With now at 10 and a delay of 0.5 the item is due at 10.5; a delay of -1 gives 9, which is
    // already due when the delayed queue is next scanned.
    q._delayed.push_back({static_cast<float>(now + time), std::move(action), std::move(param)});
    q.delayedCount.store(q._delayed.size(), std::memory_order_release);
}

void KestLoom::QueueOnMainThread(std::function<void()> action) {
    // Wrapped in the lambda, an empty function would pass the empty test in RunGuarded and throw
    // when called.
    if (!action) return;
    QueueOnMainThread([a = std::move(action)](const core::Value&) { a(); }, core::Value());
}

std::size_t KestLoom::Pending() {
    LoomQueues& q = Queues();
    // Two separate loads, not one snapshot; items already taken out by a running drain are not
    // counted.
    return q.actionCount.load() + q.delayedCount.load();
}

void KestLoom::Drain() {
    LoomQueues& q = Queues();
    const double game = engine::Time::GameTimeExact();
    q.gameTime.store(game, std::memory_order_relaxed);
    if (q.actionCount.load(std::memory_order_acquire) != 0) {
        {
            std::lock_guard<std::mutex> g(q.actionsLock);
            _currentActions.clear();
            _currentActions.swap(q._actions);
            // Reset while the lock is held; done later, it could overwrite the count of an item
            // queued meanwhile and leave that item unnoticed until the next push.
            q.actionCount.store(0, std::memory_order_release);
        }
        for (const NoDelayedQueueItem& item : _currentActions) RunGuarded(item);
        _currentActions.clear();
    }
    if (q.delayedCount.load(std::memory_order_acquire) != 0) {
        {
            std::lock_guard<std::mutex> g(q.delayedLock);
            _currentDelayed.clear();
            const float now = static_cast<float>(game);
            std::size_t kept = 0;
            // Stable compaction in one pass: with now at 10 and due times 5, 12, 7, the items for
            // 5 and 7 move out in that order, 12 moves to slot 0 and kept ends at 1.
            for (std::size_t i = 0; i < q._delayed.size(); ++i) {
                DelayedQueueItem& item = q._delayed[i];
                if (item.time <= now) {
                    _currentDelayed.push_back(std::move(item));
                } else {
                    // The test avoids moving an item onto itself, which could lose its action.
                    if (kept != i) q._delayed[kept] = std::move(item);
                    ++kept;
                }
            }
            q._delayed.resize(kept);
            q.delayedCount.store(kept, std::memory_order_release);
        }
        for (const DelayedQueueItem& item : _currentDelayed) RunGuarded(item);
        _currentDelayed.clear();
    }
}

void KestLoom::OnDisable() {
    // Another instance being disabled must not clear the reference to the current one.
    if (_current.Raw() == this) _current.Reset();
}

void KestLoom::OnDestroy() {
    if (!Registered()) return;  // a second instance that removed itself
    LoomQueues& q = Queues();
    // Moved out under the locks and dropped after them: an action's captures may queue again.
    std::vector<NoDelayedQueueItem> actions;
    std::vector<DelayedQueueItem> delayed;
    {
        std::lock_guard<std::mutex> g(q.actionsLock);
        actions.swap(q._actions);
        q.actionCount.store(0);
    }
    {
        std::lock_guard<std::mutex> g(q.delayedLock);
        delayed.swap(q._delayed);
        q.delayedCount.store(0);
    }
    _currentActions.clear();
    _currentDelayed.clear();
}

}  // namespace KestSpace
