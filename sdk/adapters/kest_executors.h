// The SDK's pacing of calls, on the SDK timer service (KestTimmer) and its real-time clock:
//   Debounce      bursts of calls: the leading call (when executeFirst), then the burst's last call
//                 once `delay` seconds pass without a call, or at once when maxCount calls came;
//   SerialExecute every call, in order: the first at once, then one per interval;
//   Throttle      a call runs only when more than `delay` seconds passed since the previous call.
// Execute is safe from any thread (each keeps its state under its own lock; actions run outside it).
// Destroying a Debounce or SerialExecute stops its timer. When its timer was stopped from outside
// (KestTimmer::StopAll, the timer service's object destroyed), the next call starts afresh: the
// pending burst or queue is dropped.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace KestSpace {

class Debounce {
public:
    explicit Debounce(bool executeFirst) : executeFirst_(executeFirst) {}
    ~Debounce();
    Debounce(const Debounce&) = delete;
    Debounce& operator=(const Debounce&) = delete;

    void Execute(std::function<void()> action, double delay, int maxCount = 0);
    void Dispose();  // stops the timer; a pending burst is dropped
    bool InBurst() const;

private:
    void OnTimer(int generation);
    mutable std::mutex lock_;
    bool executeFirst_;
    bool inBurst_ = false;
    bool ranLeading_ = false;
    int count_ = 0;
    int timer_ = 0;
    int generation_ = 0;  // of the running timer; a callback of an older one is ignored
    std::function<void()> last_;
};

class SerialExecute {
public:
    explicit SerialExecute(double interval) : interval_(interval) {}
    ~SerialExecute();
    SerialExecute(const SerialExecute&) = delete;
    SerialExecute& operator=(const SerialExecute&) = delete;

    void Execute(std::function<void()> action);
    int Cancel();  // stops the timer, empties the queue; how many actions were dropped
    std::size_t Pending() const;

private:
    void OnTick();
    mutable std::mutex lock_;
    double interval_;
    int timer_ = 0;
    std::deque<std::function<void()>> queue_;
};

class Throttle {
public:
    explicit Throttle(double delay) : delay_(delay) {}
    void Execute(const std::function<void()>& action);

private:
    std::mutex lock_;
    double delay_;
    std::optional<double> last_;
};

}  // namespace KestSpace
