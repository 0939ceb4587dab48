// Timelines on the engine's manual clock: the timer service's entries (ticked at each fixed step)
// and the three rate limiters (on the timer library), as (what, calls at which times, expected
// firings). Frames of 0.25 s, one fixed step each: a call "at t" runs between frames, when the
// clock reads t; a firing is stamped with the clock at the end of its frame.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/failures.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "sdk/adapters/kest_executors.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/kest_timmer.h"
#include "sdk/adapters/sdk_timer_library.h"

namespace {

using namespace KestSpace;
using Fired = std::vector<std::pair<std::string, double>>;

// A quarter second has an exact binary form, so clock values summed over many frames stay exact
// and the due times of the rows can sit right on a frame boundary.
constexpr float kStep = 0.25f;

double Clock() { return engine::Engine::GetClock().Now(); }

class KestTimelinesTest : public ::testing::Test {
protected:
    // The order matters: the engine reset destroys a running timer service with its entries, so
    // StartTimmer has to come after it. The test over the rows also calls this by hand, so it must
    // work repeatedly within one test.
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        Log::enable = true;
        // The timer library is reached through static calls and the limiters leave timers in it,
        // so one row's pending run could otherwise fire in the next, and the row that counts
        // timers expects 0.
        SdkTimerLibrary::StopAll();
        engine::Time::SetFixedDeltaTime(kStep);
        KestTimmer::StartTimmer();
    }
    void TearDown() override {
        Log::enable = false;
        engine::Engine::Reset();
        engine::Console::Reset();
    }
    // A substring match over console entries of any log type, so a caller cannot tell a warning
    // from an error with it.
    static bool LogHas(const std::string& text) {
        for (const auto& e : engine::Console::Entries())
            if (e.text.find(text) != std::string::npos) return true;
        return false;
    }
};

struct Call {
    // Seconds on the engine clock. The calls of a row must be listed in ascending order, since the
    // runner only looks at the next one; calls with equal times run in list order.
    double at;
    std::function<void()> run;
};

// An entry that records its firings under `label`.
KestTimmer::Entity Entry(Fired& fired, const std::string& label, bool loop, int times, int delay, int interval,
                         bool real = false) {
    // The list is captured by reference and the label by copy, so `fired` must outlive each tick
    // in which the entry can still fire.
    return std::make_shared<KestTimmer::TimmerEntity>([&fired, label] { fired.push_back({label, Clock()}); }, loop,
                                                      times, delay, interval, real);
}
std::function<void()> Record(Fired& fired, const std::string& label) {
    return [&fired, label] { fired.push_back({label, Clock()}); };
}

TEST_F(KestTimelinesTest, EntriesAndLimitersFollowTheirTimelines) {
    // The calls are made by a function, not stored ready, so that entries and limiters are created
    // after the row's own SetUp and record into that row's list.
    struct Row {
        const char* name;
        double until;
        std::function<std::vector<Call>(Fired&)> calls;
        Fired expected;
    };
    // The strict comparison explains the odd quarter seconds. With interval 3 added at 0, the
    // entry is due at 3.0, which the tick at 3.0 does not exceed, so it fires at 3.25. The next
    // due time is 3.25 + 3 = 6.25, giving 6.5, then 9.5, giving 9.75.
    const std::vector<Row> rows{
        // ---- KestTimmer: strictly past nextTime, the period counted from the firing tick ----
        {"repeating, delay 0, interval 3, no limit: first after 3 s, then 3 s after each firing", 10,
         [](Fired& f) { return std::vector<Call>{{0, [&f] { KestTimmer::AddTimmer(Entry(f, "e", true, -1, 0, 3)); }}}; },
         {{"e", 3.25}, {"e", 6.5}, {"e", 9.75}}},
        {"repeating: the first firing after delay plus interval", 6,
         [](Fired& f) { return std::vector<Call>{{0, [&f] { KestTimmer::AddTimmer(Entry(f, "e", true, -1, 2, 1)); }}}; },
         {{"e", 3.25}, {"e", 4.5}, {"e", 5.75}}},
        {"single, delay 5: once", 12,
         [](Fired& f) { return std::vector<Call>{{0, [&f] { KestTimmer::AddTimmer(Entry(f, "e", false, 1, 5, 0)); }}}; },
         {{"e", 5.25}}},
        {"repeating with times 2: twice, then gone", 10,
         [](Fired& f) { return std::vector<Call>{{0, [&f] { KestTimmer::AddTimmer(Entry(f, "e", true, 2, 0, 1)); }}}; },
         {{"e", 1.25}, {"e", 2.5}}},
        {"removed before it is due: never", 6,
         [](Fired& f) {
             // Both calls capture the same shared pointer, because removal has to name the very
             // entry that was added.
             auto e = Entry(f, "e", false, 1, 2, 0);
             return std::vector<Call>{{0, [e] { KestTimmer::AddTimmer(e); }}, {1, [e] { KestTimmer::RemoveTimmer(e); }}};
         },
         {}},
        {"a callback that raises keeps its schedule", 4,
         [](Fired& f) {
             // Built by hand because Entry's callback only records and cannot throw.
             auto e = std::make_shared<KestTimmer::TimmerEntity>(
                 [&f] {
                     // Recorded before the throw, so a firing counts even though the callback
                     // never returns normally.
                     f.push_back({"e", Clock()});
                     throw std::runtime_error("callback broke");
                 },
                 true, -1, 0, 1, false);
             return std::vector<Call>{{0, [e] { KestTimmer::AddTimmer(e); }}};
         },
         {{"e", 1.25}, {"e", 2.5}, {"e", 3.75}}},
        {"time scale 0 from 1 s to 4 s: game time waits, real time does not", 8,
         [](Fired& f) {
             // The game entry has used 1 s of its 2 s delay when time stops. It resumes at 4,
             // reaches 2 s at clock 5.0 and, needing to be past it, fires at 5.25. The real entry
             // was due at 2 but has to wait for a tick, which comes at 4.25.
             return std::vector<Call>{{0,
                                       [&f] {
                                           KestTimmer::AddTimmer(Entry(f, "game", false, 1, 2, 0));
                                           KestTimmer::AddTimmer(Entry(f, "real", false, 1, 2, 0, true));
                                       }},
                                      {1, [] { engine::Time::SetTimeScale(0); }},
                                      {4, [] { engine::Time::SetTimeScale(1); }}};
         },
         // No fixed step runs while the scale is 0: the real-time entry fires in the first one after.
         {{"real", 4.25}, {"game", 5.25}}},

        // ---- SerialExecute(1): the first at once, then one per second; an idle queue starts over ----
        {"serial: three calls at once, a fourth after the timer stopped", 6,
         [](Fired& f) {
             // After "c" at 2 the timer finds nothing left to run and stops. The call at 3.5
             // therefore runs at once, not at the next whole second. The closures share ownership
             // of the executor, which keeps it alive between calls.
             auto s = std::make_shared<SerialExecute>(1.0);
             return std::vector<Call>{{0,
                                       [s, &f] {
                                           s->Execute(Record(f, "a"));
                                           s->Execute(Record(f, "b"));
                                           s->Execute(Record(f, "c"));
                                       }},
                                      {3.5, [s, &f] { s->Execute(Record(f, "d")); }}};
         },
         {{"a", 0}, {"b", 1}, {"c", 2}, {"d", 3.5}}},

        // ---- Throttle(1): more than 1 s after the previous call, every call counting ----
        {"throttle: 0, 0.5, 1.25 run only the first; 2.5 runs", 3,
         [](Fired& f) {
             // The call at 1.25 is dropped although 1.25 s have passed since the last run, because
             // the dropped call at 0.5 restarted the wait: 1.25 - 0.5 = 0.75. At 2.5 the gap is
             // 1.25 s, which is enough.
             auto t = std::make_shared<Throttle>(1.0);
             std::vector<Call> calls;
             for (double at : {0.0, 0.5, 1.25, 2.5}) calls.push_back({at, [t, &f, at] { t->Execute(Record(f, std::to_string(at))); }});
             return calls;
         },
         {{std::to_string(0.0), 0}, {std::to_string(2.5), 2.5}}},

        // ---- Debounce, delay 0.5: the burst's last call 0.5 s after it ----
        {"debounce: calls at 0, 0.25, 0.5 run the third at 1.0", 2,
         [](Fired& f) {
             // Each call moves the pending run to 0.5 s after itself: first 0.5, then 0.75, then
             // 1.0. Only the last callback survives, so "1" and "2" never run.
             auto d = std::make_shared<Debounce>(false);
             std::vector<Call> calls;
             for (auto [at, label] : {std::pair{0.0, "1"}, {0.25, "2"}, {0.5, "3"}})
                 calls.push_back({at, [d, &f, label] { d->Execute(Record(f, label), 0.5, 0); }});
             return calls;
         },
         {{"3", 1.0}}},
        {"debounce with executeFirst: the first at once as well", 2,
         [](Fired& f) {
             // The call at 0 opens the burst and runs immediately; the two later ones only
             // postpone, and the last of them runs at 0.5 + 0.5 = 1.0.
             auto d = std::make_shared<Debounce>(true);
             std::vector<Call> calls;
             for (auto [at, label] : {std::pair{0.0, "1"}, {0.25, "2"}, {0.5, "3"}})
                 calls.push_back({at, [d, &f, label] { d->Execute(Record(f, label), 0.5, 0); }});
             return calls;
         },
         {{"1", 0}, {"3", 1.0}}},
        {"debounce with maxCount 3: the third at once, no timer left", 2,
         [](Fired& f) {
             // The third call reaches the limit and runs inside Execute itself, so it is stamped
             // 0.5 and not 1.0.
             auto d = std::make_shared<Debounce>(false);
             std::vector<Call> calls;
             for (auto [at, label] : {std::pair{0.0, "1"}, {0.25, "2"}, {0.5, "3"}})
                 calls.push_back({at, [d, &f, label] { d->Execute(Record(f, label), 0.5, 3); }});
             // Has the same time as the third call but stands after it in the list, so the timer
             // count is read right after the forced run, before another frame.
             calls.push_back({0.5, [&f] { f.push_back({"timers " + std::to_string(SdkTimerLibrary::Count()), Clock()}); }});
             return calls;
         },
         {{"3", 0.5}, {"timers 0", 0.5}}},
        {"a lone executeFirst call runs once", 2,
         [](Fired& f) {
             // The leading run uses up the only call, so there must be no trailing run at 0.5.
             auto d = std::make_shared<Debounce>(true);
             return std::vector<Call>{{0, [d, &f] { d->Execute(Record(f, "1"), 0.5, 0); }}};
         },
         {{"1", 0}}},
        {"two debouncers share one timer: B's call cancels A's pending run", 2,
         [](Fired& f) {
             // A would run at 0.5. B's call at 0.25 replaces that run with its own at 0.25 + 0.5 =
             // 0.75, and A is lost. B was made with executeFirst, yet it does not run at 0.25.
             auto a = std::make_shared<Debounce>(false);
             auto b = std::make_shared<Debounce>(true);
             return std::vector<Call>{{0, [a, &f] { a->Execute(Record(f, "A"), 0.5, 0); }},
                                      // not the first of a burst: A's burst holds the shared flag
                                      {0.25, [b, &f] { b->Execute(Record(f, "B"), 0.5, 0); }}};
         },
         {{"B", 0.75}}},
    };
    for (const Row& row : rows) {
        // The framework wraps SetUp and TearDown around the whole test only. Calling them per row
        // restarts the clock at 0, which the row times rely on.
        SetUp();
        Fired fired;
        std::vector<Call> calls = row.calls(fired);
        std::size_t next = 0;
        // The small tolerance keeps rounding in the clock from adding a frame at the end or from
        // delaying a call whose time equals the clock.
        while (Clock() < row.until - 1e-9) {
            while (next < calls.size() && calls[next].at <= Clock() + 1e-9) calls[next++].run();
            engine::Engine::RunFrame(kStep);
        }
        // Fatal, because the loop below indexes both lists by the same counter. A mismatch ends
        // the whole test, so later rows do not run.
        ASSERT_EQ(fired.size(), row.expected.size()) << row.name;
        for (std::size_t i = 0; i < fired.size(); ++i) {
            EXPECT_EQ(fired[i].first, row.expected[i].first) << row.name << " #" << i;
            EXPECT_NEAR(fired[i].second, row.expected[i].second, 1e-6) << row.name << " #" << i;
        }
        const std::string name = row.name;
        // The extra checks are chosen by words in the row's name, so renaming a row can silently
        // switch them off. They must come before TearDown, which empties the console and the
        // service.
        if (name.find("raises") != std::string::npos) {
            EXPECT_TRUE(LogHas("callback broke")) << name;
        }
        if (name.find("times 2") != std::string::npos || name.find("single") == 0) {
            EXPECT_EQ(KestTimmer::Count(), 0u) << name << ": the finished entry left at the next tick";
        }
        // Releases the entries and limiters held by the closures before the engine is reset.
        calls.clear();
        TearDown();
    }
}

// The constructor's two refusals, with their texts; nothing is added.
TEST_F(KestTimelinesTest, AnEntryWithoutCallbackOrWithTimesZeroIsRefused) {
    try {
        // The constructor must throw here; the failure line after it is reached only when it does
        // not. Catching by hand, not with EXPECT_THROW, lets the message be checked too.
        KestTimmer::TimmerEntity e(nullptr, true, 1, 0, 1, false);
        ADD_FAILURE() << "a null callback was taken";
    } catch (const core::ArgumentNullException& e) {
        EXPECT_NE(std::string(e.what()).find("定时器回调不能为null"), std::string::npos) << e.what();
    }
    try {
        // Zero is the refused value; elsewhere -1 is accepted as no limit and positive numbers as
        // a count.
        KestTimmer::TimmerEntity e([] {}, true, 0, 0, 1, false);
        ADD_FAILURE() << "times 0 was taken";
    } catch (const core::ArgumentException& e) {
        EXPECT_STREQ(e.what(), "循环次数不合法，当前传入的循环次数为：0");
    }
    EXPECT_EQ(KestTimmer::Count(), 0u);
}

// A callback may remove its own entry (the lock is re-entrant) and add new ones mid-tick: the walk
// stays valid, a removed entry fires no more, a new one is first looked at in the next tick.
TEST_F(KestTimelinesTest, CallbacksChangeTheListDuringATick) {
    Fired fired;
    // Declared before the callback that uses it and captured by reference: a copy taken while the
    // entry is being built would still be null.
    KestTimmer::Entity self;
    int added = 0;
    self = std::make_shared<KestTimmer::TimmerEntity>(
        [&] {
            fired.push_back({"self", Clock()});
            // The local pointer still owns the entry, so the running callback is not destroyed
            // under itself. The entries added next have a delay of -1, so they are overdue
            // already, and only the walk's own rule keeps them out of this tick.
            KestTimmer::RemoveTimmer(self);
            // Enough entries that the list must move; each already due.
            for (int i = 0; i < 64; ++i) KestTimmer::AddTimmer(Entry(fired, "new", false, 1, -1, 0));
            ++added;
        },
        true, -1, 0, 1, false);
    KestTimmer::AddTimmer(self);
    KestTimmer::AddTimmer(Entry(fired, "after", true, -1, 0, 1));
    engine::Engine::RunFrame(kStep);
    engine::Engine::RunFrame(kStep);
    engine::Engine::RunFrame(kStep);
    engine::Engine::RunFrame(kStep);
    engine::Engine::RunFrame(kStep);  // 1.25: both due
    // "self" was added first and fires first. If any new entry were visited in the same tick,
    // there would be more than two firings.
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0].first, "self");
    EXPECT_EQ(fired[1].first, "after") << "the entry after the one that grew the list still ran";
    // Clock 1.5. "after" fired at 1.25 and is next due past 2.25, so the new entries alone account
    // for the increase.
    engine::Engine::RunFrame(kStep);
    EXPECT_EQ(fired.size(), 2u + 64u) << "the new entries, in the next tick";
    // Runs on to 3.5. Had "self" stayed in the list it would have fired again at 2.5 and raised
    // the counter to 2.
    for (int i = 0; i < 8; ++i) engine::Engine::RunFrame(kStep);
    EXPECT_EQ(added, 1) << "removed by its own callback";
    EXPECT_EQ(KestTimmer::Count(), 1u) << "only \"after\" is left";
}

// Destroying the service drops its entries; StartTimmer makes a fresh, empty one.
TEST_F(KestTimelinesTest, TheServicesDestructionStopsItsEntries) {
    Fired fired;
    KestTimmer::AddTimmer(Entry(fired, "e", true, -1, 0, 1));
    EXPECT_EQ(KestTimmer::Count(), 1u);
    engine::Engine::Reset();
    EXPECT_EQ(KestTimmer::Count(), 0u);
    KestTimmer::StartTimmer();
    // Ten frames make 2.5 s, well past the 1.25 s at which the dropped entry would have fired
    // first.
    for (int i = 0; i < 10; ++i) engine::Engine::RunFrame(kStep);
    EXPECT_TRUE(fired.empty());
}

}  // namespace
