// KestTimmer: the SDK's timer service, a list of entries examined at every fixed step of the
// engine (FixedUpdate of the one KestTimmer component, made under the SDK canvas on first use).
//
// An entry (TimmerEntity) calls its callback after `delay` seconds, once or repeatedly, on game
// time (scaled; stands still while the time scale is 0, when no fixed step runs either) or on real
// time since start-up. A repeating entry first fires after delay + interval, a single one after
// delay. A tick, all under one re-entrant lock:
//   1. the entries that finished in the last tick leave `timmers`, then those removed since;
//   2. each entry listed when the tick began, in the order added, whose clock now is strictly past
//      nextTime: the callback runs (what it throws is written to the SDK error log and the entry
//      carries on as if it had succeeded), nextTime = now + interval (the period counts from the
//      firing tick), then ReduceTime: a single entry finishes, a repeating one with times above 0
//      counts down and finishes after its last call, times 0 or less repeats without end.
// A finished or removed entry is therefore called no more and leaves at the start of the next
// tick. Entries added during a tick (by a callback, or another thread) are first looked at in the
// next one. AddTimmer and RemoveTimmer are safe from any thread and from a callback; ticks run on
// the main thread. Destroying the component drops every entry (an engine reset): StartTimmer makes
// a fresh one.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "sdk/adapters/kest_ui.h"

namespace KestSpace {

class KestTimmer : public KestSingleUI<KestTimmer> {
public:
    static constexpr KestResPathAttr kResPath{"kest_timmer"};
    static constexpr KestResTypeAttr kResType{KestResType::SceneObject};

    using TimerCallback = std::function<void()>;

    class TimmerEntity {
    public:
        // Refused with core::ArgumentNullException for an empty callback (parameter name
        // "定时器回调不能为null") and core::ArgumentException for times 0 ("循环次数不合法，当前传入的循环次数为：0").
        // The first due time: the entry's clock now + delay (+ interval when repeating).
        TimmerEntity(TimerCallback callback, bool isLoop, int times, int delay, int interval, bool isReal);

        bool IsLoop() const { return isLoop; }
        int Delay() const { return delay; }
        int Interval() const { return interval; }
        const TimerCallback& Callback() const { return callback; }
        float NextTime() const { return nextTime; }
        void SetNextTime(float t) { nextTime = t; }
        bool IsReal() const { return isReal; }
        int Times() const { return times; }
        void SetTimes(int t) { times = t; }
        float Now() const;  // seconds on the entry's clock

    private:
        friend class KestTimmer;
        // What every tick reads comes first, on the entry's first cache line.
        float nextTime;
        bool isReal;
        bool isLoop;
        int interval;
        int times;
        int delay;
        int leaving = 0;  // how many times the next tick's removals list it (under the lock)
        TimerCallback callback;
    };
    using Entity = std::shared_ptr<TimmerEntity>;

    // Makes the component (its lists empty) when there is none.
    static void StartTimmer();
    static void AddTimmer(const Entity& entity);     // appended; null ignored
    static void RemoveTimmer(const Entity& entity);  // leaves at the next tick; null ignored
    // After a call: a single entry, or a repeating one on its last count, is queued to leave.
    static void ReduceTime(const Entity& entity);
    // One tick (FixedUpdate calls it).
    static void Tick();
    static std::size_t Count();  // entries in `timmers`, finished ones until they leave included

protected:
    void FixedUpdate() override { Tick(); }
    void OnDestroy() override;
};

}  // namespace KestSpace
