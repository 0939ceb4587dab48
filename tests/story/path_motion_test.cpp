// Motion along paths: walks of a spline, spline animations (speeds and times, walker modes, keys
// and their delays, the end callback, turning along the path), dynamic path segments (the three
// phases, the navigation-mesh snap of a chain's last segment, the editor aids) and their runner,
// the components read from templates, and the classes reached from Lua.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launch/lua_bindings.h"
#include "platform/engine/asset.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/nav_mesh.h"
#include "platform/engine/transform.h"
#include "platform/lua/lua_bind.h"
#include "platform/lua/lua_env.h"
#include "platform/tween/tween_settings.h"
#include "story/do_dynamic_path.h"
#include "story/spline.h"
#include "story/spline_animation.h"

using engine::Engine;
using engine::GameObject;
using engine::Transform;
using engine::Vector3;

namespace {

// The tolerance applies to each axis by itself, not to the distance. A failure is reported at
// these lines and not at the caller's, so the values in the message have to identify the check.
void ExpectAt(Vector3 a, Vector3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The navigation mesh and the tween settings are shared by the whole process, so they are cleared
// or rebuilt around each test.
class PathMotionTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        tween::ResetSettings();
        tween::CreateSettings();
        engine::NavMesh::Clear();
        engine::Console::Clear();
    }
    void TearDown() override {
        engine::NavMesh::Clear();
        Engine::Reset();
        tween::ResetSettings();
    }
    // A reset spline (1..4 along x at y = z = 2, length 3) and an animation on its own object.
    SplineAnimation* Animation() {
        spline = Spline::Create();
        GameObject* mover = GameObject::Create("mover");
        SplineAnimation* a = mover->AddComponent<SplineAnimation>();
        a->spline = spline;
        // A frame of zero length runs Start without moving time on, so a test's own frames count
        // from zero.
        Engine::RunFrame(0);  // Start: the ease curve becomes the constant 1
        return a;
    }
    // Counts the entries whose whole text is equal; a message that merely contains the text does
    // not count.
    static int Logged(const std::string& text) {
        int n = 0;
        for (const auto& e : engine::Console::Entries()) n += e.text == text;
        return n;
    }
    // Null until Animation() is called. The spline belongs to the engine and is gone after its
    // reset.
    Spline* spline = nullptr;
};

}  // namespace

TEST_F(PathMotionTest, WalkAtSpeedYieldsItsStartThenMovesAndCompletesOnce) {
    // Seven points make two cubic curves that share the point at x = 3. The even spacing keeps
    // equal steps along the curve equal in length, so positions can be worked out by hand.
    Spline* s = Spline::Create({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}});
    GameObject* walker = GameObject::Create("walker");
    int completed = 0, updates = 0;
    // At speed 3 a frame of 0.5 s covers 1.5 units, so the six units take four such frames.
    SplineWalk walk = s->WalkAtSpeed(0, 2, 3, walker->GetTransform(), SplineWalkerMode::Once, true,
                                     [&] { ++completed; }, [&](Vector3, float) { ++updates; });
    // The shared pointer is copied before the routine is moved out, so the walk's position can be
    // read while the engine runs the routine.
    std::shared_ptr<const Vector3> at = walk.current;
    s->StartRoutine(std::move(walk.routine));
    ExpectAt(*at, {0, 0, 0});
    EXPECT_EQ(updates, 0);  // the first step moves nothing
    Engine::RunFrame(0.5f);  // 1.5 units
    ExpectAt(walker->GetTransform()->Position(), {1.5f, 0, 0});
    ExpectAt(*at, {1.5f, 0, 0});
    // The walker's forward axis has been turned onto the path's direction, here x.
    ExpectAt(walker->GetTransform()->Rotation() * Vector3::Forward(), {1, 0, 0});
    // These frames reach 3, 4.5 and 6; the two left over show that completion is not reported
    // again.
    for (int i = 0; i < 5; ++i) Engine::RunFrame(0.5f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(updates, 3);  // 1.5, 3, 4.5; the frame that reaches 6 completes
}

TEST_F(PathMotionTest, PlayValueZeroKeepsSpeedAndDurationAndAFreshRunStartsAtTheEnd) {
    SplineAnimation* a = Animation();
    // Play without a value must leave this speed as it is, and must not switch to a timed run.
    a->velocity = 2;
    a->Play();
    EXPECT_EQ(a->velocity, 2);
    EXPECT_FALSE(a->isTimeAnimation);
    EXPECT_TRUE(a->isPlaying());
    EXPECT_EQ(a->T(), 1);  // a fresh component is reversed: it starts at the end
    // With true as second argument the value is a duration and goes to animationTime instead of
    // velocity.
    a->Play(0.5f, true);
    EXPECT_TRUE(a->isTimeAnimation);
    EXPECT_EQ(a->animationTime, 0.5f);
    a->Play(4);  // a speed: the time mode stays and keeps deriving the speed
    EXPECT_EQ(a->velocity, 4);
    EXPECT_TRUE(a->isTimeAnimation);
    // Play stored the 4 at once, but the first step of a timed run replaces it with length over
    // time.
    Engine::RunFrame(0.1f);
    EXPECT_NEAR(a->velocity, 6, 1e-4f);  // length 3 over 0.5 s
    // without a spline nothing starts
    SplineAnimation* bare = GameObject::Create("bare")->AddComponent<SplineAnimation>();
    bare->Play(1);
    EXPECT_FALSE(bare->isPlaying());
}

TEST_F(PathMotionTest, ReversedOnceRunEndsAtTheStartWithOneEndCallback) {
    SplineAnimation* a = Animation();
    int ended = 0;
    GameObject* seen = nullptr;
    // Length 3 at speed 3 takes one second, run from x = 4 down to x = 1.
    a->Play(3, false, SplineAnimation::EndCallback([&](GameObject* go) {
                ++ended;
                seen = go;
            }));
    EXPECT_EQ(a->T(), 1);
    // Half a second covers 1.5 units, so x goes from 4 to 2.5.
    Engine::RunFrame(0.5f);  // half the length, from the end
    ExpectAt(a->GetTransform()->Position(), {2.5f, 2, 2});
    EXPECT_NEAR(a->Progress(), 0.5f, 1e-4f);
    // The first of these frames reaches the start; the others would reveal a second callback.
    for (int i = 0; i < 3; ++i) Engine::RunFrame(0.5f);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(seen, a->GetGameObject());
    ExpectAt(a->GetTransform()->Position(), {1, 2, 2});
    a->Stop();  // the callback was forgotten
    EXPECT_EQ(ended, 1);
}

TEST_F(PathMotionTest, PingPongTurnsAtTheEndsUntilRunAnimTimeStopsIt) {
    SplineAnimation* a = Animation();
    // The offset of 1 upward on a path at y = 2 gives the height of 3 checked in the loop. With
    // length 3 at speed 3 one crossing takes a second, so a run of three seconds has to turn at
    // the ends.
    a->Play(spline, SplineWalkerMode::PingPong, {0, 1, 0}, false, true, false, 3, false, nullptr, 3);
    bool turned = false;
    int frames = 0;
    // The cap of 100 frames turns a run that never stops into a failed count instead of a hang.
    while (a->isPlaying() && frames < 100) {
        Engine::RunFrame(0.25f);
        ++frames;
        turned = turned || a->isReverse();
        if (a->isPlaying()) {
            // the offset turns with the look rotation: up stays up along a straight path
            EXPECT_NEAR(a->GetTransform()->Position().y, 3, 1e-4f);
        }
    }
    EXPECT_TRUE(turned);
    EXPECT_EQ(frames, 12);  // three seconds of movement
    // Stopping also puts the elapsed time back to zero, so a later run starts its own count.
    EXPECT_EQ(a->totalTime(), 0);
}

TEST_F(PathMotionTest, KeysPassedInOneStepFireTheLastAndHoldForItsDelay) {
    SplineAnimation* a = Animation();
    // A fresh component runs in reverse, and such a run fires no keys, so the direction is set
    // forward first.
    a->set_isReverse(false);
    a->AddKey(0.25f, {"a", {1, 0, 0}, 0});
    a->AddKey(0.5f, {"b", {0, 1, 0}, 0.3f});
    // A second key at the same progress is refused and the first one stays, which is why "b" and
    // not "again" fires below.
    a->AddKey(0.5f, {"again", {}, 0});  // already there: ignored
    ASSERT_EQ(a->keyList().size(), 2u);
    std::vector<std::string> fired;
    a->onSplineAnimKeyInfo = SplineAnimation::KeyCallback(
        [&](GameObject*, SplineAnimKeyInfo info) { fired.push_back(info.animationName); });
    a->Play(3);
    // 0.2 s at speed 3 is 0.6 of a length of 3, which is progress 0.2, short of the first key at
    // 0.25.
    Engine::RunFrame(0.2f);  // 0.6 long, progress 0.2: no key yet
    EXPECT_TRUE(fired.empty());
    // Another 1.2 units make 1.8 of 3. Both keys are passed, but "a" is skipped and the callback
    // hears of "b" alone.
    Engine::RunFrame(0.4f);  // progress 0.6: past both keys in one step
    EXPECT_EQ(fired, (std::vector<std::string>{"b"}));
    // The index counts from 0 and stands at the last key passed.
    EXPECT_EQ(a->keyIndex(), 1);
    EXPECT_EQ(Logged("index = 1 , _infoList = b, (0, 1, 0), 0.3"), 1);
    const Vector3 held = a->GetTransform()->Position();
    Engine::RunFrame(0.2f);  // the key's delay holds the object
    EXPECT_EQ(a->GetTransform()->Position(), held);
    Engine::RunFrame(0.2f);  // the delay is over (0.3 − 0.2 − 0.2 < 0) after this frame
    EXPECT_EQ(a->GetTransform()->Position(), held);
    // The frame that used up the delay did not move the object with its remaining time, so
    // movement resumes here, one frame later.
    Engine::RunFrame(0.2f);
    EXPECT_GT(a->GetTransform()->Position().x, held.x);
    // Leaving the hold does not fire the key again.
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(PathMotionTest, AFreshReversedRunFiresNoKeys) {
    SplineAnimation* a = Animation();
    a->AddKey(0.25f, {"a", {}, 0});
    a->AddKey(0.5f, {"b", {}, 0});
    int fired = 0;
    a->onSplineAnimKeyInfo = SplineAnimation::KeyCallback([&](GameObject*, SplineAnimKeyInfo) { ++fired; });
    a->Play(3);
    // The run needs one second and the loop allows two. It passes progress 0.5 and 0.25 on its way
    // down, so both keys had their chance to fire.
    for (int i = 0; i < 20 && a->isPlaying(); ++i) Engine::RunFrame(0.1f);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_EQ(fired, 0);
}

namespace {

// Plain pointers to objects the engine holds, valid until they are destroyed or the engine is
// reset. The points are in path order, the same order as the children of the path root.
struct PathSeg {
    DoDynamicPath* path;
    Transform* start;
    std::vector<Transform*> points;
};

// A segment at `origin`: start point at its origin, path points at origin + offsets.
PathSeg MakeSegment(const char* name, Vector3 origin, std::vector<Vector3> offsets, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name);
    if (parent) go->GetTransform()->SetParent(parent);
    PathSeg s{go->AddComponent<DoDynamicPath>(), GameObject::Create("s")->GetTransform(), {}};
    // Parenting comes before placing, so the position set next is the one that holds whatever the
    // parent's own place is.
    s.start->SetParent(go->GetTransform());
    s.start->SetPosition(origin);
    Transform* root = GameObject::Create("root")->GetTransform();
    root->SetParent(go->GetTransform());
    for (Vector3 o : offsets) {
        Transform* p = GameObject::Create("p")->GetTransform();
        p->SetParent(root);
        p->SetPosition(origin + o);
        s.points.push_back(p);
    }
    s.path->StartPoint = s.start;
    s.path->PathPoint = root;
    // Called last, once the start and the path root are set. It also gives the objects their
    // names: the start made as "s" becomes "Start" and the second point "point_2".
    s.path->AynsPoint();
    return s;
}

}  // namespace

TEST_F(PathMotionTest, SegmentWithNoTimesMovesOverTheNextFramesAndTheLastOneSnapsToTheMesh) {
    // ground at y = 0.25 under x, z in -5..5
    ASSERT_TRUE(engine::NavMesh::LoadJson(
        R"({"vertices": [[-5, 0.25, -5], [5, 0.25, -5], [5, 0.25, 5], [-5, 0.25, 5]], "polygons": [[0, 1, 2, 3]]})"));
    // The same segment is played twice. As the last of a chain it ends on the mesh at y = 0.25,
    // otherwise at its own last point with y = 0.
    for (bool last : {true, false}) {
        PathSeg s = MakeSegment("seg", {0, 0, 0}, {{1, 1, 0}, {2, 0, 0}});
        EXPECT_EQ(s.start->Name(), "Start");
        EXPECT_EQ(s.points[1]->Name(), "point_2");
        s.path->LastOfChain = last;
        std::vector<std::string> phases;
        s.path->SetActions(DoDynamicPath::Action([&] { phases.push_back("ready"); }),
                           DoDynamicPath::Action([&] { phases.push_back("move"); }),
                           DoDynamicPath::Action([&] { phases.push_back("wait"); }));
        s.path->SetTotalCompleteCallBack(DoDynamicPath::Action([&] { phases.push_back("end"); }));
        Transform* target = GameObject::Create("target")->GetTransform();
        // Far from the segment, so the jump to the start point made by PlayStep cannot go
        // unnoticed.
        target->SetPosition({9, 9, 9});
        // The first phase begins inside this call: the target is placed and "ready" is reported
        // before a frame has run.
        s.path->PlayStep(target);
        ExpectAt(target->Position(), {0, 0, 0});
        EXPECT_EQ(phases, (std::vector<std::string>{"ready"}));
        int frames = 0;
        // Waits for all four reports, with a cap so that a phase that never ends fails the
        // comparison below.
        while (phases.size() < 4 && frames < 10) {
            Engine::RunFrame(0.1f);
            ++frames;
        }
        EXPECT_EQ(phases, (std::vector<std::string>{"ready", "move", "wait", "end"}));
        EXPECT_LE(frames, 4);
        ExpectAt(target->Position(), {2, last ? 0.25f : 0, 0});
    }
}

TEST_F(PathMotionTest, ReverseTwiceRestoresAndCopyPathContinuesThePreviousSegment) {
    PathSeg s = MakeSegment("seg", {0, 0, 0}, {{1, 1, 0}, {2, 0, 0}});
    // The positions 0, 1 and 2 along x are taken in the opposite order, so the start and the last
    // point trade places and the middle one stays where it was.
    s.path->Reverse();
    ExpectAt(s.start->Position(), {2, 0, 0});
    ExpectAt(s.points[0]->Position(), {1, 1, 0});
    ExpectAt(s.points[1]->Position(), {0, 0, 0});
    s.path->Reverse();
    ExpectAt(s.start->Position(), {0, 0, 0});
    ExpectAt(s.points[0]->Position(), {1, 1, 0});
    ExpectAt(s.points[1]->Position(), {2, 0, 0});

    // The points lie at the origin plus the offsets, so the first is at (12, 7, 7). Such far-off
    // values make it plain whether CopyPath replaced them.
    PathSeg next = MakeSegment("next", {5, 0, 0}, {{7, 7, 7}, {8, 8, 8}});
    next.path->CopyPath();  // no previous segment: nothing changes
    EXPECT_EQ(Logged(DoDynamicPath::kNoLastComponent), 1);
    ExpectAt(next.start->Position(), {5, 0, 0});
    ExpectAt(next.points[0]->Position(), {12, 7, 7});
    // Now the start moves to the previous end (2, 0, 0). The previous offsets (1, 1, 0) and (2, 0,
    // 0) are added to it and give (3, 1, 0) and (4, 0, 0).
    next.path->LastComponet = s.path;
    next.path->CopyPath();
    ExpectAt(next.start->Position(), {2, 0, 0});  // the previous segment's last point
    // the path root sits where the previous one sat from its start, the points at their places in it
    ExpectAt(next.points[0]->Position(), {3, 1, 0});
    ExpectAt(next.points[1]->Position(), {4, 0, 0});
    // Two points give two lines.
    ASSERT_EQ(next.path->PathLines(true).size(), 2u);
    EXPECT_EQ(next.path->PathLines(true)[0].color, (engine::Color{0, 0, 1, 1}));
    EXPECT_EQ(next.path->PathLines(false)[1].color, (engine::Color{1, 0, 0, 1}));
}

TEST_F(PathMotionTest, RunnerChainsItsSegmentsWithJumpClips) {
    GameObject* runner = GameObject::Create("runner");
    DoDynamicPathTest* run = runner->AddComponent<DoDynamicPathTest>();
    // Without an object to move, Run logs a message and returns, and the same runner can be used
    // afterwards.
    run->Run();
    EXPECT_EQ(Logged(DoDynamicPathTest::kNoObject), 1);
    // Being a child of the runner is the link by which the runner gets its segments; nothing else
    // connects them here.
    MakeSegment("one", {0, 0, 0}, {{1, 0, 0}}, runner->GetTransform());
    // It starts at (1, 0, 0), where the first one ends, and its single point lies at (3, 0, 0),
    // the place expected at the end.
    MakeSegment("two", {1, 0, 0}, {{2, 0, 0}}, runner->GetTransform());
    GameObject* role = GameObject::Create("role");
    run->Go = role;
    run->Rot = {0, 90, 0};
    run->Run();
    // The rotation is applied inside Run, before a frame has passed.
    EXPECT_NEAR(role->GetTransform()->LocalEulerAngles().y, 90, 1e-3f);
    for (int i = 0; i < 10; ++i) Engine::RunFrame(0.1f);
    // A clip may be played by both segments, so the check asks for at least one entry of each.
    for (const char* clip : {"Idle", "Jump_d_1", "Jump_d_2", "Jump_d_3", "Jump_d"})
        EXPECT_GE(Logged(std::string("PlayAnim         ") + clip), 1) << clip;
    // Completion belongs to the whole chain: two segments, one message.
    EXPECT_EQ(Logged("Complete"), 1);
    ExpectAt(role->GetTransform()->Position(), {3, 0, 0});
}

TEST_F(PathMotionTest, TemplatesNameTheirObjectsByPathAndRefuseDamage) {
    // A path in the text is read from the object that holds the component, so "from" on the
    // component of "seg" means "seg/from" as seen from the rig.
    const char* text = R"({"name": "rig", "components": [
        {"type": "Spline", "points": [[0,0,0],[1,0,0],[2,0,0],[3,0,0]], "modes": [2, 0], "id": "path-1"},
        {"type": "SplineAnimation", "spline": "", "velocity": 6, "mode": 1,
         "keys": [{"key": 0.5, "animationName": "wave", "delayTime": 0.1}]}],
      "children": [{"name": "seg", "components": [{"type": "DoDynamicPath", "ReadyTime": 0.2,
          "StartPoint": "from", "PathPoint": "to", "PathPointList": ["from", "to/a"], "LastComponet": "../"}],
        "children": [{"name": "from"}, {"name": "to", "children": [{"name": "a", "position": [4, 0, 0]}]}]}]})";
    auto tpl = engine::BuildTemplate(text, "rig");
    ASSERT_NE(tpl, nullptr);
    GameObject* rig = engine::Instantiate(tpl.get());
    Spline* s = rig->GetComponent<Spline>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->id(), "path-1");
    EXPECT_EQ(s->toStringList(), "0,0,0,1,0,0,2,0,0,3,0,0");
    SplineAnimation* a = rig->GetComponent<SplineAnimation>();
    ASSERT_NE(a, nullptr);
    // The reference must lead to the spline of this instance, not to the one in the template it
    // was copied from.
    EXPECT_EQ(a->spline.Get(), s);
    EXPECT_EQ(a->mode, SplineWalkerMode::Loop);
    // Access through at() throws on an empty list, so missing keys fail the test instead of
    // reading past the end.
    EXPECT_EQ(a->InfoList().at(0).animationName, "wave");
    DoDynamicPath* d = rig->GetTransform()->Find("seg")->GetComponent<DoDynamicPath>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->StartPoint.Get(), rig->GetTransform()->Find("seg/from"));
    ASSERT_EQ(d->PathPointList.size(), 2u);
    EXPECT_EQ(d->PathPointList[1].Get(), rig->GetTransform()->Find("seg/to/a"));
    EXPECT_EQ(d->LastComponet.Get(), nullptr);  // the rig holds no segment
    EXPECT_EQ(d->ReadyTime, 0.2f);

    // Each text has one flaw: a point of two numbers, a mode of 3, a word for a speed, a negative
    // time, a number in place of a path. One bad component makes the whole template come back
    // null.
    for (const char* bad : {R"({"type": "Spline", "points": [[0, 0]]})", R"({"type": "Spline", "modes": [3]})",
                            R"({"type": "SplineAnimation", "velocity": "fast"})",
                            R"({"type": "DoDynamicPath", "MoveTime": -1})",
                            R"({"type": "DoDynamicPath", "PathPointList": [1]})"}) {
        // The surrounding object is well formed, so the refusal can be put down to the component
        // alone.
        const std::string t = std::string(R"({"name": "x", "components": [)") + bad + "]}";
        EXPECT_EQ(engine::BuildTemplate(t, "bad"), nullptr) << bad;
    }
}

TEST_F(PathMotionTest, ScriptsReachSplinesAnimationsAndSegments) {
    RegisterFrameworkLua();
    lua::LuaEnv env;
    lua::bind::Install(env);
    auto r = env.DoStringResults(R"(
        local s = Spline.Create()
        local ok = s:ImportData_StringList("0,0,0,1,0,0,2,0,0,3,0,0")
        local text = s:toStringList()
        return ok, text, s.length, s:GetArcLengthParameter(1.5), SplineWalkerMode.PingPong == 2, DoDynamicPath ~= nil)");
    EXPECT_TRUE(*r[0].AsBool());
    EXPECT_EQ(*r[1].AsString(), "0,0,0,1,0,0,2,0,0,3,0,0");
    EXPECT_NEAR(*r[2].AsNumber(), 3, 1e-4);
    // Half of the length 3 lies at parameter 0.5, because the points are evenly spaced.
    EXPECT_NEAR(*r[3].AsNumber(), 0.5, 1e-4);
    EXPECT_TRUE(*r[4].AsBool());
    EXPECT_TRUE(*r[5].AsBool());

    // a key reaches a Lua callback with its information
    SplineAnimation* a = Animation();
    // Forward again, since a fresh reversed run would pass the key without firing it.
    a->set_isReverse(false);
    a->AddKey(0.1f, {"jump", {0, 0, 1}, 0});
    // Push leaves the animation on top of the Lua stack, and lua_setglobal takes it off and names
    // it, so the two calls belong together.
    lua::bind::Conv<SplineAnimation*>::Push(env.L(), a);
    lua_setglobal(env.L(), "anim");
    // "heard" starts as nil, so a callback that never ran shows up as a null string below.
    env.DoString("heard = nil anim.onSplineAnimKeyInfo = function(go, info) heard = info.animationName .. '@' .. info.delayTime end");
    a->Play(3);
    // 0.6 units of 3 is progress 0.2, past the key at 0.1.
    Engine::RunFrame(0.2f);
    auto h = env.DoStringResults("return heard");
    ASSERT_NE(h[0].AsString(), nullptr);
    // The "0.0" shows that the delay reaches Lua as a float, as an integer would read "0".
    EXPECT_EQ(*h[0].AsString(), "jump@0.0");
}
