// The packing of the start-up bundles, and the key-type search the loads and the packer share.
#include "config/config_level_var.h"
#include "launch/global_config.h"
#include "launch/startup_tables.h"
#include "platform/engine/asset_bundle.h"
#include "startup_fixture.h"

using namespace startup_test;

namespace {

// The tests compare these pointers by address, so a row type and a key type must be the very
// TypeInfo registered under that name, not just one with equal text.
const core::TypeInfo* T(const char* name) { return core::TypeInfo::FindByName(name); }

// Opens a packed file and returns its asset names in stored order. The null check is an EXPECT
// followed by a return, because a gtest ASSERT can't be used in a function that returns a value.
std::vector<std::string> AssetNames(const std::string& file) {
    engine::AssetBundle* b = engine::AssetBundle::LoadFromFile(file);
    EXPECT_NE(b, nullptr) << file;
    if (!b) return {};
    std::vector<std::string> names = b->GetAllAssetNames();
    // The names are already copied into the vector, so the bundle can go before the return and the
    // same file can be opened again.
    b->Unload(true);
    return names;
}

}  // namespace

// SuHeroCfg's key is SuUnitBase, which is abstract because it leaves Kind pure; SuUnitBase as a
// table of its own moves up to SuBattleBase. From SuDeepLeaf the search takes the base SuDeep4,
// then moves three times: SuDeep3, SuDeep2, SuDeep1. The battle flag does not simply mean that key
// and row type differ: ConfigLevelVar is its own key and still counts as battle.
TEST(StartupTables, KeyTypes) {
    struct Case {
        const char* table;
        const char* type;
        const char* key;
        bool battle;
    } cases[] = {
        {"GlobalConfig", "GlobalConfig", "GlobalConfig", false},
        {"ConfigLevelVar", "QuarnCore.ConfigLevelVar", "QuarnCore.ConfigLevelVar", true},
        {"SuHeroCfg", "SuHeroCfg", "SuUnitBase", true},         // stops at the first abstract class
        {"SuUnitBase", "SuUnitBase", "SuBattleBase", true},
        {"SuDeepLeaf", "SuDeepLeaf", "SuDeep1", true},          // at most three moves
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        auto t = StartupTables::Resolve(c.table);
        // The lines below dereference t, so an unresolved table ends the test here.
        ASSERT_TRUE(t);
        EXPECT_EQ(t->type, T(c.type));
        EXPECT_EQ(t->keyType, T(c.key));
        EXPECT_EQ(t->battle, c.battle);
    }
    // A table is named by its class alone; the namespace is added by the lookup.
    EXPECT_EQ(StartupTables::TypeName("ConfigLevelVar"), "QuarnCore.ConfigLevelVar");
    EXPECT_FALSE(StartupTables::Resolve("NoSuchCfg"));
    EXPECT_FALSE(StartupTables::Resolve("QuarnCore.Config"));  // not a table's row class on its own...
    EXPECT_FALSE(StartupTables::Resolve("engine.GameObject"));   // ...nor a class that is no row
}

// Names match by case: "Language" is skipped while "language" falls through to Binary, as
// GlobalConfig does. Skip does not mean left out of the bundle: the game-folder test below finds
// Language among the packed names.
TEST(StartupTables, BundleRoutes) {
    using R = StartupTables::Route;
    struct Case {
        const char* name;
        R route;
    } cases[] = {{"1001", R::Skip},     {"Language", R::Skip},        {"LanguagePackage", R::Skip},
                 {"AnimationConfig", R::Skip}, {"audio_cfg", R::Text}, {"BattleCameraCfg", R::Text},
                 {"DenyWordConfig", R::DenyWord}, {"GlobalConfig", R::Binary}, {"language", R::Binary}};
    for (const Case& c : cases) EXPECT_EQ(StartupTables::BundleRoute(c.name), c.route) << c.name;
}

// The binary form read back by the store gives the rows the text form gives, references and
// arrays included.
TEST_F(StartupTest, BinaryTablesReadBackAsTheirText) {
    // The second row holds multi-byte characters and a negative number, so both must survive the
    // binary form.
    const std::string skills = Table({{"long", "string", "int"}, {"c"}, {"id", "name", "power"}, {"1", "Slash", "12"}, {"2", "火球 🔥", "-3"}});
    // The skill cell holds the id of a SuSkillCfg row, and an int[] cell is cut at "#": "1#2#3"
    // gives {1, 2, 3}, an empty cell an empty array.
    const std::string items = Table({{"long", "string", "SuSkillCfg", "int[]"}, {"c"}, {"id", "name", "skill", "counts"},
                                     {"10", "Sword", "1", "1#2#3"}, {"11", "Staff", "2", ""}});
    Write("Config/SuSkillCfg.txt", skills);
    Write("Config/SuItemCfg.txt", items);
    engine::PackBundle bundle;
    std::string error;
    ASSERT_TRUE(StartupBundles::ConfigBundle((Game() / "Config").string(), bundle, error)) << error;
    ASSERT_EQ(bundle.assets.size(), 2u);
    // "SuItemCfg" sorts before "SuSkillCfg", so index 0 is the items and index 1 the skills; the
    // imports below rely on this.
    EXPECT_EQ(bundle.assets[0].name, "SuItemCfg");  // path order
    // Bytes equal to the text would mean the table was kept as text and the read-back proved
    // nothing about the binary form.
    EXPECT_NE(bundle.assets[0].bytes, items);

    auto& store = Store();
    // The spans only borrow the bundle's bytes; the bundle lives until the end of the test.
    store.ImportBinaryInfo<SuSkillCfg>(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bundle.assets[1].bytes.data()), bundle.assets[1].bytes.size()));
    store.ImportBinaryInfo<SuItemCfg>(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bundle.assets[0].bytes.data()), bundle.assets[0].bytes.size()));
    store.AllowBinary = true;
    store.UsedAssetBundle = true;
    auto sword = store.GetConfigFromDic<SuItemCfg>(10);
    ASSERT_TRUE(sword);
    EXPECT_EQ(sword->name, "Sword");
    EXPECT_EQ(sword->counts, (std::vector<int>{1, 2, 3}));
    ASSERT_TRUE(sword->skill);
    EXPECT_EQ(sword->skill->name, "Slash");
    auto staff = store.GetConfigFromDic<SuItemCfg>(11);
    ASSERT_TRUE(staff && staff->skill);
    EXPECT_EQ(staff->skill->name, "火球 🔥");
    EXPECT_EQ(staff->skill->power, -3);
    EXPECT_TRUE(staff->counts.empty());
    EXPECT_EQ(CoreErrors(), 0);
}

TEST_F(StartupTest, PackerRefusesWhatItCannotWrite) {
    struct Case {
        const char* file;
        std::string text;
        const char* error;
    } cases[] = {
        {"NoSuchCfg.txt", Table({{"long"}, {"c"}, {"id"}, {"1"}}), "names no row class"},
        {"GlobalConfig.txt", Table({{"long", "string"}, {"c"}, {"id", "nope"}, {"1", "x"}}), "\"nope\""},
        {"SuSkillCfg.txt", Table({{"long", "string", "int"}, {"c"}, {"id", "name", "power"}, {"1", "a", "lots"}}), "line 4"},
        {"SuDeepLeaf.txt", Table({{"long", "int"}, {"c"}, {"id", "v"}, {"1", "1"}, {"1", "2"}}), "已导入"},
        {"GlobalConfig.txt", "long\r\n", "three header lines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Without this, the file of an earlier case would still be there and could cause the
        // failure instead.
        fs::remove_all(Game() / "Config");
        Write(std::string("Config/") + c.file, c.text);
        engine::PackBundle b;
        std::string error;
        EXPECT_FALSE(StartupBundles::ConfigBundle((Game() / "Config").string(), b, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// From a game folder: the four bundles, text tables kept as text, scripts by their last name
// part, assets in sorted path order whatever order the files were made in.
TEST_F(StartupTest, GameFolderGivesTheFourBundlesInPathOrder) {
    Write("hotversion.txt", "x|9|b");
    Write("Lua/Zeta.lua", "return 1");
    Write("Lua/Game/UI/LoginView.lua", "return 2");
    Write("Lua/Alpha.lua", "return 3");
    // This has no header lines, so a table bound for the binary form would be refused; the Text
    // route lets it through.
    Write("Config/audio_cfg.txt", "not checked: kept as text");
    Write("Config/DenyWordConfig.txt", "a,b");
    Write("Config/Language.txt", "k=v");
    Write("Config/GlobalConfig.txt", Table({{"long", "string", "string"}, {"c"}, {"id", "value", "desc"}, {"1", "v", "d"}}));
    Write("Proto/b.proto", "syntax = \"proto3\";\nmessage B { int32 x = 1; }\n");
    Write("Proto/a.proto", "syntax = \"proto3\";\nmessage A { int32 x = 1; }\n");
    PackGame();
    EXPECT_EQ(AssetNames(PackagedAB() + "/version/hotversion"), (std::vector<std::string>{"hotversion"}));
    EXPECT_EQ(AssetNames(PackagedAB() + "/luascriptsbyte/luascriptsbyte_bundle"),
              (std::vector<std::string>{"Alpha", "LoginView", "Zeta"}));  // Alpha, Game/UI/LoginView, Zeta
    // Upper case sorts before lower case, which puts audio_cfg last, at index 3.
    EXPECT_EQ(AssetNames(PackagedAB() + "/configbyte/configbyte_bundle"),
              (std::vector<std::string>{"DenyWordConfig", "GlobalConfig", "Language", "audio_cfg"}));
    EXPECT_EQ(AssetNames(PackagedAB() + "/pbdata/pbdata_bundle"), (std::vector<std::string>{"a", "b"}));

    // AssetNames gives only names, so the bundle is built again in memory to look at the bytes.
    engine::PackBundle config;
    std::string error;
    ASSERT_TRUE(StartupBundles::ConfigBundle((Game() / "Config").string(), config, error)) << error;
    EXPECT_EQ(config.assets[3].bytes, "not checked: kept as text");
    EXPECT_EQ(config.assets[0].bytes, "a,b");

    // A suffix goes on every file name.
    StartupBundles::Sources s = StartupBundles::FromGameFolder(Game().string());
    s.suffix = ".ab";
    // A folder of its own keeps these files apart from the ones PackGame wrote without a suffix.
    ASSERT_TRUE(StartupBundles::Pack(s, (root / "suffixed").string(), error)) << error;
    EXPECT_TRUE(fs::exists(root / "suffixed/configbyte/configbyte_bundle.ab"));
}

// protoc runs without a shell: a file name with shell syntax is only a file name.
TEST_F(StartupTest, ProtoFileNamesNeverReachAShell) {
    // The process id keeps a file left by another run from being taken for this one's.
    const std::string marker = "qn_pwned_" + std::to_string(::getpid());
    // In a shell the semicolons would end the command and run touch, which would create the marker
    // file.
    Write("Proto/x;touch " + marker + ";.proto", "syntax = \"proto3\";\nmessage X { int32 a = 1; }\n");
    engine::PackBundle b;
    std::string error;
    // The result is left unchecked, since only the absence of the marker matters here, whether or
    // not protoc accepts the file.
    StartupBundles::ProtoBundle((Game() / "Proto").string(), "protoc", b, error);
    // A relative touch would write to the working directory; the Proto folder is checked as well,
    // in case the command ran from there.
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_FALSE(fs::exists(Game() / "Proto" / marker));
    engine::PackBundle none;
    // Nothing creates root/no-protoc, so the program can't start, and that must come back as false
    // with a message.
    EXPECT_FALSE(StartupBundles::ProtoBundle((Game() / "Proto").string(), (root / "no-protoc").string(), none, error));
    EXPECT_NE(error.find("can't run"), std::string::npos) << error;
}
