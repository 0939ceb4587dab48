#include "sdk/adapters/kest_executors.h"

#include <string>

#include "platform/engine/console.h"
#include "sdk/adapters/kest_timmer.h"

namespace KestSpace {

// ---- Debounce ----

Debounce::~Debounce() { Dispose(); }

void Debounce::Execute(std::function<void()> action, double delay, int maxCount) {
    std::function<void()> runNow;
    {
        std::lock_guard<std::mutex> g(lock_);
        if (inBurst_ && timer_ && !KestTimmer::IsRunning(timer_)) inBurst_ = false;  // its timer was stopped from outside
        if (!inBurst_) {
            inBurst_ = true;
            ranLeading_ = false;
            count_ = 0;
            if (executeFirst_) {
                runNow = action;
                ranLeading_ = true;
            }
        }
        ++count_;
        engine::Console::Log("Debounce count: " + std::to_string(count_));
        last_ = action;
        if (timer_) KestTimmer::StopTimer(timer_);
        timer_ = 0;
        if (maxCount > 0 && count_ >= maxCount) {
            // The burst ends with this call, run at once (once, even when it was also the leading one).
            inBurst_ = false;
            last_ = nullptr;
            runNow = std::move(action);
        } else {
            KestTimmer::StartTimmer();
            const int gen = ++generation_;
            timer_ = KestTimmer::AddTimer(delay, false, [this, gen] { OnTimer(gen); });
        }
    }
    if (runNow) runNow();
}

void Debounce::OnTimer(int generation) {
    std::function<void()> run;
    {
        std::lock_guard<std::mutex> g(lock_);
        if (generation != generation_ || !inBurst_) return;  // a timer restarted meanwhile
        timer_ = 0;
        inBurst_ = false;
        if (!(ranLeading_ && count_ == 1)) run = std::move(last_);
        last_ = nullptr;
    }
    if (run) run();
}

void Debounce::Dispose() {
    std::lock_guard<std::mutex> g(lock_);
    ++generation_;
    if (timer_) KestTimmer::StopTimer(timer_);
    timer_ = 0;
    inBurst_ = false;
    last_ = nullptr;
}

bool Debounce::InBurst() const {
    std::lock_guard<std::mutex> g(lock_);
    return inBurst_;
}

// ---- SerialExecute ----

SerialExecute::~SerialExecute() { Cancel(); }

void SerialExecute::Execute(std::function<void()> action) {
    std::function<void()> first;
    {
        std::lock_guard<std::mutex> g(lock_);
        if (timer_ && !KestTimmer::IsRunning(timer_)) {
            // The timer was stopped from outside (the timer service ended): what it would have run
            // went with it, and this call starts afresh.
            timer_ = 0;
            queue_.clear();
        }
        queue_.push_back(std::move(action));
        if (timer_ == 0) {
            KestTimmer::StartTimmer();
            timer_ = KestTimmer::AddTimer(interval_, true, [this] { OnTick(); });
            first = std::move(queue_.front());
            queue_.pop_front();
        }
    }
    if (first) first();
}

void SerialExecute::OnTick() {
    std::function<void()> next;
    {
        std::lock_guard<std::mutex> g(lock_);
        if (queue_.empty()) {
            if (timer_) KestTimmer::StopTimer(timer_);
            timer_ = 0;
            return;
        }
        next = std::move(queue_.front());
        queue_.pop_front();
    }
    if (next) next();
}

int SerialExecute::Cancel() {
    std::lock_guard<std::mutex> g(lock_);
    if (timer_) KestTimmer::StopTimer(timer_);
    timer_ = 0;
    const int dropped = static_cast<int>(queue_.size());
    queue_.clear();
    return dropped;
}

std::size_t SerialExecute::Pending() const {
    std::lock_guard<std::mutex> g(lock_);
    return queue_.size();
}

// ---- Throttle ----

void Throttle::Execute(const std::function<void()>& action) {
    const double now = KestTimmer::Now();
    bool run;
    {
        std::lock_guard<std::mutex> g(lock_);
        run = !last_ || now - *last_ > delay_;
        last_ = now;
    }
    if (run && action) action();
}

}  // namespace KestSpace
