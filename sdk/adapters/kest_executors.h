// The SDK's pacing of calls, on the timer library (SdkTimerLibrary) and its real-time clock:
//   SerialExecute every call, in order: the first at once, then one per interval; a tick that finds
//                 the queue empty stops the timer, so that the next call runs at once again;
//   Debounce      bursts of calls: the leading call (when executeFirst), then the burst's last call
//                 once `delay` seconds pass without a call, or at once when maxCount calls came.
//                 The burst's timer and its "in a burst" flag are one for all debouncers of the
//                 process: a call on one debouncer cancels the pending run of another;
//   Throttle      a call runs only when more than `delay` seconds passed since the previous call
//                 (every call counts, also a dropped one).
// Execute is safe from any thread. SerialExecute and Throttle keep their state under their own
// lock; the debouncers' shared timer and flag sit under one process-wide (re-entrant) lock. Actions
// run outside the locks, except the maxCount-th call of a burst, which runs inside. The limiters
// do not catch what their actions throw.
// Destroying a Debounce or SerialExecute stops its timer. When a timer was stopped from outside
// (SdkTimerLibrary::StopAll, the timer library's object destroyed), the next call starts afresh:
// the pending burst or queue is dropped.
#pragma once

#include <deque>
#include <functional>
#include <mutex>

namespace KestSpace {

class Debounce {
public:
    explicit Debounce(bool executeFirst) : _executeFirst(executeFirst) {}
    ~Debounce();
    Debounce(const Debounce&) = delete;
    Debounce& operator=(const Debounce&) = delete;

    void Execute(std::function<void()> action, double delay, int maxCount = 0);
    void Dispose();  // stops the shared timer when this debouncer's call set it; its burst is dropped
    static bool InBurst();  // the shared flag

private:
    void Finish(int generation, const std::function<void()>& action, bool ranAtOnce);
    static void ForgetTimer();  // cancels the shared timer; under the lock

    bool _executeFirst;
    int _counter = 0;
};

class SerialExecute {
public:
    explicit SerialExecute(double interval) : _interval(interval) {}
    ~SerialExecute();
    SerialExecute(const SerialExecute&) = delete;
    SerialExecute& operator=(const SerialExecute&) = delete;

    void Execute(std::function<void()> action);
    int Cancel();  // stops the timer, empties the queue; how many actions were dropped
    std::size_t Pending() const;

private:
    void Step();
    mutable std::mutex lock_;
    double _interval;
    int _timer = 0;
    std::deque<std::function<void()>> _tasks;
};

class Throttle {
public:
    explicit Throttle(double delay) : _delay(delay) {}
    void Execute(const std::function<void()>& action);

private:
    std::mutex lock_;
    double _delay;
    double _last = -10000;
};

}  // namespace KestSpace
