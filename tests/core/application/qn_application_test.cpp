/*
 * Runs the application root inside a test engine driven frame by frame by a manual clock, and
 * checks what it sets up, refuses and releases. MakeRoot adds the component, which registers
 * itself and its services at once; the start step follows in the first frame. Each frame ticks the
 * timers and then drains the connections, and both write into one shared list so that their order
 * and times can be compared. Much of the state involved is global, so the fixture resets it before
 * and after each test.
 */
#include "core/qn_application.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/config_manager.h"
#include "core/log.h"
#include "core/timer_manager.h"
#include "launch/launcher.h"
#include "net/connect_manager.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/tween/tween_settings.h"

using FrameWork::QNApplication;
using QuarnCore::TimerManager;

namespace {

// Points at the running test's list so that RecordingFactory, which is owned by the shared
// connection manager, can reach it. It is null outside a test, and run then records nothing.
std::vector<std::string>* g_order = nullptr;

// Keeps every line of the core log.
class CapturingLogger : public LoggerUtility {
public:
    void Debug(const std::string& m) override { lines.push_back(m); }
    void Info(const std::string& m) override { lines.push_back(m); }
    void Warning(const std::string& m) override { lines.push_back(m); }
    void Error(const std::string& m) override { lines.push_back(m); }
    // Matches only the start of a line, so whatever follows the expected text is ignored.
    bool Has(const std::string& start) const {
        for (const auto& l : lines)
            if (l.rfind(start, 0) == 0) return true;
        return false;
    }
    std::vector<std::string> lines;
};

// Records when the connection manager drains its connections.
class RecordingFactory : public ErlConnectFactory {
public:
    // Stores the manager's own time at the moment of the call, so one entry shows both the order
    // and which frame's time was in force. Expected values go through std::to_string as well, to
    // get the same six decimals.
    void run() override {
        if (g_order) g_order->push_back("drain@" + std::to_string(ConnectManager::manager()->RealtimeSinceStartup));
    }
};

class QNApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock = std::make_shared<engine::ManualClock>();
        engine::Engine::Reset(clock);
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        TimerManager::Dispose();
        g_order = &order;
        // The tests replace or clear the factory on a manager that outlives them, so the present
        // one is kept for TearDown to put back.
        savedFactory = ConnectManager::manager()->factory;
        log = std::make_shared<CapturingLogger>();
        QuarnCore::Log::Init(log);
        // Info lines must get through as well as errors, since the start-up test looks for one.
        QuarnCore::Log::Level = QuarnCore::Log::LogLevel::All;
    }
    void TearDown() override {
        engine::Engine::Reset();
        TimerManager::Dispose();
        g_order = nullptr;
        ConnectManager::manager()->factory = savedFactory;
        // ConfigPathPrefix points this at a launcher on its own stack, so it must not outlast the
        // test.
        Launcher::Inst = nullptr;
        engine::Console::Reset();
        QuarnCore::Log::Init(nullptr);
        QuarnCore::Log::Level = QuarnCore::Log::LogLevel::Off;
    }

    QNApplication* MakeRoot(const char* name = "Main") {
        return engine::GameObject::Create(name)->AddComponent<QNApplication>();
    }
    void Frame(float dt = 0.1f) { engine::Engine::RunFrame(dt); }

    std::shared_ptr<engine::ManualClock> clock;
    std::vector<std::string> order;
    std::shared_ptr<ErlConnectFactory> savedFactory;
    std::shared_ptr<CapturingLogger> log;
};

}  // namespace

TEST_F(QNApplicationTest, CreationRegistersAndMakesTheServices) {
    // These three lines put the state where creation has to change it: no factory, a store with
    // AllowBinary on, and no tween settings. Otherwise the checks below could pass on leftovers.
    ConnectManager::manager()->factory.reset();
    QuarnCore::ConfigManager::Instance().AllowBinary = true;
    tween::ResetSettings();
    QNApplication* root = MakeRoot();
    EXPECT_NE(tween::Settings(), nullptr);  // the tween library's settings exist from now on
    EXPECT_FALSE(QuarnCore::ConfigManager::Instance().AllowBinary);  // a fresh store
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(QNApplication::Instance(), root);
    EXPECT_TRUE(QNApplication::Exist);
    EXPECT_TRUE(root->IsRegistered());
    // The timers know the root only through its IGetTime base, hence the cast before the pointers
    // are compared.
    EXPECT_EQ(TimerManager::GetTimeSource(), static_cast<QuarnCore::IGetTime*>(root));
    EXPECT_FALSE(TimerManager::IsThreadRunning());
    EXPECT_NE(root->GlobalEvent, nullptr);
    EXPECT_EQ(ConnectManager::manager()->factory, ErlConnectFactory::GetInstance());
    EXPECT_FLOAT_EQ(root->TimeScale(), 1.0f);
    EXPECT_FALSE(root->UsedAssetBundle);
    EXPECT_EQ(root->filterString, "");
}

TEST_F(QNApplicationTest, StartStepInitsAndSetsTheFrameRate) {
    MakeRoot();
    // Creation alone is not enough: the init flag, the log line and the frame rate are looked for
    // only after one frame has run the start step.
    Frame();
    EXPECT_TRUE(QNApplication::IsInited);
    EXPECT_TRUE(log->Has("Info:APP启动完成"));
    EXPECT_EQ(engine::Time::TargetFrameRate(), 30);
}

TEST_F(QNApplicationTest, SecondRootIsRefusedAndTheFirstKeepsItsServices) {
    QNApplication* first = MakeRoot();
    auto hub = first->GlobalEvent;
    Frame();
    // Works as a marker: creating a root makes a fresh store with this flag off, so finding it
    // still on later proves that the refused root left the store alone.
    QuarnCore::ConfigManager::Instance().AllowBinary = true;  // the first root's game state

    QNApplication* second = MakeRoot("Main2");
    // The refused component still exists at this point; it is unregistered, has no event hub, and
    // goes away in the frames below.
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(log->Has("Error:QNApplication.Awake Error :: Main is existed"));
    EXPECT_FALSE(second->IsRegistered());
    EXPECT_EQ(second->GlobalEvent, nullptr);
    EXPECT_EQ(QNApplication::Instance(), first);
    EXPECT_EQ(TimerManager::GetTimeSource(), static_cast<QuarnCore::IGetTime*>(first));
    EXPECT_EQ(first->GlobalEvent, hub);
    EXPECT_TRUE(QuarnCore::ConfigManager::Instance().AllowBinary);  // the store was not reset

    // A repeating zero-delay timer counts ticks: the refused root never ticks the timers.
    int ticks = 0;
    TimerManager::AddTimer(0, [&] { ++ticks; }, false);
    // The raw pointer dangles once the object is destroyed, so the Ref is what can be asked
    // afterwards.
    engine::Ref<QNApplication> secondRef(second);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_TRUE(secondRef.IsMissing());
    // Three frames give three ticks; a second root ticking the same timers would push the count
    // higher.
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(QNApplication::Instance(), first);
}

TEST_F(QNApplicationTest, TimersRunBeforeTheConnectionDrainWithRealTimeSinceStartUp) {
    MakeRoot();
    // Put in place once the root exists, so whatever creation does with the factory is already
    // done.
    ConnectManager::manager()->factory = std::make_shared<RecordingFactory>();
    // The delay of 0.25 is not reached at 0.1 or 0.2, so the timer first fires in the third frame,
    // at 0.3.
    TimerManager::AddTimer(0.25f, [&] {
        order.push_back("send@" + std::to_string(ConnectManager::manager()->RealtimeSinceStartup));
    });
    for (int i = 0; i < 3; ++i) Frame(0.1f);
    // Frame 3 (real time 0.3): the timer sends first, while the manager still holds the previous
    // frame's time; then the drain runs with this frame's time.
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], "drain@" + std::to_string(0.1f));
    EXPECT_EQ(order[1], "drain@" + std::to_string(0.2f));
    EXPECT_EQ(order[2], "send@" + std::to_string(0.2f));
    // The last time is read from the engine clock instead of being written as 0.3, so rounding in
    // the summed steps cannot matter.
    EXPECT_EQ(order[3], "drain@" + std::to_string(engine::Time::RealtimeSinceStartup()));
}

TEST_F(QNApplicationTest, ThrowingTimerStillLetsTheDrainRun) {
    MakeRoot();
    ConnectManager::manager()->factory = std::make_shared<RecordingFactory>();
    // The exception must stay inside the timer step: it is logged with its own text, and the drain
    // still follows in the same frame.
    TimerManager::AddTimer(0, [] { throw std::runtime_error("timer failed"); });
    Frame();
    ASSERT_EQ(order.size(), 1u);
    EXPECT_EQ(order[0].rfind("drain@", 0), 0u);
    EXPECT_TRUE(log->Has("Error:timer failed"));
}

TEST_F(QNApplicationTest, TimeScaleSlowsGameTimeOnly) {
    QNApplication* root = MakeRoot();
    root->SetTimeScale(0.5f);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.5f);
    EXPECT_FLOAT_EQ(root->TimeScale(), 0.5f);
    // Differences are measured from here, because the clocks need not start at zero. Four frames
    // of 0.25 make 1.0 of real time and, at scale 0.5, 0.5 of game time.
    const float g0 = root->GetTime(), u0 = root->GetUnscaledTime();
    for (int i = 0; i < 4; ++i) Frame(0.25f);
    EXPECT_NEAR(root->GetTime() - g0, 0.5f, 1e-4);
    EXPECT_NEAR(root->GetUnscaledTime() - u0, 1.0f, 1e-4);
}

TEST_F(QNApplicationTest, IgnoreScaleTimerKeepsFiringAtTimeScaleZero) {
    QNApplication* root = MakeRoot();
    root->SetTimeScale(0);
    int real = 0, game = 0;
    // The last argument makes a timer follow unscaled time, and the false before it keeps it
    // repeating.
    TimerManager::AddTimer(0.2f, [&] { ++real; }, false, true);
    TimerManager::AddTimer(0.2f, [&] { ++game; }, false, false);
    for (int i = 0; i < 10; ++i) Frame(0.1f);
    // Ten frames of 0.1 give 1.0 second, room for about five firings at 0.2; asking for four
    // leaves slack for float rounding. The other timer sees no time pass at all.
    EXPECT_GE(real, 4);
    EXPECT_EQ(game, 0);
}

TEST_F(QNApplicationTest, ConfigPathPrefix) {
    QNApplication* root = MakeRoot();
    Launcher launcher;
    struct Row {
        bool bundles;
        bool haveLauncher;
        bool allowBinary;
        const char* expected;
    };
    const Row rows[] = {
        {true, true, false, "ConfigByte/item_cfg.txt"}, {true, true, true, "ConfigByte/item_cfg.txt"},
        {true, false, false, "ConfigByte/item_cfg.txt"}, {false, true, true, "ConfigByte/item_cfg.txt"},
        {false, true, false, "Config/item_cfg.txt"},      {false, false, false, "Config/item_cfg.txt"},
    };
    // Bundles alone select ConfigByte. Without them it takes a launcher that is present and allows
    // binary, and a missing launcher counts as one that does not.
    for (const Row& r : rows) {
        root->SetUsedAssetBundle(r.bundles);
        // The setter passes the flag on to the config manager, so the two have to agree after each
        // change.
        EXPECT_EQ(QuarnCore::ConfigManager::Instance().UsedAssetBundle, r.bundles);
        launcher.allowBinary = r.allowBinary;
        Launcher::Inst = r.haveLauncher ? &launcher : nullptr;
        EXPECT_EQ(root->GetConfigPath("item_cfg.txt"), r.expected)
            << r.bundles << r.haveLauncher << r.allowBinary;
    }
    Launcher::Inst = nullptr;
    // The last row left bundles off, so the prefix is "Config/" and the name is appended as given,
    // leading slash included.
    EXPECT_EQ(root->GetConfigPath("/a//b"), "Config//a//b");  // not normalised
}

TEST_F(QNApplicationTest, DestroyedRootStopsBeingTheTimeSource) {
    QNApplication* root = MakeRoot();
    engine::Destroy(root->GetGameObject());
    // The destruction takes effect during a frame. After that the slot is free, and the next root
    // is accepted instead of being refused as a duplicate.
    Frame();
    EXPECT_EQ(QNApplication::Instance(), nullptr);
    EXPECT_EQ(TimerManager::GetTimeSource(), nullptr);
    QNApplication* next = MakeRoot();
    EXPECT_EQ(QNApplication::Instance(), next);
}
