// The application root's idle frame, event hub dispatch and the game event bus drain; heap
// allocations inside the measured loops are counted by a replaced global allocator.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/alloc_count.h"
#include "core/f_game_event.h"
#include "core/qn_application.h"
#include "core/qn_event.h"
#include "core/timer_manager.h"
#include "net/connect_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace {

enum class BenchEvent { Ping = 1 };

// Exposes the root's per-frame step so that it can be timed without the rest of the frame.
class BenchRoot : public FrameWork::QNApplication {
public:
    void Step() { Update(); }
};

void ReportAllocs(benchmark::State& state, long before) {
    state.counters["allocs_per_iter"] =
        benchmark::Counter(static_cast<double>(g_allocs.load() - before) / static_cast<double>(state.iterations()));
}

// The root's frame step (timers, then the connection drain) with 1000 idle timers.
void RootIdleFrame(benchmark::State& state) {
    engine::Engine::Reset();
    auto* root = engine::GameObject::Create("Main")->AddComponent<BenchRoot>();
    engine::Engine::RunFrame(0.016f);
    for (int i = 0; i < 1000; ++i) QuarnCore::TimerManager::AddTimer(1e9f, [] {}, i % 2 == 0, i % 3 == 0, i);
    root->Step();
    const long before = g_allocs.load();
    for (auto _ : state) root->Step();
    ReportAllocs(state, before);
    QuarnCore::TimerManager::Dispose();
    engine::Engine::Reset();
}
BENCHMARK(RootIdleFrame)->Unit(benchmark::kMicrosecond);

// A whole engine frame with the root and 1000 idle timers.
void EngineFrameWithRoot(benchmark::State& state) {
    engine::Engine::Reset();
    engine::GameObject::Create("Main")->AddComponent<FrameWork::QNApplication>();
    engine::Engine::RunFrame(0.016f);
    for (int i = 0; i < 1000; ++i) QuarnCore::TimerManager::AddTimer(1e9f, [] {}, false, false, i);
    engine::Engine::RunFrame(0.016f);
    const long before = g_allocs.load();
    for (auto _ : state) engine::Engine::RunFrame(0.016f);
    ReportAllocs(state, before);
    QuarnCore::TimerManager::Dispose();
    engine::Engine::Reset();
}
BENCHMARK(EngineFrameWithRoot)->Unit(benchmark::kMicrosecond);

struct Listener {
    long hits = 0;
    void On(const QuarnCore::EventArgs& args) { hits += static_cast<long>(args.size()); }
};

// Target: an immediate dispatch to 10 listeners under 150 ns, without allocating.
void QNEventDispatch10(benchmark::State& state) {
    QuarnCore::QNEvent hub;
    Listener listeners[10];
    for (auto& l : listeners) hub.AddEvent(BenchEvent::Ping, QuarnCore::EventCallBack::Bind(&l, &Listener::On));
    const QuarnCore::EventArgs args(2);
    const long before = g_allocs.load();
    for (auto _ : state) hub.DispatchEvent(BenchEvent::Ping, args);
    ReportAllocs(state, before);
    benchmark::DoNotOptimize(listeners[0].hits);
}
BENCHMARK(QNEventDispatch10);

// Target: a drain of 500 queued game events under 50 µs.
void FGameEventDrain500(benchmark::State& state) {
    engine::Engine::Reset();
    auto* bus = engine::GameObject::Create("bus")->AddComponent<FrameWork::FGameEvent>();
    Listener l;
    bus->AddEvent(BenchEvent::Ping, QuarnCore::EventCallBack::Bind(&l, &Listener::On));
    const QuarnCore::EventArgs args(1);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 500; ++i) bus->DispatchAsyncEvent(BenchEvent::Ping, args);
        state.ResumeTiming();
        bus->UpdateEvent();
    }
    benchmark::DoNotOptimize(l.hits);
    engine::Engine::Reset();
}
BENCHMARK(FGameEventDrain500)->Unit(benchmark::kMicrosecond);

}  // namespace
