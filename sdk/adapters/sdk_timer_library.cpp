/*
 * Keeps one process-wide list of timers behind a mutex and fires the due ones from a per-frame
 * update. AddTimer and StopTimer edit the list; Tick takes one due timer under the lock, releases
 * it and runs the callback. Timers may be added before StartTimmer, but the per-frame update that
 * fires them needs the object it makes.
 */
#include "sdk/adapters/sdk_timer_library.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace KestSpace {
namespace {

struct Timer {
    int id;
    double due;
    double interval;
    bool loop;
    std::function<void()> callback;
};

// `timers` holds the live timers; a stopped one leaves the list at once.
struct Timers {
    std::mutex lock;
    std::vector<Timer> timers;
    int nextId = 1;
};

// Never destroyed: executors held by statics stop their timers while the program ends.
Timers& T() {
    static Timers* t = new Timers;
    return *t;
}

engine::Ref<SdkTimerLibrary>& Current() {
    static engine::Ref<SdkTimerLibrary> r;
    return r;
}

}  // namespace

// Calling it again does nothing while the object lives; once that is destroyed the Ref is empty
// and a new object is made.
void SdkTimerLibrary::StartTimmer() {
    if (Current().Get()) return;
    engine::GameObject* go = engine::GameObject::Create("(kestsdk_timer_library)");
    engine::DontDestroyOnLoad(go);
    Current() = engine::Ref<SdkTimerLibrary>(go->AddComponent<SdkTimerLibrary>());
}

double SdkTimerLibrary::Now() { return Clock ? Clock() : engine::Engine::GetClock().Now(); }

int SdkTimerLibrary::AddTimer(double delay, bool loop, std::function<void()> callback) {
    // Read before locking, so a replaced Clock runs outside the lock.
    const double now = Now();
    std::lock_guard<std::mutex> g(T().lock);
    const int id = T().nextId++;
    T().timers.push_back(Timer{id, now + delay, delay, loop, std::move(callback)});
    return id;
}

void SdkTimerLibrary::StopTimer(int id) {
    std::lock_guard<std::mutex> g(T().lock);
    auto& v = T().timers;
    v.erase(std::remove_if(v.begin(), v.end(), [id](const Timer& t) { return t.id == id; }), v.end());
}

// A one-shot timer is already gone while its own callback runs; a looped one still counts.
bool SdkTimerLibrary::IsRunning(int id) {
    std::lock_guard<std::mutex> g(T().lock);
    for (const Timer& t : T().timers)
        if (t.id == id) return true;
    return false;
}

void SdkTimerLibrary::Tick(double now) {
    for (;;) {
        // One due timer at a time, the earliest first, so that a callback may add or stop timers.
        std::function<void()> run;
        {
            std::lock_guard<std::mutex> g(T().lock);
            auto& v = T().timers;
            auto it = std::min_element(v.begin(), v.end(), [](const Timer& a, const Timer& b) {
                return a.due != b.due ? a.due < b.due : a.id < b.id;
            });
            if (it == v.end() || it->due > now) return;
            // A copy, since the entry may be erased just below or by the callback itself.
            run = it->callback;
            // Moving due by the interval, not from now, catches up after a slow frame: due 5,
            // interval 1 and now 7.5 fire three times and leave due at 8. A looped timer with
            // interval 0 fires once and goes, as it would otherwise stay due and keep Tick from
            // returning.
            if (it->loop && it->interval > 0) it->due += it->interval;
            else v.erase(it);
        }
        if (run) run();
    }
}

std::size_t SdkTimerLibrary::Count() {
    std::lock_guard<std::mutex> g(T().lock);
    return T().timers.size();
}

// nextId keeps counting, so an old id does not match a timer added afterwards.
void SdkTimerLibrary::StopAll() {
    std::lock_guard<std::mutex> g(T().lock);
    T().timers.clear();
}

}  // namespace KestSpace
