/*
 * Drives the static TimerManager with a clock moved by hand and checks which callbacks ran, in
 * what order, and how many entries its list still holds. The fixture points the manager at its own
 * clock; a tick moves that clock and then runs one Update, while callbacks append names to a
 * shared vector. Because the manager's state is static, the fixture clears it before and after
 * each test. The tests outside the fixture set the source themselves, and one of them uses real
 * time and a background thread. A random test compares the manager with a simple list model after
 * each step.
 */
#include "core/timer_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/failures.h"
#include "core/system_get_time.h"

using QuarnCore::IGetTime;
using QuarnCore::Timer;
using QuarnCore::TimerManager;

namespace {

// A time source the test moves by hand.
class FakeTime : public IGetTime {
public:
    float GetTime() override { return scaled; }
    float GetUnscaledTime() override { return unscaled; }
    // Moves real time by `dt` and game time by dt × scale.
    void Advance(float dt) {
        unscaled += dt;
        scaled += dt * scale;
    }
    // Public so that a callback can move the clocks itself while a tick is running. A scale of 0
    // pauses game time while real time goes on.
    float scaled = 0, unscaled = 0, scale = 1;
};

class TimerManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        TimerManager::Init(&clock);
        // Drops timers left over from earlier use. Dispose keeps the source, so the clock set just
        // above stays in place.
        TimerManager::Dispose();
    }
    void TearDown() override {
        TimerManager::Dispose();
        // The manager was given a raw pointer to a fixture member, so it must let go of it before
        // the fixture is destroyed.
        TimerManager::Init(static_cast<IGetTime*>(nullptr));
    }
    // The clock moves before Update, so a timer due exactly at the new time fires in this tick.
    void Tick(float dt) {
        clock.Advance(dt);
        TimerManager::Update();
    }
    FakeTime clock;
    std::vector<std::string> fired;
    // The closure owns a copy of the name but points at the fixture, so it may only run while the
    // fixture lives. The Dispose in TearDown drops such closures in time.
    Timer::Action Record(std::string name) {
        return [this, name] { fired.push_back(name); };
    }
};

// Counts its calls, so two instances can show whether a bound action is matched by its object as
// well as by its method.
struct Target {
    int calls = 0;
    void OnTimer() { ++calls; }
};

}  // namespace

TEST_F(TimerManagerTest, DueTimersFireNewestFirst) {
    TimerManager::AddTimer(1, Record("A"));
    TimerManager::AddTimer(1, Record("B"));
    TimerManager::AddTimer(1, Record("C"));
    Tick(0.5f);
    EXPECT_TRUE(fired.empty());
    // 0.5 + 0.5 is exactly 1 in binary floating point. The timers are due when the time reaches
    // their end, not only once it has passed.
    Tick(0.5f);
    EXPECT_EQ(fired, (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(TimerManagerTest, OneShotFiresOnceAndIsRemovedOnTheNextTick) {
    // After the callback come the once flag, the ignore-scale flag and the tag, here 7.
    TimerManager::AddTimer(1, Record("once"), true, false, 7);
    EXPECT_TRUE(TimerManager::ContainsTimer(7));
    Tick(1);
    EXPECT_EQ(fired.size(), 1u);
    // A fired one-shot is emptied at once, so a lookup by tag no longer finds it, yet Count still
    // includes its entry until the next Update walks over it.
    EXPECT_FALSE(TimerManager::ContainsTimer(7));
    EXPECT_EQ(TimerManager::Count(), 1);  // emptied, not yet removed
    Tick(5);
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_EQ(TimerManager::Count(), 0);
}

TEST_F(TimerManagerTest, RepeatingTimerReArmsFromTheTimeAfterItsCallback) {
    TimerManager::AddTimer(1, [this] {
        fired.push_back("r");
        clock.unscaled += 0.25f;  // the callback itself takes time
        clock.scaled += 0.25f;
    }, false);
    Tick(1);  // due at 1; re-armed from 1.25 to 2.25
    EXPECT_EQ(fired.size(), 1u);
    Tick(1);  // 2.25: just due
    EXPECT_EQ(fired.size(), 2u);
    // A late tick fires once; missed intervals are not made up.
    Tick(10);
    // The second callback left the clock at 2.5, so the timer was due at 3.5. The jump to 12.5
    // passes many intervals and still gives one call.
    EXPECT_EQ(fired.size(), 3u);
}

TEST_F(TimerManagerTest, IgnoreScaleKeepsFiringAtScaleZero) {
    clock.scale = 0;
    TimerManager::AddTimer(1, Record("real"), false, true);
    TimerManager::AddTimer(1, Record("game"), false, false);
    for (int i = 0; i < 3; ++i) Tick(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"real", "real", "real"}));
    clock.scale = 1;
    // Real time is now 4 and game time is 1 for the first time, so both timers are due. "game" was
    // added later and therefore comes first.
    Tick(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"real", "real", "real", "game", "real"}));
}

TEST_F(TimerManagerTest, ZeroOrNegativeDelayIsDueOnTheNextTick) {
    TimerManager::AddTimer(0, Record("zero"));
    TimerManager::AddTimer(-3, Record("neg"));
    // The clock has not moved since the timers were added, so this Update alone must find both
    // due.
    TimerManager::Update();
    EXPECT_EQ(fired, (std::vector<std::string>{"neg", "zero"}));
}

TEST_F(TimerManagerTest, RemoveTimerRemovesEveryTimerOfTheSameMethod) {
    Target t, other;
    TimerManager::AddTimer(1, Timer::Action::Bind(&t, &Target::OnTimer), false);
    TimerManager::AddTimer(2, Timer::Action::Bind(&t, &Target::OnTimer), false);
    TimerManager::AddTimer(1, Timer::Action::Bind(&other, &Target::OnTimer), false);
    // The action passed here is a new one; it matches because it is bound to the same object and
    // method. The timer on the other object must stay.
    TimerManager::RemoveTimer(Timer::Action::Bind(&t, &Target::OnTimer));
    // Five seconds pass both delays, so a timer of t left behind by the removal would show up as a
    // call.
    Tick(5);
    EXPECT_EQ(t.calls, 0);
    EXPECT_EQ(other.calls, 1);
}

TEST_F(TimerManagerTest, RemoveAllTimerByTag) {
    TimerManager::AddTimer(1, Record("a"), false, false, 1);
    TimerManager::AddTimer(1, Record("b"), false, false, 2);
    TimerManager::AddTimer(1, Record("c"), false, false, 1);
    TimerManager::RemoveAllTimer(1);
    // Checked before any tick: removal takes effect for lookups immediately.
    EXPECT_FALSE(TimerManager::ContainsTimer(1));
    EXPECT_TRUE(TimerManager::ContainsTimer(2));
    Tick(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"b"}));
}

TEST_F(TimerManagerTest, TimerAddedInsideACallbackWaitsForTheNextTick) {
    TimerManager::AddTimer(1, [this] {
        fired.push_back("outer");
        TimerManager::AddTimer(0, Record("inner"));
    });
    Tick(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"outer"}));
    // No time needs to pass. The inner timer was due from the start and was only waiting for a new
    // walk of the list.
    Tick(0);
    EXPECT_EQ(fired, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(TimerManagerTest, TimersRemovedInsideACallbackNeverFireAgain) {
    // Newest first: "killer" runs between "above" (already fired) and "below".
    TimerManager::AddTimer(1, Record("below"), false, false, 9);
    TimerManager::AddTimer(1, [this] {
        fired.push_back("killer");
        // Empties one entry the walk has already passed and one it has yet to reach. "above" is
        // repeating and was re-armed a moment ago, so it too must be stopped.
        TimerManager::RemoveAllTimer(9);
    }, true);
    TimerManager::AddTimer(1, Record("above"), false, false, 9);
    Tick(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"above", "killer"}));
    Tick(1);
    Tick(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"above", "killer"}));
    // The emptied entries and the spent one-shot have all been dropped by the later walks.
    EXPECT_EQ(TimerManager::Count(), 0);
}

namespace {
// Removes its own timer while that timer's callback is still running, by binding the same object
// and method that were used to add it.
struct SelfRemover {
    int calls = 0;
    void OnTimer() {
        ++calls;
        TimerManager::RemoveTimer(Timer::Action::Bind(this, &SelfRemover::OnTimer));
    }
};
}  // namespace

TEST_F(TimerManagerTest, RepeatingTimerThatRemovesItselfIsNotReArmed) {
    SelfRemover s;
    Target t;
    TimerManager::AddTimer(1, Timer::Action::Bind(&s, &SelfRemover::OnTimer), false);
    TimerManager::AddTimer(1, Timer::Action::Bind(&t, &Target::OnTimer), false);
    // Newest first: this one removes the Target timer before its turn in the same pass.
    TimerManager::AddTimer(1, [&] { TimerManager::RemoveTimer(Timer::Action::Bind(&t, &Target::OnTimer)); }, true);
    // Order in this tick: the lambda empties the Target timer, the walk passes that entry without
    // calling it, then SelfRemover runs and removes itself. Re-arming it after its callback
    // returned would bring it back, and the later ticks would raise its count to 2.
    Tick(1);
    Tick(1);
    Tick(1);
    EXPECT_EQ(s.calls, 1);
    EXPECT_EQ(t.calls, 0);
    EXPECT_EQ(TimerManager::Count(), 0);
}

TEST_F(TimerManagerTest, DisposeInsideACallbackEndsEveryTimer) {
    TimerManager::AddTimer(1, Record("old1"), false);
    TimerManager::AddTimer(1, Record("old2"), false);
    TimerManager::AddTimer(1, [this] {
        fired.push_back("dispose");
        TimerManager::Dispose();
    }, false);
    TimerManager::AddTimer(1, Record("newest"), false);
    Tick(1);
    // The walk had reached "dispose" when the list was cleared, so "old2" and "old1" get no turn,
    // and the disposing timer is not re-armed although it repeats.
    EXPECT_EQ(fired, (std::vector<std::string>{"newest", "dispose"}));
    EXPECT_EQ(TimerManager::Count(), 0);
    Tick(1);
    EXPECT_EQ(fired.size(), 2u);
    // The source stays set: timers can be added again.
    TimerManager::AddTimer(1, Record("again"));
    Tick(1);
    EXPECT_EQ(fired.back(), "again");
}

TEST_F(TimerManagerTest, DisposeThenAddInsideACallbackKeepsTheNewTimer) {
    TimerManager::AddTimer(1, [this] {
        TimerManager::Dispose();
        // The new timer joins a list that was emptied under the running walk. Once the callback
        // returns, the walk must not treat this entry as the one-shot that has just fired, or
        // "fresh" would be lost.
        TimerManager::AddTimer(1, Record("fresh"));
    });
    Tick(1);
    Tick(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"fresh"}));
}

TEST_F(TimerManagerTest, ThrowingCallbackEndsThePassAndStaysDue) {
    int throws = 0;
    TimerManager::AddTimer(1, Record("older"));
    TimerManager::AddTimer(1, [&] {
        ++throws;
        throw std::runtime_error("boom");
    });
    clock.Advance(1);
    // The exception leaves Update before the older timer gets its turn. The throwing entry is not
    // emptied either, since that happens after a callback returns, so the next Update at the same
    // time throws again.
    EXPECT_THROW(TimerManager::Update(), std::runtime_error);
    EXPECT_TRUE(fired.empty());
    EXPECT_THROW(TimerManager::Update(), std::runtime_error);
    EXPECT_EQ(throws, 2);
    EXPECT_TRUE(fired.empty());
}

TEST_F(TimerManagerTest, NoneCallbackStillCountsAsATimer) {
    // An action bound to nothing is accepted, and the due tick must clear its tag without failing
    // on the call.
    TimerManager::AddTimer(1, Timer::Action(), true, false, 3);
    Tick(1);
    EXPECT_FALSE(TimerManager::ContainsTimer(3));
}

TEST(TimerManagerNoSource, AddTimerWithoutASourceFails) {
    // Set here explicitly, because this test has no fixture to put the manager into a known state.
    TimerManager::Init(static_cast<IGetTime*>(nullptr));
    EXPECT_THROW(TimerManager::AddTimer(1, [] {}), core::InvalidOperationException);
    // Without a source Update does nothing, whereas AddTimer has no time to count the delay from
    // and throws.
    EXPECT_NO_THROW(TimerManager::Update());
}

TEST(TimerManagerSystemClock, OneBackgroundThreadTicksAndStops) {
    TimerManager::Dispose();
    auto src = std::make_shared<QuarnCore::SystemGetTime>();
    TimerManager::Init(src);
    TimerManager::Init(src);  // a second Init starts no second thread
    EXPECT_TRUE(TimerManager::IsThreadRunning());
    // Atomic because the callback writes them on the background thread while this thread reads
    // them.
    std::atomic<int> calls{0};
    std::atomic<bool> offMain{false};
    const auto mainId = std::this_thread::get_id();
    TimerManager::AddTimer(0.01f, [&] {
        ++calls;
        if (std::this_thread::get_id() != mainId) offMain = true;
    }, false);
    // Polls up to a deadline instead of sleeping for a fixed time, so the test ends early when
    // ticks come quickly and still tolerates a busy machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (calls < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(calls.load(), 3);
    EXPECT_TRUE(offMain.load());

    // Adding and removing from this thread while the background thread ticks is guarded.
    for (int i = 0; i < 200; ++i) {
        // With no delay, the background thread may fire the timer before it is removed. The
        // callback is empty, so either outcome is fine; only the shared list is under test.
        TimerManager::AddTimer(0, [] {}, true, false, 42);
        TimerManager::RemoveAllTimer(42);
    }

    // Another source stops the thread; nothing fires any more.
    FakeTime manual;
    TimerManager::Init(&manual);
    EXPECT_FALSE(TimerManager::IsThreadRunning());
    // Read after Init has returned. If a callback could still be running then, the count might
    // grow past this value during the sleep.
    const int after = calls;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(calls.load(), after);

    // Dispose with the system source stops the thread; the next timer starts it again.
    TimerManager::Init(src);
    TimerManager::Dispose();
    EXPECT_FALSE(TimerManager::IsThreadRunning());
    std::atomic<bool> again{false};
    TimerManager::AddTimer(0, [&] { again = true; });
    EXPECT_TRUE(TimerManager::IsThreadRunning());
    const auto deadline2 = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!again && std::chrono::steady_clock::now() < deadline2)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(again.load());
    // Stops the thread and drops the closures while the locals they refer to still exist.
    TimerManager::Dispose();
    TimerManager::Init(static_cast<IGetTime*>(nullptr));
}

TEST(SystemGetTime, CountsWallClockSecondsSinceCreation) {
    QuarnCore::SystemGetTime src;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const float t = src.GetTime();
    // The lower limit sits a little under the 20 ms slept to allow for rounding; the upper one is
    // wide so that a slow machine passes.
    EXPECT_GE(t, 0.015f);
    EXPECT_LT(t, 5.0f);
    EXPECT_NEAR(src.GetUnscaledTime(), t, 0.05f);
}

// ---- against a plain reference list: random adds, removals, clock moves and scale changes; after
// every tick the firing order and the list's size must be the reference's.

namespace {

// Each tick walks from the last entry to the first: an empty entry is removed, a due one fires,
// then empties itself (once) or is re-armed from the time now.
struct ReferenceList {
    // An entry with live false is emptied but still in the list, so the list's size matches what
    // Count reports. The end is an absolute time on the clock chosen by ignoreScale.
    struct Entry {
        int id;
        float delay, end;
        bool once, ignoreScale, live;
        int param;
    };
    std::vector<Entry> list;
    void Add(int id, float delay, bool once, bool ignoreScale, int param, const FakeTime& c) {
        list.push_back({id, delay, (ignoreScale ? c.unscaled : c.scaled) + delay, once, ignoreScale, true, param});
    }
    // Only marks entries; the size does not change until the next Tick.
    void RemoveAll(int param) {
        for (auto& e : list)
            if (e.live && e.param == param) e.live = false;
    }
    void Tick(const FakeTime& c, std::vector<int>& fired) {
        for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) {
            Entry& e = list[static_cast<size_t>(i)];
            if (!e.live) {
                // Erasing while walking downwards shifts only entries already visited, so the next
                // lower index is still right. The reference e is invalid from here on, hence the
                // continue.
                list.erase(list.begin() + i);
                continue;
            }
            const float now = e.ignoreScale ? c.unscaled : c.scaled;
            if (now < e.end) continue;
            fired.push_back(e.id);
            // A one-shot stays listed for one more tick. A repeating entry counts from now, not
            // from its old end: with delay 0.5, due at 1 and reached at 1.2, it is next due at
            // 1.7.
            if (e.once) e.live = false;
            else e.end = now + e.delay;
        }
    }
};

}  // namespace

TEST_F(TimerManagerTest, ReferenceRandomScheduleFiresAsThePlainListDoes) {
    // The fixed seed gives the same schedule on each run, so a reported round and step can be
    // reproduced.
    std::mt19937 rng(1102);
    for (int round = 0; round < 40; ++round) {
        // Must come before the new round's ticks: the old closures refer to the previous round's
        // vector, which no longer exists.
        TimerManager::Dispose();
        // Assigns into the same object, so the manager's pointer to the clock stays valid.
        clock = FakeTime{};
        ReferenceList ref;
        std::vector<int> firedIds, expected;
        int next = 0;
        for (int step = 0; step < 300; ++step) {
            // Of ten values, 0 to 3 add a timer, 4 removes by tag and 5 to 9 tick.
            const unsigned what = rng() % 10;
            if (what < 4) {
                const int id = next++;
                const float delay = static_cast<float>(rng() % 40) * 0.05f;   // 0 included: due at once
                const bool once = rng() % 2 == 0, ignoreScale = rng() % 3 == 0;
                const int param = static_cast<int>(rng() % 5);
                TimerManager::AddTimer(delay, [&firedIds, id] { firedIds.push_back(id); }, once, ignoreScale, param);
                ref.Add(id, delay, once, ignoreScale, param, clock);
            } else if (what == 4) {
                const int param = static_cast<int>(rng() % 5);
                TimerManager::RemoveAllTimer(param);
                ref.RemoveAll(param);
            } else {
                const float dt = static_cast<float>(rng() % 6) * 0.02f;   // 0 included: a tick without time
                clock.unscaled += dt;
                // Game time runs at one and a half times real time, or stands still when the draw
                // was 9, so the two kinds of timer drift apart.
                clock.scaled += what == 9 ? 0.0f : dt * 1.5f;              // sometimes paused game time
                TimerManager::Update();
                ref.Tick(clock, expected);
            }
            ASSERT_EQ(firedIds, expected) << "round " << round << " step " << step;
            // Checked after adds and removals too, so a removed timer must stay counted until a
            // tick drops it.
            ASSERT_EQ(TimerManager::Count(), static_cast<int>(ref.list.size())) << "round " << round << " step " << step;
        }
    }
}

TEST_F(TimerManagerTest, ReferenceTimersAddedOrRearmedByACallbackAreSeenByTheNextTick) {
    // Keeps one distant timer in the list, so a tick that looked only at this due time would miss
    // the timer added by the callback.
    TimerManager::AddTimer(100.0f, [&] { fired.push_back("far"); });
    TimerManager::AddTimer(0.5f, [&] {
        fired.push_back("adder");
        TimerManager::AddTimer(0.0f, [&] { fired.push_back("added"); });
    });
    clock.scaled = clock.unscaled = 0.5f;
    TimerManager::Update();
    EXPECT_EQ(fired, (std::vector<std::string>{"adder"}));   // appended past the walk: not this tick
    TimerManager::Update();                                   // no time passed: the new one is due
    EXPECT_EQ(fired, (std::vector<std::string>{"adder", "added"}));
    TimerManager::Update();
    EXPECT_EQ(fired.size(), 2u);
    // The two one-shots are gone and only "far" is left.
    EXPECT_EQ(TimerManager::Count(), 1);
}

TEST_F(TimerManagerTest, ReferenceACallbackThatTicksAgainSeesTheTimersReArmedBeforeIt) {
    // The newest timer fires first and re-arms at once (delay 0); the older one's callback ticks
    // again inside the tick, which finds the newest due again, and the older one too (it is
    // re-armed only when its callback returns).
    bool nested = false;
    TimerManager::AddTimer(1.0f, [&] {
        fired.push_back("older");
        // Without this guard the callback would recurse without end, since its own timer is still
        // due during the inner tick.
        if (!nested) {
            nested = true;
            TimerManager::Update();
        }
    }, false);
    TimerManager::AddTimer(0.0f, [&] { fired.push_back("newest"); }, false);
    clock.scaled = clock.unscaled = 1.0f;
    TimerManager::Update();
    EXPECT_EQ(fired, (std::vector<std::string>{"newest", "older", "newest", "older"}));
}
