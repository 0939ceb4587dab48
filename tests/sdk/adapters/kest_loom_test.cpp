// The main-thread dispatcher frame by frame: argument passing and order across threads, the
// delayed queue on game time, and failures inside a batch.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/kest_loom.h"

namespace {

using KestSpace::KestLoom;

class KestLoomTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        KestSpace::Log::enable = true;
        KestLoom::Initialize();
    }
    void TearDown() override {
        KestSpace::Log::enable = false;
        engine::Engine::Reset();
        engine::Console::Reset();
    }
    static void Frame(float dt = 0.25f) { engine::Engine::RunFrame(dt); }
    // An action that appends its name and argument to `ran`.
    KestLoom::Action Note(const std::string& name) {
        return [this, name](const core::Value& v) {
            ran.push_back(name + (v.IsString() ? ":" + v.AsString() : v.IsNone() ? "" : ":" + std::to_string(v.AsInt64())));
        };
    }
    std::vector<std::string> ran;
};

TEST_F(KestLoomTest, InitializeMakesOneInitialisedComponentThatIsCurrentWhileEnabled) {
    EXPECT_TRUE(KestLoom::Initialized());
    KestLoom* loom = KestLoom::Existing();
    ASSERT_NE(loom, nullptr);
    KestLoom::Initialize();
    EXPECT_EQ(KestLoom::Existing(), loom) << "one component";
    EXPECT_EQ(KestLoom::Current(), loom);
    loom->SetEnabled(false);
    EXPECT_EQ(KestLoom::Current(), nullptr) << "cleared when disabled";
    loom->SetEnabled(true);
}

TEST_F(KestLoomTest, ActionsQueuedFromAWorkerRunInOrderWithTheirArgumentsInTheNextFrame) {
    std::thread::id ranOn;
    std::thread worker([&] {
        KestLoom::QueueOnMainThread(Note("A"), core::Value(1));
        KestLoom::QueueOnMainThread(
            [&](const core::Value& v) {
                ranOn = std::this_thread::get_id();
                ran.push_back("B:" + v.AsString());
            },
            core::Value(std::string("two")));
    });
    worker.join();
    EXPECT_TRUE(ran.empty()) << "nothing before the frame";
    Frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"A:1", "B:two"}));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(KestLoomTest, TheDelayedQueueRunsOnGameTime) {
    struct Row {
        const char* name;
        float delay;
        int copies;
        std::vector<int> zeroScaleFrames;  // frames (1-based) run with the time scale at 0
        int dueFrame;                      // the frame in which the items run; 0: never within 12
    };
    const std::vector<Row> rows{
        {"a negative delay is due at the next drain", -1, 1, {}, 1},
        {"delay 0.5: game time 0.5 reached in the second frame", 0.5f, 1, {}, 2},
        {"two equal items both run, once each", 0.5f, 2, {}, 2},
        {"time scale 0 holds a delay of 1 until game time moves on", 1, 1, {1, 2, 3, 4, 5, 6}, 10},
    };
    for (const Row& row : rows) {
        SetUp();
        const KestLoom::Action same = Note("d");  // equal items: the same action and argument
        for (int i = 0; i < row.copies; ++i) KestLoom::QueueOnMainThread(same, core::Value(7), row.delay);
        std::vector<int> runs;
        for (int frame = 1; frame <= 12; ++frame) {
            const bool still = std::find(row.zeroScaleFrames.begin(), row.zeroScaleFrames.end(), frame) != row.zeroScaleFrames.end();
            engine::Time::SetTimeScale(still ? 0.0f : 1.0f);
            const std::size_t before = ran.size();
            Frame();
            for (std::size_t i = before; i < ran.size(); ++i) runs.push_back(frame);
        }
        EXPECT_EQ(runs, std::vector<int>(static_cast<std::size_t>(row.copies), row.dueFrame)) << row.name;
        for (const std::string& r : ran) EXPECT_EQ(r, "d:7") << row.name;
        EXPECT_EQ(KestLoom::Pending(), 0u) << row.name;
        ran.clear();
        TearDown();
    }
}

TEST_F(KestLoomTest, AnActionQueuedByAnActionRunsInTheFollowingFrame) {
    KestLoom::QueueOnMainThread([this](const core::Value&) {
        ran.push_back("first");
        KestLoom::QueueOnMainThread(Note("second"), core::Value());
        KestLoom::QueueOnMainThread(Note("later"), core::Value(), 0.25f);
    }, core::Value());
    Frame();
    EXPECT_EQ(ran, std::vector<std::string>{"first"}) << "not in the same drain";
    Frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "later"}));
}

// The mended fault: a throwing action is logged and the rest of its batch still runs, in both
// queues; nothing of the batch is left for the next frame.
TEST_F(KestLoomTest, AThrowingActionInTheMiddleOfABatchIsLoggedAndTheRestRuns) {
    for (float delay : {0.0f, -1.0f}) {
        SetUp();
        KestLoom::QueueOnMainThread(Note("a"), core::Value(), delay);
        KestLoom::QueueOnMainThread([](const core::Value&) { throw std::runtime_error("queued action broke"); },
                                    core::Value(), delay);
        KestLoom::QueueOnMainThread(Note("c"), core::Value(), delay);
        Frame();
        EXPECT_EQ(ran, (std::vector<std::string>{"a", "c"})) << "delay " << delay;
        bool logged = false;
        for (const auto& e : engine::Console::Entries())
            logged |= e.text.find("queued action broke") != std::string::npos;
        EXPECT_TRUE(logged) << "delay " << delay;
        Frame();
        EXPECT_EQ(ran.size(), 2u) << "delay " << delay;
        ran.clear();
        TearDown();
    }
}

// Destroying the component drops both queues; the next Initialize starts clean.
TEST_F(KestLoomTest, TheComponentsDestructionDropsBothQueues) {
    KestLoom::QueueOnMainThread(Note("now"), core::Value());
    KestLoom::QueueOnMainThread(Note("later"), core::Value(), 1);
    EXPECT_EQ(KestLoom::Pending(), 2u);
    engine::Engine::Reset();
    EXPECT_FALSE(KestLoom::Initialized());
    EXPECT_EQ(KestLoom::Pending(), 0u);
    KestLoom::Initialize();
    for (int i = 0; i < 8; ++i) Frame();
    EXPECT_TRUE(ran.empty());
}

}  // namespace
