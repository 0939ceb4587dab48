// The SDK transport's costs: signing a GET of 10 parameters against the MD5 of its sign text alone
// and against the same URL signed by hand;
// ordering those 10 names by the signatures' order against a byte sort of them; and 100 concurrent
// GETs to a loopback HTTPS peer polled once per frame through the engine's web requests, against a
// bare libcurl multi loop over the same peer in the same run (requests per second in both).
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <openssl/evp.h>

#include "bench/pair_ratio.h"
#include "platform/engine/web_request.h"
#include "sdk/adapters/kest_name_order.h"
#include "sdk/adapters/kest_utils.h"
#include "tests/sdk/kest_test_server.h"

namespace {

kest_test::KestTestServer& Peer() {
    static kest_test::KestTestServer server;
    return server;
}

std::string TenParameterUrl();

void BM_SignGet10(benchmark::State& state) {
    const std::string url = TenParameterUrl();
    for (auto _ : state) benchmark::DoNotOptimize(KestSpace::KestUtils::AddSignToGet(url, "1767139200", "K3yOfTheChannel"));
}
BENCHMARK(BM_SignGet10)->Unit(benchmark::kMicrosecond);

std::string TenParameterUrl() {
    std::string url = "https://center.test/api/p7/server_list/o_system/android?";
    for (int i = 0; i < 10; ++i) url += (i ? "&p" : "p") + std::to_string(i) + "=value" + std::to_string(i * 7);
    return url;
}

// The same signed URL written by hand for a query without escapes: views into the query, the
// names ordered by the signatures' order, the values joined with the key at the time stamp's last
// digit, one MD5 context reused, the digest's hex written onto the URL.
std::string HandSign(const std::string& url, const std::string& timestamp, const std::string& key) {
    static const EVP_MD* md = EVP_MD_fetch(nullptr, "MD5", nullptr);
    static EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    std::pair<std::string_view, std::string_view> pairs[32];
    size_t n = 0;
    std::string_view query = std::string_view(url).substr(url.find('?') + 1);
    while (!query.empty() && n < 32) {
        const size_t amp = query.find('&');
        const std::string_view piece = query.substr(0, amp);
        const size_t eq = piece.find('=');
        pairs[n++] = {piece.substr(0, eq), piece.substr(eq + 1)};
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    }
    for (size_t i = 1; i < n; ++i)
        for (size_t j = i; j > 0 && KestSpace::NameLess(pairs[j].first, pairs[j - 1].first); --j) std::swap(pairs[j], pairs[j - 1]);
    char text[512];
    size_t len = 0;
    for (size_t i = 0; i < n; ++i) {
        if (len) text[len++] = '&';
        std::memcpy(text + len, pairs[i].second.data(), pairs[i].second.size());
        len += pairs[i].second.size();
    }
    const size_t at = static_cast<size_t>(timestamp.back() - '0');
    unsigned char digest[16];
    unsigned size = 0;
    EVP_DigestInit_ex(ctx, md, nullptr);
    EVP_DigestUpdate(ctx, text, at);
    EVP_DigestUpdate(ctx, key.data(), key.size());
    EVP_DigestUpdate(ctx, text + at, len - at);
    EVP_DigestFinal_ex(ctx, digest, &size);
    std::string out;
    out.reserve(url.size() + 8 + 32);
    out += url;
    out += "&k_sign=";
    static constexpr char kHex[] = "0123456789abcdef";
    for (unsigned char b : digest) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

void BM_HandSignGet10(benchmark::State& state) {
    const std::string url = TenParameterUrl();
    if (HandSign(url, "1767139200", "K3yOfTheChannel") != KestSpace::KestUtils::AddSignToGet(url, "1767139200", "K3yOfTheChannel"))
        state.SkipWithError("the hand signer's URL differs from the framework's");
    for (auto _ : state) benchmark::DoNotOptimize(HandSign(url, "1767139200", "K3yOfTheChannel"));
}
BENCHMARK(BM_HandSignGet10)->Unit(benchmark::kMicrosecond);

// The same signature's digest alone: the sign text of BM_SignGet10's URL written out (its values in
// name order, the key in front for the time stamp's last digit 0).
void BM_Md5SignText10(benchmark::State& state) {
    std::string text = "K3yOfTheChannel";
    for (int i = 0; i < 10; ++i) text += (i ? "&value" : "value") + std::to_string(i * 7);
    for (auto _ : state) benchmark::DoNotOptimize(KestSpace::KestUtils::MD5(text));
}
BENCHMARK(BM_Md5SignText10)->Unit(benchmark::kMicrosecond);

using Entries = std::vector<std::pair<std::string, std::string>>;

// Ten parameters in a scrambled order.
Entries Scrambled(const char* prefix) {
    Entries e;
    for (int i : {7, 2, 9, 0, 5, 3, 8, 1, 6, 4}) e.emplace_back(prefix + std::to_string(i), "value" + std::to_string(i * 7));
    return e;
}

void BM_DictionaryOrder10(benchmark::State& state) {
    const Entries given = Scrambled("p");
    for (auto _ : state) {
        Entries e = given;
        KestSpace::KestUtils::DictionaryOrder(e);
        benchmark::DoNotOptimize(e.data());
    }
}
BENCHMARK(BM_DictionaryOrder10)->Unit(benchmark::kNanosecond);

void BM_ByteSort10(benchmark::State& state) {
    const Entries given = Scrambled("p");
    for (auto _ : state) {
        Entries e = given;
        std::stable_sort(e.begin(), e.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        benchmark::DoNotOptimize(e.data());
    }
}
BENCHMARK(BM_ByteSort10)->Unit(benchmark::kNanosecond);

// Mixed-case names, which the collator itself orders (shown, not paired).
void BM_DictionaryOrderMixedCase10(benchmark::State& state) {
    const Entries given = Scrambled("Param");
    for (auto _ : state) {
        Entries e = given;
        KestSpace::KestUtils::DictionaryOrder(e);
        benchmark::DoNotOptimize(e.data());
    }
}
BENCHMARK(BM_DictionaryOrderMixedCase10)->Unit(benchmark::kNanosecond);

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

QN_PAIR("signing a GET of 10 parameters vs the MD5 of its sign text alone", "BM_Md5SignText10", "BM_SignGet10", 0.25);
QN_PAIR("signing a GET of 10 parameters vs the same URL signed by hand", "BM_HandSignGet10", "BM_SignGet10", 0.5);
QN_PAIR("ordering 10 parameter names: the signatures' order vs a byte sort", "BM_ByteSort10", "BM_DictionaryOrder10", 0.2);
QN_PAIR("100 loopback GETs: engine web requests vs a bare libcurl multi loop", "BM_BareMultiGets", "BM_EngineGets", 0.5,
        qnbench::Clock::Real);
QN_PAIR_MAIN()
