// Role animations by clip name: the shared table's lines (good and bad), play with its "stand_1" /
// "idle_1" substitution, end reports, restarts, queues at 90 %, the animator search, animation
// events to the scripts and the delay handler, on stand-in roles driven frame by frame.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/animator.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "story/role_animator_controller.h"
#include "tests/platform/engine/engine_fixture.h"

using namespace engine;

namespace {

using Table = std::map<std::string, int, std::less<>>;

// Builds a named clip of the given length. Looping is off, so a clip comes to an end, which is
// what the end reports and the 90 % queue are measured against.
std::shared_ptr<AnimationClip> RoleClip(const std::string& name, float length, std::vector<AnimationEvent> events = {}) {
    auto c = std::make_shared<AnimationClip>();
    c->SetName(name);
    c->length = length;
    c->loop = false;
    c->events = std::move(events);
    return c;
}

// States named after their clips, each entered from any state when "state" equals its value.
std::shared_ptr<RuntimeAnimatorController> RoleController(const std::vector<std::pair<std::string, float>>& clips,
                                                          const Table& values) {
    auto c = std::make_shared<RuntimeAnimatorController>();
    // "state" starts at 0, a number the fixture's table gives to no clip. No transition matches
    // until a play writes one, so a new role rests in its default state.
    c->parameters.push_back({"state", AnimatorParameterType::Int, 0});
    AnimatorLayerDesc layer;
    // The first clip of the list becomes the default state, so the list must hold at least one
    // entry; front() on an empty vector is undefined.
    layer.defaultState = clips.front().first;
    for (const auto& [name, length] : clips) {
        layer.states.push_back({name, name, 1, {}, {}});
        AnimatorTransition to;
        to.destination = name;
        // The transition compares "state" with the clip's table number: for run_1 it is entered
        // when "state" equals 2. A clip that is absent from values makes at() throw, which ends
        // the test at once instead of leaving a state that cannot be reached.
        to.conditions.push_back({AnimatorConditionMode::Equals, "state", static_cast<float>(values.at(name))});
        layer.anyState.push_back(to);
        c->animationClips.push_back(RoleClip(name, length));
    }
    c->layers.push_back(layer);
    return c;
}

// Matches part of the text, not all of it, so a broad word such as "skipped" counts the warnings
// of several lines together.
int Warnings(const std::string& part) {
    int n = 0;
    for (const auto& e : Console::Entries())
        if (e.type == LogType::Warning && e.text.find(part) != std::string::npos) ++n;
    return n;
}

// Gives each test a fresh table and a list of the end reports, and builds roles whose animator
// agrees with that table.
class RoleAnimatorTest : public EngineTest {
protected:
    // Must hold the same numbers as the text loaded in SetUp. The controller's transitions are
    // built from this map while Play writes the number from the loaded table; if the two differ,
    // "state" changes but no clip is entered.
    const Table values{{"stand_1", 1}, {"run_1", 2}, {"atk_1", 3}, {"idle_1", 4}};
    // End reports in the order they came, each as the role's instance id and the clip name.
    std::vector<std::pair<int, std::string>> ends;

    void SetUp() override {
        EngineTest::SetUp();
        RoleAnimatorController::ResetForTests();
        RoleAnimatorController::LoadTable("1\tstand_1\n2\trun_1\n3\tatk_1\n4\tidle_1\n");
        // The callback belongs to the class and not to one role, so the roles of a test all report
        // here and the id tells them apart. It captures the fixture, which must therefore be alive
        // whenever a role is driven.
        RoleAnimatorController::playAnimatorEndCallBack =
            PlayAnimatorEndCallBack([this](int id, std::string name) { ends.emplace_back(id, std::move(name)); });
    }
    void TearDown() override {
        RoleAnimatorController::ResetForTests();
        EngineTest::TearDown();
    }
    // A role with stand_1 (2 s), run_1 (1 s) and atk_1 (0.5 s); its controller component.
    RoleAnimatorController* Role(GameObject*& go, std::vector<std::pair<std::string, float>> clips = {
                                                       {"stand_1", 2}, {"run_1", 1}, {"atk_1", 0.5f}}) {
        // The order matters: the component looks for its animator and reads the clip lengths when
        // it is added. Without an animator, or with an animator that has no controller yet, it
        // would warn and know no clips.
        go = GameObject::Create("role");
        auto* a = go->AddComponent<Animator>();
        a->runtimeAnimatorController = RoleController(clips, values);
        return RoleAnimatorController::GetOrCreateAnimatorController(go, false);
    }
    // Name of the state the animator is really in on its first layer. It can lag behind
    // getNowPlayName(), which changes at the request, while the state changes on a later frame.
    static std::string Current(RoleAnimatorController* r) {
        return std::string(r->animator->GetCurrentAnimatorStateInfo(0).name);
    }
};

}  // namespace

// Runs without the fixture, so it clears the console and the shared table itself, both before and
// after.
TEST(RoleAnimatorTableTest, GoodLinesLoadAndEachBadLineIsSkippedWithItsNumber) {
    Console::Reset();
    Console::SetEcho(false);
    RoleAnimatorController::ResetForTests();
    const std::string text =
        "1\tstand_1\r\n"   // 1: a carriage return leaves the name
        "\n"               // 2: empty
        "2\trun_1\tx\n"    // 3: the third column is not read
        "five\tatk_1\n"    // 4: not a whole number
        "7\n"              // 5: one column
        "3\trun_1\n"       // 6: a name listed before
        " 8\tsp\n"         // 7: spaces are not a number
        "2147483648\tbig\n"  // 8: outside the integers
        "+9\tplus\n"       // 9
        "-2\tneg";         // 10: no line feed at the end
    EXPECT_EQ(RoleAnimatorController::LoadTable(text), 4);
    EXPECT_EQ(*RoleAnimatorController::ClipIndexDic(), (Table{{"stand_1", 1}, {"run_1", 2}, {"plus", 9}, {"neg", -2}}));
    for (const char* line : {"line 4 skipped: the first column is not a whole number", "line 5 skipped: fewer than two columns",
                             "line 6 skipped: the name is listed before", "line 7 skipped", "line 8 skipped"})
        EXPECT_EQ(Warnings(std::string("AnimationConfig ") + line), 1) << line;
    EXPECT_EQ(Warnings("skipped"), 5);
    RoleAnimatorController::ResetForTests();
    Console::Reset();
}

TEST_F(RoleAnimatorTest, IdleIsPlayedAsStandWhenTheRoleOnlyHasStand) {
    GameObject* go = nullptr;
    RoleAnimatorController* r = Role(go);
    // idle_1 is in the table as 4, but the role has no such clip. The substitute's number is
    // written, so "state" becomes 1 and not 4.
    r->Play("idle_1", false);
    EXPECT_EQ(r->getNowPlayName(), "stand_1");
    EXPECT_EQ(r->animator->GetInteger("state"), 1);
    r->Play("walk_9", false);  // not in the table: ignored
    r->Play("stand_1", false);
    EXPECT_EQ(r->getNowPlayName(), "stand_1");
    // A role with idle_1 only takes it for stand_1.
    GameObject* other = nullptr;
    // The substitution works the other way round as well: this role lacks stand_1, so its idle_1
    // and the number 4 are used.
    RoleAnimatorController* r2 = Role(other, {{"idle_1", 1}, {"run_1", 1}});
    r2->Play("stand_1", false);
    EXPECT_EQ(r2->getNowPlayName(), "idle_1");
    EXPECT_EQ(r2->animator->GetInteger("state"), 4);
    // The substitution covers just the stand and idle pair. A listed clip that the role lacks
    // leaves both the name and the animator as they were.
    r2->Play("atk_1", false);  // in the table, not on the role: ignored
    EXPECT_EQ(r2->getNowPlayName(), "idle_1");
}

TEST_F(RoleAnimatorTest, ASecondPlayReportsTheFirstEndAtOnceThenItsOwn) {
    GameObject* go = nullptr;
    RoleAnimatorController* r = Role(go);
    const int id = go->GetInstanceID();
    r->Play("run_1", true);
    Frames(2);  // 0.25 s of run_1's 1 s
    EXPECT_TRUE(ends.empty());
    // run_1 is still being watched with 0.75 s to go. Its end is reported inside this call, before
    // the watch of atk_1 begins, so no frame is needed before the next check.
    r->Play("atk_1", true);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0], std::make_pair(id, std::string("run_1")));
    Frames(3);  // 0.375 s of atk_1's 0.5 s
    EXPECT_EQ(ends.size(), 1u);
    // The fourth frame of 0.125 s brings atk_1 to 0.5 s, its full length, and its own report
    // follows.
    Frames(1);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[1], std::make_pair(id, std::string("atk_1")));
    // After the report finishCall is set and isEndCall cleared, so the watch is closed. The eight
    // further frames, one more second, add nothing.
    EXPECT_TRUE(r->finishCall);
    EXPECT_FALSE(r->isEndCall);
    Frames(8);
    EXPECT_EQ(ends.size(), 2u) << "one report a watch";
}

TEST_F(RoleAnimatorTest, PlayingTheCurrentClipRestartsItExceptStand) {
    GameObject* go = nullptr;
    RoleAnimatorController* r = Role(go);
    r->Play("run_1", false);
    Frames(4);  // the switch, then 0.375 s into run_1
    ASSERT_EQ(Current(r), "run_1");
    const float before = r->animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    EXPECT_GT(before, 0.3f);
    // The restart takes effect within the call: the time is read as 0 with no frame in between.
    r->Play("run_1", false);
    EXPECT_FLOAT_EQ(r->animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
    r->Play("stand_1", false);
    // stand_1 needs to have run for a while first. At a time of 0 a restart would look the same as
    // no restart, and the comparison below would prove nothing.
    Frames(4);
    ASSERT_EQ(Current(r), "stand_1");
    const float stand = r->animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    r->Play("stand_1", false);
    EXPECT_FLOAT_EQ(r->animator->GetCurrentAnimatorStateInfo(0).normalizedTime, stand);
    r->PlayForce("stand_1", false);  // forced: selected again, but stand_1 is never restarted
    EXPECT_EQ(r->getNowPlayName(), "stand_1");
}

TEST_F(RoleAnimatorTest, AQueuedClipFollowsAtNinetyPercentOrIsDroppedWhenAnotherComesFirst) {
    GameObject* go = nullptr;
    RoleAnimatorController* r = Role(go);
    r->Play("run_1", false);
    r->Queue("run_1", "atk_1");
    ASSERT_TRUE(r->ActionQueueAnimation);
    // Refused while the first queue waits. That atk_1 follows below, and not stand_1, shows that
    // the first request was kept.
    r->Queue("run_1", "stand_1");  // one queue at a time
    int frames = 0;
    // The limit of 40 frames is 2 s, twice the length of run_1, so a queue that does not fire
    // fails the test instead of hanging it.
    while (r->getNowPlayName() == "run_1" && frames < 40) {
        Frames(1, 0.05f);
        ++frames;
    }
    EXPECT_EQ(r->getNowPlayName(), "atk_1");
    EXPECT_FALSE(r->ActionQueueAnimation);
    // run_1 was entered on the first frame; the check sees 0.9 of its 1 s on the 19th.
    EXPECT_GE(frames, 18);
    // 0.9 s in steps of 0.05 s is 18 frames, plus the one that enters run_1, which gives 19. One
    // frame either way allows for float sums that land just beside the mark.
    EXPECT_LE(frames, 20);

    r->Play("run_1", false);
    r->Queue("run_1", "atk_1");
    // Two frames take run_1 nowhere near 0.9 s, so the queue is certainly still waiting when
    // stand_1 is requested.
    Frames(2, 0.05f);
    r->Play("stand_1", false);  // "state" no longer selects run_1: the queue goes
    Frames(1, 0.05f);
    EXPECT_FALSE(r->ActionQueueAnimation);
    // 1.5 s would have carried run_1 past its mark, so a queue that had survived would have put
    // atk_1 here.
    Frames(30, 0.05f);
    EXPECT_EQ(r->getNowPlayName(), "stand_1");
    r->Queue("missing", "atk_1");  // a first clip outside the table: nothing queued
    EXPECT_FALSE(r->ActionQueueAnimation);
}

TEST_F(RoleAnimatorTest, RequestsBeforeTheTableArriveAreIgnored) {
    // Throws away the table that SetUp loaded, so this test begins as if nothing had arrived.
    RoleAnimatorController::ResetForTests();
    RoleAnimatorController::LoadTable("");  // the table made, its text not yet arrived
    GameObject* go = nullptr;
    RoleAnimatorController* r = Role(go);
    r->Play("run_1", true);
    r->Queue("stand_1", "run_1");
    EXPECT_EQ(r->getNowPlayName(), "");
    EXPECT_FALSE(r->ActionQueueAnimation);
    // Still the parameter's starting value: an ignored request does not touch the animator either.
    EXPECT_EQ(r->animator->GetInteger("state"), 0);
    RoleAnimatorController::LoadTable("2\trun_1\n");
    // The component made before the text arrived works without being made again, so the table is
    // looked up at the time of the play.
    r->Play("run_1", false);
    EXPECT_EQ(r->getNowPlayName(), "run_1");
}

TEST_F(RoleAnimatorTest, TheAnimatorIsFoundOnTheRoleOrItsDirectChildAndClipLengthsComeFromIt) {
    GameObject* role = GameObject::Create("hero");
    RoleAnimatorController* none = role->AddComponent<RoleAnimatorController>();
    EXPECT_EQ(none->animator, nullptr);
    EXPECT_EQ(Warnings("该角色无Animator  name=hero"), 1);
    EXPECT_FALSE(none->isHaveAni("run_1"));
    EXPECT_EQ(Warnings("RoleAnimatorController--> animationTime 未初始化"), 1);
    // Lengths were not read for want of an animator, and 0 stands for unknown.
    EXPECT_EQ(none->GetAniTime("run_1"), 0);
    none->Play("run_1", false);  // no animator: nothing

    GameObject* deep = GameObject::Create("deep");
    GameObject* mid = GameObject::Create("mid");
    GameObject* body = GameObject::Create("body");
    // mid becomes a child before body, and its own child carries an animator. A search through all
    // descendants would come to that deep one first; looking at direct children alone finds the
    // one on body.
    mid->GetTransform()->SetParent(role->GetTransform());
    deep->GetTransform()->SetParent(mid->GetTransform());
    body->GetTransform()->SetParent(role->GetTransform());
    deep->AddComponent<Animator>();
    Animator* direct = body->AddComponent<Animator>();
    auto controller = RoleController({{"stand_1", 2}, {"run_1", 1}}, values);
    controller->animationClips.push_back(RoleClip("run_1", 9));  // a repeated name: the first wins
    direct->runtimeAnimatorController = controller;
    // The component dates from when the role had no animator. Asked for again with true, the same
    // component comes back, now with the animator on body and the clip lengths read from it.
    RoleAnimatorController* again = RoleAnimatorController::GetOrCreateAnimatorController(role, true);
    EXPECT_EQ(again, none) << "the same component";
    EXPECT_EQ(again->animator, direct);
    EXPECT_TRUE(again->isHaveAni("run_1"));
    EXPECT_FLOAT_EQ(again->GetAniTime("run_1"), 1);
    // A clip that the role lacks also gives 0, so isHaveAni is the way to ask whether a clip is
    // there.
    EXPECT_EQ(again->GetAniTime("atk_1"), 0);

    GameObject* bare = GameObject::Create("bare");
    bare->AddComponent<Animator>();
    bare->AddComponent<RoleAnimatorController>();
    // An animator with no controller is a separate case from no animator at all, and it has a
    // warning of its own.
    EXPECT_EQ(Console::Contains(LogType::Warning, "InitAnimationTime>>>>>>>>>>>>>animator.runtimeAnimatorController异常"), true);
}

TEST_F(RoleAnimatorTest, PauseResumeAndStopActOnTheAnimator) {
    GameObject* go = nullptr;
    RoleAnimatorController* r = Role(go);
    r->Pause();
    EXPECT_EQ(r->animator->speed, 0);
    r->Stop();
    EXPECT_FALSE(r->animator->Enabled());
    // Resume undoes both holds at once: it enables the component that Stop disabled and replaces
    // the speed of 0 that Pause left.
    r->Resume(1.5f);
    EXPECT_TRUE(r->animator->Enabled());
    EXPECT_EQ(r->animator->speed, 1.5f);
    r->Stop();
    r->Play("run_1", false);  // a play enables a stopped animator
    EXPECT_TRUE(r->animator->Enabled());
}

TEST_F(RoleAnimatorTest, ClipEventsReachTheScriptsWithTheRoleId) {
    AnimationEvents::RegisterEventHandler();
    std::vector<std::pair<std::string, int>> heard;
    // This callback too belongs to the class, and it refers to the local list heard. The last line
    // of the test puts an empty one in its place, because the list ends with the test.
    AnimationEvents::LuaOnAnimationEvents =
        QuarnCore::CallBack<std::string, int>([&](std::string key, int id) { heard.emplace_back(std::move(key), id); });
    GameObject* go = nullptr;
    RoleAnimatorController* r = Role(go);
    AnimationEvent hit;
    // 0.2 s lies inside the four frames run below, which take run_1 to 0.375 s after the switch,
    // so the event is passed once.
    hit.time = 0.2f;
    hit.functionName = "EventMsg";
    hit.stringParameter = "hit";
    // Index 1 is run_1, following the order of the clip list in Role; changing that order would
    // hang the event on another clip.
    r->animator->runtimeAnimatorController->animationClips[1]->events.push_back(hit);
    go->AddComponent<AnimationEvents>();
    r->Play("run_1", false);
    Frames(4);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], std::make_pair(std::string("hit"), go->GetInstanceID()));
    AnimationEvents::LuaOnAnimationEvents = QuarnCore::CallBack<std::string, int>();
}

TEST_F(RoleAnimatorTest, TheDelayHandlerHoldsTheAnimatorThenPlaysItsStateFromTheStart) {
    GameObject* go = nullptr;
    RoleAnimatorController* r = Role(go);
    // Lets stand_1 run first, so that the time of 0 checked below comes from the handler's rewind
    // and not from a fresh animator.
    Frames(3);
    ASSERT_EQ(Current(r), "stand_1");
    // Adding the handler acts at once: it notes the current state by name, sets the speed to 0 and
    // puts the state back to its start.
    auto* hold = go->AddComponent<AnimtorDelayHandler>();
    EXPECT_EQ(hold->m_defaultStateHash, "stand_1");
    EXPECT_EQ(r->animator->speed, 0);
    EXPECT_FLOAT_EQ(r->animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
    // Four frames of 0.125 s make up the 0.5 s. The handler then gives the speed back, starts the
    // state from 0 and switches itself off.
    Frames(4);  // 0.5 s counted from the frame after it was added
    EXPECT_EQ(r->animator->speed, 1);
    EXPECT_FALSE(hold->Enabled());
    EXPECT_FLOAT_EQ(r->animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
}
