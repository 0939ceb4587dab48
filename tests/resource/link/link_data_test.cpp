/*
 * Checks sprite lookup in an atlas and the parsing of tab-separated bundle tables, along with the
 * messages both leave in the log. The fixture routes the log into the engine console, and the
 * tests read the console's entries back to see what was or was not reported. Engine, console and
 * logger are global, so they are reset around each test and no test sees another's objects or
 * messages. The table tests feed literal text to a local object and compare the resulting lists by
 * index.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "core/engine_logger_utility.h"
#include "core/log.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "resource/link/ab_data.h"
#include "resource/link/atlas_data.h"

using FrameWork::ABData;
using FrameWork::ABLinkData;
using FrameWork::AtlasData;
using Level = QuarnCore::Log::LogLevel;

namespace {

class LinkDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        // Init follows the resets, so the logger starts against an emptied console. Level All lets
        // low-level messages through, and a test that wants fewer lowers the level itself.
        QuarnCore::Log::Init(std::make_shared<FrameWork::EngineLoggerUtility>(""));
        QuarnCore::Log::Level = Level::All;
    }
    void TearDown() override {
        QuarnCore::Log::Init(nullptr);
        QuarnCore::Log::Level = Level::Off;
        engine::Engine::Reset();
        engine::Console::Reset();
    }
    static std::shared_ptr<engine::Sprite> Sprite(const char* name) {
        auto s = std::make_shared<engine::Sprite>();
        s->SetName(name);
        return s;
    }
    AtlasData* Atlas() {
        auto* atlas = engine::GameObject::Create("Atlas")->AddComponent<AtlasData>();
        atlas->AtlasFolderName = "Common";
        atlas->AtlasPath = "UI/Atlas/Common";
        // Two separate sprites share the name "icon", so comparing pointers with index 1 shows
        // that the first match wins, not the last.
        atlas->Sprites.emplace({Sprite("btn"), Sprite("icon"), Sprite("icon")});
        return atlas;
    }
    // Matches by substring, so the expected text may be part of a longer entry, but the entry's
    // type must agree.
    static bool ConsoleHas(engine::LogType type, std::string_view text) {
        for (const auto& e : engine::Console::Entries())
            if (e.type == type && e.text.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(LinkDataTest, FindSpriteGivesTheNamedSpriteOrTheFirst) {
    AtlasData* atlas = Atlas();
    EXPECT_EQ(atlas->FindSprite("icon"), (*atlas->Sprites)[1]);
    EXPECT_TRUE(engine::Console::Entries().empty());

    // An unknown name falls back to the first sprite, btn, and is reported; an empty name further
    // down takes the same fallback silently.
    EXPECT_EQ(atlas->FindSprite("nothing"), (*atlas->Sprites)[0]);
    EXPECT_TRUE(ConsoleHas(engine::LogType::Error, "当前图集中  Common\nUI/Atlas/Common   没有这个图片    nothing"));

    // The error from the lookup above must go first, or the emptiness check below would see it.
    engine::Console::Clear();
    EXPECT_EQ(atlas->FindSprite(""), (*atlas->Sprites)[0]);
    EXPECT_TRUE(engine::Console::Entries().empty());
}

TEST_F(LinkDataTest, AMissingNameIsLoggedOnlyAtDebugLevel) {
    AtlasData* atlas = Atlas();
    QuarnCore::Log::Level = Level::Info;
    EXPECT_EQ(atlas->FindSprite("nothing"), (*atlas->Sprites)[0]);
    EXPECT_TRUE(engine::Console::Entries().empty());
}

TEST_F(LinkDataTest, AnAtlasWithoutSpritesSaysWhichAndGivesNone) {
    AtlasData* atlas = Atlas();
    atlas->Sprites.reset();
    EXPECT_EQ(atlas->FindSprite("btn"), nullptr);
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Log, "Common\nUI/Atlas/Common"));

    atlas->Sprites.emplace();  // present but empty
    EXPECT_EQ(atlas->FindSprite(""), nullptr);
}

TEST_F(LinkDataTest, AssetBundleDataTables) {
    ABData data;
    // The header and the blank row yield nothing, and \r is dropped with the line end. The
    // trailing + of ui/common+ui/atlas+ adds no empty third path, and the empty last field of
    // ui/bag gives an empty list, not a missing one, so the three lists stay in step.
    data.InitAssetBundleData("Path\tCommon\tBundles\r\nui/main\t1\tui/common+ui/atlas+\r\n\r\nui/bag\t0\t\n");
    ASSERT_EQ(data.Path, (std::vector<std::string>{"ui/main", "ui/bag"}));
    EXPECT_EQ(data.Common, (std::vector<bool>{true, false}));
    ASSERT_EQ(data.AssetBundlePathList.size(), 2u);
    EXPECT_EQ(data.AssetBundlePathList[0].Data, (core::List<std::string>{"ui/common", "ui/atlas"}));
    EXPECT_TRUE(data.AssetBundlePathList[1].Data.empty());

    // A header alone: the lists are new and empty.
    data.InitAssetBundleData("Path\tCommon\tBundles");
    EXPECT_TRUE(data.Path.empty());
    EXPECT_TRUE(data.AssetBundlePathList.empty());

    data.InitMainFestData("h\nAssets/a.png\ta\t1\t0\tab/a\nAssets/b.png\tb\t0\t1\tab/b\n");
    EXPECT_EQ(data.AssetPath, (std::vector<std::string>{"Assets/a.png", "Assets/b.png"}));
    EXPECT_EQ(data.FullName, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(data.IsCommonRes, (std::vector<bool>{true, false}));
    EXPECT_EQ(data.IsSolid, (std::vector<bool>{false, true}));
    EXPECT_EQ(data.AssetBundlePath, (std::vector<std::string>{"ab/a", "ab/b"}));

    data.InitShader({{"Custom/Unlit", "shaders/unlit"}, {"Custom/Lit", "shaders/lit"}});
    EXPECT_EQ(data.ShaderName, (std::vector<std::string>{"Custom/Unlit", "Custom/Lit"}));
    EXPECT_EQ(data.ShaderAsset, (std::vector<std::string>{"shaders/unlit", "shaders/lit"}));
}

TEST_F(LinkDataTest, ARowWithTooFewFieldsIsLeftOutWithAnError) {
    ABData data;
    data.InitMainFestData("h\nonly\ttwo\nAssets/a.png\ta\t1\t1\tab/a\n");
    EXPECT_EQ(data.AssetPath, (std::vector<std::string>{"Assets/a.png"}));
    EXPECT_EQ(data.AssetBundlePath.size(), 1u);
    EXPECT_TRUE(ConsoleHas(engine::LogType::Error, "line 2 has 2 fields, 5 expected"));
}

TEST_F(LinkDataTest, LinkDataListsFillInStepAndEmptyOnInit) {
    ABLinkData link;
    link.AddMD5Names("d41d8cd9");
    link.AddAssetPaths("ui/main");
    link.AddLens(1024);
    EXPECT_EQ(link.MD5Names.size(), 1u);
    EXPECT_EQ(link.Lens, (std::vector<int>{1024}));
    link.Init();
    EXPECT_TRUE(link.MD5Names.empty() && link.AssetPaths.empty() && link.Lens.empty());
}

}  // namespace
