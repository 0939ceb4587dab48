// The web bridge and the network monitor: an answer from the page parsed and delivered to its
// callback (OnJsCallbackMessage, with the id handed out first) against the JSON library parsing
// the same text alone; and frames in which the network monitor looks and finds no change, their
// heap allocations counted by a replaced global allocator. The console and the SDK log are off, as
// a release build runs them.
#include <optional>
#include <string>

#include "bench/alloc_count.h"
#include "bench/pair_ratio.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "sdk/adapters/kest_js_bridge.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/kest_timmer.h"
#include "sdk/adapters/kest_utils.h"

#include <nlohmann/json.hpp>

namespace {

using KestSpace::KestJsBridgeCore;

const std::string kAnswer =
    R"({"id":1,"err":null,"args":"{\"serverId\":\"s-12\",\"roleId\":\"r-889\",\"roleName\":\"Aster\",\"level\":37}"})";

void Quiet() {
    engine::Console::SetEcho(false);
    engine::Console::SetEnabled(false);
    KestSpace::Log::enable = false;
}

void BM_JsonParseAnswer(benchmark::State& state) {
    for (auto _ : state) {
        nlohmann::json j = nlohmann::json::parse(kAnswer);
        benchmark::DoNotOptimize(j);
    }
}
BENCHMARK(BM_JsonParseAnswer);

void BM_OnJsCallbackMessage(benchmark::State& state) {
    engine::Engine::Reset();
    Quiet();
    KestSpace::KestJsBridge::Init();
    KestJsBridgeCore* core =
        engine::GameObject::Find(KestJsBridgeCore::kObjectName)->GetComponent<KestJsBridgeCore>();
    long delivered = 0;
    for (auto _ : state) {
        KestJsBridgeCore::Clear();
        KestJsBridgeCore::SetCallback(
            [&delivered](const std::optional<KestSpace::Error>&, const core::NullableString& args) { delivered += args ? 1 : 0; });
        core->OnJsCallbackMessage(kAnswer);
    }
    if (delivered != static_cast<long>(state.iterations())) state.SkipWithError("an answer was not delivered");
    KestJsBridgeCore::Clear();
    engine::Engine::Reset();
}
BENCHMARK(BM_OnJsCallbackMessage);

// Every frame one fixed step past the monitor's next look: each frame's tick looks and finds the
// reachability it saw last.
void BM_NetMonitorTickWithoutChange(benchmark::State& state) {
    engine::Engine::Reset();
    Quiet();
    constexpr float kLook = 3.25f;
    engine::Time::SetFixedDeltaTime(kLook);
    KestSpace::KestUtils::StartNetMonitor();
    for (int i = 0; i < 3; ++i) engine::Engine::RunFrame(kLook);
    const long before = g_allocs.load();
    for (auto _ : state) engine::Engine::RunFrame(kLook);
    const long allocs = g_allocs.load() - before;  // read before the counters below allocate
    state.counters["allocs_per_iter"] =
        benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
    if (allocs != 0) state.SkipWithError("a monitor tick without a change allocated");
    engine::Engine::Reset();
}
BENCHMARK(BM_NetMonitorTickWithoutChange)->Unit(benchmark::kMicrosecond);

}  // namespace

// The bridge's parse and delivery at most twice the library's parse alone.
QN_PAIR("OnJsCallbackMessage parse and dispatch vs JSON parse", "BM_JsonParseAnswer", "BM_OnJsCallbackMessage", 0.5);
QN_PAIR_MAIN()
