/*
 * Exercises an event hub that keeps a list of listeners per identifier, mostly by comparing logged
 * calls with the expected order. DispatchEvent walks a list from the newest registration to the
 * oldest and then calls a static hook. DispatchEventAsyn keeps one pending entry per identifier,
 * with the latest arguments, until Update runs it. Several tests change registrations or queue
 * more events from inside a listener, where the hub is in the middle of a walk or a drain.
 */
#include "core/qn_event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "event_test_util.h"

using QuarnCore::EventArgs;
using QuarnCore::EventCallBack;
using QuarnCore::EventType;
using QuarnCore::QNEvent;

namespace {

enum class UiEvent { Open = 1, Close = 2 };
// Connected has the same value as UiEvent::Open, so only the enumeration type tells the two
// identifiers apart.
enum class NetEvent { Connected = 1 };

class QNEventTest : public ::testing::Test {
protected:
    // The hook is static and outlives the hub. Left in place, it would carry a lambda with
    // references to one test's locals into the next test.
    void TearDown() override { QNEvent::CSDispatchEventHandler = nullptr; }

    // Builds a listener that logs "name:arguments", such as "A:1", or "A:" when there are no
    // arguments. It captures the fixture, so it must not be called after the test has ended.
    EventCallBack Listener(std::string name) {
        return [this, name](const EventArgs& args) { calls.push_back(name + ":" + ArgsText(args)); };
    }

    QNEvent hub;
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

}  // namespace

TEST_F(QNEventTest, NewestRegistrationRunsFirstAndReRegistrationMovesToTheEnd) {
    auto a = Listener("A"), b = Listener("B"), c = Listener("C");
    hub.AddEvent(UiEvent::Open, a);
    hub.AddEvent(UiEvent::Open, b);
    hub.AddEvent(UiEvent::Open, c);
    hub.DispatchEvent(UiEvent::Open, Args({1}));
    EXPECT_EQ(calls, (Calls{"C:1", "B:1", "A:1"}));
    calls.clear();
    // Registering A again turns the order A, B, C into B, C, A; walked from the end this gives A,
    // C, B.
    hub.AddEvent(UiEvent::Open, a);
    hub.DispatchEvent(UiEvent::Open, Args({2}));
    EXPECT_EQ(calls, (Calls{"A:2", "C:2", "B:2"}));
}

TEST_F(QNEventTest, EnumerationsWithTheSameValueStayApart) {
    hub.AddEvent(UiEvent::Open, Listener("ui"));
    hub.AddEvent(NetEvent::Connected, Listener("net"));
    hub.DispatchEvent(NetEvent::Connected, Args({}));
    EXPECT_EQ(calls, (Calls{"net:"}));
    EXPECT_FALSE(EventType(UiEvent::Open) == EventType(NetEvent::Connected));
}

TEST_F(QNEventTest, ScriptEnumerationValuesReachNativeListeners) {
    hub.AddEvent(UiEvent::Close, Listener("close"));
    // Built from the type information and the bare number 2, this must be the same key as
    // UiEvent::Close, or the listener would not be found.
    const core::EnumValue fromScript{&core::TypeOf<UiEvent>(), 2};
    hub.DispatchEvent(fromScript, Args({4}));
    EXPECT_EQ(calls, (Calls{"close:4"}));
    EXPECT_TRUE(EventType(fromScript) == EventType(UiEvent::Close));
}

TEST_F(QNEventTest, SelfRemovalDuringDispatchDoesNotDisturbOthers) {
    auto a = Listener("A"), c = Listener("C");
    EventCallBack self;
    // self is captured by reference because it has to name the finished callback, which does not
    // exist until this assignment is done.
    self = [&](const EventArgs&) {
        calls.push_back("self");
        hub.RemoveEvent(UiEvent::Open, self);
    };
    hub.AddEvent(UiEvent::Open, a);
    hub.AddEvent(UiEvent::Open, self);
    hub.AddEvent(UiEvent::Open, c);
    hub.DispatchEvent(UiEvent::Open, Args({}));
    EXPECT_EQ(calls, (Calls{"C:", "self", "A:"}));
    calls.clear();
    hub.DispatchEvent(UiEvent::Open, Args({}));
    EXPECT_EQ(calls, (Calls{"C:", "A:"}));
}

TEST_F(QNEventTest, RemovingAListenerAheadInTheWalkNeitherSkipsNorRepeats) {
    auto a = Listener("A"), b = Listener("B");
    // The list is A, B, remover. Removing A moves B from position 1 to 0 during the walk, and B
    // must still run exactly once.
    EventCallBack remover = [&](const EventArgs&) {
        calls.push_back("remover");
        hub.RemoveEvent(UiEvent::Open, a);  // registered before it: still ahead in the walk
    };
    hub.AddEvent(UiEvent::Open, a);
    hub.AddEvent(UiEvent::Open, b);
    hub.AddEvent(UiEvent::Open, remover);
    hub.DispatchEvent(UiEvent::Open, Args({}));
    EXPECT_EQ(calls, (Calls{"remover", "B:"}));
    EXPECT_FALSE(hub.ContainedEvent(UiEvent::Open, a));
    EXPECT_TRUE(hub.ContainedEvent(UiEvent::Open, b));
}

TEST_F(QNEventTest, RemovingEverythingDuringDispatchStopsTheWalkSafely) {
    auto a = Listener("A"), b = Listener("B");
    hub.AddEvent(UiEvent::Open, a);
    hub.AddEvent(UiEvent::Open, b);
    hub.AddEvent(UiEvent::Open, [&](const EventArgs&) {
        calls.push_back("clear");
        // Drops the whole list while it is being walked, so the dispatch must not go on to B and
        // A.
        hub.RemoveEvent(UiEvent::Open);
    });
    hub.DispatchEvent(UiEvent::Open, Args({}));
    EXPECT_EQ(calls, (Calls{"clear"}));
    EXPECT_EQ(hub.GetEventCount(), 0);
}

TEST_F(QNEventTest, EventCountKeepsEmptyListsUntilTheIdentifierIsRemoved) {
    auto a = Listener("A");
    hub.AddEvent(UiEvent::Close, a);
    EXPECT_TRUE(hub.ContainedEvent(UiEvent::Close));
    // Removing the last listener leaves an empty list behind: ContainedEvent turns false while
    // GetEventCount still counts the identifier.
    hub.RemoveEvent(UiEvent::Close, a);
    EXPECT_FALSE(hub.ContainedEvent(UiEvent::Close));
    EXPECT_EQ(hub.GetEventCount(), 1);
    hub.RemoveEvent(UiEvent::Close);
    EXPECT_EQ(hub.GetEventCount(), 0);
}

TEST_F(QNEventTest, HookHearsEveryDispatchAfterTheListeners) {
    std::vector<std::string> hooked;
    QNEvent::CSDispatchEventHandler = [&](EventType t, const EventArgs& args) {
        // The number after the slash is the count of logged calls at that moment. "1:5/1" shows
        // that A had already run when the hook was called.
        hooked.push_back(std::to_string(t.Value()) + ":" + ArgsText(args) + "/" + std::to_string(calls.size()));
    };
    hub.AddEvent(UiEvent::Open, Listener("A"));
    hub.DispatchEvent(UiEvent::Open, Args({5}));
    hub.DispatchEvent(UiEvent::Close, Args({6}));  // nobody registered: only the hook
    EXPECT_EQ(hooked, (std::vector<std::string>{"1:5/1", "2:6/1"}));
}

TEST_F(QNEventTest, QueuedEventKeepsItsFirstPositionWithTheLastArguments) {
    hub.AddEvent(UiEvent::Open, Listener("E1"));
    hub.AddEvent(UiEvent::Close, Listener("E2"));
    hub.DispatchEventAsyn(UiEvent::Open, Args({1}));
    hub.DispatchEventAsyn(UiEvent::Close, Args({2}));
    // Open is already pending, so this replaces its arguments 1 with 3 and leaves it ahead of
    // Close.
    hub.DispatchEventAsyn(UiEvent::Open, Args({3}));
    EXPECT_TRUE(calls.empty());
    hub.Update();
    EXPECT_EQ(calls, (Calls{"E1:3", "E2:2"}));
    calls.clear();
    hub.Update();
    EXPECT_TRUE(calls.empty());
}

TEST_F(QNEventTest, QueueingDuringTheDrain) {
    // A new identifier queued from a listener runs in the same drain; one queued again after its own
    // dispatch waits for the next drain instead of being lost.
    hub.AddEvent(UiEvent::Open, [&](const EventArgs& args) {
        calls.push_back("open:" + ArgsText(args));
        // Queues more work only for the first arguments; without the check each Open would queue
        // another one and the last drain would not be idle.
        if (ArgsText(args) == "1") {
            hub.DispatchEventAsyn(UiEvent::Close, Args({7}));
            hub.DispatchEventAsyn(UiEvent::Open, Args({2}));
        }
    });
    hub.AddEvent(UiEvent::Close, Listener("close"));
    hub.DispatchEventAsyn(UiEvent::Open, Args({1}));
    hub.Update();
    EXPECT_EQ(calls, (Calls{"open:1", "close:7"}));
    hub.Update();
    EXPECT_EQ(calls, (Calls{"open:1", "close:7", "open:2"}));
    hub.Update();
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(QNEventTest, ThrowingListenerLeavesTheRestOfTheQueueForTheNextDrain) {
    // Lets the listener throw in the first drain and run normally later, so that any repeat of
    // Open would show in the log.
    bool fail = true;
    hub.AddEvent(UiEvent::Open, [&](const EventArgs&) {
        calls.push_back("open");
        if (fail) throw std::runtime_error("listener failed");
    });
    hub.AddEvent(UiEvent::Close, Listener("close"));
    hub.DispatchEventAsyn(UiEvent::Open, Args({}));
    hub.DispatchEventAsyn(UiEvent::Close, Args({}));
    EXPECT_THROW(hub.Update(), std::runtime_error);
    EXPECT_EQ(calls, (Calls{"open"}));
    fail = false;
    // Open was taken off the queue before its listener threw, so this drain runs Close alone.
    hub.Update();
    EXPECT_EQ(calls, (Calls{"open", "close:"}));
}

TEST_F(QNEventTest, QueueingFromOtherThreadsKeepsOneEntryPerIdentifier) {
    std::atomic<int> opens{0}, closes{0};
    // Both listeners are registered before the threads start. The producers do nothing but queue,
    // and the listeners run inside Update on the test's own thread.
    hub.AddEvent(UiEvent::Open, [&](const EventArgs&) { ++opens; });
    hub.AddEvent(UiEvent::Close, [&](const EventArgs&) { ++closes; });
    std::atomic<bool> stop{false};
    std::vector<std::thread> producers;
    for (int t = 0; t < 4; ++t)
        producers.emplace_back([&, t] {
            // Odd threads queue Open and even ones Close, which makes 2 * 2000 = 4000 requests for
            // each identifier to be merged.
            for (int i = 0; i < 2000; ++i) hub.DispatchEventAsyn(t % 2 ? UiEvent::Open : UiEvent::Close, Args({i}));
        });
    int drains = 0;
    while (drains < 200) {
        hub.Update();
        ++drains;
    }
    for (auto& p : producers) p.join();
    // With the producers joined, these calls pick up whatever was queued after the last drain in
    // the loop. They also account for the + 2 in the bound below: 200 + 2 = 202.
    hub.Update();
    hub.Update();
    EXPECT_GE(opens.load(), 1);
    EXPECT_GE(closes.load(), 1);
    EXPECT_LE(opens.load(), drains + 2);  // never more than once per identifier per drain
    const int settledOpens = opens, settledCloses = closes;
    // Nothing is queued any more, so one further drain must leave both counters as they are.
    hub.Update();
    EXPECT_EQ(opens.load(), settledOpens);
    EXPECT_EQ(closes.load(), settledCloses);
    (void)stop;
}

TEST_F(QNEventTest, DisposeEmptiesRegistrationsAndQueueAndStaysUsable) {
    hub.AddEvent(UiEvent::Open, Listener("A"));
    hub.DispatchEventAsyn(UiEvent::Open, Args({}));
    hub.Dispose();
    // Would run the Open event queued before Dispose if the queue had survived it.
    hub.Update();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(hub.GetEventCount(), 0);
    hub.AddEvent(UiEvent::Open, Listener("B"));
    hub.DispatchEvent(UiEvent::Open, Args({}));
    EXPECT_EQ(calls, (Calls{"B:"}));
}

namespace {
// Counts the notifications a derived hub receives; the overrides do no registration work
// themselves, so the base class has to do that around them.
class CountingHub : public QNEvent {
public:
    void OnAddEvent(EventType, const EventCallBack&) override { ++adds; }
    void OnRemoveEvent(EventType, const EventCallBack&) override { ++removes; }
    void OnDispose() override { ++disposes; }
    int adds = 0, removes = 0, disposes = 0;
};
}  // namespace

TEST(QNEventHooks, DerivedHubHearsAddRemoveAndDispose) {
    CountingHub hub;
    EventCallBack cb = [](const EventArgs&) {};
    hub.AddEvent(UiEvent::Open, cb);
    hub.RemoveEvent(UiEvent::Open, cb);
    // Close was never registered, yet the call is reported, which brings removes to 2.
    hub.RemoveEvent(UiEvent::Close, cb);  // nothing to remove: still heard
    hub.Dispose();
    EXPECT_EQ(hub.adds, 1);
    EXPECT_EQ(hub.removes, 2);
    EXPECT_EQ(hub.disposes, 1);
}
