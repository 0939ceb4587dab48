/*
 * Checks when coroutines started on a component run, wait and end, using the frame number as the
 * common measure. The helper routines write through pointers into locals of the test, which then
 * advances the engine with Frames and compares what was written. A routine takes its first step
 * inside StartRoutine and later ones as frames run, until it returns, throws, is stopped or loses
 * its host. The later tests cover those endings and what they mean for a routine waiting on
 * another.
 */
#include <stdexcept>

#include "engine_fixture.h"
#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"
#include "platform/engine/time.h"

using namespace engine;

namespace {

// Lets a test run code inside Update. The check matters because calling an empty std::function
// throws.
struct Host : Behaviour {
    std::function<void()> on_update;

protected:
    void Update() override {
        if (on_update) on_update();
    }
};

// Records the frame number at each step.
Routine Steps(std::vector<int>* frames, int n) {
    // Each of the n waits follows one entry and a last entry follows the loop, so n waits give n +
    // 1 entries: 3 waits begun in frame 2 record 2, 3, 4, 5.
    for (int i = 0; i < n; ++i) {
        frames->push_back(Time::FrameCount());
        co_await NextFrame{};
    }
    frames->push_back(Time::FrameCount());
}

// The target keeps its initial 0 until the wait ends, which the tests read as "still waiting".
Routine AfterScaled(float s, int* doneAt) {
    co_await WaitForSeconds{s};
    *doneAt = Time::FrameCount();
}

Routine AfterReal(float s, int* doneAt) {
    co_await WaitForSecondsRealtime{s};
    *doneAt = Time::FrameCount();
}

// The first increment happens inside StartRoutine, so the count is one ahead of the frames run
// since. It never returns, so it ends only from outside.
Routine Forever(int* steps) {
    for (;;) {
        ++*steps;
        co_await NextFrame{};
    }
}

}  // namespace

TEST_F(EngineTest, RoutineStartedInUpdateStepsAtOnceThenOncePerFrame) {
    auto* host = GameObject::Create("H")->AddComponent<Host>();
    std::vector<int> frames;
    host->on_update = [&] {
        // Update runs every frame, so the exact frame number makes sure the routine is started
        // just once.
        if (Time::FrameCount() == 2) host->StartRoutine(Steps(&frames, 3));
    };
    Frames(1);
    EXPECT_TRUE(frames.empty());
    Frames(1);
    EXPECT_EQ(frames, (std::vector<int>{2}));  // first step inside StartRoutine, not again in frame 2
    Frames(1);
    EXPECT_EQ(frames, (std::vector<int>{2, 3}));
    // One frame more than the routine needs: it ends in frame 5, and frame 6 must add nothing.
    Frames(3);
    EXPECT_EQ(frames, (std::vector<int>{2, 3, 4, 5}));
}

TEST_F(EngineTest, ScaledWaitsLastTwiceAsLongAtHalfTimeScaleAndRealWaitsDoNot) {
    auto* host = GameObject::Create("H")->AddComponent<Host>();
    int scaledAtFull = 0, scaledAtHalf = 0, realAtHalf = 0;
    host->StartRoutine(AfterScaled(0.5f, &scaledAtFull));
    Frames(4);  // 4 × 0.125 s
    EXPECT_EQ(scaledAtFull, 4);

    Time::SetTimeScale(0.5f);
    int start = Time::FrameCount();
    // At half scale a frame brings 0.0625 s of game time, so 0.5 s takes 8 frames, while the real
    // wait still takes 4. Both are checked one frame early as well, to catch a wait that ends too
    // soon.
    host->StartRoutine(AfterScaled(0.5f, &scaledAtHalf));
    host->StartRoutine(AfterReal(0.5f, &realAtHalf));
    Frames(3);
    EXPECT_EQ(realAtHalf, 0);
    Frames(1);
    EXPECT_EQ(realAtHalf, start + 4);
    EXPECT_EQ(scaledAtHalf, 0);
    Frames(3);
    EXPECT_EQ(scaledAtHalf, 0);
    Frames(1);
    EXPECT_EQ(scaledAtHalf, start + 8);
}

TEST_F(EngineTest, RoutinesWaitForConditionsOperationsOtherRoutinesAndTheEndOfTheFrame) {
    // Its "late" entries mark LateUpdate in the log, so the other entries can be placed before or
    // after it. The log pointer has no initial value and must be set before the first frame.
    struct Phase : Behaviour {
        std::vector<std::string>* log;
        void LateUpdate() override { log->push_back("late"); }
    };
    auto* host = GameObject::Create("H")->AddComponent<Phase>();
    std::vector<std::string> log;
    host->log = &log;
    bool flag = false;
    auto op = std::make_shared<AsyncOperation>();
    // Everything is passed as a parameter because parameters are copied into the coroutine's
    // frame, while captures would stay in the lambda object and tie the routine to its lifetime.
    auto body = [](std::vector<std::string>* log, bool* flag, std::shared_ptr<AsyncOperation> op,
                   std::vector<int>* childFrames) -> Routine {
        WaitUntil set{[flag] { return *flag; }};
        co_await set;
        log->push_back("condition");
        co_await WaitForEndOfFrame{};
        log->push_back("end-of-frame");
        co_await op;
        log->push_back("operation");
        co_await Steps(childFrames, 2);
        log->push_back("child done at " + std::to_string(Time::FrameCount()));
    };
    std::vector<int> childFrames;
    RoutineHandle h = host->StartRoutine(body(&log, &flag, op, &childFrames));
    Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"late", "late"}));
    flag = true;
    log.clear();
    Frames(1);
    // The condition is tested before LateUpdate, and the end-of-frame wait resumes after it, all
    // within one frame.
    EXPECT_EQ(log, (std::vector<std::string>{"condition", "late", "end-of-frame"}));
    log.clear();
    Frames(1);
    op->Complete();
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"late", "operation", "late"}));
    // The operation was completed after frame 4, yet the child starts in frame 5: completing it
    // does not resume the waiting routine on the spot.
    EXPECT_EQ(childFrames, (std::vector<int>{5}));
    Frames(2);
    EXPECT_EQ(childFrames, (std::vector<int>{5, 6, 7}));
    ASSERT_GE(log.size(), 2u);
    // The last entry is the "late" of frame 7, so the routine's own entry is the one before it.
    EXPECT_EQ(log[log.size() - 2], "child done at 7");  // the parent goes on in the frame the child ends
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(EngineTest, RoutinesStopOneByOneAllAtOnceAndWithTheirHost) {
    GameObject* go = GameObject::Create("H");
    auto* host = go->AddComponent<Host>();
    int a = 0, b = 0;
    RoutineHandle ha = host->StartRoutine(Forever(&a));
    RoutineHandle hb = host->StartRoutine(Forever(&b));
    Frames(2);
    // One step at the start and one in each of the two frames.
    EXPECT_EQ(a, 3);
    host->StopRoutine(ha);
    EXPECT_FALSE(ha.IsRunning());
    EXPECT_TRUE(hb.IsRunning());
    Frames(1);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 4);
    host->StopAllRoutines();
    Frames(1);
    EXPECT_EQ(b, 4);

    hb = host->StartRoutine(Forever(&b));
    host->SetEnabled(false);  // disabling does not stop routines
    Frames(1);
    // The count was 4; the new routine adds one at its start and one in the frame, although its
    // host is disabled.
    EXPECT_EQ(b, 6);
    go->SetActive(false);  // deactivating does
    EXPECT_FALSE(hb.IsRunning());
    EXPECT_FALSE(host->StartRoutine(Forever(&b)));
    EXPECT_TRUE(Console::Contains(LogType::Error, "Can't start a routine on \"H\": its object is inactive"));

    go->SetActive(true);
    hb = host->StartRoutine(Forever(&b));
    Destroy(go);
    Frames(1);
    EXPECT_FALSE(hb.IsRunning());
}

TEST_F(EngineTest, ARoutineThatStopsItselfOrDestroysItsHostEndsAtItsNextWait) {
    GameObject* go = GameObject::Create("H");
    auto* host = go->AddComponent<Host>();
    int after = 0;
    // The routine destroys its own host in the middle of a step, so its frame has to stay alive
    // until the next co_await: the pointer used after the call is stored there.
    auto body = [](GameObject* go, int* after) -> Routine {
        co_await NextFrame{};
        DestroyImmediate(go);
        ++*after;  // the step still finishes
        co_await NextFrame{};
        ++*after;
    };
    RoutineHandle h = host->StartRoutine(body(go, &after));
    Frames(3);
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(EngineTest, AnExceptionInARoutineIsLoggedAndEndsIt) {
    auto* host = GameObject::Create("H")->AddComponent<Host>();
    auto body = []() -> Routine {
        // Waiting first makes the exception rise while a frame is run, not inside StartRoutine.
        co_await NextFrame{};
        throw std::runtime_error("bad step");
    };
    RoutineHandle h = host->StartRoutine(body());
    Frames(1);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(Console::Contains(LogType::Error, "bad step (in a routine of \"H\")"));
}

TEST_F(EngineTest, AStoppedChildLetsItsParentGoOn) {
    auto* host = GameObject::Create("H")->AddComponent<Host>();
    int a = 0;
    bool parentDone = false;
    RoutineHandle child = host->StartRoutine(Forever(&a));
    auto parent = [](RoutineHandle child, bool* done) -> Routine {
        co_await child;
        *done = true;
    };
    host->StartRoutine(parent(child, &parentDone));
    Frames(1);
    EXPECT_FALSE(parentDone);
    host->StopRoutine(child);
    // No frame runs between the stop and this check, so StopRoutine itself resumes the parent.
    EXPECT_TRUE(parentDone);
}

TEST_F(EngineTest, DestroyingAHostDoesNotWakeItsOwnRoutinesWaitingForEachOther) {
    GameObject* go = GameObject::Create("H");
    auto* a = go->AddComponent<Host>();
    auto* b = go->AddComponent<Host>();
    int n = 0;
    bool resumed = false;
    RoutineHandle child = a->StartRoutine(Forever(&n));
    // Parent and child sit on two components of one object. Ending the child through destruction
    // must not resume the parent as StopRoutine does, since its host is going too.
    auto parent = [](RoutineHandle child, bool* resumed) -> Routine {
        co_await child;
        *resumed = true;
    };
    RoutineHandle p = b->StartRoutine(parent(child, &resumed));
    DestroyImmediate(go);
    EXPECT_FALSE(resumed);
    EXPECT_FALSE(p.IsRunning());
    EXPECT_FALSE(child.IsRunning());
}
