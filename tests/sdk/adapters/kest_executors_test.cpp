// The SDK's pacing on the timer library and a manual clock: SerialExecute, Debounce, Throttle; and the
// main-thread loom's actions without argument.
#include <gtest/gtest.h>

#include <thread>

#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "sdk/adapters/kest_executors.h"
#include "sdk/adapters/kest_loom.h"
#include "sdk/adapters/sdk_timer_library.h"

namespace {

using namespace KestSpace;

class KestExecutorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        SdkTimerLibrary::StopAll();
        now = 0;
        SdkTimerLibrary::Clock = [this] { return now; };
    }
    void TearDown() override {
        SdkTimerLibrary::Clock = nullptr;
        SdkTimerLibrary::StopAll();
        engine::Engine::Reset();
        engine::Console::Reset();
    }
    void At(double t) {
        now = t;
        SdkTimerLibrary::Tick(now);
    }
    double now = 0;
};

TEST_F(KestExecutorsTest, SerialExecuteRunsTheFirstAtOnceThenOnePerInterval) {
    std::vector<int> ran;
    {
        SerialExecute serial(1.0);
        for (int i = 0; i < 3; ++i) serial.Execute([&ran, i] { ran.push_back(i); });
        EXPECT_EQ(ran, std::vector<int>{0});
        At(0.5);
        EXPECT_EQ(ran, std::vector<int>{0});
        At(1.0);
        EXPECT_EQ(ran, (std::vector<int>{0, 1}));
        At(2.0);
        EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(SdkTimerLibrary::Count(), 1u);
        At(3.0);
        EXPECT_EQ(SdkTimerLibrary::Count(), 0u) << "a tick that finds the queue empty stops the timer";
        serial.Execute([&ran] { ran.push_back(9); });
        EXPECT_EQ(ran.back(), 9) << "idle again: at once";
        serial.Execute([&ran] { ran.push_back(10); });
        serial.Execute([&ran] { ran.push_back(11); });
        EXPECT_EQ(serial.Cancel(), 2);
        At(10.0);
        EXPECT_EQ(ran.back(), 9);
        serial.Execute([&ran] { ran.push_back(12); });
        serial.Execute([&ran] { ran.push_back(13); });
    }
    EXPECT_EQ(SdkTimerLibrary::Count(), 0u) << "destroying the executor stops its timer";
}

TEST_F(KestExecutorsTest, DebounceRunsTheLeadingAndTheBurstsLastAction) {
    std::vector<int> ran;
    {
        Debounce lead(true);
        lead.Execute([&] { ran.push_back(1); }, 1.0);
        EXPECT_EQ(ran, std::vector<int>{1}) << "the first call of a burst at once";
        At(0.5);
        lead.Execute([&] { ran.push_back(2); }, 1.0);
        At(1.2);
        lead.Execute([&] { ran.push_back(3); }, 1.0);
        At(2.1);
        EXPECT_EQ(ran, std::vector<int>{1});
        At(2.2);
        EXPECT_EQ(ran, (std::vector<int>{1, 3})) << "the burst's last action after a quiet second";
        lead.Execute([&] { ran.push_back(4); }, 1.0);
        At(3.3);
        EXPECT_EQ(ran, (std::vector<int>{1, 3, 4})) << "a burst of one call runs once";
    }
    ran.clear();
    Debounce trail(false);
    trail.Execute([&] { ran.push_back(1); }, 1.0, 3);
    trail.Execute([&] { ran.push_back(2); }, 1.0, 3);
    EXPECT_TRUE(ran.empty());
    trail.Execute([&] { ran.push_back(3); }, 1.0, 3);
    EXPECT_EQ(ran, std::vector<int>{3}) << "maxCount ends the burst at once";
    At(5);
    EXPECT_EQ(ran, std::vector<int>{3});
    trail.Execute([&] { ran.push_back(4); }, 1.0);
    trail.Dispose();
    At(10);
    EXPECT_EQ(ran, std::vector<int>{3}) << "disposed: the timer is stopped";
    EXPECT_EQ(SdkTimerLibrary::Count(), 0u);
}

// The timer service's object destroyed (an engine reset) takes every timer with it: executors in
// the middle of their pacing start afresh instead of waiting for a tick that never comes.
TEST_F(KestExecutorsTest, ExecutorsStartAfreshWhenTheTimerServiceEnds) {
    std::vector<int> ran;
    SerialExecute serial(1.0);
    Debounce trail(false);
    serial.Execute([&] { ran.push_back(1); });
    serial.Execute([&] { ran.push_back(2); });  // queued
    trail.Execute([&] { ran.push_back(3); }, 1.0, 2);
    engine::Engine::Reset();  // destroys "(kestsdk_timer)"
    EXPECT_EQ(SdkTimerLibrary::Count(), 0u);
    serial.Execute([&] { ran.push_back(4); });
    EXPECT_EQ(ran, (std::vector<int>{1, 4})) << "at once; the queued call went with the old timer";
    serial.Execute([&] { ran.push_back(5); });
    trail.Execute([&] { ran.push_back(6); }, 1.0, 2);
    EXPECT_EQ(ran, (std::vector<int>{1, 4})) << "paced again; a new burst, not the old burst's second call";
    At(1.0);
    EXPECT_EQ(ran, (std::vector<int>{1, 4, 5, 6}));
}

TEST_F(KestExecutorsTest, ThrottleRemembersEveryCall) {
    Throttle t(1.0);
    int n = 0;
    t.Execute([&] { ++n; });
    now = 0.6;
    t.Execute([&] { ++n; });
    now = 1.2;
    t.Execute([&] { ++n; });  // 0.6 since the previous call
    now = 2.3;
    t.Execute([&] { ++n; });
    EXPECT_EQ(n, 2);
}

TEST_F(KestExecutorsTest, LoomRunsOtherThreadsActionsOnTheMainThread) {
    KestLoom::Initialize();
    std::thread::id ranOn;
    int order = 0, second = 0;
    std::thread worker([&] {
        KestLoom::QueueOnMainThread([&] {
            ranOn = std::this_thread::get_id();
            order = 1;
            KestLoom::QueueOnMainThread([&] { second = ++order; });
        });
    });
    worker.join();
    engine::Engine::RunFrame(0.1f);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(second, 0) << "queued while running: the next frame";
    engine::Engine::RunFrame(0.1f);
    EXPECT_EQ(second, 2);
}

}  // namespace
