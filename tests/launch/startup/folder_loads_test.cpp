// The start-up loads in the data-folder mode: the files below <data>/Resources, with the text
// resources the configuration import asks the resource manager for.
#include <google/protobuf/descriptor.pb.h>

#include "config/config_level_var.h"
#include "core/md5_utils.h"
#include "launch/global_config.h"
#include "startup_fixture.h"

using namespace startup_test;

namespace {

const std::string kGlobal = Table({{"long", "string", "string"}, {"c"}, {"id", "value", "desc"}, {"1", "folder", "a"}});
const std::string kLevel = Table({{"long", "string", "double", "double", "double[]"}, {"c"},
                                  {"id", "Name", "FirstItem", "Tolerance", "ExtendArray"}, {"12", "atk", "10", "2", "0#1"}});
const std::string kHero = Table({{"long", "int", "string"}, {"c"}, {"id", "hp", "title"}, {"1", "100", "Knight"}});
const std::string kMonster = Table({{"long", "int", "int"}, {"c"}, {"id", "hp", "level"}, {"2", "40", "7"}});

class FolderTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        settings->mResourceLoadMode = ResourceLoad::ResourceLoadMode::eAssetDatabase;
        main->SetUsedAssetBundle(false);
        launcher.UsedAssetBundle = false;
    }
    // A table file of the data folder (below Resources/Config, or ConfigByte with `binary`), and
    // the text resource the import loads for it: the bundle "config/<path>" (or "configbyte/...")
    // holding the asset, as the resource manager finds it.
    void DataTable(const std::string& rel, const std::string& text, bool binary = false, const std::string& resource = "") {
        const std::string sub = binary ? "ConfigByte" : "Config";
        fs::path file = fs::path(engine::Application::DataPath()) / "Resources" / sub / rel;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        const std::string path = rel.substr(0, rel.size() - 4);  // without ".txt"
        engine::PackBundle b;
        b.name = core::AsciiToLower(sub + "/" + path);
        b.assets.push_back(engine::PackAsset::Text(fs::path(path).filename().string(), resource.empty() ? text : resource));
        WriteBundle(b, Packaged());
    }
    // Only the file, without a text resource behind it.
    void FileOnly(const std::string& rel, const std::string& text) {
        fs::path file = fs::path(engine::Application::DataPath()) / "Resources/Config" / rel;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
};

}  // namespace

TEST_F(FolderTest, TablesFromTheDataFolderWithTheirKeyTypes) {
    DataTable("GlobalConfig.txt", kGlobal);
    DataTable("Level/ConfigLevelVar.txt", kLevel);
    DataTable("Battle/SuHeroCfg.txt", kHero);
    DataTable("Battle/SuMonsterCfg.txt", kMonster);
    FileOnly("NoSuchCfg.txt", kGlobal);
    auto combiner = std::make_shared<AsyncCombiner>();
    main->InitAllCfgs(combiner);
    // One handle a known table; the unknown one makes none.
    EXPECT_EQ(combiner->asyncHandles.size(), 4u);
    EXPECT_EQ(CoreLines("E", "Config error:NoSuchCfg"), 1);
    combiner->AddCompletionCall(QuarnCore::CallBack<>([this] { ++completions; }));
    combiner->RefreshAsyncHandles();
    EXPECT_EQ(completions, 0);  // the text resources arrive with the frames
    Frames();
    EXPECT_EQ(completions, 1);

    ASSERT_TRUE(Store().GetConfigFromDic<GlobalConfig>(1));
    EXPECT_EQ(Store().GetConfigFromDic<GlobalConfig>(1)->value, "folder");
    auto level = Store().GetConfigFromDic<QuarnCore::ConfigLevelVar>(12);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->ExtendArray, (std::vector<double>{0, 1}));
    auto hero = std::dynamic_pointer_cast<SuHeroCfg>(Store().GetConfigFromDic(&core::TypeOf<SuUnitBase>(), 1));
    auto monster = std::dynamic_pointer_cast<SuMonsterCfg>(Store().GetConfigFromDic(&core::TypeOf<SuUnitBase>(), 2));
    ASSERT_TRUE(hero && monster);
    EXPECT_EQ(hero->title, "Knight");
    EXPECT_EQ(monster->level, 7);
}

// With allowBinary the folder is ConfigByte; files below a "BattleSystem" folder are read in
// binary form, the others as text.
TEST_F(FolderTest, BinaryFlagOnlyBelowTheBattleFolder) {
    launcher.allowBinary = true;
    std::string heroBytes;
    {
        // The binary form as the packer writes it.
        fs::path src = root / "src/SuHeroCfg.txt";
        fs::create_directories(src.parent_path());
        std::ofstream(src, std::ios::binary) << kHero;
        engine::PackBundle b;
        std::string error;
        ASSERT_TRUE(StartupBundles::ConfigBundle(src.parent_path().string(), b, error)) << error;
        heroBytes = b.assets.at(0).bytes;
    }
    DataTable("BattleSystem/SuHeroCfg.txt", kHero, true, heroBytes);
    DataTable("GlobalConfig.txt", kGlobal, true);
    Store().AllowBinary = true;  // the store reads binary rows (the launcher's flag)
    main->InitAllCfgs(std::make_shared<AsyncCombiner>());
    Frames();
    auto hero = std::dynamic_pointer_cast<SuHeroCfg>(Store().GetConfigFromDic(&core::TypeOf<SuUnitBase>(), 1));
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->hp, 100);
    ASSERT_TRUE(Store().GetConfigFromDic<GlobalConfig>(1));
    EXPECT_EQ(Store().GetConfigFromDic<GlobalConfig>(1)->value, "folder");
}

TEST_F(FolderTest, CommonTextTables) {
    DataTable("AnimationConfig.txt", "animation text");
    DataTable("DenyWordConfig.txt", "evil,\"vile\"");
    int animatorInits = 0;
    Main::RoleAnimatorControllerInit = QuarnCore::CallBack<>([&] { ++animatorInits; });
    RunLoads();
    EXPECT_EQ(completions, 0);
    Frames();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(animatorInits, 1);
    EXPECT_TRUE(DenyWordModel::Instance().HasDenyWord(std::string("so VILE")));
    EXPECT_EQ(CoreErrors(), 0);
}

// A common text table that can't be loaded logs one error, keeps the defaults and finishes.
TEST_F(FolderTest, CommonTextTableThatCannotBeLoaded) {
    DenyWordModel::Instance().Init(std::string("kept"));
    FileOnly("DenyWordConfig.txt", "new");
    RunLoads();
    Frames();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(CoreLines("E", "The table \"DenyWordConfig\" can't be loaded"), 1);
    EXPECT_TRUE(DenyWordModel::Instance().HasDenyWord(std::string("kept")));
}

// A missing table resource still finishes: silently for a plain table, with "配置错误：" for a
// battle table.
TEST_F(FolderTest, MissingTableResourcesFinishTheirHandles) {
    FileOnly("GlobalConfig.txt", kGlobal);
    FileOnly("SuHeroCfg.txt", kHero);
    RunLoads();
    Frames();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(CoreLines("E", "配置错误：SuHeroCfg"), 1);
    EXPECT_EQ(CoreLines("E", "GlobalConfig"), 0);
}

// The listing is sorted: of two descriptor files of one name the one of the first path stays.
TEST_F(FolderTest, DescriptorFilesInPathOrder) {
    google::protobuf::FileDescriptorSet a, b;
    a.add_file()->set_name("a.proto");
    b.add_file()->set_name("b.proto");
    const fs::path pb = fs::path(engine::Application::DataPath()) / "Resources/PBData";
    fs::create_directories(pb / "Z");
    fs::create_directories(pb / "A");
    std::ofstream(pb / "Z/msg.txt", std::ios::binary) << b.SerializeAsString();
    std::ofstream(pb / "A/msg.txt", std::ios::binary) << a.SerializeAsString();
    std::ofstream(pb / "bad.txt", std::ios::binary) << "\xff\xff nope";
    auto combiner = std::make_shared<AsyncCombiner>();
    main->LoadProtoAB(combiner);
    EXPECT_EQ(combiner->asyncHandles.size(), 3u);
    const auto& cache = main->ProtoDataCache();
    ASSERT_TRUE(cache);
    ASSERT_EQ(cache->size(), 1u);
    const core::Bytes& kept = cache->at("msg");
    EXPECT_EQ(std::string(kept.begin(), kept.end()), a.SerializeAsString());
    EXPECT_EQ(ConsoleErrors("Lua脚本同名:msg"), 1);
    EXPECT_EQ(CoreLines("E", "The descriptor set \"bad\" does not parse"), 1);
}

TEST_F(FolderTest, LuaLoadLeavesTheCacheEmpty) {
    auto combiner = std::make_shared<AsyncCombiner>();
    main->LoadLuaAB(combiner);
    ASSERT_TRUE(main->LuaBytesCache);
    EXPECT_TRUE(main->LuaBytesCache->empty());
    EXPECT_TRUE(combiner->asyncHandles.empty());
    EXPECT_NE(LuaManager::mInstance.Get(), nullptr);
}
