// SdkTimerLibrary: the timer library the SDK's rate limiters run on (kest_executors.h). A timer is
// a handle: it fires `delay` seconds of real time after it was added, then every `delay` seconds
// when looped, until stopped. Timers run on the main thread from the per-frame update of the
// persistent object "(kestsdk_timer_library)" (StartTimmer makes it), against a real-time clock
// that tests may replace (Clock; default: the engine's clock). Adding and stopping are safe from
// any thread; callbacks run outside the lock. Destroying that object stops every timer.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "platform/engine/component.h"

namespace KestSpace {

class SdkTimerLibrary : public engine::Behaviour {
public:
    static void StartTimmer();
    // Seconds of real time; replaceable for tests (null: the engine's clock).
    static inline std::function<double()> Clock;
    static double Now();

    // A timer that fires `delay` seconds from now, then every `delay` seconds when `loop`. Its id
    // (never 0).
    static int AddTimer(double delay, bool loop, std::function<void()> callback);
    static void StopTimer(int id);  // unknown or stopped ids are ignored
    static bool IsRunning(int id);
    // Runs the timers due at `now` (the per-frame update calls it with Now()).
    static void Tick(double now);
    static std::size_t Count();
    static void StopAll();

protected:
    void Update() override { Tick(Now()); }
    // The timers end with the object that runs them (an engine reset, the end of the run); a user
    // that finds its timer gone starts afresh (see IsRunning).
    void OnDestroy() override { StopAll(); }
};

}  // namespace KestSpace
