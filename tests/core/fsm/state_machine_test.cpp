/*
 * Checks two state machines by having fake states write each callback into a shared log and
 * comparing that log with an expected sequence. FSM::StateMachine switches inside PushState, so
 * its tests read the log straight after the call. Demo::Utility::FSMSystem holds a request until
 * the next FixedUpdate, so its tests request, tick and then compare. Optional hooks on the fake
 * states ask for further switches from inside a callback, which is where the order of steps
 * matters.
 */
#include "core/state_machine.h"
#include "core/fsm_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct Owner {
    std::vector<std::string> log;
};

using Machine = FSM::StateMachine<Owner>;

class Recording : public FSM::BaseState<Owner> {
public:
    explicit Recording(std::string name) : name_(std::move(name)) {}
    void OnEnter(Machine& m) override {
        m._Instance->log.push_back("enter " + name_);
        // The hook is optional, and calling an empty std::function would throw. It runs after the
        // log line so that a nested switch is recorded behind this entry.
        if (onEnter) onEnter(m);
    }
    void OnExit(Machine& m) override { m._Instance->log.push_back("exit " + name_); }
    void Update(Machine& m) override { m._Instance->log.push_back("update " + name_); }
    void LateUpdate(Machine& m) override { m._Instance->log.push_back("late " + name_); }
    void FixedUpdate(Machine& m) override { m._Instance->log.push_back("fixed " + name_); }
    std::function<void(Machine&)> onEnter;

private:
    std::string name_;
};

using Log = std::vector<std::string>;

}  // namespace

TEST(StateMachine, DefaultStateIsEnteredAtConstruction) {
    Owner o;
    auto a = std::make_shared<Recording>("a");
    Machine m(&o, a);
    EXPECT_EQ(o.log, Log{"enter a"});
    EXPECT_EQ(m.CurrentState(), a);
    Machine plain(&o);
    EXPECT_EQ(plain.CurrentState(), FSM::BaseState<Owner>::NullState());
}

TEST(StateMachine, PushCurrentWithCheckDoesNothingWithoutCheckReenters) {
    Owner o;
    auto a = std::make_shared<Recording>("a");
    Machine m(&o, a);
    o.log.clear();
    m.PushState(a, true);
    EXPECT_TRUE(o.log.empty());
    m.PushState(a, false);
    EXPECT_EQ(o.log, (Log{"exit a", "enter a"}));
}

TEST(StateMachine, StateEnteringAnotherIsLeftBeforeOuterPushReturns) {
    Owner o;
    auto a = std::make_shared<Recording>("a");
    auto b = std::make_shared<Recording>("b");
    auto c = std::make_shared<Recording>("c");
    Machine m(&o, a);
    // c is pushed while the outer push of b is still running. "exit b" in the expected log shows
    // that b already counts as current when its OnEnter runs, and the outer push must not put b
    // back afterwards.
    b->onEnter = [&](Machine& mm) { mm.PushState(c, true); };
    o.log.clear();
    m.PushState(b, true);
    EXPECT_EQ(o.log, (Log{"exit a", "enter b", "exit b", "enter c"}));
    EXPECT_EQ(m.CurrentState(), c);
}

TEST(StateMachine, StopMachineWithoutResetKeepsTheStateTicking) {
    Owner o;
    auto a = std::make_shared<Recording>("a");
    Machine m(&o, a);
    // Without reset the exit callback runs but a stays current, so the three updates still reach
    // it and the later stop with reset exits it a second time.
    m.StopMachine(false);
    m.Update();
    m.LateUpdate();
    m.FixedUpdate();
    EXPECT_EQ(o.log, (Log{"enter a", "exit a", "update a", "late a", "fixed a"}));
    o.log.clear();
    m.StopMachine(true);
    EXPECT_EQ(o.log, Log{"exit a"});
    EXPECT_EQ(m.CurrentState(), FSM::BaseState<Owner>::NullState());
    m.Update();
    EXPECT_EQ(o.log, Log{"exit a"});
}

namespace {

class Status : public Demo::Utility::IFSMStatus {
public:
    Status(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
    void Init() override {}
    void Enter() override {
        log_.push_back("enter " + name_);
        if (onEnter) onEnter();
    }
    void Exit() override {
        log_.push_back("exit " + name_);
        if (onExit) onExit();
    }
    // The cast drops the decimals std::to_string would print for a double, so a tick of 2 logs as
    // "tick b 2".
    void FixedUpdate(double t) override { log_.push_back("tick " + name_ + " " + std::to_string(static_cast<int>(t))); }
    std::string GetType() override { return name_; }
    std::function<void()> onEnter, onExit;

private:
    std::string name_;
    // Held by reference, so the log must outlive the status; the tests declare it first.
    Log& log_;
};

}  // namespace

TEST(FSMSystem, ChangeTakesEffectOnNextTickAndLastRequestWins) {
    Log log;
    Demo::Utility::FSMSystem fsm;
    auto a = std::make_shared<Status>("a", log);
    auto b = std::make_shared<Status>("b", log);
    fsm.FixedUpdate(1);
    EXPECT_TRUE(log.empty());
    fsm.ChangeStatus(a);
    fsm.ChangeStatus(b);
    EXPECT_TRUE(log.empty());
    fsm.FixedUpdate(2);
    EXPECT_EQ(log, (Log{"enter b", "tick b 2"}));
    fsm.ChangeStatus(a);
    fsm.ChangeStatus(nullptr);  // cancels
    fsm.FixedUpdate(3);
    EXPECT_EQ(log.back(), "tick b 3");
    fsm.ChangeStatus(a);
    fsm.FixedUpdate(4);
    EXPECT_EQ(log, (Log{"enter b", "tick b 2", "tick b 3", "exit b", "enter a", "tick a 4"}));
}

TEST(FSMSystem, RequestFromEnterIsDroppedFromExitWaitsForNextTick) {
    Log log;
    Demo::Utility::FSMSystem fsm;
    auto a = std::make_shared<Status>("a", log);
    auto b = std::make_shared<Status>("b", log);
    auto c = std::make_shared<Status>("c", log);
    a->onEnter = [&] { fsm.ChangeStatus(c); };
    fsm.ChangeStatus(a);
    fsm.FixedUpdate(1);
    fsm.FixedUpdate(2);
    EXPECT_EQ(log, (Log{"enter a", "tick a 1", "tick a 2"}));
    log.clear();
    // At tick 3 the switch from a to b runs this hook, which asks for c. b is still entered and
    // ticked, and c follows at tick 4, whereas the request made from the enter hook was lost.
    a->onExit = [&] { fsm.ChangeStatus(c); };
    fsm.ChangeStatus(b);
    fsm.FixedUpdate(3);
    EXPECT_EQ(log, (Log{"exit a", "enter b", "tick b 3"}));
    fsm.FixedUpdate(4);
    EXPECT_EQ(log, (Log{"exit a", "enter b", "tick b 3", "exit b", "enter c", "tick c 4"}));
}
