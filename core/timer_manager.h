// TimerManager: delayed and repeating callbacks for the whole process, on a pluggable time source.
#pragma once

#include <memory>

#include "core/delegate.h"
#include "core/qn_list.h"

namespace QuarnCore {

// A clock for the timers: scaled and unscaled seconds.
class IGetTime {
public:
    virtual ~IGetTime() = default;
    virtual float GetTime() = 0;
    virtual float GetUnscaledTime() = 0;
};

// One timer entry. `endTime` is when it is next due, in its source's scaled or unscaled clock.
class Timer {
public:
    using Action = core::Delegate<void()>;

    Timer(Action call, float delay, bool once, bool ignoreScale, int customParam);

    // endTime = now + delay.
    void Reset(IGetTime& src);
    // now >= endTime.
    bool IsReset(IGetTime& src) const;
    // The same test with both clocks already read.
    bool IsResetAt(float scaledNow, float unscaledNow) const {
        return (ignoreScale ? unscaledNow : scaledNow) >= endTime;
    }

    const Action& Call() const { return call; }
    float Delay() const { return delay; }
    bool Once() const { return once; }
    bool IgnoreScale() const { return ignoreScale; }
    int customParam() const { return customParam_; }
    float EndTime() const { return endTime; }

private:
    float Now(IGetTime& src) const { return ignoreScale ? src.GetUnscaledTime() : src.GetTime(); }

    Action call;
    float delay;
    float endTime = 0.0f;
    bool once;
    bool ignoreScale;
    int customParam_;
};

// All state is class-wide. Invariant of the list: entries are appended at the end; removal only
// empties an entry (sets it to none), and a tick removes the empty entries it passes. A tick walks
// from the last entry down to the first, so the newest due timer fires first.
//
// With the application root as source, the root ticks the manager once per frame. With a
// SystemGetTime source, one background thread ticks it every millisecond; it stops when another
// source replaces it, when Dispose runs, or at exit, and starts again when a timer is added. The
// list is guarded by one lock, held through a tick (callbacks may add and remove timers).
class TimerManager {
public:
    // Stores the source; a SystemGetTime source starts the background thread, any other stops it.
    // A shared source is kept alive by the manager; a plain pointer must outlive its use (the
    // application root clears itself when destroyed).
    static void Init(std::shared_ptr<IGetTime> getTime);
    static void Init(IGetTime* getTime);

    // The first firing is `delay` seconds from now. Fails with InvalidOperationException when no
    // source is set.
    static void AddTimer(float delay, Timer::Action call, bool once = true, bool ignoreScale = false,
                         int customParam = 0);
    // Empties every entry whose callback equals `call`.
    static void RemoveTimer(const Timer::Action& call);
    static bool ContainsTimer(int customParam);
    static void RemoveAllTimer(int customParam);

    // One tick: fires every due timer, newest first. A callback's exception leaves the tick.
    static void Update();

    // Removes every entry, last first, then clears the list; the source stays set.
    static void Dispose();

    static IGetTime* GetTimeSource();
    // Number of positions in the list (empty ones included, until a tick removes them).
    static int Count();
    // Whether the system-clock thread is running.
    static bool IsThreadRunning();
};

}  // namespace QuarnCore
