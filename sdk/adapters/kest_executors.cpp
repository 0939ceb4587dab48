#include "sdk/adapters/kest_executors.h"

#include <string>

#include "platform/engine/console.h"
#include "sdk/adapters/sdk_timer_library.h"

namespace KestSpace {

// ---- Debounce ----

namespace {

// What all debouncers share: one burst timer and one "in a burst" flag. `owner` is the debouncer
// whose call set the timer; `generation` counts the timers set, so that a finishing step of a
// replaced timer does nothing. Never destroyed: debouncers held by statics stop their timer while
// the program ends.
struct DebounceShared {
    std::recursive_mutex lock;
    int timer = 0;
    bool block = false;
    Debounce* owner = nullptr;
    int generation = 0;
};

DebounceShared& Shared() {
    static DebounceShared* s = new DebounceShared;
    return *s;
}

}  // namespace

Debounce::~Debounce() { Dispose(); }

void Debounce::ForgetTimer() {
    DebounceShared& s = Shared();
    if (s.timer) SdkTimerLibrary::StopTimer(s.timer);
    s.timer = 0;
}

void Debounce::Execute(std::function<void()> action, double delay, int maxCount) {
    bool runNow = false;
    {
        DebounceShared& s = Shared();
        std::lock_guard<std::recursive_mutex> g(s.lock);
        if (s.timer && !SdkTimerLibrary::IsRunning(s.timer)) {
            // Stopped from outside (the timer library ended): that burst is over without its run.
            s.timer = 0;
            s.block = false;
            if (s.owner) s.owner->_counter = 0;
            s.owner = nullptr;
        }
        runNow = !s.block && _executeFirst;
        ForgetTimer();
        s.block = true;
        SdkTimerLibrary::StartTimmer();
        const int generation = ++s.generation;
        s.timer = SdkTimerLibrary::AddTimer(delay, false, [this, generation, action, runNow] {
            Finish(generation, action, runNow);
        });
        s.owner = this;
        engine::Console::Log(std::to_string(_counter));
        if (maxCount > 0 && _counter >= maxCount - 1) {
            // The maxCount-th call ends the burst and runs now, once, inside the lock.
            ForgetTimer();
            ++s.generation;
            s.owner = nullptr;
            _counter = 0;
            s.block = false;
            if (action) action();
            return;
        }
        ++_counter;
    }
    if (runNow && action) action();
}

void Debounce::Finish(int generation, const std::function<void()>& action, bool ranAtOnce) {
    {
        DebounceShared& s = Shared();
        std::lock_guard<std::recursive_mutex> g(s.lock);
        if (generation != s.generation) return;  // a later call replaced this timer
        ForgetTimer();
        s.owner = nullptr;
        _counter = 0;
        s.block = false;
    }
    if (!ranAtOnce && action) action();
}

void Debounce::Dispose() {
    DebounceShared& s = Shared();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    if (s.owner == this) {
        ForgetTimer();
        ++s.generation;
        s.owner = nullptr;
        s.block = false;
    }
    _counter = 0;
}

bool Debounce::InBurst() {
    DebounceShared& s = Shared();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    return s.block;
}

// ---- SerialExecute ----

SerialExecute::~SerialExecute() { Cancel(); }

void SerialExecute::Execute(std::function<void()> action) {
    bool stepNow = false;
    {
        std::lock_guard<std::mutex> g(lock_);
        if (_timer && !SdkTimerLibrary::IsRunning(_timer)) {
            // The timer was stopped from outside (the timer library ended): what it would have run
            // went with it, and this call starts afresh.
            _timer = 0;
            _tasks.clear();
        }
        if (_timer == 0) {
            SdkTimerLibrary::StartTimmer();
            _timer = SdkTimerLibrary::AddTimer(_interval, true, [this] { Step(); });
            stepNow = true;
        }
        _tasks.push_back(std::move(action));
    }
    if (stepNow) Step();
}

void SerialExecute::Step() {
    std::function<void()> next;
    {
        std::lock_guard<std::mutex> g(lock_);
        if (_tasks.empty()) {
            if (_timer) SdkTimerLibrary::StopTimer(_timer);
            _timer = 0;
            return;
        }
        next = std::move(_tasks.front());
        _tasks.pop_front();
    }
    if (next) next();
}

int SerialExecute::Cancel() {
    std::lock_guard<std::mutex> g(lock_);
    if (_timer) SdkTimerLibrary::StopTimer(_timer);
    _timer = 0;
    const int dropped = static_cast<int>(_tasks.size());
    _tasks.clear();
    return dropped;
}

std::size_t SerialExecute::Pending() const {
    std::lock_guard<std::mutex> g(lock_);
    return _tasks.size();
}

// ---- Throttle ----

void Throttle::Execute(const std::function<void()>& action) {
    bool due;
    {
        std::lock_guard<std::mutex> g(lock_);
        const double now = SdkTimerLibrary::Now();
        due = now - _last > _delay;
        _last = now;
    }
    if (due && action) action();
}

}  // namespace KestSpace
