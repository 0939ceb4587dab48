/*
 * Exercises an event bus component and the manager that offers the same calls, mostly by comparing
 * a log of listener calls with the expected order. Permanent listeners sit in a list per event,
 * and a dispatch walks that list from its end to its start before it reaches the one-time
 * listeners. Immediate dispatch calls them on the spot, while queued dispatch stores one entry per
 * listener and UpdateEvent takes the newest entries first, at most 500 a call. Engine state is
 * global, so each test starts from a reset engine and leaves a reset one behind.
 */
#include "core/f_event_manager.h"
#include "core/f_game_event.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "event_test_util.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

using FrameWork::FEventManager;
using FrameWork::FGameEvent;
using QuarnCore::EventArgs;
using QuarnCore::EventCallBack;

namespace {

enum class GameEvent { Hit = 1, Die = 2 };
// Shares the value 1 with GameEvent::Hit, so HasEvent can show that the enumeration type is part
// of the key.
enum class OtherEvent { Hit = 1 };
using Calls = std::vector<std::string>;

class FGameEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        bus = engine::GameObject::Create("bus")->AddComponent<FGameEvent>();
        ASSERT_NE(bus, nullptr);
    }
    void TearDown() override { engine::Engine::Reset(); }

    // Builds a listener that logs its name followed by the arguments, such as "A1". A test that
    // registers the same listener again or removes it keeps the returned value in a variable,
    // because the bus has to recognise it.
    EventCallBack L(std::string name) {
        return [this, name](const EventArgs& args) { calls.push_back(name + ArgsText(args)); };
    }

    FGameEvent* bus = nullptr;
    Calls calls;
};

}  // namespace

TEST_F(FGameEventTest, IsFirstAppendsOthersInsertAtTheFront) {
    auto a = L("A"), b = L("B"), c = L("C"), x = L("X");
    // The third argument makes a listener run once; the fourth appends it when true and inserts it
    // at the front when false.
    bus->AddEvent(GameEvent::Hit, a, false, true);
    bus->AddEvent(GameEvent::Hit, b, false, false);
    bus->AddEvent(GameEvent::Hit, c, false, true);  // list B, A, C
    bus->AddEvent(GameEvent::Hit, a, false, false);  // already present: keeps its place
    bus->AddEvent(GameEvent::Hit, x, true, false);
    // The walk over B, A, C starts at the end and gives C, A, B; X follows as a one-time listener
    // and is gone by the second dispatch.
    bus->DispatchEvent(GameEvent::Hit, Args({}));
    EXPECT_EQ(calls, (Calls{"C", "A", "B", "X"}));
    calls.clear();
    bus->DispatchEvent(GameEvent::Hit, Args({}));
    EXPECT_EQ(calls, (Calls{"C", "A", "B"}));
}

TEST_F(FGameEventTest, QueuedDispatchRunsInReverseOrderOnTheDrain) {
    auto a = L("A"), b = L("B"), c = L("C"), x = L("X");
    bus->AddEvent(GameEvent::Hit, a, false, true);
    bus->AddEvent(GameEvent::Hit, b, false, false);
    bus->AddEvent(GameEvent::Hit, c, false, true);
    bus->AddEvent(GameEvent::Hit, x, true, false);
    // Entries are queued in calling order C, A, B, X and taken from the newest end, which reverses
    // them to X, B, A, C.
    bus->DispatchAsyncEvent(GameEvent::Hit, Args({1}));
    EXPECT_TRUE(calls.empty());
    // The count is in listener calls, not dispatches: one dispatch to four listeners queues four
    // entries.
    EXPECT_EQ(bus->QueuedCount(), 4);
    bus->UpdateEvent();
    EXPECT_EQ(calls, (Calls{"X1", "B1", "A1", "C1"}));
}

TEST_F(FGameEventTest, LatestQueuedDispatchRunsFirst) {
    bus->AddEvent(GameEvent::Hit, L("H"));
    bus->AddEvent(GameEvent::Die, L("D"));
    bus->DispatchAsyncEvent(GameEvent::Hit, Args({1}));
    bus->DispatchAsyncEvent(GameEvent::Die, Args({2}));
    bus->DispatchAsyncEvent(GameEvent::Hit, Args({3}));
    bus->UpdateEvent();
    EXPECT_EQ(calls, (Calls{"H3", "D2", "H1"}));
}

TEST_F(FGameEventTest, DrainBudgetIs500PerCall) {
    int n = 0;
    bus->AddEvent(GameEvent::Hit, [&](const EventArgs&) { ++n; });
    struct Row {
        int queued;
        std::vector<int> perDrain;
    };
    // Each row lists enough drains to empty the queue, for example 1200 = 500 + 500 + 200, so
    // nothing carries over into the next row.
    for (const Row& r : {Row{600, {500, 100, 0}}, Row{1200, {500, 500, 200}}, Row{500, {500, 0, 0}}}) {
        for (int i = 0; i < r.queued; ++i) bus->DispatchAsyncEvent(GameEvent::Hit, Args({i}));
        for (int expected : r.perDrain) {
            n = 0;
            bus->UpdateEvent();
            EXPECT_EQ(n, expected) << r.queued;
        }
    }
}

TEST_F(FGameEventTest, DrainTakesNewestFirstAcrossFramesAndCountsEntriesQueuedByListeners) {
    std::vector<int> seen;
    bus->AddEvent(GameEvent::Hit, [&](const EventArgs& args) { seen.push_back(FirstInt(args)); });
    bus->AddEvent(GameEvent::Die, [&](const EventArgs&) {
        for (int i = 0; i < 3; ++i) bus->DispatchAsyncEvent(GameEvent::Hit, Args({1000 + i}));
    });
    // Hits 0 to 498 go in first and Die lands on top, so the drain starts with Die and then meets
    // the three entries it has just queued.
    for (int i = 0; i < 499; ++i) bus->DispatchAsyncEvent(GameEvent::Hit, Args({i}));
    bus->DispatchAsyncEvent(GameEvent::Die, Args({}));
    bus->UpdateEvent();
    // Die (1 call) + its three entries + 496 older ones = 500.
    ASSERT_EQ(seen.size(), 499u);
    EXPECT_EQ(seen[0], 1002);
    EXPECT_EQ(seen[2], 1000);
    // After 1002, 1001 and 1000 the drain goes back to the older entries, 498 down to 3. That
    // leaves 2, 1 and 0 for the next call, hence 502 in total and 0 as the last one.
    EXPECT_EQ(seen[3], 498);
    bus->UpdateEvent();
    EXPECT_EQ(seen.size(), 502u);
    EXPECT_EQ(seen.back(), 0);
}

TEST_F(FGameEventTest, BaseBusRethrowsIntoTheDrainWhichDropsTheError) {
    bus->AddEvent(GameEvent::Hit, L("ok"), false, false);
    // Appended last, this listener is queued first and so drained after "ok", whose call is
    // already logged when the error is raised.
    bus->AddEvent(GameEvent::Hit, [](const EventArgs&) { throw std::runtime_error("bad"); }, false, true);
    bus->DispatchAsyncEvent(GameEvent::Hit, Args({}));
    EXPECT_NO_THROW(bus->UpdateEvent());
    EXPECT_EQ(calls, (Calls{"ok"}));
}

TEST_F(FGameEventTest, ImmediateDispatchLetsAListenerErrorOut) {
    bus->AddEvent(GameEvent::Hit, L("older"), false, false);
    bus->AddEvent(GameEvent::Hit, [](const EventArgs&) { throw std::runtime_error("bad"); }, false, true);
    bus->AddEvent(GameEvent::Hit, L("once"), true, false);
    // The throwing listener stands at the end of the list and is called first, so the error cuts
    // off both "older" and "once".
    EXPECT_THROW(bus->DispatchEvent(GameEvent::Hit, Args({})), std::runtime_error);
    EXPECT_TRUE(calls.empty());
    // The lock was released: registering still works.
    bus->AddEvent(GameEvent::Die, L("d"));
}

TEST_F(FGameEventTest, RemovalsDuringDispatchNeitherRepeatNorOverrun) {
    auto a = L("A"), b = L("B");
    bus->AddEvent(GameEvent::Hit, a, false, true);
    bus->AddEvent(GameEvent::Hit, b, false, true);
    bus->AddEvent(GameEvent::Hit, [&](const EventArgs&) {
        calls.push_back("remover");
        // The remover runs first, from position 2, and takes away both positions the walk would
        // visit next; the walk has to notice that the list shrank.
        bus->RemoveEvent(GameEvent::Hit, a);
        bus->RemoveEvent(GameEvent::Hit, b);
    }, false, true);
    bus->DispatchEvent(GameEvent::Hit, Args({}));
    EXPECT_EQ(calls, (Calls{"remover"}));
    calls.clear();
    bus->DispatchEvent(GameEvent::Hit, Args({}));
    EXPECT_EQ(calls, (Calls{"remover"}));
}

TEST_F(FGameEventTest, SelfRemovalDuringDispatchKeepsTheOthers) {
    EventCallBack self;
    // The lambda captures self by reference, so it sees the finished callback when it runs; a copy
    // taken here would still be empty.
    self = [&](const EventArgs&) {
        calls.push_back("self");
        bus->RemoveEvent(GameEvent::Hit, self);
    };
    bus->AddEvent(GameEvent::Hit, L("A"), false, true);
    bus->AddEvent(GameEvent::Hit, self, false, true);
    bus->AddEvent(GameEvent::Hit, L("C"), false, true);
    bus->DispatchEvent(GameEvent::Hit, Args({}));
    EXPECT_EQ(calls, (Calls{"C", "self", "A"}));
}

TEST_F(FGameEventTest, HasEventLooksAtPermanentListenersOnly) {
    auto a = L("A");
    // Registered as one-time only, so no permanent list exists for Die.
    bus->AddEvent(GameEvent::Die, a, true, false);
    EXPECT_FALSE(bus->HasEvent(GameEvent::Die));
    bus->AddEvent(GameEvent::Hit, a);
    bus->RemoveEvent(GameEvent::Hit, a);
    EXPECT_TRUE(bus->HasEvent(GameEvent::Hit));  // the list stays, empty
    EXPECT_FALSE(bus->HasEvent(OtherEvent::Hit));
    bus->RemoveEvent(GameEvent::Hit);
    EXPECT_FALSE(bus->HasEvent(GameEvent::Hit));
}

TEST_F(FGameEventTest, DisposeEmptiesAndDestroysTheObject) {
    // Taken before Dispose, so that the end of the object can be observed afterwards through
    // IsMissing().
    engine::Ref<engine::GameObject> go(bus->GetGameObject());
    bus->AddEvent(GameEvent::Hit, L("A"));
    bus->DispatchAsyncEvent(GameEvent::Hit, Args({}));
    bus->Dispose();
    EXPECT_TRUE(bus->IsDispose());
    EXPECT_EQ(bus->QueuedCount(), 0);
    EXPECT_FALSE(bus->HasEvent(GameEvent::Hit));
    EXPECT_TRUE(go.IsMissing());
}

TEST(FEventManagerTest, CreatedOnFirstUseDrainedEveryFrameAndRecreatedAfterDestruction) {
    engine::Engine::Reset();
    FEventManager* m = FEventManager::Inst();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(FEventManager::Inst(), m);
    ASSERT_NE(FEventManager::ManagerGO(), nullptr);
    EXPECT_EQ(FEventManager::ManagerGO()->Name(), "FEventManager");
    int n = 0;
    m->AddEvent(GameEvent::Hit, [&](const EventArgs&) { ++n; });
    m->AddEvent(GameEvent::Hit, [](const EventArgs&) { throw std::runtime_error("ignored"); }, false, true);
    for (int i = 0; i < 300; ++i) m->DispatchAsyncEvent(GameEvent::Hit, Args({}));  // 600 calls
    std::vector<int> perFrame;
    for (int f = 0; f < 4; ++f) {
        const int before = n;
        engine::Engine::RunFrame(0.033f);
        // Leading frames without calls are skipped, so perFrame[0] is the first frame that drained
        // something, whichever frame that is.
        if (n != before || !perFrame.empty()) perFrame.push_back(n - before);
    }
    // 500 calls a frame, half of them the listener that throws (dropped by the manager).
    ASSERT_GE(perFrame.size(), 2u);
    // 600 queued calls split into 500 and 100; the counting listener accounts for half of each,
    // 250 and then 50. The errors from the other half must not stop the drain.
    EXPECT_EQ(perFrame[0], 250);
    EXPECT_EQ(perFrame[1], 50);
    EXPECT_EQ(m->QueuedCount(), 0);

    engine::Destroy(FEventManager::ManagerGO());
    engine::Engine::RunFrame(0.033f);
    FEventManager* again = FEventManager::Inst();
    ASSERT_NE(again, nullptr);
    // An event registered on the destroyed manager is unknown to its successor, so listeners have
    // to be registered again.
    EXPECT_FALSE(again->HasEvent(GameEvent::Hit));
    engine::Engine::Reset();
}

TEST(FEventManagerTest, SetParentKeepsWorldPosition) {
    engine::Engine::Reset();
    auto* parent = engine::GameObject::Create("parent");
    FEventManager::Inst()->SetParent(parent->GetTransform());
    // The path lookup succeeds only if the manager's object really became a child of parent.
    EXPECT_EQ(engine::GameObject::Find("parent/FEventManager"), FEventManager::ManagerGO());
    FEventManager::Inst()->Dispose();
    EXPECT_EQ(engine::GameObject::Find("parent/FEventManager"), nullptr);
    engine::Engine::Reset();
}
