// Main's release (logout) and its focus and pause relay: the steps in their order, what a release
// leaves behind (time scale 1, empty pools still registered, no timers, new models), two releases
// in a row, and what it leaves alone (the Lua state, the caches, the versions).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/log.h"
#include "graphics/scene/common_effect.h"
#include "core/timer_manager.h"
#include "launch/launcher.h"
#include "launch/lua/lua_manager.h"
#include "launch/main.h"
#include "launch/single_manager.h"
#include "media/audio_manager.h"
#include "media/game_audio_manager.h"
#include "media/video_manager.h"
#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "resource/pool/f_pool_manager.h"

namespace {

// What happened, in order, across the models, the event and the services.
std::vector<std::string>* gSteps = nullptr;
void Step(std::string s) {
    if (gSteps) gSteps->push_back(std::move(s));
}

}  // namespace

class RlModel : public ModelBase {
public:
    void Reg() override {
        ++regs;
        Step("model reg");
    }
    void Dispose() override {
        disposed = true;
        Step("model disposed");
    }
    bool disposed = false;
    int regs = 0;
};
QN_TYPE(RlModel, ModelBase)

namespace {

class CoreLines : public LoggerUtility {
public:
    void Debug(const std::string& m) override { lines.push_back("D:" + m); }
    void Info(const std::string& m) override { lines.push_back("I:" + m); }
    void Warning(const std::string& m) override { lines.push_back("W:" + m); }
    void Error(const std::string& m) override { lines.push_back("E:" + m); }
    std::vector<std::string> lines;
};

class ReleaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        launcher.AppSetting_DEBUG = true;
        Launcher::Inst = &launcher;
        log = std::make_shared<CoreLines>();
        QuarnCore::Log::Init(log);
        QuarnCore::Log::Level = QuarnCore::Log::LogLevel::All;
        SingleManager::Instance()->Dispose();
        // Scene singletons of an earlier test went with its engine.
        FrameWork::FPoolManager::mApplicationIsQuitting = false;
        LuaManager::mApplicationIsQuitting = false;
        AudioManager::mApplicationIsQuitting = false;
        VideoManager::mApplicationIsQuitting = false;
        gSteps = &steps;
        MainServices& s = Main::Services();
        saved = s;
        s = MainServices{};
        s.disposeVideo = [this] {
            Step("video disposed");
            scaleAtVideo = engine::Time::TimeScale();
            timersAtVideo = QuarnCore::TimerManager::Count();
        };
        s.disposeCommonEffect = [] { Step("effects disposed"); };
        s.setAudioVolumes = [](float music, float sound) {
            Step("audio " + std::to_string(static_cast<int>(music * 10)) + " " + std::to_string(static_cast<int>(sound * 10)));
        };
        s.initGameAudio = [] { Step("game audio init"); };
        s.initCommonEffect = [] { Step("effects init"); };
        // Main's own first frame (its Init) is not part of these tests: it stays disabled until a
        // test needs its frame hooks.
        mainObj = engine::GameObject::Create("Main");
        main = mainObj->AddComponent<Main>();
        main->GlobalEvent->AddEvent(eNameUI::OnUserLoginOut, QuarnCore::EventCallBack([](const QuarnCore::EventArgs& a) {
                                        Step("logout event " + std::to_string(a.size()));
                                    }));
        pools = FrameWork::FPoolManager::Instance();
        pools->CreatePool("UIPool");
        pools->CreatePool("World");
    }
    void TearDown() override {
        gSteps = nullptr;
        Main::Services() = saved;
        Main::GameFocusAndPauseState = nullptr;
        SingleManager::Instance()->Dispose();
        engine::Engine::Reset();
        engine::Console::Reset();
        QuarnCore::Log::Init(nullptr);
        QuarnCore::Log::Level = QuarnCore::Log::LogLevel::Off;
        Launcher::Inst = nullptr;
    }

    // Puts `n` resting objects into the pool.
    void Fill(const std::string& pool, int n) {
        for (int i = 0; i < n; ++i)
            engine::GameObject::Create(pool + std::to_string(i))->GetTransform()->SetParent(pools->Pools.at(pool)->GetTransform(), false);
    }
    int Resting(const std::string& pool) { return pools->Pools.at(pool)->GetTransform()->ChildCount(); }
    // One frame without Main's own first-frame set-up.
    void Frame() {
        main->SetEnabled(false);
        engine::Engine::RunFrame(0.02f);
    }

    // The state a release leaves, as text, to compare one release with two.
    std::string State() {
        std::shared_ptr<RlModel> m = SingleManager::Instance()->GetInstance<RlModel>();
        return "scale " + std::to_string(engine::Time::TimeScale()) + ", timers " + std::to_string(QuarnCore::TimerManager::Count()) +
               ", UIPool " + std::to_string(Resting("UIPool")) + ", World " + std::to_string(Resting("World")) + ", pools " +
               std::to_string(pools->Pools.count("UIPool") + pools->Pools.count("World")) + ", models " + std::to_string(SingleManager::Models().size()) +
               ", regs " + std::to_string(m->regs);
    }

    Launcher launcher;
    std::shared_ptr<CoreLines> log;
    std::vector<std::string> steps;
    MainServices saved;
    float scaleAtVideo = -1;
    int timersAtVideo = -1;
    engine::GameObject* mainObj = nullptr;
    Main* main = nullptr;
    FrameWork::FPoolManager* pools = nullptr;
};

}  // namespace

TEST_F(ReleaseTest, LoginOutReleasesInOrderAndLeavesTheStartUpState) {
    main->InitModel();
    std::shared_ptr<RlModel> before = SingleManager::Instance()->GetInstance<RlModel>();
    ASSERT_TRUE(before);
    Main::SetGameSpeed(3.0f);
    QuarnCore::TimerManager::AddTimer(10.0f, core::Delegate<void()>([] {}));
    QuarnCore::TimerManager::AddTimer(1.0f, core::Delegate<void()>([] {}), false);
    Fill("UIPool", 2);
    Fill("World", 3);
    steps.clear();
    log->lines.clear();

    main->LoginOut();

    EXPECT_EQ(steps, (std::vector<std::string>{"logout event 0", "model disposed", "video disposed", "effects disposed",
                                               "model reg", "audio 10 10", "game audio init", "effects init"}));
    EXPECT_FLOAT_EQ(scaleAtVideo, 1.0f);  // the time scale, then the timers, before the video
    EXPECT_EQ(timersAtVideo, 0);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(before->disposed);
    std::shared_ptr<RlModel> after = SingleManager::Instance()->GetInstance<RlModel>();
    ASSERT_TRUE(after);
    EXPECT_NE(after, before);
    EXPECT_EQ(after->regs, 1);
    EXPECT_FALSE(after->disposed);
    EXPECT_EQ(QuarnCore::TimerManager::Count(), 0);
    ASSERT_FALSE(log->lines.empty());
    EXPECT_EQ(log->lines.front().rfind("I:Info:ReleaseGame\n", 0), 0u) << log->lines.front();

    Frame();  // the pooled objects go at the end of the frame
    EXPECT_EQ(Resting("UIPool"), 0);
    EXPECT_EQ(Resting("World"), 0);
    EXPECT_TRUE(pools->Pools.at("UIPool"));  // both still registered
    EXPECT_TRUE(pools->Pools.at("World"));
    // The timers still run on the root's clock afterwards.
    EXPECT_EQ(QuarnCore::TimerManager::GetTimeSource(), static_cast<QuarnCore::IGetTime*>(main));
}

TEST_F(ReleaseTest, TwoReleasesInARowLeaveTheStateOfOne) {
    main->InitModel();
    Main::SetGameSpeed(0.5f);
    Fill("World", 2);
    QuarnCore::TimerManager::AddTimer(5.0f, core::Delegate<void()>([] {}));
    main->ReleaseGame();
    Frame();
    const std::string once = State();
    steps.clear();
    main->ReleaseGame();
    Frame();
    EXPECT_EQ(State(), once);
    EXPECT_EQ(once.rfind("scale 1.000000, timers 0, UIPool 0, World 0, pools 2, models ", 0), 0u) << once;
    EXPECT_NE(once.find(", regs 1"), std::string::npos) << once;
    EXPECT_EQ(steps.size(), 8u);  // every step again, on empty pools and no timers
    for (const std::string& l : log->lines) EXPECT_NE(l.rfind("E:", 0), 0u) << l;
    EXPECT_EQ(engine::Console::Entries().size(), 0u);
}

// The launcher's restart (its releaseGame service, as the client has it): the game released, then
// Main's object gone at the end of the frame, so that the next window launches a new Main.
TEST_F(ReleaseTest, TheLaunchersRestartReleasesTheGameAndRemovesMainsObject) {
    ASSERT_TRUE(Launcher::Services().releaseGame);
    ASSERT_EQ(Main::Inst.Get(), main);
    Launcher::Services().releaseGame();
    EXPECT_NE(std::find(steps.begin(), steps.end(), "logout event 0"), steps.end());
    EXPECT_EQ(engine::GameObject::Find("Main"), mainObj);  // still there within the frame
    Frame();
    EXPECT_EQ(engine::GameObject::Find("Main"), nullptr);
    EXPECT_EQ(Main::Inst.Get(), nullptr);
    Launcher::Services().releaseGame();  // no game: nothing to do
}

TEST_F(ReleaseTest, WithoutDebugModeReleaseLogsNothing) {
    launcher.AppSetting_DEBUG = false;
    log->lines.clear();
    main->ReleaseGame();
    EXPECT_TRUE(log->lines.empty()) << log->lines.front();
}

// Release leaves the Lua host (its environment and running scripts), the caches, the versions and
// the login flag as they are.
TEST_F(ReleaseTest, ReleaseKeepsTheLuaStateTheCachesAndTheVersions) {
    LuaManager* host = LuaManager::Instance();
    ASSERT_TRUE(host && host->luaEnv);
    host->SafeDoString("kept = { n = 41 } kept.n = kept.n + 1");
    main->protoDataCache = Main::BytesCache{{"login", core::Bytes{1, 2, 3}}};
    main->FullVersion = "v1.2.0.r7.3";
    main->HotVersion = 3;
    main->IsLoginSucceed = true;
    main->LoginOut();
    EXPECT_EQ(*host->luaEnv->Global().Get("kept").AsTable()->Get("n").AsInteger(), 42);
    EXPECT_EQ(LuaManager::mInstance.Get(), host);
    ASSERT_TRUE(main->ProtoDataCache());
    EXPECT_EQ(main->ProtoDataCache()->at("login"), (core::Bytes{1, 2, 3}));
    EXPECT_EQ(main->GetVersion(), "v1.2.0.r7.3");
    EXPECT_EQ(main->GetHotVersion(), 3u);
    EXPECT_TRUE(main->IsLoginSucceed);
    EXPECT_EQ(Main::Inst.Get(), main);
}

TEST_F(ReleaseTest, FocusAndPauseReachTheInstalledRelay) {
    std::vector<std::pair<int, bool>> seen;
    engine::Application::SetFocus(false);  // nothing installed: nothing happens
    engine::Application::SetFocus(true);
    Main::GameFocusAndPauseState = QuarnCore::CallBack<int, bool>([&](int kind, bool state) { seen.emplace_back(kind, state); });
    engine::Application::SetFocus(false);
    engine::Application::SetPause(true);
    engine::Application::SetPause(false);
    EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{1, false}, {2, true}, {2, false}}));
    engine::Application::SetFocus(true);
    EXPECT_EQ(seen.back(), std::make_pair(1, true));
}

// With the services the client links (audio, video, common effects): the game audio model and the
// common effects are new objects after the release, set up again (the old model's Dispose does nothing).
TEST_F(ReleaseTest, TheGameAudioModelAndTheCommonEffectsAreNewAndSetUpAgain) {
    Main::Services() = saved;
    main->InitModel();
    Main::Services().createAudioManager();
    std::shared_ptr<GameAudioManager> before = GameAudioManager::Inst();
    before->Init();
    DavodoVorovo::CommonEffect::Instance()->Init();
    ASSERT_NE(before->Audio(), nullptr);
    main->LoginOut();
    std::shared_ptr<GameAudioManager> after = GameAudioManager::Inst();
    EXPECT_NE(after, before);
    EXPECT_NE(after->Audio(), nullptr);  // Init ran on the new model
    EXPECT_EQ(DavodoVorovo::CommonEffect::Instance()->initCount, 1);  // a new singleton, set up once
}
