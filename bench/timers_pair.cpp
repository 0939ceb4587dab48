// An idle tick over 10,000 timers against a plain scan of the same number of entries (due time,
// clock choice and the timer's pointer) testing each for being due.
#include <memory>
#include <vector>

#include "bench/pair_ratio.h"
#include "core/timer_manager.h"

namespace {

constexpr int kTimers = 10000;

class FixedTime : public QuarnCore::IGetTime {
public:
    float GetTime() override { return now; }
    float GetUnscaledTime() override { return now; }
    float now = 0;
};

struct PlainEntry {
    float endTime;
    bool ignoreScale;
    std::shared_ptr<int> timer;
};

void BM_PlainScan(benchmark::State& state) {
    std::vector<PlainEntry> entries;
    for (int i = 0; i < kTimers; ++i) entries.push_back({1e9f, i % 3 == 0, std::make_shared<int>(i)});
    FixedTime clock;
    QuarnCore::IGetTime* src = &clock;
    benchmark::DoNotOptimize(src);
    for (auto _ : state) {
        clock.now += 0.016f;
        const float scaled = src->GetTime(), unscaled = src->GetUnscaledTime();
        int due = 0;
        for (int i = static_cast<int>(entries.size()) - 1; i >= 0; --i) {
            const PlainEntry& e = entries[static_cast<size_t>(i)];
            if (!e.timer || (e.ignoreScale ? unscaled : scaled) >= e.endTime) ++due;
        }
        benchmark::DoNotOptimize(due);
    }
}
BENCHMARK(BM_PlainScan)->Unit(benchmark::kMicrosecond);

void BM_IdleTick(benchmark::State& state) {
    static FixedTime clock;
    QuarnCore::TimerManager::Init(&clock);
    QuarnCore::TimerManager::Dispose();
    for (int i = 0; i < kTimers; ++i) QuarnCore::TimerManager::AddTimer(1e9f, [] {}, i % 2 == 0, i % 3 == 0, i);
    QuarnCore::TimerManager::Update();
    for (auto _ : state) {
        clock.now += 0.016f;
        QuarnCore::TimerManager::Update();
    }
    QuarnCore::TimerManager::Dispose();
    QuarnCore::TimerManager::Init(static_cast<QuarnCore::IGetTime*>(nullptr));
}
BENCHMARK(BM_IdleTick)->Unit(benchmark::kMicrosecond);

// A tick where one repeating timer of 10,000 is due every time: the list is walked once to fire
// it and once to find the next earliest due time.
void BM_TickOneDue(benchmark::State& state) {
    static FixedTime clock;
    QuarnCore::TimerManager::Init(&clock);
    QuarnCore::TimerManager::Dispose();
    for (int i = 0; i < kTimers - 1; ++i) QuarnCore::TimerManager::AddTimer(1e9f, [] {}, false, false, i);
    long fired = 0;
    QuarnCore::TimerManager::AddTimer(0.0f, [&fired] { ++fired; }, false, false, -1);
    for (auto _ : state) {
        clock.now += 0.016f;
        QuarnCore::TimerManager::Update();
    }
    benchmark::DoNotOptimize(fired);
    QuarnCore::TimerManager::Dispose();
    QuarnCore::TimerManager::Init(static_cast<QuarnCore::IGetTime*>(nullptr));
}
BENCHMARK(BM_TickOneDue)->Unit(benchmark::kMicrosecond);

}  // namespace

// At most 1.5 times the plain scan's time.
QN_PAIR("idle tick of 10,000 timers vs plain scan", "BM_PlainScan", "BM_IdleTick", 1 / 1.5);
QN_PAIR_MAIN()
