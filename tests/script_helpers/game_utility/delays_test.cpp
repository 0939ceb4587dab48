// GameUtility's delays, driven frame by frame on a manual clock.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/routine_host_base.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "script_helpers/game_utility.h"

namespace {

// The frame numbers expected in the tests follow from this step: a delay of 0.25 s at scale 1 is
// due when 0.1 + 0.1 + 0.1 passes it, on frame 3.
constexpr float kDelta = 0.1f;

// A substring is enough, so the text that surrounds an exception's message in the log does not
// matter.
bool Mentions(engine::LogType type, const std::string& part) {
    for (const auto& e : engine::Console::Entries())
        if (e.type == type && e.text.find(part) != std::string::npos) return true;
    return false;
}
// Eight frames make 0.8 s at scale 1, well past the latest expected firing on frame 3, so an empty
// record after them counts as never.
constexpr int kFrames = 8;

// Delays that take no host run on launcher_, which the replaced hook supplies. RunFrames advances
// frame_ along with the engine, and the callbacks from Recorder append its value to fired_, so
// that one vector tells both when and how often a delay fired.
class DelayTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        launcher_ = engine::GameObject::Create("Launcher")->AddComponent<RoutineHostBase>();
        // The hook is shared by the whole process, so the previous one is kept and put back in
        // TearDown.
        saved_ = GameUtility::Hooks().launcherHost;
        // The lambda reads launcher_ when it is called, so a test can take the launcher away later
        // by setting the member to null.
        GameUtility::Hooks().launcherHost = [this]() -> engine::Behaviour* { return launcher_; };
        // This frame bypasses RunFrames, so frame_ is still 0 when the test begins.
        engine::Engine::RunFrame(kDelta);
    }
    void TearDown() override {
        GameUtility::Hooks().launcherHost = saved_;
        // The time scale is global as well, and a row that leaves it at 0 would freeze scaled
        // delays in later tests.
        engine::Time::SetTimeScale(1);
        engine::Engine::Reset();
        engine::Console::Reset();
    }
    // A callback that records the frame (counted from the start, 0 = inside the starting call).
    GameUtility::CallBack Recorder() {
        return GameUtility::CallBack([this] { fired_.push_back(frame_); });
    }
    void RunFrames(int n) {
        for (int i = 0; i < n; ++i) {
            // The count goes up before the engine runs, so a callback in the first frame records 1
            // and 0 is left for callbacks inside the starting call.
            ++frame_;
            engine::Engine::RunFrame(kDelta);
        }
    }

    RoutineHostBase* launcher_ = nullptr;
    std::function<engine::Behaviour*()> saved_;
    std::vector<int> fired_;
    int frame_ = 0;
};

}  // namespace

// Every row starts one delay on a new host under its own time scale and then runs kFrames frames.
TEST_F(DelayTest, EachDelayFiresOnItsFrame) {
    enum Kind { FrameExcute, TimeExcute, Run, RealTimeRun, Do };
    struct Row {
        const char* name;
        Kind kind;
        // A number of frames for FrameExcute, seconds for the other kinds.
        float arg;
        float timeScale;
        int frame;  // 0: inside the call; -1: never within kFrames
    };
    // At scale 2 a frame adds 0.2 s, so 0.25 s is passed on frame 2; at scale 0 nothing adds up
    // and the delay never ends. Real-time delays count unscaled steps and fire on frame 3 at
    // either scale. A time of zero or less still waits for the next frame, unlike a frame count of
    // zero or less, which runs in the call.
    const Row rows[] = {
        {"zero frames run in the call", FrameExcute, 0, 1, 0},
        {"negative frames run in the call", FrameExcute, -3, 1, 0},
        {"one frame", FrameExcute, 1, 1, 1},
        {"three frames", FrameExcute, 3, 1, 3},
        {"frames ignore time scale 0", FrameExcute, 2, 0, 2},
        {"zero scaled time waits a frame", TimeExcute, 0, 1, 1},
        {"scaled time", TimeExcute, 0.25f, 1, 3},
        {"scaled time at scale 2", TimeExcute, 0.25f, 2, 2},
        {"scaled time at scale 0", TimeExcute, 0.25f, 0, -1},
        {"run zero waits a frame", Run, 0, 1, 1},
        {"run negative waits a frame", Run, -1, 0, 1},
        {"run scaled", Run, 0.25f, 1, 3},
        {"run at scale 2", Run, 0.25f, 2, 2},
        {"run at scale 0", Run, 0.25f, 0, -1},
        {"real time at scale 0", RealTimeRun, 0.25f, 0, 3},
        {"real time at scale 2", RealTimeRun, 0.25f, 2, 3},
        {"real time zero waits a frame", RealTimeRun, 0, 0, 1},
        {"do scaled", Do, 0.25f, 1, 3},
        {"do at scale 0", Do, 0.25f, 0, -1},
    };
    for (const Row& r : rows) {
        fired_.clear();
        frame_ = 0;
        engine::Time::SetTimeScale(r.timeScale);
        auto* env = engine::GameObject::Create("Env")->AddComponent<RoutineHostBase>();
        switch (r.kind) {
            // The call stands left of the || so that it is made for every row. The handle must be
            // valid only when the callback is still to come.
            case FrameExcute: EXPECT_TRUE(GameUtility::DelayFrameExcute(static_cast<int>(r.arg), Recorder()) || r.frame == 0); break;
            case TimeExcute: GameUtility::DelayTimeExcute(r.arg, Recorder()); break;
            case Run: GameUtility::DelayRun(env, r.arg, Recorder()); break;
            case RealTimeRun: GameUtility::DelayRealTimeRun(env, r.arg, Recorder()); break;
            case Do: GameUtility::DelayDo(env->GetGameObject(), r.arg, Recorder()); break;
        }
        RunFrames(kFrames);
        if (r.frame < 0) EXPECT_TRUE(fired_.empty()) << r.name;
        else EXPECT_EQ(fired_, std::vector<int>{r.frame}) << r.name;
        engine::Destroy(env->GetGameObject());
        // The launcher outlives the row, so a delay still waiting on it, as with scaled time at
        // scale 0, would otherwise fire during a later row and be recorded there.
        launcher_->StopAllRoutines();
        // Destroy takes effect at the end of a frame, so one more runs before the next row.
        engine::Engine::RunFrame(kDelta);
    }
}

TEST_F(DelayTest, DelaysEndWithTheirHost) {
    // Destroyed at the end of the first frame, before the delays are due.
    auto* env = engine::GameObject::Create("Env")->AddComponent<RoutineHostBase>();
    // Due on frame 3, and the one below on frame 2, both after the host has gone at the end of
    // frame 1.
    GameUtility::DelayRun(env, 0.25f, Recorder());
    GameUtility::DelayDo(env->GetGameObject(), 0.15f, Recorder());
    engine::Destroy(env->GetGameObject());
    // Destroyed at once, before its next-frame delay is due.
    auto* now = engine::GameObject::Create("Now")->AddComponent<RoutineHostBase>();
    // A zero delay is due on frame 1, before a deferred Destroy would act, which is why this host
    // needs DestroyImmediate.
    GameUtility::DelayRealTimeRun(now, 0, Recorder());
    engine::DestroyImmediate(now->GetGameObject());
    RunFrames(kFrames);
    EXPECT_TRUE(fired_.empty());

    // A destroyed host starts nothing and gives no handle.
    auto* gone = engine::GameObject::Create("Gone")->AddComponent<RoutineHostBase>();
    engine::DestroyImmediate(gone->GetGameObject());
    // The pointer is not null, but its object is destroyed; that gives the same empty handle as
    // passing nullptr.
    EXPECT_FALSE(GameUtility::DelayRun(gone, 0, Recorder()));
    EXPECT_FALSE(GameUtility::DelayRun(nullptr, 0, Recorder()));
    EXPECT_FALSE(GameUtility::DelayRealTimeRun(gone, 0, Recorder()));

    // Deactivating the host's object ends its delays too; the launcher's end with the launcher.
    auto* hidden = engine::GameObject::Create("Hidden")->AddComponent<RoutineHostBase>();
    GameUtility::DelayRun(hidden, 0.2f, Recorder());
    GameUtility::DelayFrameExcute(2, Recorder());
    // Deactivation comes before the first frame, while the 0.2 s delay has not yet begun to count
    // down.
    hidden->GetGameObject()->SetActive(false);
    engine::Destroy(launcher_->GetGameObject());
    RunFrames(kFrames);
    EXPECT_TRUE(fired_.empty());
    // From here the hook returns null, which leads to the empty handle and the logged error
    // checked below.
    launcher_ = nullptr;
    EXPECT_FALSE(GameUtility::DelayFrameExcute(1, Recorder()));  // no launcher: nothing runs
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Error, "GameUtility.DelayFrameExcute: there is no launcher to run it on"));
}

TEST_F(DelayTest, HandlesStopDelaysAndDelayDoSharesOneHost) {
    auto handle = GameUtility::DelayFrameExcute(2, Recorder());
    ASSERT_TRUE(handle.IsRunning());
    // The stopped delay would have fired on frame 2; its absence from fired_ at the end of the
    // test shows that it really ended.
    launcher_->StopRoutine(handle);
    EXPECT_FALSE(handle.IsRunning());

    engine::GameObject* go = engine::GameObject::Create("Do");
    RoutineHostBase* first = GameUtility::DelayDo(go, 0.1f, Recorder());
    // The second call finds the host that the first one added, so an object does not collect a
    // host per delay.
    RoutineHostBase* second = GameUtility::DelayDo(go, 0.1f, Recorder());
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(GameUtility::DelayDo(nullptr, 0, Recorder()), nullptr);

    // An inactive object gets the host but no delay.
    engine::GameObject* off = engine::GameObject::Create("Off");
    off->SetActive(false);
    // The host is added and returned even though no routine can start on it, so a non-null result
    // does not mean that the callback will run.
    RoutineHostBase* host = GameUtility::DelayDo(off, 0, Recorder());
    EXPECT_NE(host, nullptr);
    EXPECT_EQ(off->GetComponent<RoutineHostBase>(), host);
    RunFrames(3);
    // A 0.1 s delay is passed by a single step of 0.1, so both record frame 1. A delay running on
    // "Off" would have added a third entry.
    EXPECT_EQ(fired_, (std::vector<int>{1, 1}));  // the two on "Do"
}

// Both delays share the launcher and are due in the same frame, the throwing one started first.
// The exception must end up in the console as an error without stopping the other routine.
TEST_F(DelayTest, AFailingCallbackEndsOnlyItsOwnDelay) {
    GameUtility::DelayFrameExcute(1, GameUtility::CallBack([] { throw std::runtime_error("boom"); }));
    GameUtility::DelayFrameExcute(1, Recorder());
    RunFrames(2);
    EXPECT_EQ(fired_, std::vector<int>{1});
    EXPECT_TRUE(Mentions(engine::LogType::Error, "boom"));
}
