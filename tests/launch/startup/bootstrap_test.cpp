// Main's bootstrap so far: the start-up combiner over the four loads, the models registered, the
// Lua game started with the chunks of the script bundle; the game speed and the UI mask events.
#include "launch/single_manager.h"
#include "platform/engine/time.h"
#include "startup_fixture.h"

class BsCountingModel : public ModelBase {
public:
    void Reg() override { ++regs; }
    static inline int regs = 0;
};
QN_TYPE(BsCountingModel, ModelBase)

namespace {

const char* kGameMain =
    "GameMain = {}\nfunction GameMain:Start() started = (started or 0) + 1 end\n"
    "function Update() end\nfunction LateUpdate() end\nfunction FixedUpdate() end\n";

class BootstrapTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        SingleManager::Instance()->Dispose();
        BsCountingModel::regs = 0;
        saved = Main::Services();
    }
    void TearDown() override {
        SingleManager::Instance()->Dispose();
        Main::Services() = saved;
        StartupTest::TearDown();
    }
    int64_t LuaStarted() {
        LuaManager* host = LuaManager::mInstance.Get();
        if (!host || !host->luaEnv) return -1;
        auto v = host->luaEnv->Global().Get("started");
        return v.AsInteger() ? *v.AsInteger() : 0;
    }
    MainServices saved;
};

}  // namespace

TEST_F(BootstrapTest, GameSpeedIsClamped) {
    struct Case {
        float set, read;
    } cases[] = {{0.1f, 0.2f}, {10.0f, 5.0f}, {1.5f, 1.5f}, {0.2f, 0.2f}, {5.0f, 5.0f}};
    for (const Case& c : cases) {
        Main::SetGameSpeed(c.set);
        EXPECT_FLOAT_EQ(Main::GameSpeed(), c.read) << c.set;
        EXPECT_FLOAT_EQ(engine::Time::TimeScale(), c.read) << c.set;
    }
}

TEST_F(BootstrapTest, UIMaskEventsGoToTheGlobalHub) {
    std::vector<int> seen;
    main->GlobalEvent->AddEvent(eNameUI::OpenUIMask, QuarnCore::EventCallBack([&](const QuarnCore::EventArgs& a) {
                                    seen.push_back(155 + static_cast<int>(a.size()));
                                }));
    main->GlobalEvent->AddEvent(eNameUI::CloseUIMask, QuarnCore::EventCallBack([&](const QuarnCore::EventArgs&) { seen.push_back(156); }));
    Main::OpenUIMask();
    Main::CloseUIMask();
    EXPECT_EQ(seen, (std::vector<int>{155, 156}));
}

// Bundle mode: every load is done inside OnGameStart, so the completion runs there, once: the
// models are registered, the chunk cache goes to the Lua host and the game starts.
TEST_F(BootstrapTest, CompletionInsideOnGameStartStartsTheLuaGame) {
    Write("hotversion.txt", "x|5|b");
    Write("Lua/GameMain.lua", kGameMain);
    PackGame();
    int services = 0;
    Main::Services().initCommonEffect = [&] {
        ++services;
        EXPECT_EQ(BsCountingModel::regs, 1);  // after the models
        EXPECT_EQ(LuaStarted(), 0);           // before the Lua game
    };
    main->OnGameStart();
    EXPECT_EQ(services, 1);
    EXPECT_EQ(BsCountingModel::regs, 1);
    EXPECT_EQ(LuaStarted(), 1);
    EXPECT_FALSE(main->LuaBytesCache);
    ASSERT_NE(LuaManager::mInstance.Get(), nullptr);
    EXPECT_TRUE(LuaManager::mInstance->HasGameStart());
    EXPECT_EQ(LuaManager::mInstance->assetsLuaCaching.count("GameMain"), 1u);
    EXPECT_EQ(main->HotVersion, 5u);
    Frames();
    EXPECT_EQ(services, 1);
    EXPECT_EQ(LuaStarted(), 1);
}

// Data-folder mode: the table resources arrive with the frames; the completion waits for them and
// runs once.
TEST_F(BootstrapTest, CompletionWaitsForTheLastHandle) {
    settings->mResourceLoadMode = ResourceLoad::ResourceLoadMode::eAssetDatabase;
    main->SetUsedAssetBundle(false);
    fs::path file = fs::path(engine::Application::DataPath()) / "Resources/Config/DenyWordConfig.txt";
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "w";
    engine::PackBundle b;
    b.name = "config/denywordconfig";
    b.assets.push_back(engine::PackAsset::Text("DenyWordConfig", "w"));
    WriteBundle(b, Packaged());
    int services = 0;
    Main::Services().initCommonEffect = [&] { ++services; };
    main->OnGameStart();
    EXPECT_EQ(services, 0);
    Frames();
    EXPECT_EQ(services, 1);
    EXPECT_EQ(BsCountingModel::regs, 1);
    EXPECT_TRUE(DenyWordModel::Instance().HasDenyWord(std::string("w")));
}
