// The download queues: 1,000 proxies over 100 packages started in one frame against 1,000 look-ups
// of the same packages in a hand map; a queue tick with 100 waiting downloads against a hand loop
// over 100 entries; and three package downloads from nginx on loopback running in parallel through
// the queues against three plain libcurl transfers of the same files on three threads.
#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <unistd.h>

#include "apps/content_server/content_server.h"
#include "bench/pair_ratio.h"
#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "remote_package/download_queue.h"
#include "remote_package/package_download_handler_proxy.h"
#include "remote_package/package_info.h"
#include "remote_package/package_manager.h"
#include "remote_package/package_utils.h"
#include "remote_package/remote_res_config.h"

namespace {

namespace fs = std::filesystem;
constexpr int kPackages = 100;
// Ten proxies fall on each package, so starting them exercises both creating a handler and joining
// an existing one.
constexpr int kProxies = 1000;
// 67,108,864 bytes, which fits the int32_t that Size is cast to below.
constexpr std::size_t kFile = 64u << 20;

struct World {
    fs::path dir;
    content::ContentServer nginx;
    std::shared_ptr<RemoteResConfig> config;
    std::vector<std::string> paths;
    World() {
        engine::Console::SetEcho(false);
        engine::Console::SetEnabled(false);
        dir = fs::temp_directory_path() / ("qn_bench_queues_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "persist");
        engine::Engine::Reset();
        engine::Application::SetPersistentDataPath((dir / "persist").string());
        std::string error;
        // The exception leaves W() before its static is set, so no benchmark can get a world
        // without a running server.
        if (!nginx.Start(&error)) throw std::runtime_error("nginx: " + error);
        config = std::make_shared<RemoteResConfig>();
        for (int i = 0; i < kPackages; ++i) {
            auto p = std::make_shared<SingleABPackageInfo>();
            p->Id = i;
            p->Path = "ui/bundles/b" + std::to_string(i);
            p->Size = 1000;
            config->AddRemotePackage(p);
            // Only the 100 small packages enter paths. The big ones are added to the catalogue
            // later but stay out of the list, so loops over paths see exactly kPackages entries.
            paths.push_back(p->Path);
        }
        std::string big(kFile, '\0');
        // Taking bits 13 to 20 of the product gives repeatable content that is not uniform: i = 1
        // yields the byte 187.
        for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 2654435761u) >> 13);
        const uint32_t crc = PackageUtils::StreamCrc(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(big.data()), big.size()));
        // The three files hold the same bytes, so one CRC serves them all. Their ids go on from
        // the small packages: 100, 101 and 102.
        for (int i = 0; i < 3; ++i) {
            auto p = std::make_shared<SingleABPackageInfo>();
            p->Id = kPackages + i;
            p->Path = "big" + std::to_string(i) + ".bin";
            p->Size = static_cast<int32_t>(big.size());
            p->Crc = crc;
            config->AddRemotePackage(p);
            nginx.Put(p->Path, big);
        }
    }
    ~World() {
        // The manager goes first, while the server still runs and the folder still exists.
        // Existing() is used so that a manager is not created merely to be destroyed.
        if (PackageManager* pm = PackageManager::Existing()) engine::DestroyImmediate(pm->GetGameObject());
        nginx.Stop();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Sets the manager up on the first call only; later benchmarks get the same instance with
    // whatever state the earlier ones left. The root URL is set before the catalogue is handed
    // over.
    PackageManager* Manager() {
        PackageManager* pm = PackageManager::Instance();
        if (!pm->Initialized()) {
            pm->SetRemoteURLRoot(nginx.Url("/"));
            pm->InitFromConfig(config);
        }
        return pm;
    }
};

World& W() {
    static std::unique_ptr<World> w = std::make_unique<World>();
    return *w;
}

void BM_HandPackageLookups(benchmark::State& state) {
    World& w = W();
    std::unordered_map<std::string, std::shared_ptr<PackageInfo>> map;
    // Filled before the timed loop from the same paths that the loop asks for, so every find
    // succeeds and its result can be dereferenced unchecked.
    for (int i = 0; i < kPackages; ++i) map[w.paths[i]] = w.config->GetRemotePackageByABName(w.paths[i]);
    for (auto _ : state)
        for (int i = 0; i < kProxies; ++i) benchmark::DoNotOptimize(map.find(w.paths[i % kPackages])->second.get());
}

// The Normal queue holds everything back (no slot), so the frame measures the requests alone.
void BM_ProxyStartsInOneFrame(benchmark::State& state) {
    World& w = W();
    PackageManager* pm = w.Manager();
    DownloadQueue& normal = *pm->QueueManager()->Policy->NormalQueue;
    // The queue belongs to the shared manager, so this setting outlives the benchmark unless it is
    // put back at the end.
    normal.ParallelCount = 0;
    std::vector<std::shared_ptr<PackageInfo>> packages;
    for (const std::string& p : w.paths) packages.push_back(w.config->GetRemotePackageByABName(p));
    std::vector<std::shared_ptr<PackageDownloadHandlerProxy>> proxies(kProxies);
    double frameMs = 0;
    for (auto _ : state) {
        // Taking proxies from the pool and giving them packages is left out of the time; only the
        // Start calls are measured.
        state.PauseTiming();
        for (int i = 0; i < kProxies; ++i) {
            proxies[i] = PackageDownloadHandlerProxy::Pool().Spwan();
            // Proxies 0, 100, 200 and so on up to 900 get the same PackageInfo object.
            proxies[i]->SetPackage(packages[i % kPackages]);
        }
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        for (auto& p : proxies) p->Start();
        // Overwritten in each iteration, so the frame_ms counter shows the last round and not an
        // average.
        frameMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        // The 1,000 starts must have merged into 100 handlers. The check has to come before the
        // stops below, while the proxies are still started.
        if (pm->QueueManager()->HandlerCount() != kPackages) state.SkipWithError("one handler a package expected");
        for (auto& p : proxies) {
            p->Stop();
            // The move hands the proxy back to the pool; the next iteration assigns a new one to
            // the same slot.
            PackageDownloadHandlerProxy::Pool().Recycle(std::move(p));
        }
        // This tick follows the stops with the clock paused, so clearing up after a round is not
        // charged to the starts.
        pm->QueueManager()->Tick(0.02f);
        state.ResumeTiming();
    }
    state.counters["frame_ms"] = frameMs;
    normal.ParallelCount = 3;
}

void BM_HandLoop100(benchmark::State& state) {
    struct Entry {
        bool running;
        int slot;
    };
    // Each entry passes both tests in the loop, so the whole list is walked and started ends at
    // 100.
    std::vector<Entry> entries(100, Entry{false, 0});
    for (auto _ : state) {
        int started = 0;
        for (Entry& e : entries)
            if (!e.running && e.slot >= 0) ++started;
        // Without a use of the count the compiler could drop the loop altogether.
        benchmark::DoNotOptimize(started);
        benchmark::ClobberMemory();
    }
}

void BM_QueueTick100Waiting(benchmark::State& state) {
    World& w = W();
    PackageManager* pm = w.Manager();
    DownloadQueueManager& qm = *pm->QueueManager();
    DownloadQueue& normal = *qm.Policy->NormalQueue;
    normal.ParallelCount = 0;
    // Holds the proxies for as long as the ticks are timed, since their requests are what fills
    // the queue.
    std::vector<std::shared_ptr<PackageDownloadHandlerProxy>> proxies;
    for (const std::string& path : w.paths) {
        proxies.push_back(std::make_shared<PackageDownloadHandlerProxy>(w.config->GetRemotePackageByABName(path)));
        proxies.back()->Start();
    }
    // Confirms the starting point: with no slots, all 100 requests must be waiting, or the ticks
    // would measure a shorter queue than the hand loop's.
    if (normal.WaitingCount() != 100) state.SkipWithError("100 waiting expected");
    for (auto _ : state) qm.Tick(0.02f);
    for (auto& p : proxies) p->Stop();
    // The tick runs while the slot count is still 0, and only then is the count raised, so the
    // withdrawn requests are not offered a slot on the way out.
    qm.Tick(0.02f);
    normal.ParallelCount = 3;
}

void BM_HandThreeCurlTransfers(benchmark::State& state) {
    World& w = W();
    for (auto _ : state) {
        std::vector<std::thread> threads;
        // Atomic because the three threads may add to it at the same time; it is read only after
        // they have been joined.
        std::atomic<int> failed{0};
        for (int i = 0; i < 3; ++i)
            threads.emplace_back([&, i] {
                // i is captured by value because the loop goes on changing its own copy while the
                // thread runs. Each thread has its own file and its own curl handle.
                const fs::path to = w.dir / ("hand" + std::to_string(i) + ".bin");
                std::FILE* f = std::fopen(to.c_str(), "wb");
                CURL* curl = curl_easy_init();
                // libcurl copies string options, so the temporary URL may end with this statement.
                curl_easy_setopt(curl, CURLOPT_URL, w.nginx.Url("/big" + std::to_string(i) + ".bin").c_str());
                // curl_easy_setopt is variadic, so the unary plus is needed to turn the lambda
                // into a plain function pointer. libcurl passes a size of 1, which makes the item
                // count from fwrite the byte count it expects.
                curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char* p, size_t s, size_t n, void* u) {
                    return std::fwrite(p, s, n, static_cast<std::FILE*>(u));
                });
                curl_easy_setopt(curl, CURLOPT_WRITEDATA, f);
                if (curl_easy_perform(curl) != CURLE_OK) ++failed;
                curl_easy_cleanup(curl);
                std::fclose(f);
            });
        // The threads use locals of this iteration by reference, so they must finish before failed
        // is read and goes out of scope.
        for (auto& t : threads) t.join();
        if (failed) state.SkipWithError("a transfer failed");
    }
}

// The packages are downloaded, checked (CRC) and recorded; the next run forgets them.
void BM_QueuesThreeDownloads(benchmark::State& state) {
    World& w = W();
    PackageManager* pm = w.Manager();
    pm->QueueManager()->Policy->NormalQueue->ParallelCount = 3;
    for (auto _ : state) {
        state.PauseTiming();
        pm->ClearCache();
        pm->LoadDownloadedFlags();
        std::vector<std::shared_ptr<PackageDownloadHandlerProxy>> proxies;
        // The number of stops ends the wait and the number of successes gives the verdict, so
        // three stops with only two successes still count as a failure.
        struct Done : IPackageDownloadReceiver {
            std::atomic<int> stops{0}, successes{0};
            void OnStart(PackageDownloadHandler*) override {}
            void OnStop(PackageDownloadHandler*) override { ++stops; }
            void OnPause(PackageDownloadHandler*) override {}
            void OnResume(PackageDownloadHandler*) override {}
            void OnFailed(PackageDownloadHandler*, int32_t, const std::string&) override {}
            void OnSuccess(PackageDownloadHandler*) override { ++successes; }
            void OnProgressChanged(PackageDownloadHandler*) override {}
            void OnReceiveData(PackageDownloadHandler*, uint64_t) override {}
        } done;
        for (int i = 0; i < 3; ++i) {
            proxies.push_back(std::make_shared<PackageDownloadHandlerProxy>(w.config->GetRemotePackageByABName("big" + std::to_string(i) + ".bin")));
            proxies.back()->AddReceiver(&done);
        }
        state.ResumeTiming();
        for (auto& p : proxies) p->Start();
        // A stalled transfer ends the wait after 120 seconds, and the check on successes then
        // reports it.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (done.stops < 3 && std::chrono::steady_clock::now() < end) {
            // Frames are run by hand from this thread. The pause adds about 2 ms between them,
            // little against the time taken to move 192 MiB.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            engine::Engine::RunFrame(0.02f);
        }
        if (done.successes != 3) state.SkipWithError("a package download failed");
        state.PauseTiming();
        for (auto& p : proxies) p->SetState(DownloadState::None);
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_HandPackageLookups);
BENCHMARK(BM_ProxyStartsInOneFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandLoop100);
BENCHMARK(BM_QueueTick100Waiting);
// Three iterations of three files move 576 MiB per repetition, so the count is fixed instead of
// left to the library.
BENCHMARK(BM_HandThreeCurlTransfers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_QueuesThreeDownloads)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// Starting a proxy does far more than a look-up, hence the low goal: 10 µs by hand allows up to
// 100 µs here.
QN_PAIR("1,000 proxies over 100 packages started against 1,000 hand map look-ups", "BM_HandPackageLookups",
        "BM_ProxyStartsInOneFrame", 0.1);
QN_PAIR("a queue tick with 100 waiting downloads against a hand loop over 100", "BM_HandLoop100", "BM_QueueTick100Waiting", 0.3);
// Wall time is compared because the hand-written side transfers on other threads, whose work the
// CPU time of the benchmark thread would leave out.
QN_PAIR("three package downloads through the queues against three libcurl threads", "BM_HandThreeCurlTransfers",
        "BM_QueuesThreeDownloads", 0.7, qnbench::Clock::Real);

// This expands to main, so it has to stand outside the namespace. The pairs above are registered
// during static initialisation, before main runs.
QN_PAIR_MAIN()
