// Bundle requests and package groups: 1,000 TryLoadAssetBundle calls for 100 bundles in one frame
// (100 downloads started, 900 requests merged into them) against 1,000 look-ups of the same paths in
// the catalogue alone, with the allocations of each printed; and the per-frame cost of a running group
// of 1,000 missing packages (three under way) against a hand loop over 1,000 entries.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/pair_ratio.h"
#include "platform/engine/application.h"
#include "platform/engine/asset_bundle.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "remote_package/package_group.h"
#include "remote_package/package_info.h"
#include "remote_package/package_manager.h"
#include "remote_package/remote_res_config.h"

#include <unistd.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
constexpr int kBundles = 100;
constexpr int kCalls = 1000;
constexpr int kGroupPackages = 1000;

struct World {
    fs::path dir;
    std::shared_ptr<RemoteResConfig> config;
    std::vector<std::string> paths;  // the 1,000 calls' bundle paths (each bundle ten times)
    std::vector<std::shared_ptr<PackageInfo>> groupPackages;
    World() {
        engine::Console::SetEcho(false);
        engine::Console::SetEnabled(false);
        dir = fs::temp_directory_path() / ("qn_bench_br_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        engine::Engine::Reset();
        engine::Application::SetPersistentDataPath((dir / "persist").string());
        config = std::make_shared<RemoteResConfig>();
        int32_t id = 0;
        for (int i = 0; i < kBundles; ++i) {
            auto p = std::make_shared<SingleABPackageInfo>();
            p->Id = id++;
            p->Path = "ui/remote/b" + std::to_string(i);
            p->Size = 1000;
            config->AddRemotePackage(p);
        }
        for (int i = 0; i < kGroupPackages; ++i) {
            auto p = std::make_shared<SingleABPackageInfo>();
            p->Id = id++;
            p->Path = "group/p" + std::to_string(i);
            p->Size = 1000 + i;
            p->Priority = i % 7;
            config->AddRemotePackage(p);
            groupPackages.push_back(p);
        }
        for (int i = 0; i < kCalls; ++i) paths.push_back("ui/remote/b" + std::to_string(i % kBundles));
        PackageManager* pm = PackageManager::Instance();
        pm->SetRemoteURLRoot("http://127.0.0.1:9/");  // nothing listens: the jobs never get that far
        pm->InitFromConfig(config);
    }
    ~World() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

World& W() {
    static std::unique_ptr<World> w = std::make_unique<World>();
    return *w;
}

void BM_HandCatalogueLookups(benchmark::State& state) {
    World& w = W();
    const long before = g_allocs.load();
    long iterations = 0;
    for (auto _ : state) {
        int found = 0;
        for (const std::string& p : w.paths) found += w.config->GetRemotePackageByABName(p) ? 1 : 0;
        benchmark::DoNotOptimize(found);
        ++iterations;
    }
    state.counters["allocs_per_1000"] = static_cast<double>(g_allocs.load() - before) / static_cast<double>(iterations);
}

// One frame's requests: 100 downloads start through the Load queue, 900 requests join them. The
// downloads are stopped between iterations, outside the timing.
void BM_TryLoadAssetBundle(benchmark::State& state) {
    World& w = W();
    PackageManager* pm = PackageManager::Instance();
    int delivered = 0;
    long allocs = 0, iterations = 0;
    for (auto _ : state) {
        const long before = g_allocs.load();
        for (const std::string& p : w.paths) pm->TryLoadAssetBundle(p, [&delivered](engine::AssetBundle*) { ++delivered; });
        allocs += g_allocs.load() - before;
        ++iterations;
        state.PauseTiming();
        if (pm->LoadAbProxyCount() != kBundles) state.SkipWithError("the requests were not merged into 100 downloads");
        pm->StopAll();
        engine::Engine::RunFrame(0.02f);  // the stopped downloads go back to their pools
        state.ResumeTiming();
    }
    state.counters["allocs_per_1000"] = static_cast<double>(allocs) / static_cast<double>(iterations);
    benchmark::DoNotOptimize(delivered);
}

// A hand-written frame of a scheduler over 1,000 entries: count what is missing and running.
struct Entry {
    const PackageInfo* package;
    bool downloaded;
    bool running;
};

void BM_HandLoopOver1000(benchmark::State& state) {
    World& w = W();
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < w.groupPackages.size(); ++i) entries.push_back({w.groupPackages[i].get(), false, i < 3});
    for (auto _ : state) {
        int missing = 0, running = 0;
        int64_t bytes = 0;
        for (const Entry& e : entries) {
            missing += e.downloaded ? 0 : 1;
            running += e.running ? 1 : 0;
            bytes += e.downloaded ? e.package->Size : 0;
        }
        benchmark::DoNotOptimize(missing);
        benchmark::DoNotOptimize(running);
        benchmark::DoNotOptimize(bytes);
    }
}

// The group's frame once it runs: three downloads under way, 997 packages waiting.
void BM_GroupFrame(benchmark::State& state) {
    World& w = W();
    PackageGroup group("bench");
    group.AddDownloadFiles(w.groupPackages);
    group.Start();
    for (int i = 0; i < 5; ++i) group.Tick(0.0f);
    if (group.DownloadingCount() != 3 || group.WaitingCount() != kGroupPackages - 3) state.SkipWithError("the group is not running");
    const long before = g_allocs.load();
    long frames = 0;
    for (auto _ : state) {
        group.Tick(0.016f);
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(g_allocs.load() - before) / static_cast<double>(frames);
    group.Stop();
}

}  // namespace

BENCHMARK(BM_HandCatalogueLookups)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TryLoadAssetBundle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandLoopOver1000)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_GroupFrame)->Unit(benchmark::kNanosecond);
QN_PAIR("1,000 bundle requests (100 bundles) against 1,000 catalogue look-ups", "BM_HandCatalogueLookups",
        "BM_TryLoadAssetBundle", 0.2);
QN_PAIR("a running group of 1,000 missing packages a frame against a loop over 1,000", "BM_HandLoopOver1000",
        "BM_GroupFrame", 0.3);

QN_PAIR_MAIN()
