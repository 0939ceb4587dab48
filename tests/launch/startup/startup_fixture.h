// Shared fixture of the start-up load tests: a fresh engine, a temporary device layout with the
// loader settings in the scene, a launcher, the core log captured, a game folder the test writes,
// and Main on its object. Bundles are packed from the game folder by the start-up packer into the
// folder PathManager::URL reads (<stream>/ClientRes/Android//Assetbundle).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/config_manager.h"
#include "core/log.h"
#include "launch/deny_word_model.h"
#include "launch/launcher.h"
#include "launch/lua/lua_manager.h"
#include "launch/main.h"
#include "platform/engine/application.h"
#include "platform/engine/bundle_packer.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "resource/path_manager.h"
#include "resource/resource_load_config.h"
#include "resource/resource_manager.h"
#include "tools/bundle_packer/startup_bundles.h"

namespace fs = std::filesystem;

// ---- row classes of the test game (global namespace: a table file is named by its class alone) ----

class SuSkillCfg : public QuarnCore::Config {
public:
    std::optional<std::string> name;
    int power = 0;
};

class SuItemCfg : public QuarnCore::Config {
public:
    std::optional<std::string> name;
    std::shared_ptr<SuSkillCfg> skill;
    std::vector<int> counts;
};

// Battle tables: two abstract levels below Config, two row classes sharing the key type SuUnitBase.
class SuBattleBase : public QuarnCore::Config {
public:
    virtual int Kind() const = 0;
};
class SuUnitBase : public SuBattleBase {
public:
    int hp = 0;
};
class SuHeroCfg : public SuUnitBase {
public:
    std::optional<std::string> title;
    int Kind() const override { return 1; }
};
class SuMonsterCfg : public SuUnitBase {
public:
    int level = 0;
    int Kind() const override { return 2; }
};

// A chain of concrete classes: the key search stops after three moves, at SuDeep1.
class SuDeep1 : public QuarnCore::Config {};
class SuDeep2 : public SuDeep1 {};
class SuDeep3 : public SuDeep2 {};
class SuDeep4 : public SuDeep3 {};
class SuDeepLeaf : public SuDeep4 {
public:
    int v = 0;
};

QN_TYPE(SuSkillCfg, QuarnCore::Config, QN_FIELD(name).ReadOnly(), QN_FIELD(power).ReadOnly())
QN_TYPE(SuItemCfg, QuarnCore::Config, QN_FIELD(name).ReadOnly(), QN_FIELD(skill).ReadOnly(), QN_FIELD(counts).ReadOnly())
QN_TYPE(SuBattleBase, QuarnCore::Config)
QN_TYPE(SuUnitBase, SuBattleBase, QN_FIELD(hp).ReadOnly())
QN_TYPE(SuHeroCfg, SuUnitBase, QN_FIELD(title).ReadOnly())
QN_TYPE(SuMonsterCfg, SuUnitBase, QN_FIELD(level).ReadOnly())
QN_TYPE(SuDeep1, QuarnCore::Config)
QN_TYPE(SuDeep2, SuDeep1)
QN_TYPE(SuDeep3, SuDeep2)
QN_TYPE(SuDeep4, SuDeep3)
QN_TYPE(SuDeepLeaf, SuDeep4, QN_FIELD(v).ReadOnly())

namespace startup_test {

// Main without its first-frame set-up: the load tests start the loads themselves.
class LoadsOnlyMain : public Main {
public:
    void Init() override {}
};

// Every line of the core log, with its level.
class LogLines : public LoggerUtility {
public:
    void Debug(const std::string& m) override { lines.push_back({"D", m}); }
    void Info(const std::string& m) override { lines.push_back({"I", m}); }
    void Warning(const std::string& m) override { lines.push_back({"W", m}); }
    void Error(const std::string& m) override { lines.push_back({"E", m}); }
    std::vector<std::pair<std::string, std::string>> lines;
};

// A text table: types, comments and names lines, then rows; cells cut at TAB, lines at CR LF.
inline std::string Table(const std::vector<std::vector<std::string>>& rows) {
    std::string out;
    for (const auto& r : rows) {
        for (std::size_t i = 0; i < r.size(); ++i) out += (i ? "\t" : "") + r[i];
        out += "\r\n";
    }
    return out;
}

}  // namespace startup_test

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(getenv("QN_ECHO") != nullptr);
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
        root = fs::temp_directory_path() / ("qn_startup_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "stream");
        fs::create_directories(root / "game");
        engine::Application::SetStreamingAssetsPath((root / "stream").string());
        engine::Application::SetPersistentDataPath((root / "persist").string());
        engine::Application::SetDataPath((root / "data").string());
        settings = std::make_shared<ResourceLoad::ResourceLoadConfig>();
        settings->mResourceLoadMode = ResourceLoad::ResourceLoadMode::eAssetbundle;
        engine::GameObject::Create("Settings")->AddComponent<ResourceLoad::ResourceLoadConfigRef>()->mConfig = settings;
        launcher.UsedAssetBundle = true;
        Launcher::Inst = &launcher;
        log = std::make_shared<startup_test::LogLines>();
        QuarnCore::Log::Init(log);
        QuarnCore::Log::Level = QuarnCore::Log::LogLevel::All;
        LuaManager::mApplicationIsQuitting = false;
        Main::RoleAnimatorControllerInit = nullptr;
        DenyWordModel::Instance().Init(std::string());
        main = engine::GameObject::Create("Main")->AddComponent<startup_test::LoadsOnlyMain>();
        main->SetUsedAssetBundle(true);
    }
    void TearDown() override {
        if (HasFailure())
        {
            for (const auto& [level, text] : log->lines) std::printf("core log %s: %s\n", level.c_str(), text.substr(0, text.find('\n')).c_str());
            for (const auto& e : engine::Console::Entries()) std::printf("console %d: %s\n", static_cast<int>(e.type), e.text.c_str());
        }
        ResourceLoad::ResourceManager::Shutdown();
        engine::Engine::Reset();
        engine::Console::Reset();
        QuarnCore::ConfigManager::Reset();
        QuarnCore::Log::Init(nullptr);
        QuarnCore::Log::Level = QuarnCore::Log::LogLevel::Off;
        LuaManager::mApplicationIsQuitting = false;
        Main::RoleAnimatorControllerInit = nullptr;
        Launcher::Inst = nullptr;
        fs::remove_all(root);
    }

    // ---- the game folder ----
    void Write(const std::string& rel, const std::string& text) {
        fs::path p = root / "game" / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    fs::path Game() const { return root / "game"; }
    // The folder PathManager::URL reads in bundle mode, and the packaged folder of OrignURL.
    std::string PackagedAB() const { return (root / "stream/ClientRes/Android/").string() + "/Assetbundle"; }
    std::string Packaged() const { return (root / "stream/ClientRes/Android/").string(); }

    // Packs the game folder's start-up bundles where the loads find them.
    void PackGame() {
        std::string error;
        ASSERT_TRUE(StartupBundles::Pack(StartupBundles::FromGameFolder(Game().string()), PackagedAB(), error)) << error;
    }
    void WriteBundle(const engine::PackBundle& b, const std::string& dir) {
        std::string error;
        ASSERT_TRUE(engine::BundlePacker::WriteBundle(b, dir, error)) << error;
    }

    // ---- the loads ----
    // As the bootstrap does: a new combiner, the four loads in order, then the completion added
    // and the combiner refreshed. Counts the completion's runs in `completions`.
    std::shared_ptr<AsyncCombiner> RunLoads() {
        auto combiner = std::make_shared<AsyncCombiner>();
        main->InitVersion(combiner);
        main->InitAllCfgs(combiner);
        main->LoadLuaAB(combiner);
        main->LoadProtoAB(combiner);
        combiner->AddCompletionCall(QuarnCore::CallBack<>([this] { ++completions; }));
        combiner->RefreshAsyncHandles();
        return combiner;
    }
    static void Frames(int n = 8) {
        for (int i = 0; i < n; ++i) engine::Engine::RunFrame(0.25f);
    }

    // ---- what was logged ----
    // The test's own folder (its name holds the process id) is taken out of each line first, so
    // that a part such as "1001" matches what the line says, not where the test runs.
    int CoreLines(const std::string& level, const std::string& part) const {
        const std::string folder = root.string();
        int n = 0;
        for (const auto& [l, text] : log->lines) {
            if (l != level) continue;
            std::string said = text;
            for (std::size_t at; (at = said.find(folder)) != std::string::npos;) said.erase(at, folder.size());
            n += said.find(part) != std::string::npos;
        }
        return n;
    }
    // Error lines, but for those naming a start-up bundle the test did not pack.
    int CoreErrors() const {
        int n = 0;
        for (const auto& [l, text] : log->lines) n += l == "E" && text.find("\" is missing (") == std::string::npos;
        return n;
    }
    static int ConsoleLines(engine::LogType type, const std::string& part) {
        int n = 0;
        for (const auto& e : engine::Console::Entries()) n += e.type == type && e.text.find(part) != std::string::npos;
        return n;
    }
    static int ConsoleErrors(const std::string& part) { return ConsoleLines(engine::LogType::Error, part); }

    static QuarnCore::ConfigManager& Store() { return QuarnCore::ConfigManager::Instance(); }

    fs::path root;
    std::shared_ptr<ResourceLoad::ResourceLoadConfig> settings;
    Launcher launcher;
    std::shared_ptr<startup_test::LogLines> log;
    Main* main = nullptr;
    int completions = 0;
};
