// The device tools' facade against the same call made on the implementation it forwards to (the
// default tools, as without the native SDK): the facade adds one indirect call and no allocation
// beyond the answer's own text (allocs_per_iter equal on both sides).
#include "bench/alloc_count.h"
#include "bench/pair_ratio.h"

#include <string>

#include "platform/engine/console.h"
#include "platform/native_sdk/native_sdk.h"
#include "sdk/adapters/tool_sdk.h"

namespace {

ToolSDK& DefaultTools() {
    static ToolSDK& t = [] () -> ToolSDK& {
        engine::Console::SetEcho(false);
        engine::Console::SetEnabled(false);
        std::string error;
        native_sdk::NativeSdk::LoadScript(R"({"native": false})", error);
        ToolSDK& tools = ToolSDK::GetInstance();
        tools.Init();
        return tools;
    }();
    return t;
}

void FacadeCarrierType(benchmark::State& state) {
    ToolSDK& t = DefaultTools();
    const long before = g_allocs.load();
    for (auto _ : state) {
        core::NullableString s = t.GetCarrierType();
        benchmark::DoNotOptimize(s);
    }
    state.counters["allocs_per_iter"] =
        benchmark::Counter(static_cast<double>(g_allocs.load() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(FacadeCarrierType);

void DirectCarrierType(benchmark::State& state) {
    ITools& impl = DefaultTools().Tools();
    const long before = g_allocs.load();
    for (auto _ : state) {
        core::NullableString s = impl.GetCarrierType();
        benchmark::DoNotOptimize(s);
    }
    state.counters["allocs_per_iter"] =
        benchmark::Counter(static_cast<double>(g_allocs.load() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(DirectCarrierType);

void FacadeEvent(benchmark::State& state) {
    ToolSDK& t = DefaultTools();
    const ToolSDK::Props props{{"k", "v"}};
    engine::Console::SetEnabled(false);
    for (auto _ : state) t.Event("e", props);
}
BENCHMARK(FacadeEvent);

void DirectEvent(benchmark::State& state) {
    ITools& impl = DefaultTools().Tools();
    const ToolSDK::Props props{{"k", "v"}};
    for (auto _ : state) impl.Event("e", props);
}
BENCHMARK(DirectEvent);

}  // namespace

QN_PAIR("device tools: facade GetCarrierType vs the implementation", "DirectCarrierType", "FacadeCarrierType", 0.8);
QN_PAIR("device tools: facade Event vs the implementation", "DirectEvent", "FacadeEvent", 0.8);
QN_PAIR_MAIN()
