// Resource manager speed: a Get of a loaded resource (target under 300 ns, and at most twice a
// string-keyed map's find of a name as long), a sweep of 10,000 recycle-bin entries (under 100 µs),
// a frame's drain of 1,000 release requests (under 50 µs; per request, 100,000 at most 1.5 times
// 1,000), and opening a bundle of 1,000 small assets and loading all of them against plain file
// reads of the same bytes (reported as the counter "vs_plain_reads").
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <unordered_map>

#include "bench/pair_ratio.h"

#include "platform/engine/asset_bundle.h"
#include "platform/engine/bundle_packer.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "resource/resource_manager.h"

using namespace ResourceLoad;
namespace fs = std::filesystem;

namespace {

// Appends i in plain decimal with no padding, so ("ui/bg/main", 7) gives "ui/bg/main7"; the
// look-up paths written out below rely on this form.
std::string Numbered(const char* prefix, int i) {
    std::string s(prefix);
    s.append(std::to_string(i));
    return s;
}

// The reset comes first, so that objects left by an earlier benchmark are gone before the
// "Settings" object is made. Callers run this before their first ResourceManager::Instance(), so
// that the bundle-mode config is in the scene by then.
std::shared_ptr<ResourceLoadConfig> SetUpScene() {
    engine::Engine::Reset();
    engine::Console::SetEcho(false);
    auto cfg = std::make_shared<ResourceLoadConfig>();
    cfg->mResourceLoadMode = ResourceLoadMode::eAssetbundle;
    engine::GameObject::Create("Settings")->AddComponent<ResourceLoadConfigRef>()->mConfig = cfg;
    return cfg;
}

// Shuts the manager down before the engine is reset, so that it is not left running over a scene
// that has been cleared.
void TearDownScene() {
    ResourceManager::Shutdown();
    engine::Engine::Reset();
}

// Each look-up out of line, so that an instruction count can be taken per call.
[[gnu::noinline]] std::shared_ptr<HTexture> HandResourcePass(
    std::unordered_map<std::string, std::shared_ptr<HTexture>>& map, const std::string& path) {
    // A single find serves both the test and the value. The path has to be a key of the map,
    // because the count is raised through the result; copying the shared_ptr is part of the
    // measured cost.
    auto it = map.find(path);
    std::shared_ptr<HTexture> got = it == map.end() ? nullptr : it->second;
    got->RefCount += 1;
    return got;
}

// Kept out of line like the hand version, so that both sides pay for one call per look-up.
[[gnu::noinline]] std::shared_ptr<HTexture> ProjectResourcePass(ResourceManager& m, const std::string& path,
                                                                const std::string& name) {
    return m.Get<HTexture>(path, name, AssetType::eTexture, false, false);
}

void BM_HandResourceFind(benchmark::State& state) {
    std::unordered_map<std::string, std::shared_ptr<HTexture>> map;
    // Each key gets a texture of its own, and i = 7 yields exactly the path searched for below.
    for (int i = 0; i < 1000; ++i) map.emplace(Numbered("ui/bg/main", i) + ".png/main.png(etexture)", std::make_shared<HTexture>());
    const std::string path = "ui/bg/main7.png/main.png(etexture)";   // as long as the name Get files
    for (auto _ : state) {
        auto got = HandResourcePass(map, path);
        benchmark::DoNotOptimize(got);
        // Takes back the count added by the pass, so that RefCount is the same at the start of
        // each round however many rounds run.
        got->RefCount -= 1;
    }
}
BENCHMARK(BM_HandResourceFind);

void BM_GetLoaded(benchmark::State& state) {
    SetUpScene();
    ResourceManager& m = ResourceManager::Instance();
    // Requests all 1,000 textures before timing starts, so that the loop measures repeated Gets of
    // "UI/Bg/Main7.png" and not its first load.
    for (int i = 0; i < 1000; ++i) m.Get<HTexture>(Numbered("UI/Bg/Main", i) + ".png", "Main.png", AssetType::eTexture, false, false);
    const std::string path = "UI/Bg/Main7.png", name = "Main.png";
    for (auto _ : state) {
        auto got = ProjectResourcePass(m, path, name);
        benchmark::DoNotOptimize(got);
        got->RefCount -= 1;
    }
    TearDownScene();
}
BENCHMARK(BM_GetLoaded);

void BM_SweepRecycleBin(benchmark::State& state) {
    SetUpScene();
    ResourceManager& m = ResourceManager::Instance();
    std::vector<std::shared_ptr<HText>> keep;
    for (int i = 0; i < 10000; ++i) {
        auto h = m.Get<HText>(Numbered("bin/", i), "t", AssetType::eText, false, false);
        // The count is cleared before the handle goes into the bin, since the sweep is meant to
        // run over unreferenced entries. The vector keeps a reference to each handle for the whole
        // run.
        h->RefCount = 0;
        m.AddRecycleBin(*h);  // fresh: none is old enough to go
        keep.push_back(h);
    }
    for (auto _ : state) m.Update();
    // One Update counts as 10,000 items, which makes the reported rate one per bin entry.
    state.SetItemsProcessed(state.iterations() * 10000);
    TearDownScene();
}
BENCHMARK(BM_SweepRecycleBin)->Unit(benchmark::kMicrosecond);

void BM_DrainReleases(benchmark::State& state) {
    SetUpScene();
    ResourceManager& m = ResourceManager::Instance();
    const int n = static_cast<int>(state.range(0));
    std::vector<std::shared_ptr<HText>> handles;
    for (int i = 0; i < n; ++i) {
        auto h = m.Get<HText>(Numbered("q/", i), "t", AssetType::eText, false, false);
        h->RefCount = 1 << 30;  // releases only count down
        handles.push_back(h);
    }
    // One untimed Update first, so that work left pending by the set-up is not charged to the
    // first timed round.
    m.Update();
    for (auto _ : state) {
        // Queueing the n requests is left out of the time; only the Update that drains them is
        // measured. The queue has to be refilled each round, or later rounds would drain nothing.
        state.PauseTiming();
        for (const auto& h : handles) m.AddReleaseRequest(h);
        state.ResumeTiming();
        m.Update();
    }
    state.SetItemsProcessed(state.iterations() * n);
    TearDownScene();
}
BENCHMARK(BM_DrainReleases)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Writes the same 1,000 texts twice, as one bundle and as separate files, and removes both when it
// goes out of scope. The process id in the directory name keeps runs going on at the same time
// apart.
struct Files {
    fs::path dir = fs::temp_directory_path() / ("qn_bench_res_" + std::to_string(::getpid()));
    std::string bundle;
    std::vector<fs::path> plain;
    Files() {
        fs::create_directories(dir / "plain");
        engine::PackBundle b;
        b.name = "many";
        for (int i = 0; i < 1000; ++i) {
            std::string text = Numbered("asset number ", i);
            // Lengths vary with i: asset 0 has 13 + 1 + 1 + 64 = 79 bytes and asset 127 has 13 + 3
            // + 1 + 127 = 144, the longest.
            text.append(" ").append(static_cast<std::size_t>(64 + i % 64), 'x');
            b.assets.push_back(engine::PackAsset::Text(Numbered("a", i), text));
            plain.push_back(dir / "plain" / Numbered("a", i));
            plain.back() += ".txt";
            // The temporary stream closes at the end of the statement, so the text is flushed
            // before a read can open the file.
            std::ofstream(plain.back(), std::ios::binary) << text;
        }
        std::string error;
        engine::BundlePacker::WriteBundle(b, dir.string(), error);
        bundle = (dir / "many").string();
    }
    ~Files() { fs::remove_all(dir); }
    // Returns the wall time of one pass that opens, reads and closes each file. The sizes are
    // summed and handed to DoNotOptimize so that the reads have a visible result.
    double PlainReadSeconds() const {
        auto t0 = std::chrono::steady_clock::now();
        std::size_t total = 0;
        for (const auto& p : plain) {
            std::ifstream in(p, std::ios::binary);
            std::string s((std::istreambuf_iterator<char>(in)), {});
            total += s.size();
        }
        benchmark::DoNotOptimize(total);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
};

void BM_OpenBundleAndLoadAll(benchmark::State& state) {
    engine::Engine::Reset();
    engine::Console::SetEcho(false);
    Files files;
    double plain = 0;
    // The mean of five passes is the divisor of the counter below, which evens out a single slow
    // pass.
    for (int i = 0; i < 5; ++i) plain += files.PlainReadSeconds();
    plain /= 5;
    double spent = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        engine::AssetBundle* b = engine::AssetBundle::LoadFromFile(files.bundle);
        auto all = b->LoadAllAssets(engine::ClassOf<engine::TextAsset>());
        benchmark::DoNotOptimize(all);
        // Unloading within the round lets the next one open the bundle afresh; its cost is counted
        // in spent.
        b->Unload(true);
        spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    // Mean seconds per round over mean seconds per plain pass: 2 ms against 4 ms gives 0.5, and a
    // value above 1 means that the bundle is slower.
    state.counters["vs_plain_reads"] = spent / static_cast<double>(state.iterations()) / plain;
    state.SetItemsProcessed(state.iterations() * 1000);
    engine::Engine::Reset();
}
BENCHMARK(BM_OpenBundleAndLoadAll)->Unit(benchmark::kMillisecond);

void BM_PlainFileReads(benchmark::State& state) {
    Files files;
    for (auto _ : state) benchmark::DoNotOptimize(files.PlainReadSeconds());
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PlainFileReads)->Unit(benchmark::kMillisecond);

}  // namespace

// The names must match the registered benchmarks letter for letter. With 0.5, a find of 100 ns
// allows a Get of up to 200 ns.
QN_PAIR("loaded resource by path vs string-keyed map", "BM_HandResourceFind", "BM_GetLoaded", 0.5);
// The last two numbers divide each time by its requests: 40 µs for 1,000 is 40 ns each, which
// allows 60 ns each, or 6 ms, for 100,000.
QN_PAIR("release drain per request: 1,000 vs 100,000 queued", "BM_DrainReleases/1000", "BM_DrainReleases/100000", 1 / 1.5,
        qnbench::Clock::Cpu, 1000, 100000);
QN_PAIR_MAIN()
