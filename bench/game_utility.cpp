// GameUtility's hot paths: a text cut by pixel width, and a frame over many pending delays.
#include <benchmark/benchmark.h>

#include <string>

#include "core/routine_host_base.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "script_helpers/game_utility.h"

namespace {

// 200 UTF-16 units of mixed text (Latin, Chinese, emoji pairs), cut near its middle.
void FilterTextByPixelWidth200(benchmark::State& state) {
    std::string text;
    const char* parts[] = {"Hello ", "世界", "\xF0\x9F\x98\x80", "abc"};
    std::size_t units = 0;
    for (int i = 0; units < 200; ++i) {
        const int k = i % 4;
        text += parts[k];
        units += k == 0 ? 6 : k == 1 ? 2 : k == 2 ? 2 : 3;
    }
    for (auto _ : state) {
        std::string cut = GameUtility::FilterTextByPixelWidth(text, nullptr, 20, 1200.0f, "...");
        benchmark::DoNotOptimize(cut);
    }
}

// One frame over 10,000 delays that are all still waiting (scaled time far away).
void PendingDelaysFrame(benchmark::State& state) {
    engine::Engine::Reset();
    engine::Console::SetEcho(false);
    auto* host = engine::GameObject::Create("Host")->AddComponent<RoutineHostBase>();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) GameUtility::DelayRun(host, 1e9f, GameUtility::CallBack([] {}));
    engine::Engine::RunFrame(1.0f / 30);
    for (auto _ : state) engine::Engine::RunFrame(1.0f / 30);
    state.SetItemsProcessed(state.iterations() * n);
    engine::Engine::Reset();
}

}  // namespace

// Targets: under 20 µs for the 200-unit cut; under 200 µs for a frame over 10,000 pending delays.
BENCHMARK(FilterTextByPixelWidth200)->Unit(benchmark::kMicrosecond);
BENCHMARK(PendingDelaysFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);
