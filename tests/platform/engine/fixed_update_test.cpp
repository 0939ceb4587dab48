/*
 * Runs frames of chosen lengths and counts the fixed steps that fit into the scaled time. Stepper
 * writes its hooks to the fixture's trace, which gives their order within a frame, and keeps a
 * running count of FixedUpdate calls. Time short of a whole step carries over to later frames, so
 * the expected counts build on the frames before them.
 */
#include <vector>

#include "engine_fixture.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"

using namespace engine;

namespace {

class Stepper : public Behaviour {
public:
    explicit Stepper(Trace* t) : trace_(t) {}
    int fixed = 0;

protected:
    void Start() override { trace_->push_back("Start"); }
    void FixedUpdate() override {
        ++fixed;
        trace_->push_back("Fixed");
    }
    void Update() override { trace_->push_back("Update"); }

private:
    Trace* trace_;
};

}  // namespace

TEST_F(EngineTest, FixedStepsCoverTheScaledTimeBeforeUpdate) {
    EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.02f);
    auto* s = GameObject::Create("S")->AddComponent<Stepper>(&trace);
    Engine::RunFrame(0.05f);  // 0.05 s covers two steps; Start comes first
    EXPECT_EQ(trace, (Trace{"Start", "Fixed", "Fixed", "Update"}));
    Engine::RunFrame(0.01f);  // 0.06 s in all: a third step
    EXPECT_EQ(s->fixed, 3);
    Engine::RunFrame(0.001f);  // not a whole step more
    EXPECT_EQ(s->fixed, 3);
    Time::SetTimeScale(0);
    // Were this second saved up, the next unpaused frame would run about 50 extra steps.
    Engine::RunFrame(1.0f);  // paused game time: no step
    EXPECT_EQ(s->fixed, 3);
    Time::SetTimeScale(2);
    Engine::RunFrame(0.1f);  // 0.2 s of scaled time: ten steps (0.061 -> 0.261)
    EXPECT_EQ(s->fixed, 13);
}

TEST_F(EngineTest, EveryFrameOfOneStepRunsExactlyOneFixedStep) {
    auto* s = GameObject::Create("S")->AddComponent<Stepper>(&trace);
    // Rounding in the carried-over time could drop or double a step on such exact frames; 500 of
    // them make a drift show.
    for (int i = 0; i < 500; ++i) Engine::RunFrame(0.02f);
    EXPECT_EQ(s->fixed, 500);
}

TEST_F(EngineTest, TheFixedStepCanBeChangedButNotToNothing) {
    Time::SetFixedDeltaTime(0.1f);
    auto* s = GameObject::Create("S")->AddComponent<Stepper>(&trace);
    Engine::RunFrame(0.25f);
    // 0.25 s holds two steps of 0.1 s, with 0.05 s left over.
    EXPECT_EQ(s->fixed, 2);
    Time::SetFixedDeltaTime(0);
    Time::SetFixedDeltaTime(-1);
    // Both refused values leave the earlier step length in place.
    EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.1f);
    EXPECT_TRUE(Console::Contains(LogType::Error, "The fixed time step must be a finite number above 0"));
    s->SetEnabled(false);
    Engine::RunFrame(1.0f);  // disabled behaviours take no steps
    EXPECT_EQ(s->fixed, 2);
    Engine::Reset();
    EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.02f);
}
