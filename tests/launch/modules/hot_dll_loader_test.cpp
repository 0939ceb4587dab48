// The launch's code modules against real shared libraries built by the tests
// (tests/launch/modules/module_src), packed into bundles with signed manifests.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/runtime.h"
#include "core/type_info.h"
#include "launch/hot_dll_loader.h"
#include "platform/engine/asset_bundle.h"
#include "platform/engine/bundle_packer.h"
#include "platform/modules/code_module_loader.h"
#include "platform/modules/module_manifest.h"
#include "tests/resource/resource_fixture.h"

namespace {

using FrameWork::Runtime;
using QuarnCore::QNRuntime;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Built(const std::string& rel) { return std::string(QN_BINARY_DIR) + "/" + rel; }
std::string ModuleBytes(const std::string& name) { return ReadFile(Built("code-modules/" + name + ".so")); }

std::string PublicKey() {
    std::string key = ReadFile(Built("module-keys/dev_module_key.pub"));
    while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) key.pop_back();
    return key;
}

// Keeps the first line of every core log line ("Debug:...", "Info:...", "Error:...").
class Lines : public LoggerUtility {
public:
    void Debug(const std::string& m) override { Keep(m); }
    void Info(const std::string& m) override { Keep(m); }
    void Warning(const std::string& m) override { Keep(m); }
    void Error(const std::string& m) override { Keep(m); }
    void Keep(const std::string& m) { lines.push_back(m.substr(0, m.find('\n'))); }
    bool Has(const std::string& start) const { return Index(start) >= 0; }
    int Index(const std::string& start) const {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind(start, 0) == 0) return static_cast<int>(i);
        return -1;
    }
    std::vector<std::string> lines;
};

template <class Registry>
int Listed(const core::CodeModule* m) {
    const auto list = Registry::AssemblyList();
    return static_cast<int>(std::count(list.begin(), list.end(), m));
}

core::CodeModule* Linked() { return &core::CodeModule::Named("BattleSystem"); }

class HotDllTest : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        runtimeBefore = Runtime::AssemblyList();
        qnRuntimeBefore = QNRuntime::AssemblyList();
        log = std::make_shared<Lines>();
        QuarnCore::Log::Init(log);
        QuarnCore::Log::Level = QuarnCore::Log::LogLevel::All;
        HotDllLoader::IsDynamicUpdateOpen = [this] { return dynamicUpdateOpen; };
        HotDllLoader::Settings().publicKey = PublicKey();
        ASSERT_EQ(HotDllLoader::Settings().publicKey.size(), 64u);
        fs::create_directories(PackagedAB() + "/bytes");
    }
    void TearDown() override {
        Restore<Runtime>(runtimeBefore);
        Restore<QNRuntime>(qnRuntimeBefore);
        HotDllLoader::IsDynamicUpdateOpen = nullptr;
        HotDllLoader::Settings() = CodeModuleSettings{};
        QuarnCore::Log::Init(nullptr);
        QuarnCore::Log::Level = QuarnCore::Log::LogLevel::Off;
        ResourceTest::TearDown();
    }
    template <class Registry>
    static void Restore(const std::vector<core::CodeModule*>& before) {
        auto now = Registry::AssemblyList();
        for (std::size_t i = before.size(); i < now.size(); ++i) Registry::Remove(*now[i]);
    }

    std::string BundleFile() const { return PackagedAB() + "/bytes/bytes_bundle"; }
    std::string ManifestFile() const { return PackagedAB() + "/bytes/module_manifest"; }

    // The bundle and manifest that the build packed.
    void UsePacked() {
        fs::copy_file(Built("module-tests/bytes/bytes_bundle"), BundleFile(), fs::copy_options::overwrite_existing);
        fs::copy_file(Built("module-tests/bytes/module_manifest"), ManifestFile(), fs::copy_options::overwrite_existing);
    }
    // A bundle of these modules (in order), and a manifest signed with the build's key listing
    // `listed` (name and bytes whose digest is listed).
    void Pack(const std::vector<std::pair<std::string, std::string>>& modules,
              const std::vector<std::pair<std::string, std::string>>& listed) {
        engine::PackBundle bundle;
        bundle.name = "bytes/bytes_bundle";
        for (const auto& [name, bytes] : modules) bundle.assets.push_back(engine::PackAsset::Text(name, bytes));
        std::string error;
        ASSERT_TRUE(engine::BundlePacker::WriteBundle(bundle, PackagedAB(), error)) << error;
        modules::ModuleManifest manifest;
        for (const auto& [name, bytes] : listed)
            manifest.entries.push_back(modules::ModuleManifestEntry{name, modules::Sha256Hex(bytes)});
        std::string text;
        ASSERT_TRUE(manifest.WriteSigned(ReadFile(Built("module-keys/dev_module_key.pem")), text, error)) << error;
        std::ofstream(ManifestFile(), std::ios::binary) << text;
    }
    void Pack(const std::vector<std::pair<std::string, std::string>>& modules) { Pack(modules, modules); }

    // Runs LoadHotDll; the completion records a line and whether the bundle was still open.
    void Load() {
        QuarnCore::CallBack<> done([this] {
            ++completions;
            log->lines.push_back("done");
            bundleOpenAtCompletion = !engine::AssetBundle::GetAllLoadedAssetBundles().empty();
        });
        HotDllLoader::LoadHotDll(done);
    }

    // The hot module registered in Runtime (the one that holds "HotBattle.BattleUnit"), or none.
    static core::CodeModule* Hot() {
        for (core::CodeModule* m : Runtime::AssemblyList())
            if (m->GetType("HotBattle.BattleUnit")) return m;
        return nullptr;
    }

    // The fallback ran: the linked module in Runtime only, no hot module, the completion once.
    void ExpectFallback() {
        EXPECT_TRUE(log->Has("Debug:编辑器必须使用本地程序集"));
        EXPECT_EQ(Listed<Runtime>(Linked()), 1);
        EXPECT_EQ(Listed<QNRuntime>(Linked()), 0);
        EXPECT_EQ(Hot(), nullptr);
        EXPECT_FALSE(log->Has("Info:Assembly:"));
        EXPECT_EQ(completions, 1);
        EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());
    }

    std::vector<core::CodeModule*> runtimeBefore, qnRuntimeBefore;
    std::shared_ptr<Lines> log;
    bool dynamicUpdateOpen = true;
    int completions = 0;
    bool bundleOpenAtCompletion = false;
};

TEST_F(HotDllTest, HotUpdateOffLeavesTheBundleAloneAndRegistersTheLinkedModuleInRuntimeOnly) {
    UsePacked();
    struct Case {
        bool usedAssetBundle, dynamicUpdateOpen, hookInstalled;
    };
    for (const Case c : {Case{true, false, true}, Case{false, true, true}, Case{false, false, true}, Case{true, true, false}}) {
        SCOPED_TRACE(std::to_string(c.usedAssetBundle) + std::to_string(c.dynamicUpdateOpen) + std::to_string(c.hookInstalled));
        launcher.UsedAssetBundle = c.usedAssetBundle;
        dynamicUpdateOpen = c.dynamicUpdateOpen;
        if (!c.hookInstalled) HotDllLoader::IsDynamicUpdateOpen = nullptr;
        log->lines.clear();
        completions = 0;
        const int opens = engine::AssetBundle::OpenCount();
        Load();
        EXPECT_EQ(engine::AssetBundle::OpenCount(), opens);
        const std::vector<std::string> expected = {"Debug:尝试加载热更程序集", "Debug:编辑器必须使用本地程序集", "done"};
        EXPECT_EQ(log->lines, expected);
        EXPECT_EQ(Listed<Runtime>(Linked()), 1);
        EXPECT_EQ(Listed<QNRuntime>(Linked()), 0);
        EXPECT_EQ(Hot(), nullptr);
        EXPECT_EQ(completions, 1);
        // The linked module holds the linked battle code.
        const core::TypeInfo* t = Runtime::GetType("BattleSystem.BattleEntry");
        ASSERT_NE(t, nullptr);
        EXPECT_NE(Linked()->GetType("BattleSystem.BattleEntry"), nullptr);
        HotDllLoader::IsDynamicUpdateOpen = [this] { return dynamicUpdateOpen; };
    }
}

TEST_F(HotDllTest, ASignedModuleLoadsIntoBothRegistriesAndItsTypesAreFoundByFullName) {
    UsePacked();
    Load();
    const std::vector<std::string> expected = {"Debug:尝试加载热更程序集", "Debug:加载热更程序集 bytes/bytes_bundle",
                                               "Info:Assembly:BattleSystem", "Debug:加载BattleSystem热更", "done"};
    EXPECT_EQ(log->lines, expected);
    core::CodeModule* hot = Hot();
    ASSERT_NE(hot, nullptr);
    EXPECT_EQ(hot->Name(), "BattleSystem");
    EXPECT_NE(hot, Linked());
    EXPECT_EQ(Listed<Runtime>(hot), 1);
    EXPECT_EQ(Listed<QNRuntime>(hot), 1);
    EXPECT_EQ(Listed<Runtime>(Linked()), 0);

    // The type comes from the module, and objects of it run the module's code.
    const core::TypeInfo* t = Runtime::GetType("HotBattle.BattleUnit");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Module(), hot);
    EXPECT_EQ(QNRuntime::GetType("HotBattle.BattleUnit"), t);
    EXPECT_EQ(Runtime::GetType("hotbattle.battleunit", true), t);
    core::Value made = Runtime::Instance("HotBattle.BattleUnit", false);
    ASSERT_TRUE(made.IsObject());
    const core::FieldInfo* power = t->FindField("power");
    ASSERT_NE(power, nullptr);
    EXPECT_EQ(power->GetValue(made.AsObject().ptr.get()).AsInt64(), 7);
    EXPECT_EQ(t->FindField("origin")->GetValue(made.AsObject().ptr.get()).AsString(), "hot");

    // The completion ran while the bundle was open; it is closed with its assets afterwards.
    EXPECT_TRUE(bundleOpenAtCompletion);
    EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(HotDllTest, MetadataModulesBeforeBattleSystemAreTakenAfterItAllBeforeTheCompletion) {
    const std::string battle = ModuleBytes("test_hot_battle");
    const std::string image = ModuleBytes("test_no_entry");  // a well-formed image for metadata
    Pack({{"mscorlib", image}, {"Generic.Bad", "not an image"}, {"BattleSystem", battle}, {"System.Core", image + " "}});
    Load();
    const std::vector<std::string> expected = {
        "Debug:尝试加载热更程序集",      "Debug:加载热更程序集 bytes/bytes_bundle",
        "Info:Assembly:mscorlib",       "Info:Assembly:Generic.Bad",
        "Info:Assembly:BattleSystem",   "Debug:加载BattleSystem热更",
        "Info:Assembly:System.Core",    "Info:补元数据:mscorlib结果:Success",
        "Info:补元数据:Generic.Bad结果:BadFormat", "Info:补元数据:System.Core结果:Success",
        "done"};
    EXPECT_EQ(log->lines, expected);
    ASSERT_NE(Hot(), nullptr);
    EXPECT_EQ(Listed<QNRuntime>(Hot()), 1);
    // Metadata modules are not code modules of the registries.
    for (core::CodeModule* m : Runtime::AssemblyList()) EXPECT_NE(m->Name(), "mscorlib");
}

TEST_F(HotDllTest, UntrustedBundlesAreRefusedWithAnErrorNamingTheModuleAndTheLaunchFallsBack) {
    const std::string battle = ModuleBytes("test_hot_battle");
    std::string tampered = battle;
    tampered[tampered.size() / 2] ^= 0x01;
    struct Case {
        std::string what;
        std::function<void()> arrange;
        std::string error;  // the start of the error line
        bool loads = false;  // refused only once loaded
    };
    const std::vector<Case> cases = {
        {"a tampered byte", [&] { Pack({{"BattleSystem", tampered}}, {{"BattleSystem", battle}}); },
         "Error:The code module \"BattleSystem\" is refused: its SHA-256 "},
        {"an entry for another digest",
         [&] { Pack({{"BattleSystem", battle}}, {{"BattleSystem", ModuleBytes("test_no_entry")}}); },
         "Error:The code module \"BattleSystem\" is refused: its SHA-256 "},
        {"an unlisted module",
         [&] { Pack({{"BattleSystem", battle}}, {{"OtherModule", battle}}); },
         "Error:The code module \"BattleSystem\" is refused: it is not listed in the module manifest"},
        {"a bad signature",
         [&] {
             UsePacked();
             std::string text = ReadFile(ManifestFile());
             char& c = text[text.size() - 2];
             c = c == '0' ? '1' : '0';
             std::ofstream(ManifestFile(), std::ios::binary | std::ios::trunc) << text;
         },
         "Error:The code module \"BattleSystem\" is refused: the module manifest \""},
        {"a manifest signed by another key",
         [&] {
             UsePacked();
             std::string pem, pub, error;
             ASSERT_TRUE(modules::GenerateModuleKeyPair(pem, pub, error));
             HotDllLoader::Settings().publicKey = pub;
         },
         "Error:The code module \"BattleSystem\" is refused: the module manifest \""},
        {"no public key", [&] { UsePacked(); HotDllLoader::Settings().publicKey.clear(); },
         "Error:The code module \"BattleSystem\" is refused: the module manifest \""},
        {"a damaged archive entry",
         [&] {
             UsePacked();
             std::string bytes = ReadFile(BundleFile());
             bytes[bytes.size() / 2] ^= 0x5a;  // inside the stored module: its archive check fails
             std::ofstream(BundleFile(), std::ios::binary | std::ios::trunc) << bytes;
         },
         "Error:The code module \"BattleSystem\" is refused: its bytes can't be read from the bundle"},
        {"no manifest", [&] { UsePacked(); fs::remove(ManifestFile()); },
         "Error:The code module \"BattleSystem\" is refused: the module manifest \""},
        {"a missing entry function",
         [&] { Pack({{"BattleSystem", ModuleBytes("test_no_entry")}}); },
         "Error:The code module \"BattleSystem\" is refused: it has no entry function QNCodeModuleTypes", true},
        {"a throwing entry function",
         [&] { Pack({{"BattleSystem", ModuleBytes("test_throwing_entry")}}); },
         "Error:The code module \"BattleSystem\" is refused: its entry function failed: the battle tables are missing",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restore<Runtime>(runtimeBefore);
        Restore<QNRuntime>(qnRuntimeBefore);
        HotDllLoader::Settings().publicKey = PublicKey();
        log->lines.clear();
        completions = 0;
        c.arrange();
        Load();
        const int error = log->Index(c.error);
        EXPECT_GE(error, 0);
        EXPECT_LT(error, log->Index("Debug:编辑器必须使用本地程序集"));
        if (!c.loads) {
            // Refused before anything of the bundle loaded.
            EXPECT_FALSE(log->Has("Debug:加载BattleSystem热更"));
            ExpectFallback();
        } else {
            EXPECT_TRUE(log->Has("Info:Assembly:BattleSystem"));
            EXPECT_EQ(Listed<Runtime>(Linked()), 1);
            EXPECT_EQ(Hot(), nullptr);
            EXPECT_EQ(completions, 1);
        }
        EXPECT_EQ(log->lines.back(), "done");
    }
}

TEST_F(HotDllTest, AMissingBundleLogsItsLocationAndFallsBack) {
    Load();
    const std::string location = BundleFile();
    const std::vector<std::string> expected = {"Debug:尝试加载热更程序集", "Debug:加载热更程序集 bytes/bytes_bundle",
                                               "Debug:" + location + " 加载失败", "Debug:编辑器必须使用本地程序集",
                                               "done"};
    EXPECT_EQ(log->lines, expected);
    ExpectFallback();
}

TEST_F(HotDllTest, ASecondCallNeitherLoadsTheLibraryAgainNorRegistersItTwice) {
    UsePacked();
    Load();
    core::CodeModule* hot = Hot();
    ASSERT_NE(hot, nullptr);
    const auto loaded = modules::CodeModuleLoader::Loaded().size();
    log->lines.clear();
    Load();
    EXPECT_EQ(modules::CodeModuleLoader::Loaded().size(), loaded);
    EXPECT_EQ(Hot(), hot);
    EXPECT_EQ(Listed<Runtime>(hot), 1);
    EXPECT_EQ(Listed<QNRuntime>(hot), 1);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(log->lines.back(), "done");
    EXPECT_EQ(hot->Types().size(), 1u);

    // The fallback twice: the linked module once.
    HotDllLoader::LoadLocalDll({});
    HotDllLoader::LoadLocalDll({});
    EXPECT_EQ(Listed<Runtime>(Linked()), 1);
    EXPECT_EQ(Listed<QNRuntime>(Linked()), 0);
}

TEST_F(HotDllTest, TheFallbackNamesTheOtherLinkedModulesBeforeBattleSystemAndErrsWithoutIt) {
    const auto linked = modules::LinkedModules::List();
    ASSERT_FALSE(linked.empty());
    // Put two modules before "BattleSystem" and one after it.
    for (const auto& m : linked) modules::LinkedModules::Unregister(m.name);
    modules::LinkedModules::Register("GameCore", nullptr);
    modules::LinkedModules::Register("UnityEngine.UI", nullptr);
    for (const auto& m : linked) modules::LinkedModules::Register(m.name, m.entry);
    modules::LinkedModules::Register("AfterBattle", nullptr);

    HotDllLoader::LoadLocalDll({});
    const std::vector<std::string> expected = {"Debug:编辑器必须使用本地程序集", "Debug:Assembly：GameCore",
                                               "Debug:Assembly：UnityEngine.UI"};
    EXPECT_EQ(log->lines, expected);
    EXPECT_EQ(Listed<Runtime>(Linked()), 1);

    // Without "BattleSystem": every module named, then the error; the completion still runs.
    modules::LinkedModules::Unregister("BattleSystem");
    log->lines.clear();
    int done = 0;
    HotDllLoader::LoadLocalDll(QuarnCore::CallBack<>([&] { ++done; }));
    const std::vector<std::string> without = {"Debug:编辑器必须使用本地程序集", "Debug:Assembly：GameCore",
                                              "Debug:Assembly：UnityEngine.UI", "Debug:Assembly：AfterBattle",
                                              "Error:添加BattleSystem失败"};
    EXPECT_EQ(log->lines, without);
    EXPECT_EQ(done, 1);

    for (const char* n : {"GameCore", "UnityEngine.UI", "AfterBattle"}) modules::LinkedModules::Unregister(n);
    for (const auto& m : linked) {
        modules::LinkedModules::Unregister(m.name);
        modules::LinkedModules::Register(m.name, m.entry);
    }
}

TEST_F(HotDllTest, ThePublicKeyIsReadFromTheApplicationsKeyFile) {
    CodeModuleSettings settings;
    const std::string file = (root / "module_key.pub").string();
    struct Case {
        std::string text;
        bool ok;
    };
    const std::string key = PublicKey();
    const std::vector<Case> cases = {
        {key + "\n", true},   {"  " + key + "\r\n", true}, {key.substr(1), false},
        {key + "0", false},    {"", false},                  {std::string(64, 'G'), false},
        {key + " " + key, false},
    };
    for (const Case& c : cases) {
        settings.publicKey = "before";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        EXPECT_EQ(settings.ReadPublicKey(file), c.ok) << c.text;
        EXPECT_EQ(settings.publicKey, c.ok ? key : "before") << c.text;
    }
    EXPECT_FALSE(settings.ReadPublicKey((root / "missing.pub").string()));
    // The build put the demo game's key beside its packed content.
    EXPECT_TRUE(settings.ReadPublicKey(Built("demo-game/module_key.pub")));
    EXPECT_EQ(settings.publicKey, key);
}

TEST_F(HotDllTest, TheDemoGamesPackedModuleLoadsWithItsKey) {
    const std::string packed = Built("demo-game/StreamingAssets/ClientRes/Android/Assetbundle/bytes/");
    fs::copy_file(packed + "bytes_bundle", BundleFile(), fs::copy_options::overwrite_existing);
    fs::copy_file(packed + "module_manifest", ManifestFile(), fs::copy_options::overwrite_existing);
    ASSERT_TRUE(HotDllLoader::Settings().ReadPublicKey(Built("demo-game/module_key.pub")));
    Load();
    EXPECT_FALSE(log->Has("Error:"));
    EXPECT_TRUE(log->Has("Debug:加载BattleSystem热更"));
    const core::TypeInfo* rules = Runtime::GetType("BattleSystem.BattleRules");
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(Listed<QNRuntime>(rules->Module()), 1);
    EXPECT_EQ(rules->Module()->Name(), "BattleSystem");
    EXPECT_NE(rules->Module(), Linked());
    EXPECT_EQ(completions, 1);
}

}  // namespace
