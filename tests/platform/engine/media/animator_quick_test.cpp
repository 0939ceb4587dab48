// The animator's quick path (frames in which only time moves) against its full update: random
// controllers, parameters, plays and steps give the same states, times and cross-fades either way.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "tests/platform/engine/engine_fixture.h"

using namespace engine;

namespace {

// Values that sit on and next to the rounding edges of the int comparisons.
const float kQuickEdgeValues[] = {0, 1, -1, 2, 0.5f, -0.5f, 1.5f, -1.5f, 2.5f, 0.49999997f, 1.4999999f, -2.5000002f,
                                  3, 7, NAN, INFINITY, -INFINITY, 1e10f};

// Builds a controller whose choices all come from `rng`, so equal seeds give equal controllers to
// the quick run and the full one. Adding, removing or moving a draw changes what later draws mean,
// and with them the scenario behind each seed.
std::shared_ptr<RuntimeAnimatorController> RandomController(std::mt19937& rng) {
    // Gives 0 to n - 1, so n must be above 0.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto edge = [&] { return kQuickEdgeValues[pick(static_cast<int>(std::size(kQuickEdgeValues)))]; };
    auto c = std::make_shared<RuntimeAnimatorController>();
    c->SetName("random");
    c->parameters = {{"A", AnimatorParameterType::Int, 0},
                     {"B", AnimatorParameterType::Float, 0},
                     {"C", AnimatorParameterType::Bool, 0},
                     {"T", AnimatorParameterType::Trigger, 0}};
    // "Nobody" is not among the controller's parameters and "Gone" is not among its states, so
    // some conditions and transitions point at nothing. Both update paths have to treat that
    // alike.
    const char* params[] = {"A", "B", "C", "T", "Nobody"};
    const char* states[] = {"S0", "S1", "S2", "Gone"};
    // Includes a clip of no length, for which a normalized time can't simply be the time divided
    // by the length.
    const float lengths[] = {1, 0.25f, 0, 2.5f};
    for (int i = 0; i < 3; ++i) {
        auto clip = std::make_shared<AnimationClip>();
        clip->SetName("clip" + std::to_string(i));
        clip->length = lengths[pick(4)];
        clip->loop = pick(2) == 0;
        c->animationClips.push_back(clip);
    }
    const int layers = 1 + pick(2);
    for (int l = 0; l < layers; ++l) {
        AnimatorLayerDesc layer;
        layer.name = "L" + std::to_string(l);
        // One layer in three names no default state. The others name one that exists, as pick(3)
        // stops short of "Gone".
        layer.defaultState = pick(3) == 0 ? "" : states[pick(3)];
        for (int s = 0; s < 3; ++s) {
            AnimatorStateDesc st;
            st.name = states[s];
            // One state in four plays no clip.
            st.clip = pick(4) == 0 ? "" : "clip" + std::to_string(pick(3));
            // With a speed of 0 the state stands still, and with -1 it runs backwards.
            const float speeds[] = {1, 2, 0.5f, 0, -1};
            st.speed = speeds[pick(5)];
            const int transitions = pick(3);
            for (int t = 0; t < transitions; ++t) {
                AnimatorTransition tr;
                tr.destination = states[pick(4)];
                // May be 0, so a transition can depend on its exit time alone, or on nothing at
                // all.
                const int conditions = pick(3);
                for (int k = 0; k < conditions; ++k) {
                    const AnimatorConditionMode modes[] = {AnimatorConditionMode::If,      AnimatorConditionMode::IfNot,
                                                           AnimatorConditionMode::Greater, AnimatorConditionMode::Less,
                                                           AnimatorConditionMode::Equals,  AnimatorConditionMode::NotEqual};
                    tr.conditions.push_back({modes[pick(6)], params[pick(5)], edge()});
                }
                tr.hasExitTime = pick(3) == 0;
                // Quarters from 0 to 1.25, so an exit can also lie beyond the first pass of the
                // clip, and now and then NaN. It is drawn even when hasExitTime is false.
                tr.exitTime = pick(12) == 0 ? NAN : 0.25f * static_cast<float>(pick(6));
                // One transition in three fades over 0.1 to 0.5; the others have a duration of 0.
                tr.duration = pick(3) == 0 ? 0.1f * static_cast<float>(1 + pick(5)) : 0.0f;
                st.transitions.push_back(tr);
            }
            layer.states.push_back(st);
        }
        // One layer in three can also leave whichever state it is in when the trigger "T" is set.
        if (pick(3) == 0) {
            AnimatorTransition any;
            any.destination = states[pick(3)];
            any.conditions.push_back({AnimatorConditionMode::If, "T", 0});
            layer.anyState.push_back(any);
        }
        c->layers.push_back(layer);
    }
    return c;
}

// The float's bit pattern as a number, 1.0f giving 1065353216. Text made this way tells apart
// values that would print alike, and 0 from -0, while a NaN matches a NaN with the same bits,
// which == would not allow.
std::string Bits(float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    return std::to_string(u);
}

// Hears the "Hit" events of the clips its object's animator plays and takes their
// "ClipListener.level" curves (registered by the fixture).
class ClipListener final : public Behaviour {
public:
    // Counts each "Hit" that reaches the object, so an event fired twice or left out shows in the
    // text.
    int hits = 0;
    float level = 0;
};

// Everything an animator shows, and what its clips did to its object's listener.
std::string Shown(Animator& a) {
    // Puts the state into one line, so that two runs can be compared as plain strings and a
    // mismatch prints readably.
    std::string line;
    for (int l = 0; l < a.LayerCount(); ++l) {
        const AnimatorStateInfo cur = a.GetCurrentAnimatorStateInfo(l), next = a.GetNextAnimatorStateInfo(l);
        // The next state is written during a transition only; otherwise a dash stands in its
        // place.
        line += " | " + std::string(cur.name) + " " + Bits(cur.normalizedTime) + " " + Bits(cur.length) + " " +
                (a.IsInTransition(l) ? std::string(next.name) + " " + Bits(next.normalizedTime) : std::string("-"));
    }
    // The listener is optional: PlayScenario's object has none, and its lines end after the
    // layers.
    if (const ClipListener* heard = a.GetGameObject()->GetComponent<ClipListener>())
        line += " hits " + std::to_string(heard->hits) + " level " + Bits(heard->level);
    return line;
}

const AnimationEvent kQuickHit{0.25f, "Hit", "", 0, 0};

// "loop": 1 s, looping, without events or curves.
std::shared_ptr<AnimationClip> LoopClip() {
    // The name has to be "loop", because the states in the tests below refer to the clip by it.
    auto clip = std::make_shared<AnimationClip>();
    clip->SetName("loop");
    clip->length = 1;
    clip->loop = true;
    return clip;
}
// Rises from 0 to 1 over the first unit of time, so a curve sampled at a wrong time gives a
// different level.
const AnimationFieldCurve kQuickLevel{"ClipListener", "level", AnimationCurve::Linear(0, 0, 1, 1)};

// Plays one random scenario on a fresh engine and writes down everything the animator shows.
std::vector<std::string> PlayScenario(unsigned seed, bool quick) {
    // Each run starts from an empty scene, so the run before it can't influence this one.
    Engine::Reset();
    Animator::SetQuickPath(quick);
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto controller = RandomController(rng);
    auto* a = GameObject::Create("role")->AddComponent<Animator>();
    a->runtimeAnimatorController = controller;
    std::vector<std::string> seen;
    // Beside common steps these hold none at all, one longer than several of the clips, a step
    // backwards and NaN.
    const float deltas[] = {1.0f / 60, 0.1f, 0.25f, 0, 1.5f, -0.1f, NAN};
    for (int frame = 0; frame < 120; ++frame) {
        // At most one change per frame. The eighth outcome does nothing, which leaves frames where
        // only time moves.
        switch (pick(8)) {
            case 0: a->SetInteger("A", pick(4) - 1); break;
            // Can store NaN, an infinity or a value right beside a half, which the random
            // conditions then compare with thresholds from the same table.
            case 1: a->SetFloat("B", kQuickEdgeValues[pick(static_cast<int>(std::size(kQuickEdgeValues)))]); break;
            case 2: a->SetBool("C", pick(2) == 0); break;
            case 3: a->SetTrigger("T"); break;
            // The layer is -1, 0 or 1, and 1 doesn't exist in a controller with one layer. The
            // start time is 0, 0.5 or 1.
            case 4: a->Play(pick(2) == 0 ? "S1" : "S0", pick(3) - 1, 0.5f * static_cast<float>(pick(3))); break;
            case 5: a->CrossFade("S2", 0.2f, pick(2) - 1); break;
            case 6: a->speed = pick(4) == 0 ? 2.0f : 1.0f; break;
            default: break;
        }
        a->Update(deltas[pick(7)]);
        std::string line = std::to_string(frame) + Shown(*a);
        // Shows whether the trigger is still set, so a path that used it up a frame early or late
        // is found out.
        line += " T=" + std::to_string(a->GetBool("T"));
        seen.push_back(line);
    }
    // The switch is shared by all animators, so it goes back on for whatever runs next.
    Animator::SetQuickPath(true);
    return seen;
}

// Several animators at once, two sharing a controller, with their clips changed under them (length,
// loop, events and curves added, replaced and cleared), a controller swapped, and a clone made
// mid-play that then plays on too; everything each animator shows and its clips' events and curves
// did, frame by frame.
std::vector<std::string> PlayCrowd(unsigned seed, bool quick) {
    Engine::Reset();
    Animator::SetQuickPath(quick);
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    std::vector<std::shared_ptr<RuntimeAnimatorController>> controllers = {RandomController(rng), RandomController(rng)};
    // Plain pointers are enough: nothing in this scenario destroys an object.
    std::vector<Animator*> animators;
    for (int i = 0; i < 3; ++i) {
        GameObject* role = GameObject::Create("role" + std::to_string(i));
        role->AddComponent<ClipListener>();
        auto* a = role->AddComponent<Animator>();
        // The first two roles share controller 0 and the third takes controller 1, so a change to
        // one clip can reach two animators at different points of their play.
        a->runtimeAnimatorController = controllers[static_cast<std::size_t>(i == 2)];
        animators.push_back(a);
    }
    std::vector<std::string> seen;
    const float deltas[] = {1.0f / 60, 1.0f / 60, 1.0f / 30, 0.25f, 0, 1.5f};
    const float lengths[] = {1, 0.25f, 0, 2.5f, 1.0f / 3};
    for (int frame = 0; frame < 160; ++frame) {
        // The range grows as clones join. Both runs clone at the same frames, so they keep drawing
        // the same numbers.
        Animator* a = animators[static_cast<std::size_t>(pick(static_cast<int>(animators.size())))];
        AnimationClip& clip = *controllers[static_cast<std::size_t>(pick(2))]->animationClips[static_cast<std::size_t>(pick(3))];
        // May be the very clip chosen above. Copying its events or length then assigns a list or a
        // value to itself, which must do no harm.
        const AnimationClip& other = *controllers[static_cast<std::size_t>(pick(2))]->animationClips[static_cast<std::size_t>(pick(3))];
        // Outcomes 17 and 18 change nothing.
        switch (pick(19)) {
            case 0: a->SetInteger("A", pick(4) - 1); break;
            case 1: a->SetFloat("B", kQuickEdgeValues[pick(static_cast<int>(std::size(kQuickEdgeValues)))]); break;
            case 2: a->SetTrigger("T"); break;
            case 3: a->Play(pick(2) == 0 ? "S1" : "S0", -1, 0.5f * static_cast<float>(pick(3))); break;
            case 4: a->CrossFade("S2", 0.2f, pick(2) - 1); break;
            case 5: a->speed = pick(3) == 0 ? 2.0f : 1.0f; break;
            case 6: clip.length = lengths[pick(5)]; break;
            case 7: clip.loop = !clip.loop; break;
            // Times run from 0 to 0.9 in no order. No handler is registered here for "Nobody", so
            // such an event must pass without a hit in both runs.
            case 8: clip.events.push_back({0.1f * static_cast<float>(pick(10)), pick(2) == 0 ? "Hit" : "Nobody", "", 0, 0}); break;
            case 9: clip.events.clear(); break;
            // May pick the controller the animator already has, so assigning the same one again is
            // covered too.
            case 10: a->runtimeAnimatorController = controllers[static_cast<std::size_t>(pick(2))]; break;
            case 11:
                // Stops at six animators to bound the work per frame. The copied object brings its
                // own listener, so the clone's hits are counted apart from those of its source.
                if (animators.size() < 6)
                    animators.push_back(Instantiate(a->GetGameObject())->GetComponent<Animator>());
                break;
            // Replaces the list, so repeated draws leave one curve and not a growing number.
            case 12: clip.curves = {kQuickLevel}; break;
            case 13: clip.curves.clear(); break;
            case 14: clip.events = other.events; break;
            // Goes in front whatever the times of the others, so the list may be out of time
            // order.
            case 15: clip.events.insert(clip.events.cbegin(), kQuickHit); break;
            case 16: clip.length = other.length; break;
            default: break;
        }
        const float delta = deltas[pick(6)];
        std::string line = std::to_string(frame);
        // A clone made above is in the list already and takes its first step in this same frame.
        for (Animator* each : animators) {
            each->Update(delta);
            line += " ||" + Shown(*each);
        }
        seen.push_back(line);
    }
    Animator::SetQuickPath(true);
    return seen;
}

// One way of changing a clip under playing animators: `to` is the clip as the change leaves it
// (half as long, one "Hit" event at a quarter, a curve of "ClipListener.level").
struct ClipChange {
    const char* name;
    // Receives the playing clip to alter and a finished one to copy from, which it can't modify.
    std::function<void(AnimationClip& clip, const AnimationClip& to)> apply;
};

// One entry per way of writing to a clip. An animator on the quick path works from what it read
// earlier, so a write that went unnoticed would leave it playing the old length, events or curves.
// A new way of changing a clip's fields or lists needs an entry here.
const std::vector<ClipChange> kClipChanges = {
    {"length set", [](AnimationClip& c, const AnimationClip& to) { c.length = to.length; }},
    {"length set as a float", [](AnimationClip& c, const AnimationClip&) { c.length = 0.5f; }},
    {"event pushed", [](AnimationClip& c, const AnimationClip& to) { c.events.push_back(to.events[0]); }},
    {"event moved in", [](AnimationClip& c, const AnimationClip& to) { c.events.push_back(AnimationEvent{to.events[0]}); }},
    {"event emplaced", [](AnimationClip& c, const AnimationClip& to) { c.events.emplace_back(to.events[0]); }},
    {"event inserted", [](AnimationClip& c, const AnimationClip& to) { c.events.insert(c.events.cend(), to.events[0]); }},
    {"events inserted from a range",
     [](AnimationClip& c, const AnimationClip& to) { c.events.insert(c.events.cend(), to.events.begin(), to.events.end()); }},
    {"events inserted as a list", [](AnimationClip& c, const AnimationClip& to) { c.events.insert(c.events.cend(), {to.events[0]}); }},
    {"events assigned a range", [](AnimationClip& c, const AnimationClip& to) { c.events.assign(to.events.begin(), to.events.end()); }},
    {"events assigned copies", [](AnimationClip& c, const AnimationClip& to) { c.events.assign(1, to.events[0]); }},
    {"events set to a list", [](AnimationClip& c, const AnimationClip& to) { c.events = {to.events[0]}; }},
    {"events set to a vector", [](AnimationClip& c, const AnimationClip& to) { c.events = to.events.items(); }},
    {"events copied", [](AnimationClip& c, const AnimationClip& to) { c.events = to.events; }},
    {"events moved in", [](AnimationClip& c, const AnimationClip& to) {
         // Moving needs a source that may be emptied, and `to` is const, so a copy is made to move
         // from.
         ClipList<AnimationEvent> taken = to.events;
         c.events = std::move(taken);
     }},
    {"events swapped in", [](AnimationClip& c, const AnimationClip& to) {
         // A swap writes to both lists, so here too a copy stands in for the const `to`.
         ClipList<AnimationEvent> taken = to.events;
         c.events.swap(taken);
     }},
    {"events resized and written", [](AnimationClip& c, const AnimationClip& to) {
         // The resize adds a blank event, and the next line overwrites an element that is already
         // in the list, which leaves the count unchanged.
         c.events.resize(1);
         c.events[0] = to.events[0];
     }},
    {"curve pushed", [](AnimationClip& c, const AnimationClip& to) { c.curves.push_back(to.curves[0]); }},
    {"curve emplaced", [](AnimationClip& c, const AnimationClip& to) { c.curves.emplace_back(to.curves[0]); }},
    {"curves copied", [](AnimationClip& c, const AnimationClip& to) { c.curves = to.curves; }},
    {"curves set to a list", [](AnimationClip& c, const AnimationClip& to) { c.curves = {to.curves[0]}; }},
    {"curves swapped in", [](AnimationClip& c, const AnimationClip& to) {
         ClipList<AnimationFieldCurve> taken = to.curves;
         using std::swap;
         // Unqualified, so the list's own swap is taken if it has one and std::swap otherwise.
         swap(c.curves, taken);
     }},
};

// Three animators over one looping clip of 1 s without events or curves, which each frame then
// moves on the quick path of one layer: one without a transition, one whose transition waits for
// 90 % of the clip, one at twice the speed. After ten frames `change` (if any) changes the clip;
// everything the animators show, frame by frame.
std::vector<std::string> PlayClipChange(const ClipChange* change, bool quick) {
    Engine::Reset();
    Animator::SetQuickPath(quick);
    auto clip = LoopClip();
    // Never added to the controller; it only supplies the values that a change copies.
    AnimationClip to;
    to.length = 0.5f;
    to.events.push_back(kQuickHit);
    to.curves.push_back(kQuickLevel);
    auto controller = std::make_shared<RuntimeAnimatorController>();
    controller->parameters.push_back({"Go", AnimatorParameterType::Bool, 0});
    AnimatorTransition late;
    late.destination = "Done";
    late.conditions.push_back({AnimatorConditionMode::If, "Go", 0});
    // Both the condition and the exit time must be met, so the transition stays pending while the
    // clip plays towards 0.9.
    late.hasExitTime = true;
    late.exitTime = 0.9f;
    AnimatorLayerDesc layer;
    // "Done" plays the same clip, so the changed clip also matters after the transition.
    layer.states = {{"Loop", "loop", 1, {late}, {}}, {"Done", "loop", 1, {}, {}}};
    controller->layers.push_back(layer);
    controller->animationClips.push_back(clip);
    std::vector<Animator*> animators;
    for (int i = 0; i < 3; ++i) {
        GameObject* role = GameObject::Create("role" + std::to_string(i));
        role->AddComponent<ClipListener>();
        auto* a = role->AddComponent<Animator>();
        a->runtimeAnimatorController = controller;
        // Only the second animator meets the condition. For the other two the transition can never
        // be taken.
        a->SetBool("Go", i == 1);
        a->speed = i == 2 ? 2.0f : 1.0f;
        // A step of no time, before the counted frames begin.
        a->Update(0);
        animators.push_back(a);
    }
    std::vector<std::string> seen;
    // 90 steps of 1/60 make 1.5 s. That takes the second animator past its exit at 0.9, near frame
    // 54, and the unchanged clip past its end and round again.
    for (int frame = 0; frame < 90; ++frame) {
        // By now the animators at normal speed stand near 10/60 = 0.17 and the fast one near 0.33.
        // An event added at 0.25 is therefore still ahead of the first two but already behind the
        // third.
        if (frame == 10 && change) change->apply(*clip, to);
        std::string line = std::to_string(frame);
        for (Animator* a : animators) {
            a->Update(1.0f / 60);
            line += " ||" + Shown(*a);
        }
        seen.push_back(line);
    }
    Animator::SetQuickPath(true);
    return seen;
}

class AnimatorQuickPathTest : public EngineTest {
protected:
    void SetUp() override {
        // The base fixture's own set-up must be called by hand, as this override replaces it.
        EngineTest::SetUp();
        // The scenarios call Engine::Reset after this. Hits and levels show up in their lines only
        // if these registrations outlive it.
        RegisterAnimationEvent<ClipListener>("Hit", [](ClipListener& l, const AnimationEvent&) { ++l.hits; });
        RegisterAnimatedField<ClipListener>("ClipListener", "level", [](ClipListener& l, float v) { l.level = v; });
    }
};

TEST_F(AnimatorQuickPathTest, EveryWayOfChangingAClipReachesAnimatorsOnTheQuickPath) {
    const auto unchanged = PlayClipChange(nullptr, true);
    // The baseline has to agree on both paths first; otherwise a mismatch below couldn't be blamed
    // on the change.
    ASSERT_EQ(unchanged, PlayClipChange(nullptr, false));
    for (const ClipChange& change : kClipChanges) {
        const auto full = PlayClipChange(&change, false);
        // Guards against an empty proof: if the change had no visible effect, both paths would
        // agree even when the quick one had missed it.
        EXPECT_NE(full, unchanged) << change.name << ": the change shows";
        EXPECT_EQ(full, PlayClipChange(&change, true)) << change.name;
    }
}

// Turned off, quick paths are off at once for animators already on the quick path of one layer.
// Its record keeps the state's speed as it read it (a controller is not changed while it plays);
// the full update reads the controller, so a speed changed behind the record's back shows which
// update ran.
TEST_F(AnimatorQuickPathTest, TurningQuickPathsOffReachesAnimatorsAlreadyOnOne) {
    auto clip = LoopClip();
    auto controller = std::make_shared<RuntimeAnimatorController>();
    AnimatorLayerDesc layer;
    layer.states = {{"Loop", "loop", 1, {}, {}}};
    controller->layers.push_back(layer);
    controller->animationClips.push_back(clip);
    auto* a = GameObject::Create("role")->AddComponent<Animator>();
    a->runtimeAnimatorController = controller;
    // The three updates bring the state to 0 + 0.25 + 0.25 = 0.5 at speed 1 and leave the animator
    // on its quick path.
    a->Update(0);
    a->Update(0.25f);
    a->Update(0.25f);
    controller->layers[0].states[0].speed = 2;
    a->Update(0.25f);
    // 0.5 + 0.25 at the old speed; the full update would have given 0.5 + 0.25 * 2 = 1. Quarters
    // are exact in binary, so comparing with == is sound.
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f) << "the quick path keeps the planned speed";
    Animator::SetQuickPath(false);
    // Now the new speed counts: 0.75 + 0.25 * 2 = 1.25. The animator isn't told anything itself,
    // so it has to look at the shared switch on each update.
    a->Update(0.25f);
    Animator::SetQuickPath(true);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.25f) << "the full update reads the controller";
}

TEST_F(AnimatorQuickPathTest, CrowdsWithChangingClipsMatchTheFullUpdate) {
    for (unsigned seed = 1; seed <= 150; ++seed) {
        const auto full = PlayCrowd(seed, false);
        const auto quick = PlayCrowd(seed, true);
        // Stops at the first seed that differs and names it; running that seed alone replays the
        // same scenario.
        ASSERT_EQ(full, quick) << "seed " << seed;
    }
}

TEST_F(AnimatorQuickPathTest, RandomScenariosMatchTheFullUpdate) {
    for (unsigned seed = 1; seed <= 300; ++seed) {
        const auto full = PlayScenario(seed, false);
        // The same seed again, so controller, parameters and steps repeat and the update path is
        // the one difference.
        const auto quick = PlayScenario(seed, true);
        ASSERT_EQ(full, quick) << "seed " << seed;
    }
}

// The int comparisons round halves away from zero, as std::lround does.
TEST_F(AnimatorQuickPathTest, IntEqualityAtRoundingEdges) {
    // The thresholds are rounded too: 2.4 counts as 2, -2.6 as -3, 0.5 as 1 and -0.5 as -1. The
    // value 0.49999997 must give 0, though adding 0.5 to it in float arithmetic already yields 1.
    for (float threshold : {0.0f, 1.0f, -1.0f, 2.4f, -2.6f, 0.5f, -0.5f}) {
        auto c = std::make_shared<RuntimeAnimatorController>();
        c->parameters.push_back({"Mode", AnimatorParameterType::Int, 1000});  // far from every threshold
        AnimatorLayerDesc layer;
        AnimatorTransition go;
        go.destination = "B";
        go.conditions.push_back({AnimatorConditionMode::Equals, "Mode", threshold});
        layer.states = {{"A", "", 1, {go}, {}}, {"B", "", 1, {}, {}}};
        c->layers.push_back(layer);
        for (float v : kQuickEdgeValues) {
            // A new animator for each value, as one that has reached "B" has no transition back to
            // "A".
            auto* a = GameObject::Create("r")->AddComponent<Animator>();
            a->runtimeAnimatorController = c;
            a->Update(0);
            a->Update(0.1f);  // planned: the next frame may take the quick path
            // Set as a float although the parameter is an Int. This is how a fraction gets into
            // the comparison, which SetInteger could not bring about.
            a->SetFloat("Mode", v);
            a->Update(0.1f);
            // Both sides are rounded before they are compared: a value of 1.5 becomes 2 and so
            // equals the threshold 2.4, while 2.5 becomes 3 and doesn't.
            const bool expected = std::lround(v) == std::lround(threshold);
            EXPECT_EQ(a->CurrentState() == "B", expected) << "threshold " << threshold << " value " << v;
        }
    }
}

}  // namespace
