// The analytics wrapper's per-call paths against the same work written by hand:
//  - the result-code interceptor for a code that tracks nothing, against an interceptor whose
//    table is a hand switch over the same codes (both answer the same interception);
//  - a Track of ten properties into the in-memory client (no events file, no server), against
//    copying the same ten properties into a vector; the wrapper's whole Track is measured beside.
#include "bench/pair_ratio.h"

#include <string>
#include <vector>

#include "platform/analytics/analytics_client.h"
#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/shu_shu_sdk.h"

namespace {

using KestSpace::KestListenerHandler;
using KestSpace::KestResult;
using KestSpace::ShuShuSDK;
using Dict = nlohmann::ordered_json;

ShuShuSDK& Configured() {
    static ShuShuSDK& s = []() -> ShuShuSDK& {
        engine::Console::SetEcho(false);
        engine::Console::SetEnabled(false);
        KestSpace::Log::EnableLog(false);
        engine::Engine::Reset();
        engine::Application::SetPersistentDataPath("");  // memory only
        ShuShuSDK& sdk = ShuShuSDK::GetInstance();
        sdk.SetShushuConfig("bench-app", "https://ta.example", false, 0);
        return sdk;
    }();
    return s;
}

// The same table as a switch; the interceptor's contract around it (configured check, no delivery).
std::string_view HandStep(int code) {
    switch (code) {
        case 101: return "-20201"; case 102: return "-20202"; case 111: return "-50101"; case 112: return "-50102";
        case 1001: return "-40101"; case 1002: return "-40102"; case 1003: return "-40001"; case 1101: return "-40301";
        case 1102: return "-40300"; case 1103: return "-40302"; case 1111: return "-40103"; case 1112: return "-40105";
        case 1201: return "-60101"; case 1202: return "-60102"; case 1301: return "-50201"; case 1302: return "-50202";
        case 1401: return "-60201"; case 1402: return "-60202"; case 1501: return "-60601"; case 1502: return "-60602";
        case 1504: return "-60603"; case 1701: return "-60501"; case 1702: return "-60502"; case 1801: return "-30101";
        case 1802: return "-30102"; case 1803: return "-30001"; case 1901: return "-30201"; case 1903: return "-30202";
        case 2001: return "-60111"; case 2002: return "-60112"; case 2101: return "-30301"; case 2102: return "-30300";
        case 2103: return "-30302"; case 2201: return "-20211"; case 2202: return "-20212"; case 2301: return "-50401";
        case 2302: return "-50402"; case 2701: return "-70101"; case 2702: return "-70102"; case 2703: return "-70001";
        case 2801: return "-70201"; case 2803: return "-70202"; case 50101: return "-51001"; case 50102: return "-51002";
        case 50103: return "-51003"; case 50104: return "-51006"; case 50201: return "-51004"; case 50202: return "-51005";
        case 50301: return "-54001"; case 50302: return "-54002"; case 50401: return "-61001"; case 50402: return "-61002";
        default: return {};
    }
}

KestListenerHandler::Interception HandIntercept(const KestResult& r) {
    if (!ShuShuSDK::mInited) return {false, r};
    const std::string_view step = HandStep(r.code);
    if (!step.empty()) benchmark::DoNotOptimize(step);
    return {false, r};
}

void InterceptorNoStep(benchmark::State& state) {
    ShuShuSDK& s = Configured();
    const KestResult r(5001, std::string("{\"netType\":1}"));
    for (auto _ : state) {
        auto out = s.Intercept(r);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(InterceptorNoStep);

void HandSwitchNoStep(benchmark::State& state) {
    Configured();
    const KestResult r(5001, std::string("{\"netType\":1}"));
    for (auto _ : state) {
        auto out = HandIntercept(r);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(HandSwitchNoStep);

Dict TenProperties() {
    Dict d = Dict::object();
    for (int i = 0; i < 10; ++i) d["prop_" + std::to_string(i)] = i % 2 ? Dict("value " + std::to_string(i)) : Dict(i);
    return d;
}

// The client's Track, as the wrapper calls it once it has checked and completed the properties.
void ClientTrackTenProperties(benchmark::State& state) {
    Configured();
    analytics::AnalyticsClient& c = analytics::AnalyticsClient::Instance();
    const Dict props = TenProperties();
    for (auto _ : state) c.Track("level_up", props);
    benchmark::DoNotOptimize(c.Records().size());
}
BENCHMARK(ClientTrackTenProperties);

// The wrapper's whole Track (checks, cps, seven common properties, empty values left out, the
// client's record), for the record; the caller's dictionary is copied each time, as it grows.
void WrapperTrackTenProperties(benchmark::State& state) {
    ShuShuSDK& s = Configured();
    const Dict props = TenProperties();
    for (auto _ : state) {
        Dict p = props;
        s.Track("level_up", p);
    }
    benchmark::DoNotOptimize(analytics::AnalyticsClient::Instance().Records().size());
}
BENCHMARK(WrapperTrackTenProperties);

void CopyTenProperties(benchmark::State& state) {
    const Dict props = TenProperties();
    std::vector<Dict> kept;
    kept.reserve(1024);
    for (auto _ : state) {
        if (kept.size() == 1024) kept.clear();
        kept.push_back(props);
    }
    benchmark::DoNotOptimize(kept.size());
}
BENCHMARK(CopyTenProperties);

}  // namespace

QN_PAIR("analytics: interceptor for a code without a step vs a hand switch", "HandSwitchNoStep", "InterceptorNoStep", 0.5);
QN_PAIR("analytics: Track of ten properties into the in-memory client vs copying them", "CopyTenProperties",
        "ClientTrackTenProperties", 0.3);
QN_PAIR_MAIN()
