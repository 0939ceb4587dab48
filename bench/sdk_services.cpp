// The SDK's timer service, main-thread dispatcher and timer library: a tick of 10,000 entries of
// which 2 % are due against the same scan written as a plain loop over a vector; a drain of 1,000
// queued actions against a hand loop over a vector of the same functions (timed without the
// queueing, which both sides do outside the clock); an idle frame with all three services, its
// heap allocations counted by a replaced global allocator.
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/pair_ratio.h"
#include "core/value.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "sdk/adapters/kest_loom.h"
#include "sdk/adapters/kest_timmer.h"
#include "sdk/adapters/sdk_timer_library.h"

namespace {

using KestSpace::KestLoom;
using KestSpace::KestTimmer;

constexpr int kEntries = 10000;
constexpr int kDueEvery = 50;  // 2 %
constexpr int kActions = 1000;

long g_fired = 0;
void Fire() { ++g_fired; }

// ---- the tick ----

struct PlainEntry {
    float nextTime;
    int interval;
    bool isReal;
    std::function<void()> callback;
};

void BM_PlainTimerScan(benchmark::State& state) {
    engine::Engine::Reset();
    std::vector<PlainEntry> entries;
    entries.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i) entries.push_back({1e9f, 1, i % 3 == 0, Fire});
    for (auto _ : state) {
        for (int i = 0; i < kEntries; i += kDueEvery) entries[static_cast<std::size_t>(i)].nextTime = -1;  // re-armed
        const float game = engine::Time::GameTime(), real = engine::Time::RealtimeSinceStartup();
        for (PlainEntry& e : entries) {
            const float now = e.isReal ? real : game;
            if (!(now > e.nextTime)) continue;
            e.callback();
            e.nextTime = now + static_cast<float>(e.interval);
        }
    }
    benchmark::DoNotOptimize(g_fired);
}
BENCHMARK(BM_PlainTimerScan)->Unit(benchmark::kMicrosecond);

void BM_KestTimmerTick(benchmark::State& state) {
    engine::Engine::Reset();
    KestTimmer::StartTimmer();  // its destruction at the reset below drops the entries
    std::vector<KestTimmer::Entity> due;
    for (int i = 0; i < kEntries; ++i) {
        auto e = std::make_shared<KestTimmer::TimmerEntity>(Fire, true, -1, 1000000, 1, i % 3 == 0);
        KestTimmer::AddTimmer(e);
        if (i % kDueEvery == 0) due.push_back(e);
    }
    KestTimmer::Tick();
    for (auto _ : state) {
        for (const KestTimmer::Entity& e : due) e->SetNextTime(-1);  // re-armed
        KestTimmer::Tick();
    }
    benchmark::DoNotOptimize(g_fired);
    engine::Engine::Reset();
}
BENCHMARK(BM_KestTimmerTick)->Unit(benchmark::kMicrosecond);

// ---- the drain ----

long g_ran = 0;
const KestLoom::Action kAction = [](const core::Value&) { ++g_ran; };

void BM_HandActionLoop(benchmark::State& state) {
    struct Item {
        KestLoom::Action action;
        core::Value param;
    };
    std::vector<Item> items;
    items.reserve(kActions);
    for (auto _ : state) {
        for (int i = 0; i < kActions; ++i) items.push_back({kAction, core::Value()});
        const auto start = std::chrono::steady_clock::now();
        for (const Item& item : items) item.action(item.param);
        items.clear();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    benchmark::DoNotOptimize(g_ran);
}
BENCHMARK(BM_HandActionLoop)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_KestLoomDrain(benchmark::State& state) {
    engine::Engine::Reset();
    KestLoom::Initialize();
    KestLoom& loom = KestLoom::Instance();
    for (auto _ : state) {
        for (int i = 0; i < kActions; ++i) KestLoom::QueueOnMainThread(kAction, core::Value());
        const auto start = std::chrono::steady_clock::now();
        loom.Drain();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    benchmark::DoNotOptimize(g_ran);
    engine::Engine::Reset();
}
BENCHMARK(BM_KestLoomDrain)->UseManualTime()->Unit(benchmark::kMicrosecond);

// ---- the idle frame ----

// A frame with the timer service holding an entry not yet due, the dispatcher with empty queues
// and the timer library holding a timer not yet due.
void BM_IdleFrameWithTheSdkServices(benchmark::State& state) {
    engine::Engine::Reset();
    KestTimmer::StartTimmer();
    KestLoom::Initialize();
    KestSpace::SdkTimerLibrary::StartTimmer();
    KestTimmer::AddTimmer(std::make_shared<KestTimmer::TimmerEntity>(Fire, true, -1, 1000000, 1, false));
    KestSpace::SdkTimerLibrary::AddTimer(1e9, true, Fire);
    for (int i = 0; i < 3; ++i) engine::Engine::RunFrame(0.016f);
    const long before = g_allocs.load();
    for (auto _ : state) engine::Engine::RunFrame(0.016f);
    const long allocs = g_allocs.load() - before;  // read before the counters below allocate
    state.counters["allocs_per_iter"] =
        benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
    if (allocs != 0) state.SkipWithError("an idle frame allocated");
    engine::Engine::Reset();
}
BENCHMARK(BM_IdleFrameWithTheSdkServices)->Unit(benchmark::kMicrosecond);

}  // namespace

// The tick at most 1.5 times the plain scan's time; the drain at most twice the hand loop's.
QN_PAIR("KestTimmer tick, 10,000 entries, 2 % due vs plain scan", "BM_PlainTimerScan", "BM_KestTimmerTick", 0.67);
QN_PAIR("KestLoom drain of 1,000 actions vs hand loop", "BM_HandActionLoop", "BM_KestLoomDrain", 0.5,
        qnbench::Clock::Real);
QN_PAIR_MAIN()
