// The animator's state machine on the frame clock: a state switch on an int parameter, normalised
// time frame by frame, clip events once per pass (loops and big steps included), the registered
// tables of handlers and fields, cross-fades and state behaviours.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/animator.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "tests/platform/engine/engine_fixture.h"

using namespace engine;

namespace {

std::shared_ptr<AnimationClip> Clip(const std::string& name, float length, bool loop) {
    auto c = std::make_shared<AnimationClip>();
    c->SetName(name);
    c->length = length;
    c->loop = loop;
    return c;
}

AnimatorTransition When(const std::string& to, AnimatorConditionMode mode, const std::string& param, float threshold,
                        float duration = 0) {
    AnimatorTransition t;
    t.destination = to;
    t.conditions.push_back({mode, param, threshold});
    t.duration = duration;
    return t;
}

// Idle (1 s, looping) goes to Run (2 s) when "Mode" equals 1, and back when it equals 0.
std::shared_ptr<RuntimeAnimatorController> IdleRun() {
    auto c = std::make_shared<RuntimeAnimatorController>();
    c->SetName("hero");
    c->parameters.push_back({"Mode", AnimatorParameterType::Int, 0});
    c->parameters.push_back({"Jump", AnimatorParameterType::Trigger, 0});
    AnimatorLayerDesc base;
    base.name = "Base";
    base.defaultState = "Idle";
    AnimatorStateDesc idle{"Idle", "idle", 1, {When("Run", AnimatorConditionMode::Equals, "Mode", 1)}, {}};
    AnimatorStateDesc run{"Run", "run", 1, {When("Idle", AnimatorConditionMode::Equals, "Mode", 0)}, {}};
    AnimatorStateDesc jump{"Jump", "", 1, {}, {}};
    base.states = {idle, run, jump};
    base.anyState.push_back(When("Jump", AnimatorConditionMode::If, "Jump", 0));
    c->layers.push_back(base);
    c->animationClips = {Clip("idle", 1, true), Clip("run", 2, false)};
    return c;
}

// Components whose classes register animation handlers.
class Receiver final : public Behaviour {
public:
    std::vector<std::string> heard;
    float glow = 0;
};
class Bystander final : public Behaviour {
public:
    int calls = 0;
};

int Warnings(const std::string& part) {
    int n = 0;
    for (const auto& e : Console::Entries())
        if (e.type == LogType::Warning && e.text.find(part) != std::string::npos) ++n;
    return n;
}

class AnimatorTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterAnimationEvent<Receiver>("Hit", [](Receiver& r, const AnimationEvent& e) {
            r.heard.push_back(e.functionName + ":" + e.stringParameter);
        });
        RegisterAnimationEvent<Bystander>("Missing", [](Bystander& b, const AnimationEvent&) { ++b.calls; });
        RegisterAnimatedField<Receiver>("Receiver", "glow", [](Receiver& r, float v) { r.glow = v; });
        go = GameObject::Create("hero");
        receiver = go->AddComponent<Receiver>();
        animator = go->AddComponent<Animator>();
    }
    GameObject* go = nullptr;
    Receiver* receiver = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, AnIntParameterSwitchesTheStateAndNinetyPercentArrivesOnTheNinthFrame) {
    animator->runtimeAnimatorController = IdleRun();
    Frames(1, 0.2f);  // the default state is entered and plays
    AnimatorStateInfo idle = animator->GetCurrentAnimatorStateInfo(0);
    ASSERT_TRUE(idle.IsName("Idle"));
    EXPECT_NEAR(idle.normalizedTime, 0.2f, 1e-5f);
    EXPECT_TRUE(idle.loop);

    animator->SetInteger("Mode", 1);
    Frames(1, 0.2f);  // Idle moves on, then the transition holds: Run starts at 0
    AnimatorStateInfo run = animator->GetCurrentAnimatorStateInfo(0);
    ASSERT_TRUE(run.IsName("Run"));
    EXPECT_FLOAT_EQ(run.length, 2);
    EXPECT_FALSE(run.loop);
    EXPECT_EQ(run.normalizedTime, 0);
    // 0.2 s a frame over a 2 s clip: 10 % a frame; 80 % after eight frames, 90 % on the ninth.
    Frames(8, 0.2f);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.8f, 1e-5f);
    Frames(1, 0.2f);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.9f, 1e-5f);
    EXPECT_EQ(animator->CurrentState(), "Run");

    // speed multiplies clip time; Update(0) takes a transition without moving time.
    animator->speed = 2;
    Frames(1, 0.2f);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.1f, 1e-5f);
    animator->SetInteger("Mode", 0);
    animator->Update(0);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
}

TEST_F(AnimatorTest, ATriggerIsUsedUpByTheTransitionItLetsThrough) {
    animator->runtimeAnimatorController = IdleRun();
    animator->Update(0);
    animator->SetTrigger("Jump");
    animator->Update(0.1f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Jump"));
    EXPECT_FALSE(animator->GetBool("Jump"));
    animator->Play("Idle");
    animator->Update(0.1f);  // no trigger left: Idle stays
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimatorTest, ClipEventsFireOncePerPassAcrossLoopsAndUnregisteredNamesCallNothing) {
    auto c = IdleRun();
    AnimationClip& idle = *c->animationClips[0];
    idle.events.push_back({0.25f, "Hit", "a", 0, 0});
    idle.events.push_back({0.75f, "Missing", "", 0, 0});
    animator->runtimeAnimatorController = c;
    GameObject* other = GameObject::Create("other");
    Bystander* bystander = other->AddComponent<Bystander>();  // registers "Missing", but is not animated

    animator->Update(0);
    const std::vector<std::pair<float, std::size_t>> steps = {
        // step, hits heard after it (the clip is 1 s and loops; "Hit" sits at 0.25 of each pass)
        {0.2f, 0}, {0.1f, 1}, {0.5f, 1}, {0.5f, 2}, {2.0f, 4}, {0.0f, 4}, {0.25f, 4}, {0.75f, 5},
    };
    float t = 0;
    for (const auto& [step, hits] : steps) {
        animator->Update(step);
        t += step;
        EXPECT_EQ(receiver->heard.size(), hits) << "at " << t;
    }
    for (const auto& h : receiver->heard) EXPECT_EQ(h, "Hit:a");
    EXPECT_EQ(bystander->calls, 0);
    EXPECT_EQ(Warnings("\"Missing\""), 1);  // one warning, naming the clip and the name
    EXPECT_EQ(Warnings("\"idle\""), 1);
}

TEST_F(AnimatorTest, AnEventAtTheStartFiresOnEntryAndANonLoopingClipStopsFiringAtItsEnd) {
    auto c = IdleRun();
    AnimationClip& run = *c->animationClips[1];
    run.events.push_back({0, "Hit", "start", 0, 0});
    run.events.push_back({2, "Hit", "end", 0, 0});
    animator->runtimeAnimatorController = c;
    animator->SetInteger("Mode", 1);  // Run stays Run
    animator->Play("Run");
    animator->Update(0);
    EXPECT_EQ(receiver->heard, (std::vector<std::string>{"Hit:start"}));
    animator->Update(1.5f);
    animator->Update(1.5f);  // past the end: the event at the end once, nothing after
    animator->Update(1.5f);
    EXPECT_EQ(receiver->heard, (std::vector<std::string>{"Hit:start", "Hit:end"}));
}

TEST_F(AnimatorTest, CurvesSetRegisteredFieldsOnlyAndBlendThroughACrossFade) {
    auto c = IdleRun();
    c->animationClips[0]->curves.push_back({"Receiver", "glow", AnimationCurve::Linear(0, 0, 1, 1)});
    c->animationClips[0]->curves.push_back({"Receiver", "secret", AnimationCurve::Linear(0, 5, 1, 5)});
    c->animationClips[1]->curves.push_back({"Receiver", "glow", AnimationCurve::Constant(0, 2, 3)});
    animator->runtimeAnimatorController = c;
    animator->Update(0.5f);
    EXPECT_FLOAT_EQ(receiver->glow, 0.5f);
    EXPECT_EQ(Warnings("\"Receiver.secret\""), 1);

    animator->SetInteger("Mode", 1);  // taken by no transition during the fade; Run then stays
    ASSERT_TRUE(animator->CrossFade("Run", 0.4f));
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("Run"));
    animator->Update(0.1f);  // a quarter into the fade: idle at 0.6, run at 3
    EXPECT_NEAR(receiver->glow, 0.6f + (3 - 0.6f) * 0.25f, 1e-5f);
    animator->Update(0.35f);  // the fade is over
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Run"));
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.45f / 2, 1e-5f);
    EXPECT_FLOAT_EQ(receiver->glow, 3);
}

struct Counter final : StateMachineBehaviour {
    static inline std::vector<std::string>* log = nullptr;
    void OnStateEnter(Animator&, const AnimatorStateInfo& i, int) override { log->push_back("enter " + std::string(i.name)); }
    void OnStateExit(Animator&, const AnimatorStateInfo& i, int) override { log->push_back("exit " + std::string(i.name)); }
};

TEST_F(AnimatorTest, StateBehavioursHearEntriesAndExitsAndAnUnknownOneIsLeftOut) {
    StateMachineBehaviour::Register("Counter", [] { return std::make_shared<Counter>(); });
    Counter::log = &trace;
    auto c = IdleRun();
    c->layers[0].states[0].behaviours = {"Counter", "Nobody"};
    c->layers[0].states[1].behaviours = {"Counter"};
    animator->runtimeAnimatorController = c;
    animator->Update(0);
    animator->SetInteger("Mode", 1);
    animator->Update(0.1f);
    EXPECT_EQ(trace, (Trace{"enter Idle", "exit Idle", "enter Run"}));
    EXPECT_NE(animator->GetStateBehaviour(0, "Idle", 0), nullptr);
    EXPECT_EQ(animator->GetStateBehaviour(0, "Idle", 1), nullptr);
    EXPECT_EQ(Warnings("\"Nobody\""), 1);
}

TEST_F(AnimatorTest, AControllerOfBareStateNamesWaitsForPlay) {
    auto c = std::make_shared<RuntimeAnimatorController>();
    c->stateNames = {"open", "close"};
    animator->runtimeAnimatorController = c;
    Frames(2);
    EXPECT_EQ(animator->CurrentState(), "");
    EXPECT_FALSE(animator->Play("nope"));
    EXPECT_TRUE(animator->Play("close"));
    EXPECT_EQ(animator->CurrentState(), "close");
}

}  // namespace
