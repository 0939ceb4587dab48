// Resource manager speed: a Get of a loaded resource (target under 300 ns), a sweep of 10,000
// recycle-bin entries (under 100 µs), a frame's drain of 1,000 release requests (under 50 µs), and
// opening a bundle of 1,000 small assets and loading all of them against plain file reads of the
// same bytes (reported as the counter "vs_plain_reads").
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/engine/asset_bundle.h"
#include "platform/engine/bundle_packer.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "resource/resource_manager.h"

using namespace ResourceLoad;
namespace fs = std::filesystem;

namespace {

std::string Numbered(const char* prefix, int i) {
    std::string s(prefix);
    s.append(std::to_string(i));
    return s;
}

std::shared_ptr<ResourceLoadConfig> SetUpScene() {
    engine::Engine::Reset();
    engine::Console::SetEcho(false);
    auto cfg = std::make_shared<ResourceLoadConfig>();
    cfg->mResourceLoadMode = ResourceLoadMode::eAssetbundle;
    engine::GameObject::Create("Settings")->AddComponent<ResourceLoadConfigRef>()->mConfig = cfg;
    return cfg;
}

void TearDownScene() {
    ResourceManager::Shutdown();
    engine::Engine::Reset();
}

void BM_GetLoaded(benchmark::State& state) {
    SetUpScene();
    ResourceManager& m = ResourceManager::Instance();
    auto h = m.Get<HTexture>("UI/Bg/Main.png", "Main.png", AssetType::eTexture, false, false);
    const std::string path = "UI/Bg/Main.png", name = "Main.png";
    for (auto _ : state) {
        auto got = m.Get<HTexture>(path, name, AssetType::eTexture, false, false);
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
        h->RefCount = 0;
        m.AddRecycleBin(*h);  // fresh: none is old enough to go
        keep.push_back(h);
    }
    for (auto _ : state) m.Update();
    state.SetItemsProcessed(state.iterations() * 10000);
    TearDownScene();
}
BENCHMARK(BM_SweepRecycleBin)->Unit(benchmark::kMicrosecond);

void BM_DrainReleases(benchmark::State& state) {
    SetUpScene();
    ResourceManager& m = ResourceManager::Instance();
    std::vector<std::shared_ptr<HText>> handles;
    for (int i = 0; i < 1000; ++i) {
        auto h = m.Get<HText>(Numbered("q/", i), "t", AssetType::eText, false, false);
        h->RefCount = 1 << 30;  // releases only count down
        handles.push_back(h);
    }
    m.Update();
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& h : handles) m.AddReleaseRequest(h);
        state.ResumeTiming();
        m.Update();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    TearDownScene();
}
BENCHMARK(BM_DrainReleases)->Unit(benchmark::kMicrosecond);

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
            text.append(" ").append(static_cast<std::size_t>(64 + i % 64), 'x');
            b.assets.push_back(engine::PackAsset::Text(Numbered("a", i), text));
            plain.push_back(dir / "plain" / Numbered("a", i));
            plain.back() += ".txt";
            std::ofstream(plain.back(), std::ios::binary) << text;
        }
        std::string error;
        engine::BundlePacker::WriteBundle(b, dir.string(), error);
        bundle = (dir / "many").string();
    }
    ~Files() { fs::remove_all(dir); }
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
    for (int i = 0; i < 5; ++i) plain += files.PlainReadSeconds();
    plain /= 5;
    double spent = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        engine::AssetBundle* b = engine::AssetBundle::LoadFromFile(files.bundle);
        auto all = b->LoadAllAssets(engine::ClassOf<engine::TextAsset>());
        benchmark::DoNotOptimize(all);
        b->Unload(true);
        spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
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
