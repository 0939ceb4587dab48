// The start-up loads over packed bundles: demo-sized data to the completion (target under 50 ms),
// 50 MB of binary tables with 10 MB of chunks (under 3 s; rows are parsed on first look-up, not
// here), and the language-table parse of a 1 MB text (under 10 ms).
#include <benchmark/benchmark.h>
#include <google/protobuf/descriptor.pb.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "config/config_manager.h"
#include "launch/global_config.h"
#include "launch/lang.h"
#include "launch/launcher.h"
#include "launch/main.h"
#include "net/byte_buffer.h"
#include "platform/engine/application.h"
#include "platform/engine/bundle_packer.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "resource/resource_load_config.h"
#include "resource/resource_manager.h"
#include "tools/bundle_packer/startup_bundles.h"

namespace {

namespace fs = std::filesystem;

// One line of a text table: {"id", "CN"} gives id, a tab, CN and a CRLF. The first cell must not
// be empty, as a tab is written only once out holds text.
std::string Row(std::initializer_list<std::string> cells) {
    std::string out;
    for (const std::string& c : cells) out += (out.empty() ? "" : "\t") + c;
    return out + "\r\n";
}

// A device layout in a temporary folder, the loader settings, a launcher and Main in bundle mode.
class World {
public:
    // The tag and the process id keep benchmarks and parallel runs in separate folders, and a
    // leftover folder of the same name is removed first. The engine is reset before anything is
    // set on it or created in it.
    explicit World(const std::string& tag) {
        root_ = fs::temp_directory_path() / ("qn_bench_startup_" + tag + "_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        engine::Engine::Reset();
        engine::Console::SetEcho(false);
        // Bundles() has the Android folder written into its path, so the two must change together.
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
        engine::Application::SetStreamingAssetsPath((root_ / "stream").string());
        engine::Application::SetPersistentDataPath((root_ / "persist").string());
        auto settings = std::make_shared<ResourceLoad::ResourceLoadConfig>();
        settings->mResourceLoadMode = ResourceLoad::ResourceLoadMode::eAssetbundle;
        engine::GameObject::Create("Settings")->AddComponent<ResourceLoad::ResourceLoadConfigRef>()->mConfig = settings;
        // Bundle mode is set in three places: the loader settings, the launcher and Main.
        launcher_.UsedAssetBundle = true;
        Launcher::Inst = &launcher_;
        main = engine::GameObject::Create("Main")->AddComponent<Main>();
        main->SetUsedAssetBundle(true);
    }
    // Takes down the loader, the engine and the config store before the folder they were set up
    // over. Inst points at a member of this object, so it must be cleared before that member dies.
    ~World() {
        ResourceLoad::ResourceManager::Shutdown();
        engine::Engine::Reset();
        QuarnCore::ConfigManager::Reset();
        Launcher::Inst = nullptr;
        fs::remove_all(root_);
    }
    // Where the packed bundles go, under the streaming assets path set in the constructor. The
    // doubled slash in the result counts as one on POSIX systems.
    std::string Bundles() const { return (root_ / "stream/ClientRes/Android/").string() + "/Assetbundle"; }
    fs::path Game() const { return root_ / "game"; }
    void Write(const std::string& rel, const std::string& text) const {
        fs::path p = Game() / rel;
        fs::create_directories(p.parent_path());
        // Binary mode keeps the CRLF line ends as written; the temporary stream closes at the end
        // of the statement, so the file is complete on return.
        std::ofstream(p, std::ios::binary) << text;
    }
    // The four loads as the bootstrap runs them; true once the completion ran.
    bool Load() {
        // Captured by reference in the completion, which therefore has to run before Load returns.
        // Nothing here waits: false means it had not run when RefreshAsyncHandles came back.
        bool done = false;
        auto combiner = std::make_shared<AsyncCombiner>();
        main->InitVersion(combiner);
        main->InitAllCfgs(combiner);
        main->LoadLuaAB(combiner);
        main->LoadProtoAB(combiner);
        // Added after the four loads have been handed the combiner, so that it stands for all of
        // them.
        combiner->AddCompletionCall(QuarnCore::CallBack<>([&done] { done = true; }));
        combiner->RefreshAsyncHandles();
        return done;
    }

    Main* main = nullptr;

private:
    fs::path root_;
    // Launcher::Inst holds this member's address, so a World must stay where it was built.
    Launcher launcher_;
};

// Writes a small game folder, packs it once and then times Load over the bundles; neither the
// writing nor the packing is timed.
void DemoSized(benchmark::State& state) {
    World w("demo");
    w.Write("hotversion.txt", "demo|3|0.3.1");
    // Three heading rows come first, for the types, the "c" marks and the column names, then 200
    // data rows. The same text serves two tables.
    std::string global = Row({"long", "string", "string"}) + Row({"c", "c", "c"}) + Row({"id", "value", "desc"});
    for (int i = 1; i <= 200; ++i) global += Row({std::to_string(i), "value " + std::to_string(i), "row " + std::to_string(i)});
    w.Write("Config/GlobalConfig.txt", global);
    w.Write("Config/GameInfoConfig.txt", global);
    w.Write("Config/battle_language_cfg.txt", Row({"long", "string"}) + Row({"c", "c"}) + Row({"id", "CN"}) + Row({"7", "text"}));
    w.Write("Config/DenyWordConfig.txt", "\"bad\",worse,evil");
    w.Write("Config/audio_cfg.txt", Row({"long", "string", "long", "string", "bool", "bool"}) + Row({"c", "c", "c", "c", "c", "c"}) +
                                        Row({"id", "note", "audio_type", "audio_res", "button", "isLoop"}) +
                                        Row({"101", "bgm", "1", "Audio/bgm", "0", "1"}));
    for (int i = 0; i < 40; ++i)
        w.Write("Lua/Game/Module" + std::to_string(i) + ".lua", "local M = {}\nfunction M.F(x) return x * " + std::to_string(i) + " end\nreturn M\n" + std::string(2000, '-') + "\n");
    w.Write("Proto/demo.proto", "syntax = \"proto3\";\npackage demo;\nmessage Login { string account = 1; int32 zone = 2; }\n");
    std::string error;
    // On failure the benchmark is marked with the packer's message and left before its loop.
    if (!StartupBundles::Pack(StartupBundles::FromGameFolder(w.Game().string()), w.Bundles(), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Each load starts from an emptied config store, and emptying it isn't timed. The World,
        // with its engine and Main, lives on across the passes.
        QuarnCore::ConfigManager::Reset();
        state.ResumeTiming();
        if (!w.Load()) state.SkipWithError("the completion did not run");
    }
}
BENCHMARK(DemoSized)->Unit(benchmark::kMillisecond);

// 50 binary tables of 1 MB (about 8000 rows each) and 100 chunks of 100 KB.
void Large(benchmark::State& state) {
    World w("large");
    engine::PackBundle config;
    config.name = Main::kConfigBundle;
    const std::string value(100, 'v');
    for (int t = 0; t < 50; ++t) {
        QuarnCore::ByteBuffer rows;
        int count = 0;
        // Rows are added until the table reaches 1 MiB, so it overshoots by less than one row.
        while (rows.Length() < (1 << 20)) {
            QuarnCore::ByteBuffer payload;
            payload.WriteLong(count + 1);
            payload.WriteUtf(value);
            payload.WriteUtf(std::string("d"));
            // Payload length and id stand in front of the payload, so a reader can note where a
            // row lies and step over it without decoding it. The id is in the payload as well, as
            // its first column.
            rows.WriteInt(payload.Length());
            rows.WriteLong(count + 1);
            rows.WriteBytes(payload, 0, payload.Length());
            ++count;
        }
        // Built after the rows because the heading starts with their count; then come the number
        // of columns, their names and the rows.
        QuarnCore::ByteBuffer file;
        file.WriteInt(count);
        file.WriteInt(3);
        for (const char* n : {"id", "value", "desc"}) file.WriteUtf(n);
        file.WriteBytes(rows, 0, rows.Length());
        auto bytes = file.ToArray();
        // Fifty tables of one row class: the store keeps the last import of each.
        config.assets.push_back(engine::PackAsset::Text(t % 2 ? "GlobalConfig" : "GameInfoConfig", std::string(bytes.begin(), bytes.end())));
    }
    // Each chunk is a short return followed by a 100 KiB comment, so there are many bytes to load
    // and next to no Lua to run.
    engine::PackBundle lua;
    lua.name = Main::kLuaBundle;
    for (int i = 0; i < 100; ++i)
        lua.assets.push_back(engine::PackAsset::Text("Chunk" + std::to_string(i), "return {}\n--" + std::string(100 * 1024, 'x') + "\n"));
    std::string error;
    // Only these two bundles are written, straight from memory and without a game folder; Load
    // still runs all four loads over them.
    if (!engine::BundlePacker::WriteBundle(config, w.Bundles(), error) || !engine::BundlePacker::WriteBundle(lua, w.Bundles(), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        QuarnCore::ConfigManager::Reset();
        state.ResumeTiming();
        if (!w.Load()) state.SkipWithError("the completion did not run");
    }
    // Nominal sizes, 50 MiB and 10 MiB a pass: the tables are slightly larger, and the chunks come
    // to a little under 10 MiB.
    state.SetBytesProcessed(state.iterations() * (50ll << 20) + state.iterations() * (10ll << 20));
}
// Fixed at three passes, as each one loads about 60 MB.
BENCHMARK(Large)->Unit(benchmark::kMillisecond)->Iterations(3);

void ParsetLang1MB(benchmark::State& state) {
    // A comment line, then numbered entries until the text reaches 1 MiB. The doubled backslash
    // puts a backslash and an n into the text, not a line break, so each entry stays on one line.
    std::string text = "// the language table\r\n";
    for (int i = 0; text.size() < (1u << 20); ++i)
        text += "ui_key_" + std::to_string(i) + " = 第" + std::to_string(i) + "行的文本 {0}\\n second line\r\n";
    for (auto _ : state) {
        // A new table for each pass, so its filling and its destruction are both timed.
        Lang::Dic dic;
        Lang::ParsetLang(text, dic);
        benchmark::DoNotOptimize(dic);
    }
    // At 1 MiB, the 10 ms target corresponds to about 100 MiB a second.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(ParsetLang1MB)->Unit(benchmark::kMillisecond);

}  // namespace
