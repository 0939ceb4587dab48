// The SDK transport's costs: signing a GET of 10 parameters (goal: under 5 µs), and 100 concurrent
// GETs to a loopback HTTPS peer polled once per frame through the engine's web requests, against a
// bare libcurl multi loop over the same peer in the same run (requests per second in both).
#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "bench/pair_ratio.h"
#include "platform/engine/web_request.h"
#include "sdk/adapters/kest_utils.h"
#include "tests/sdk/kest_test_server.h"

namespace {

kest_test::KestTestServer& Peer() {
    static kest_test::KestTestServer server;
    return server;
}

void BM_SignGet10(benchmark::State& state) {
    std::string url = "https://center.test/api/p7/server_list/o_system/android?";
    for (int i = 0; i < 10; ++i) url += (i ? "&p" : "p") + std::to_string(i) + "=value" + std::to_string(i * 7);
    for (auto _ : state) benchmark::DoNotOptimize(KestSpace::KestUtils::AddSignToGet(url, "1767139200", "K3yOfTheChannel"));
}
BENCHMARK(BM_SignGet10)->Unit(benchmark::kMicrosecond);

constexpr int kRequests = 100;

// The engine's web requests, polled once a "frame" (every request's IsDone once per pass).
void BM_EngineGets(benchmark::State& state) {
    const std::string url = Peer().Url("/svc/bench");
    for (auto _ : state) {
        std::vector<std::shared_ptr<engine::WebRequest>> reqs;
        for (int i = 0; i < kRequests; ++i) {
            reqs.push_back(engine::WebRequest::Get(url));
            reqs.back()->SendWebRequest();
        }
        for (bool all = false; !all;) {
            all = true;
            for (auto& r : reqs) all &= r->IsDone();
            if (!all) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
}
BENCHMARK(BM_EngineGets)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same 100 GETs on one bare multi handle.
void BM_BareMultiGets(benchmark::State& state) {
    const std::string url = Peer().Url("/svc/bench");
    const std::string ca = Peer().CertPath();
    auto sink = [](char*, size_t s, size_t n, void*) { return s * n; };
    for (auto _ : state) {
        CURLM* multi = curl_multi_init();
        std::vector<CURL*> easies;
        for (int i = 0; i < kRequests; ++i) {
            CURL* e = curl_easy_init();
            curl_easy_setopt(e, CURLOPT_URL, url.c_str());
            curl_easy_setopt(e, CURLOPT_CAINFO, ca.c_str());
            curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, +sink);
            // one connection a request, closed after it, as each engine request does (a kept-alive
            // connection would hold one of the peer's threads idle)
            curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
            curl_multi_add_handle(multi, e);
            easies.push_back(e);
        }
        for (int running = 1; running;) {
            curl_multi_perform(multi, &running);
            if (running) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        for (CURL* e : easies) {
            curl_multi_remove_handle(multi, e);
            curl_easy_cleanup(e);
        }
        curl_multi_cleanup(multi);
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
}
BENCHMARK(BM_BareMultiGets)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

QN_PAIR("100 loopback GETs: engine web requests vs a bare libcurl multi loop", "BM_BareMultiGets", "BM_EngineGets", 0.5,
        qnbench::Clock::Real);
QN_PAIR_MAIN()
