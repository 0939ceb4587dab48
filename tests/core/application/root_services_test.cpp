// The root's frame order with services that register late: the timers always run first, then the
// registered services by stage, whenever each one registered.
#include "core/root_services.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/qn_application.h"
#include "core/timer_manager.h"
#include "net/connect_manager.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"

using FrameWork::QNApplication;
using FrameWork::RootServices;
using FrameWork::RootStage;
using QuarnCore::TimerManager;

namespace {

// Lets a recorder held by the shared connection manager write into the current test's list; null
// between tests, which turns run into a no-op.
std::vector<std::string>* g_seen = nullptr;

// Takes the place of the manager's factory, so its run marks the moment the connection service
// gets its turn in the frame, with the time the manager holds then.
class DrainRecorder : public ErlConnectFactory {
public:
    void run() override {
        if (g_seen) g_seen->push_back("drain@" + std::to_string(ConnectManager::manager()->RealtimeSinceStartup));
    }
};

// Keeps errors only, so the number of lines can be checked exactly even though starting a root
// logs other messages.
class ErrorLines : public LoggerUtility {
public:
    void Debug(const std::string&) override {}
    void Info(const std::string&) override {}
    void Warning(const std::string&) override {}
    void Error(const std::string& m) override { lines.push_back(m); }
    std::vector<std::string> lines;
};

class RootServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset(std::make_shared<engine::ManualClock>());
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        TimerManager::Dispose();
        g_seen = &seen;
        savedFactory = ConnectManager::manager()->factory;
        // As if the connections' start-up registration had not happened yet.
        ASSERT_TRUE(RootServices::Unregister("connections"));
        // Cleared so that a factory appearing later can only come from the connection service's
        // init.
        ConnectManager::manager()->factory.reset();
    }
    void TearDown() override {
        engine::Engine::Reset();
        TimerManager::Dispose();
        g_seen = nullptr;
        // The probe's callbacks hold a pointer to this fixture and must not stay registered after
        // it is gone. The name may be unknown here, as not each test registers it.
        RootServices::Unregister("probe");
        // Puts the registration back for the next SetUp, which requires that Unregister finds it.
        // The saved factory is restored after this, because registering can run an init that
        // installs another one.
        ConnectManager::RegisterWithRoot();
        ConnectManager::manager()->factory = savedFactory;
        engine::Console::Reset();
    }

    QNApplication* MakeRoot() { return engine::GameObject::Create("Main")->AddComponent<QNApplication>(); }

    std::vector<std::string> seen;
    std::shared_ptr<ErlConnectFactory> savedFactory;
};

}  // namespace

TEST_F(RootServicesTest, TimersStayFirstWhenTheConnectionManagerRegistersAfterATimer) {
    MakeRoot();
    EXPECT_EQ(ConnectManager::manager()->factory, nullptr);  // nothing registered: no init ran
    // A delay of 0 with repeating on fires once per frame, so each frame leaves exactly one timer
    // entry.
    TimerManager::AddTimer(0, [&] { seen.push_back("timer@" + std::to_string(engine::Time::RealtimeSinceStartup())); }, false);
    engine::Engine::RunFrame(0.1f);
    ASSERT_EQ(seen.size(), 1u);  // only the timer: no connection service yet
    EXPECT_EQ(seen[0].rfind("timer@", 0), 0u);

    ConnectManager::RegisterWithRoot();
    // The root is up, so the manager's init ran at once.
    EXPECT_EQ(ConnectManager::manager()->factory, ErlConnectFactory::GetInstance());
    // Must come after the registration, whose init has just installed the default factory. The
    // list is then cleared, so the four entries below belong to the next two frames alone.
    ConnectManager::manager()->factory = std::make_shared<DrainRecorder>();
    seen.clear();
    for (int i = 0; i < 2; ++i) engine::Engine::RunFrame(0.1f);

    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].rfind("timer@", 0), 0u);
    // One frame has already run before the registration, so the first drain falls in the second
    // frame, at 0.1 + 0.1 = 0.2.
    EXPECT_EQ(seen[1], "drain@" + std::to_string(0.2f));
    EXPECT_EQ(seen[2].rfind("timer@", 0), 0u);
    EXPECT_EQ(seen[3], "drain@" + std::to_string(engine::Time::RealtimeSinceStartup()));
}

TEST_F(RootServicesTest, StagesKeepTheirOrderWhateverOrderTheyRegisterIn) {
    // A later stage registers first, the connections after it and after a timer was added.
    FrameWork::RootService probe;
    // The create callback runs when the root comes up, before any frame, so its entry has to be
    // the first in the list.
    probe.create = [&] { seen.push_back("probe created"); };
    probe.frame = [&](float) { seen.push_back("probe"); };
    RootServices::Register("probe", RootStage::Configuration, probe);
    MakeRoot();
    TimerManager::AddTimer(0, [&] { seen.push_back("timer"); }, false);
    // Registered last, after the probe and the timer, yet its drain is expected between the two:
    // the stage decides the place, not the time of registration.
    ConnectManager::RegisterWithRoot();
    ConnectManager::manager()->factory = std::make_shared<DrainRecorder>();
    engine::Engine::RunFrame(0.1f);

    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], "probe created");
    EXPECT_EQ(seen[1], "timer");
    EXPECT_EQ(seen[2].rfind("drain@", 0), 0u);
    EXPECT_EQ(seen[3], "probe");
}

TEST_F(RootServicesTest, AThrowingServiceIsLoggedAndTheNextStillRuns) {
    auto log = std::make_shared<ErrorLines>();
    QuarnCore::Log::Init(log);
    QuarnCore::Log::Level = QuarnCore::Log::LogLevel::All;
    FrameWork::RootService probe;
    // Only the frame callback is set; a service may leave create empty.
    probe.frame = [](float) { throw std::runtime_error("probe failed"); };
    // The failing service has to run ahead of the drain, otherwise the drain would appear in the
    // list anyway and prove nothing.
    RootServices::Register("probe", RootStage::Connections, probe);  // before the connections
    ConnectManager::RegisterWithRoot();
    MakeRoot();
    ConnectManager::manager()->factory = std::make_shared<DrainRecorder>();
    engine::Engine::RunFrame(0.1f);
    // The logger is removed before the assertions, because a failed ASSERT leaves the test early
    // and this fixture's TearDown does not reset the log. The collected lines stay readable
    // through the local pointer.
    QuarnCore::Log::Init(nullptr);
    QuarnCore::Log::Level = QuarnCore::Log::LogLevel::Off;
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].rfind("drain@", 0), 0u);
    // One frame with one failure gives exactly one error line, which starts with the exception's
    // text.
    ASSERT_EQ(log->lines.size(), 1u);
    EXPECT_EQ(log->lines[0].rfind("Error:probe failed", 0), 0u);
}
