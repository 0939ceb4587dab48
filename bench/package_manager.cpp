// The package manager: start-up from a cached catalogue of 10,000 packages against reading the same
// bytes with RemoteResConfig::From alone; the check of a downloaded 256 MiB package against zlib's
// crc32 over the same file; and the allocations of an idle frame of the manager (none).
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/alloc_count.h"
#include "bench/pair_ratio.h"
#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "remote_package/package_cache.h"
#include "remote_package/package_info.h"
#include "remote_package/package_manager.h"
#include "remote_package/package_utils.h"
#include "remote_package/remote_res_config.h"

namespace {

namespace fs = std::filesystem;
constexpr std::size_t kBig = 256u << 20;
constexpr int kPackages = 10000;

struct World {
    fs::path dir;
    std::string catalogue;  // bytes of a 10,000-package catalogue
    PackageInfo* big = nullptr;
    std::shared_ptr<RemoteResConfig> bigConfig;
    World() {
        engine::Console::SetEcho(false);
        engine::Console::SetEnabled(false);
        // The process id keeps two runs at the same time apart; the remove_all that follows clears
        // what an earlier process with the same id may have left.
        dir = fs::temp_directory_path() / ("qn_bench_pm_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "persist/RemoteBundles");
        engine::Engine::Reset();
        engine::Application::SetPersistentDataPath((dir / "persist").string());
        auto config = std::make_shared<RemoteResConfig>();
        for (int i = 0; i < kPackages; ++i) {
            // Every tenth id becomes a package of four bundles, which makes 1,000 of those and
            // 9,000 single ones. Id 9999 is a single one, and the start-up benchmark looks up its
            // path.
            if (i % 10 == 0) {
                auto p = std::make_shared<MultiABPackageInfo>();
                p->Id = i;
                p->Path = "packs/p" + std::to_string(i) + ".bytes";
                for (int j = 0; j < 4; ++j) p->AbList.push_back("ui/packed/b" + std::to_string(i) + "_" + std::to_string(j));
                config->AddRemotePackage(p);
            } else {
                auto p = std::make_shared<SingleABPackageInfo>();
                p->Id = i;
                p->Path = "ui/bundles/b" + std::to_string(i);
                // The product is unsigned and wraps at 32 bits, so i = 2 gives 1013904226. It only
                // fills the field with varied values; no bundle file is written for these entries.
                p->Crc = static_cast<uint32_t>(i * 2654435761u);
                p->Size = 1000 + i;
                config->AddRemotePackage(p);
            }
        }
        const std::vector<uint8_t> bytes = config->ToBytes();
        catalogue.assign(bytes.begin(), bytes.end());
        // The cache as a previous run left it: the catalogue cached, its version stored.
        PackageCache::WriteFileAtomically((dir / "persist/RemoteBundles/ABConfig.bytes").string(), catalogue);
        // This must stay equal to the Version that the benchmarks set on the manager, since they
        // are meant to start from the cache.
        PackageCache::WriteFileAtomically((dir / "persist/RemoteBundles/version.txt").string(), "1");

        // The big package.
        std::string data(kBig, '\0');
        // A xorshift generator with a fixed seed gives the same bytes in every run. The seed must
        // not be zero, because a zero state would stay zero.
        uint64_t x = 0x9E3779B97F4A7C15ull;
        // kBig is a multiple of 8, so the last step ends exactly at the end of the buffer.
        for (std::size_t i = 0; i + 8 <= kBig; i += 8) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            std::memcpy(&data[i], &x, 8);
        }
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before a benchmark opens it.
        std::ofstream(dir / "persist/RemoteBundles/big.bytes", std::ios::binary) << data;
        bigConfig = std::make_shared<RemoteResConfig>();
        auto p = std::make_shared<SingleABPackageInfo>();
        p->Path = "big.bytes";
        p->Crc = PackageUtils::StreamCrc(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
        bigConfig->AddRemotePackage(p);
        // This pointer owns nothing. The local p ends with the constructor, so big relies on
        // bigConfig holding the package.
        big = p.get();
    }
    ~World() {
        // With an error_code, a failed removal is ignored instead of throwing out of the
        // destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// The world is built on the first call and shared by the benchmarks. They call it before their
// timed loops, so the set-up cost is not measured.
World& W() {
    static std::unique_ptr<World> w = std::make_unique<World>();
    return *w;
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void BM_HandParseCatalogue(benchmark::State& state) {
    World& w = W();
    for (auto _ : state) {
        // The file is read again in each iteration, because the manager's start-up also begins
        // with the catalogue on disk.
        const std::string bytes = ReadAll(w.dir / "persist/RemoteBundles/ABConfig.bytes");
        auto c = RemoteResConfig::From(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        benchmark::DoNotOptimize(c);
    }
}

void BM_ManagerStartFromCache(benchmark::State& state) {
    // Called for its side effects: the data path and the cached files must be in place before the
    // manager starts.
    W();
    for (auto _ : state) {
        PackageManager* pm = PackageManager::Instance();
        pm->Version = "1";
        bool ok = false;
        // ok is read on the very next line, so this benchmark counts on the callback having run by
        // the time the call returns.
        pm->InitFromHttpConfig([&](bool r) { ok = r; });
        if (!ok || !pm->IsInRemotePackage("ui/bundles/b9999")) state.SkipWithError("start-up failed");
        state.PauseTiming();
        // Destroying the manager's object lets the next iteration start up again instead of
        // finding a manager already initialised; the pause keeps the teardown out of the time.
        engine::DestroyImmediate(pm->GetGameObject());
        state.ResumeTiming();
    }
}

void BM_HandZlibCrc(benchmark::State& state) {
    World& w = W();
    // One buffer of 1 MiB serves all passes, so a pass over the file takes 256 full reads and
    // feeds each into the running crc.
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        std::FILE* f = std::fopen((w.dir / "persist/RemoteBundles/big.bytes").c_str(), "rb");
        uLong crc = crc32(0L, Z_NULL, 0);
        std::size_t n;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(n));
        std::fclose(f);
        benchmark::DoNotOptimize(crc);
    }
}

void BM_ManagerVerifyPackage(benchmark::State& state) {
    World& w = W();
    PackageManager* pm = PackageManager::Instance();
    for (auto _ : state) {
        int code = 0;
        std::optional<std::string> error;
        if (!pm->HandleSeparatPackage(*w.big, code, error)) state.SkipWithError(error.value_or("check failed").c_str());
    }
}

// An idle frame: the manager started, its batch listener ticked, nothing queued.
void BM_IdleFrameAllocations(benchmark::State& state) {
    W();
    PackageManager* pm = PackageManager::Instance();
    pm->Version = "1";
    pm->InitFromHttpConfig([](bool) {});
    for (int i = 0; i < 3; ++i) engine::Engine::RunFrame(0.02f);  // capacities settle
    long allocs = 0, frames = 0;
    for (auto _ : state) {
        // Taking the counter right around UpdateFrame keeps allocations made by the benchmark loop
        // itself out of the sum.
        const long before = g_allocs.load();
        pm->UpdateFrame(0.02f);
        allocs += g_allocs.load() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
    // The sum is tested, not the average, so a single allocation in any one of the frames fails
    // the benchmark.
    if (allocs != 0) state.SkipWithError("an idle frame of the manager allocated");
}

}  // namespace

BENCHMARK(BM_HandParseCatalogue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManagerStartFromCache)->Unit(benchmark::kMillisecond);
// The fixed count stops the library from choosing its own number of passes; three of them read 768
// MiB per repetition.
BENCHMARK(BM_HandZlibCrc)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ManagerVerifyPackage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_IdleFrameAllocations);
// A goal of 0.5 lets start-up take twice as long as parsing alone: 10 ms against 20 ms just meets
// it.
QN_PAIR("start-up from a cached 10,000-package catalogue against parsing it alone", "BM_HandParseCatalogue",
        "BM_ManagerStartFromCache", 0.5);
// CPU time: both read the same file from the page cache; on a shared machine the wall clock of a
// 256 MiB pass mostly measures the neighbours.
QN_PAIR("check of a 256 MiB package against zlib crc32 of the file", "BM_HandZlibCrc", "BM_ManagerVerifyPackage", 0.9);

QN_PAIR_MAIN()
