#include "sdk/adapters/kest_timmer.h"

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

engine::Ref<KestTimmer>& Current() {
    static engine::Ref<KestTimmer> r;
    return r;
}

}  // namespace

void KestTimmer::StartTimmer() {
    if (Current().Get()) return;
    engine::GameObject* go = engine::GameObject::Create("(kestsdk_timer)");
    engine::DontDestroyOnLoad(go);
    Current() = engine::Ref<KestTimmer>(go->AddComponent<KestTimmer>());
}

double KestTimmer::Now() { return Clock ? Clock() : engine::Engine::GetClock().Now(); }

int KestTimmer::AddTimer(double delay, bool loop, std::function<void()> callback) {
    const double now = Now();
    std::lock_guard<std::mutex> g(T().lock);
    const int id = T().nextId++;
    T().timers.push_back(Timer{id, now + delay, delay, loop, std::move(callback)});
    return id;
}

void KestTimmer::StopTimer(int id) {
    std::lock_guard<std::mutex> g(T().lock);
    auto& v = T().timers;
    v.erase(std::remove_if(v.begin(), v.end(), [id](const Timer& t) { return t.id == id; }), v.end());
}

bool KestTimmer::IsRunning(int id) {
    std::lock_guard<std::mutex> g(T().lock);
    for (const Timer& t : T().timers)
        if (t.id == id) return true;
    return false;
}

void KestTimmer::Tick(double now) {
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
            run = it->callback;
            if (it->loop && it->interval > 0) it->due += it->interval;
            else v.erase(it);
        }
        if (run) run();
    }
}

std::size_t KestTimmer::Count() {
    std::lock_guard<std::mutex> g(T().lock);
    return T().timers.size();
}

void KestTimmer::StopAll() {
    std::lock_guard<std::mutex> g(T().lock);
    T().timers.clear();
}

}  // namespace KestSpace
