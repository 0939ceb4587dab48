// The four start-up loads in bundle mode, against bundles packed from a game folder.
#include <google/protobuf/descriptor.pb.h>

#include <nlohmann/json.hpp>

#include "config/config_level_var.h"
#include "core/md5_utils.h"
#include "launch/global_config.h"
#include "hotfix_build/asset_build_md5_manifest.h"
#include "resource/h_res.h"
#include "startup_fixture.h"

using namespace startup_test;
using QuarnCore::ConfigLevelVar;

namespace {

// Each inner list is one line of the table: the column types, a comment line, the column names,
// then the data rows. Types, names and cells match by position, so all three must have the same
// number of entries.
const std::string kGlobal = Table({{"long", "string", "string"}, {"c"}, {"id", "value", "desc"}, {"1", "30", "a"}, {"2", "x&1", "b"}});
const std::string kAudio =
    Table({{"long", "string", "long", "string", "bool", "bool"}, {"c"}, {"id", "note", "audio_type", "audio_res", "button", "isLoop"},
           {"101", "bgm", "1", "Audio/bgm", "0", "1"}});
// Array cells are split at '#': "0#1#5" in the double[] column becomes {0, 1, 5}.
const std::string kLevel = Table({{"long", "string", "double", "double", "double[]"}, {"c"},
                                  {"id", "Name", "FirstItem", "Tolerance", "ExtendArray"}, {"12", "atk", "10", "2", "0#1#5"}});
const std::string kHero = Table({{"long", "int", "string"}, {"c"}, {"id", "hp", "title"}, {"1", "100", "Knight"}});

std::string Bytes(const core::Bytes& b) { return std::string(b.begin(), b.end()); }

}  // namespace

TEST_F(StartupTest, HotVersionFieldsAndFullVersion) {
    engine::Application::SetVersion("1.2.0");
    launcher.SdkUpdateVersion = "7";
    // Read before the loads run, so these two lines pin the defaults that the cases with a broken
    // version source must leave in place.
    EXPECT_EQ(main->GetVersion(), "0.0.1");
    EXPECT_EQ(main->GetHotVersion(), 1u);
    Write("hotversion.txt", "x|1234|abc");
    PackGame();
    RunLoads();
    EXPECT_EQ(main->HotVersion, 1234u);
    EXPECT_EQ(main->AssetBundleHotVersion, "abc");
    // Put together from three sources: the application version 1.2.0, the launcher's 7 after ".r",
    // and the second field of hotversion.txt, 1234.
    EXPECT_EQ(main->FullVersion, "v1.2.0.r7.1234");
    EXPECT_EQ(completions, 1);
}

TEST_F(StartupTest, DataFolderModeVersionIsTheApplicationsWithoutAHandle) {
    engine::Application::SetVersion("3.4.5");
    main->SetUsedAssetBundle(false);
    auto combiner = std::make_shared<AsyncCombiner>();
    main->InitVersion(combiner);
    // Without a handle there is nothing to wait for: the version is set by the time InitVersion
    // returns, and the combiner is left as it was.
    EXPECT_TRUE(combiner->asyncHandles.empty());
    EXPECT_EQ(main->FullVersion, "3.4.5");
}

// Each broken version source logs one error, keeps the defaults and still finishes its handle.
TEST_F(StartupTest, BrokenHotVersionsKeepTheDefaultsAndFinish) {
    // The field count is checked as well as the number. "x|12" fails with 2 fields although 12 is
    // a good number, "x||a" has three fields but an empty number, and 99999999999 is above
    // 4294967295, the largest 32-bit unsigned value.
    struct Case {
        const char* text;  // none: no "hotversion" asset; "-": no bundle at all
        const char* logged;
    } cases[] = {{"x|12", "has 2 fields"},          {"x", "has 1 fields"},
                 {"x|-5|a", "is not an unsigned"},  {"x|abc|a", "is not an unsigned"},
                 {"x|99999999999|a", "is not an unsigned"}, {"x||a", "is not an unsigned"},
                 {nullptr, "holds no text asset \"hotversion\""}, {"-", "is missing"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(no asset)");
        fs::remove_all(PackagedAB());
        log->lines.clear();
        // All cases share one Main object, so the defaults are put back before each one; otherwise
        // a value that slipped through in one case would be blamed on the next.
        main->FullVersion = main->AssetBundleHotVersion = "0.0.1";
        main->HotVersion = 1;
        if (!c.text || std::string(c.text) != "-") {
            engine::PackBundle b;
            b.name = Main::kVersionBundle;
            // With no text, the asset is named "other" but holds the well-formed "x|5|y". If the
            // load took the first asset instead of looking for the name, HotVersion would become 5
            // and the checks below would fail.
            b.assets.push_back(engine::PackAsset::Text(c.text ? "hotversion" : "other", c.text ? c.text : "x|5|y"));
            WriteBundle(b, PackagedAB());
        }
        auto combiner = std::make_shared<AsyncCombiner>();
        main->InitVersion(combiner);
        int done = 0;
        combiner->AddCompletionCall(QuarnCore::CallBack<>([&] { ++done; }));
        combiner->RefreshAsyncHandles();
        EXPECT_EQ(done, 1);
        // Counting every "Error:" line as well as the expected text shows that one fault isn't
        // reported twice on its way up.
        EXPECT_EQ(CoreLines("E", "Error:"), 1);
        EXPECT_EQ(CoreLines("E", c.logged), 1);
        EXPECT_EQ(main->FullVersion, "0.0.1");
        EXPECT_EQ(main->AssetBundleHotVersion, "0.0.1");
        EXPECT_EQ(main->HotVersion, 1u);
        // The failing paths have to unload the version bundle too, not just the one that reads it
        // to the end.
        EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());
    }
}

TEST_F(StartupTest, ConfigurationBundleRoutesEveryAssetByName) {
    Write("Config/GlobalConfig.txt", kGlobal);
    Write("Config/audio_cfg.txt", kAudio);
    // The quotes around a word are not part of it, and matching ignores case and finds the word
    // inside longer text: "bad" is found in "so BAD" below.
    Write("Config/DenyWordConfig.txt", "\"bad\",worse");
    Write("Config/1001.txt", "not a table");
    Write("Config/Language.txt", "k=v");
    Write("Config/AnimationConfig.txt", "anything");
    Write("Config/ConfigLevelVar.txt", kLevel);
    PackGame();
    // An asset whose name is no row class: the packer refuses such a table, so add it by hand.
    {
        engine::PackBundle b;
        std::string error;
        // The bundle is built again from the same folder so that it holds all the regular tables
        // plus the extra one, then written after PackGame so that the loads meet this version.
        ASSERT_TRUE(StartupBundles::ConfigBundle((Game() / "Config").string(), b, error)) << error;
        b.assets.push_back(engine::PackAsset::Text("NoSuchCfg", kGlobal));
        WriteBundle(b, PackagedAB());
    }
    int animatorInits = 0;
    // Counts calls to the animator hook. It must stay at 0, because in bundle mode the
    // AnimationConfig asset is passed over.
    Main::RoleAnimatorControllerInit = QuarnCore::CallBack<>([&] { ++animatorInits; });
    RunLoads();
    EXPECT_EQ(completions, 1);

    // Binary table under its own class.
    auto global = Store().GetConfigFromDic<GlobalConfig>(2);
    ASSERT_TRUE(global);
    EXPECT_EQ(global->value, "x&1");
    // The two text tables.
    auto sound = Store().GetConfigFromDic<audio_cfg>(101);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->audio_res, "Audio/bgm");
    EXPECT_TRUE(sound->isLoop);
    // The word filter.
    EXPECT_TRUE(DenyWordModel::Instance().HasDenyWord(std::string("so BAD")));
    // The level values: filed under ConfigLevelVar itself.
    auto level = Store().GetConfigFromDic<ConfigLevelVar>(12);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->Name, "atk");
    EXPECT_EQ(level->ExtendArray, (std::vector<double>{0, 1, 5}));
    // The rows must be filed under the class the table names, so no dictionary may appear under
    // this other type.
    EXPECT_FALSE(Store().IsExistDic<QuarnCore::ConfigVaryingNumber>());
    // Skipped without a word; the unknown one reported once.
    EXPECT_EQ(animatorInits, 0);
    for (const char* skipped : {"1001", "Language", "AnimationConfig"}) EXPECT_EQ(CoreLines("E", skipped), 0) << skipped;
    EXPECT_EQ(CoreLines("E", "Config error:NoSuchCfg"), 1);
    // The total has to be 1 as well, so that none of the other assets adds an error under a text
    // not looked for above.
    EXPECT_EQ(CoreErrors(), 1);
    EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());
}

// The bundle's battle table keeps its row class (without it the rows would be built as the
// abstract key type and fail).
TEST_F(StartupTest, BattleTableReachesItsKeyTypeWithItsRowClass) {
    Write("Config/SuHeroCfg.txt", kHero);
    PackGame();
    RunLoads();
    // The row is asked for by its key type SuUnitBase and then cast to its own class. The cast
    // gives null if the row was built as something else, which the ASSERT catches before hp is
    // read.
    auto hero = std::dynamic_pointer_cast<SuHeroCfg>(Store().GetConfigFromDic(&core::TypeOf<SuUnitBase>(), 1));
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->hp, 100);
    EXPECT_EQ(hero->title, "Knight");
    // Battle rows are filed under the key type alone; a dictionary under the row class would mean
    // they had been filed by the wrong type.
    EXPECT_FALSE(Store().IsExistDic<SuHeroCfg>());
    EXPECT_EQ(CoreErrors(), 0);
}

TEST_F(StartupTest, LuaChunksKeepTheFirstOfTwoEqualNames) {
    Write("Lua/A/Util.lua", "return 'first'");
    Write("Lua/B/Util.lua", "return 'second'");
    Write("Lua/GameMain.lua", "GameMain = {}");
    PackGame();
    auto combiner = std::make_shared<AsyncCombiner>();
    main->LoadLuaAB(combiner);
    // The Lua load is finished when LoadLuaAB returns, so it adds no handle and the cache can be
    // read on the next lines without a refresh.
    EXPECT_TRUE(combiner->asyncHandles.empty());
    ASSERT_TRUE(main->LuaBytesCache);
    EXPECT_EQ(main->LuaBytesCache->size(), 2u);
    EXPECT_EQ(Bytes(main->LuaBytesCache->at("Util")), "return 'first'");
    EXPECT_EQ(Bytes(main->LuaBytesCache->at("GameMain")), "GameMain = {}");
    EXPECT_EQ(ConsoleErrors("Lua脚本同名:Util"), 1);
    ASSERT_NE(LuaManager::mInstance.Get(), nullptr);
    EXPECT_TRUE(LuaManager::mInstance->isActive);
    EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(StartupTest, DescriptorSetsFromProtoFilesAndBrokenOnesSkipped) {
    // demo.proto uses Id from common.proto, so its descriptor set can be used by itself only if
    // the import is packed along with it.
    Write("Proto/demo.proto", "syntax = \"proto3\";\npackage demo;\nimport \"common.proto\";\nmessage Login { Id id = 1; }\n");
    Write("Proto/common.proto", "syntax = \"proto3\";\npackage demo;\nmessage Id { int64 v = 1; }\n");
    PackGame();
    {
        engine::PackBundle b;
        std::string error;
        ASSERT_TRUE(StartupBundles::ProtoBundle((Game() / "Proto").string(), "protoc", b, error)) << error;
        b.assets.push_back(engine::PackAsset::Text("broken", "\xff\xff\xff not a descriptor set"));
        // A second asset named "demo" must not add a third key: the cache ends with 2 entries, the
        // clash is logged once, and "broken" is left out.
        b.assets.push_back(engine::PackAsset::Text("demo", b.assets[1].bytes));
        WriteBundle(b, PackagedAB());
    }
    RunLoads();
    EXPECT_EQ(completions, 1);
    const auto& cache = main->ProtoDataCache();
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->size(), 2u);
    ASSERT_TRUE(cache->count("demo"));
    google::protobuf::FileDescriptorSet set;
    ASSERT_TRUE(set.ParseFromArray(cache->at("demo").data(), static_cast<int>(cache->at("demo").size())));
    std::vector<std::string> files;
    for (const auto& f : set.file()) files.push_back(f.name());
    EXPECT_EQ(files, (std::vector<std::string>{"common.proto", "demo.proto"}));  // with its import
    EXPECT_FALSE(cache->count("broken"));
    EXPECT_EQ(CoreLines("E", "The descriptor set \"broken\" does not parse"), 1);
    EXPECT_EQ(ConsoleErrors("Lua脚本同名:demo"), 1);
}

// Every start-up bundle missing: one error each, and the completion still runs once.
TEST_F(StartupTest, MissingBundlesStillComplete) {
    RunLoads();
    EXPECT_EQ(completions, 1);
    for (const char* b : {Main::kVersionBundle, Main::kConfigBundle, Main::kLuaBundle, Main::kProtoBundle})
        EXPECT_EQ(CoreLines("E", std::string("The start-up bundle \"") + b + "\" is missing"), 1) << b;
    // Four in total, one for each bundle, so a missing bundle sets off no follow-up errors in the
    // loads.
    EXPECT_EQ(CoreLines("E", "Error:"), 4);
    // A damaged file is refused the same way, and the start-up goes on.
    fs::create_directories(PackagedAB() + "/configbyte");
    std::ofstream(PackagedAB() + "/configbyte/configbyte_bundle") << "PK damaged";
    // RunLoads adds to the same counter, so it goes back to 0 to show that the second run
    // completes once by itself. The log is not cleared, which is why the next check looks for
    // "can't be opened", a text the first run's missing bundles did not log.
    completions = 0;
    RunLoads();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(CoreLines("E", "The start-up bundle \"configbyte/configbyte_bundle\" can't be opened"), 1);
}

// Bundle mode: every load is done before the completion is added, which then runs at once, once.
TEST_F(StartupTest, CompletionRunsOnceWhenEveryLoadFinishedBeforeIt) {
    Write("hotversion.txt", "x|2|b");
    Write("Config/GlobalConfig.txt", kGlobal);
    Write("Lua/GameMain.lua", "GameMain = {}");
    Write("Proto/demo.proto", "syntax = \"proto3\";\nmessage M { int32 a = 1; }\n");
    PackGame();
    auto combiner = RunLoads();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(combiner->asyncHandles.size(), 3u);  // version, tables, descriptors; not the Lua load
    // Another refresh and more frames must not fire the completion again, even though all three
    // handles are still finished.
    combiner->RefreshAsyncHandles();
    Frames();
    EXPECT_EQ(completions, 1);
}

// The configuration bundle is read through PathManager::URL: a hot-fixed copy listed in the md5
// manifest is used only while its bytes match the digest in its stored name.
TEST_F(StartupTest, TamperedHotFixedConfigurationBundleFallsBackToThePackagedOne) {
    Write("Config/GlobalConfig.txt", kGlobal);
    PackGame();
    // The hot-fixed copy: row 1 says "hot".
    const std::string update = (root / "update/").string();
    ResourceLoad::PathManager::set_RES_SDK_UPDATE_ROOT_PATH(update);
    engine::PackBundle hot;
    {
        fs::path other = root / "game2/Config/GlobalConfig.txt";
        fs::create_directories(other.parent_path());
        std::ofstream(other, std::ios::binary) << Table({{"long", "string", "string"}, {"c"}, {"id", "value", "desc"}, {"1", "hot", "a"}});
        std::string error;
        ASSERT_TRUE(StartupBundles::ConfigBundle(other.parent_path().string(), hot, error)) << error;
    }
    // Written to a side folder first, because the digest in the stored name can be worked out only
    // from the finished file's bytes.
    WriteBundle(hot, update + "tmp");
    std::ifstream in(update + "tmp/configbyte/configbyte_bundle", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    in.close();
    const std::string md5 = QuarnCore::Misc::MD5Utils::GetMD5(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    const std::string stored = "hf/configbyte_" + md5;
    fs::create_directories(update + "hf");
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before the load reads it.
    std::ofstream(update + stored, std::ios::binary) << bytes;
    // The entry ties the bundle's packaged path to the stored name, and that name carries the
    // digest the bytes are checked against.
    nlohmann::json list = nlohmann::json::array({{{"path", "ClientRes/Android//configbyte/configbyte_bundle"}, {"md5Path", stored}}});
    nlohmann::json asset = {{"type", HotfixBuild::AssetBuildMd5Manifest::kTypeName}, {"data", {{"mList", list}}}};
    engine::PackBundle manifest;
    manifest.name = "abmd5mainfest";
    manifest.assets.push_back(engine::PackAsset::Json("ScriptableObject", "ABMD5Manifest", asset.dump()));
    WriteBundle(manifest, Packaged());
    // This has to come after the manifest is written and the update root is set; the ASSERT below
    // stops the test if no manifest was found, as every later check depends on it.
    ResourceLoad::HAssetBundle::InitAbmd5MainFest();
    ASSERT_TRUE(ResourceLoad::HAssetBundle::Abmd5MainFest());

    // Untouched: the hot-fixed copy is read.
    auto combiner = std::make_shared<AsyncCombiner>();
    main->InitAllCfgs(combiner);
    ASSERT_TRUE(Store().GetConfigFromDic<GlobalConfig>(1));
    EXPECT_EQ(Store().GetConfigFromDic<GlobalConfig>(1)->value, "hot");

    // Tampered: one byte changed, the digest no longer matches, the packaged copy is read.
    bytes[bytes.size() / 2] ^= 0x5a;
    std::ofstream(update + stored, std::ios::binary | std::ios::trunc) << bytes;
    // Drops the rows of the first load; otherwise the "hot" row would still be in the store when
    // the second load runs.
    QuarnCore::ConfigManager::Reset();
    main->SetUsedAssetBundle(true);
    main->InitAllCfgs(combiner);
    ASSERT_TRUE(Store().GetConfigFromDic<GlobalConfig>(1));
    EXPECT_EQ(Store().GetConfigFromDic<GlobalConfig>(1)->value, "30");
    // Exactly one warning over both loads: the untouched copy raised none, and the changed one was
    // reported once.
    EXPECT_EQ(ConsoleLines(engine::LogType::Warning, "\" of \"configbyte/configbyte_bundle\" does not match its digest"), 1);
}

// Chunks from the script bundle run in text mode only: a precompiled chunk is refused by the loader.
TEST_F(StartupTest, PrecompiledChunksFromTheBundleAreRefused) {
    Write("Lua/Text.lua", "loadedText = true");
    // The length 6 is passed because the header ends in a zero byte, where a plain C string would
    // be cut off. The leading escape byte and "Lua" are the signature by which Lua knows a
    // precompiled chunk.
    Write("Lua/Binary.lua", std::string("\x1bLua\x54\x00", 6) + "precompiled");
    PackGame();
    main->LoadLuaAB(std::make_shared<AsyncCombiner>());
    LuaManager* host = LuaManager::mInstance.Get();
    ASSERT_TRUE(host && host->luaEnv && main->LuaBytesCache);
    // LoadLuaAB fills Main's cache but doesn't start the game, so the test itself hands the chunks
    // to the host before require can find them.
    host->SetLuaBytesCache(*main->LuaBytesCache);
    host->SafeDoString("require('Text')");
    host->SafeDoString("require('Binary')");
    // The text chunk sets this global when it runs, so it shows that the refusal below is about
    // the binary form and not about chunks from the bundle as such.
    auto loaded = host->luaEnv->Global().Get("loadedText");
    ASSERT_TRUE(loaded.AsBool());
    EXPECT_TRUE(*loaded.AsBool());
    EXPECT_EQ(ConsoleErrors("binary chunk"), 1);
}
