// Timer ticks over many idle timers; counts heap allocations made inside the measured loop.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/alloc_count.h"
#include "core/timer_manager.h"

namespace {

// Measures the cost and heap allocations of TimerManager::Update when no timer is due. The
// benchmark drives a hand-stepped clock that both time sources read, so a timer sees the same time
// whichever one it uses.
class FixedTime : public QuarnCore::IGetTime {
public:
    float GetTime() override { return now; }
    float GetUnscaledTime() override { return now; }
    float now = 0;
};

void IdleTimers(benchmark::State& state) {
    static FixedTime clock;
    QuarnCore::TimerManager::Init(&clock);
    QuarnCore::TimerManager::Dispose();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) QuarnCore::TimerManager::AddTimer(1e9f, [] {}, i % 2 == 0, i % 3 == 0, i);
    // One tick runs before the counter is read, so allocations made while adding timers or in the
    // first update stay out of allocs_per_tick.
    QuarnCore::TimerManager::Update();
    const long before = g_allocs.load();
    for (auto _ : state) {
        clock.now += 0.016f;
        QuarnCore::TimerManager::Update();
    }
    state.counters["allocs_per_tick"] =
        benchmark::Counter(static_cast<double>(g_allocs.load() - before) / static_cast<double>(state.iterations()));
    QuarnCore::TimerManager::Dispose();
    // Detaches the static clock from the manager once its timers are disposed.
    QuarnCore::TimerManager::Init(static_cast<QuarnCore::IGetTime*>(nullptr));
}

}  // namespace

// Target: under 20 µs for 10,000 idle timers, no allocation.
BENCHMARK(IdleTimers)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
