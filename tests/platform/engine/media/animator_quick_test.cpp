// The animator's quick path (frames in which only time moves) against its full update: random
// controllers, parameters, plays and steps give the same states, times and cross-fades either way.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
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

std::shared_ptr<RuntimeAnimatorController> RandomController(std::mt19937& rng) {
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto edge = [&] { return kQuickEdgeValues[pick(static_cast<int>(std::size(kQuickEdgeValues)))]; };
    auto c = std::make_shared<RuntimeAnimatorController>();
    c->SetName("random");
    c->parameters = {{"A", AnimatorParameterType::Int, 0},
                     {"B", AnimatorParameterType::Float, 0},
                     {"C", AnimatorParameterType::Bool, 0},
                     {"T", AnimatorParameterType::Trigger, 0}};
    const char* params[] = {"A", "B", "C", "T", "Nobody"};
    const char* states[] = {"S0", "S1", "S2", "Gone"};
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
        layer.defaultState = pick(3) == 0 ? "" : states[pick(3)];
        for (int s = 0; s < 3; ++s) {
            AnimatorStateDesc st;
            st.name = states[s];
            st.clip = pick(4) == 0 ? "" : "clip" + std::to_string(pick(3));
            const float speeds[] = {1, 2, 0.5f, 0, -1};
            st.speed = speeds[pick(5)];
            const int transitions = pick(3);
            for (int t = 0; t < transitions; ++t) {
                AnimatorTransition tr;
                tr.destination = states[pick(4)];
                const int conditions = pick(3);
                for (int k = 0; k < conditions; ++k) {
                    const AnimatorConditionMode modes[] = {AnimatorConditionMode::If,      AnimatorConditionMode::IfNot,
                                                           AnimatorConditionMode::Greater, AnimatorConditionMode::Less,
                                                           AnimatorConditionMode::Equals,  AnimatorConditionMode::NotEqual};
                    tr.conditions.push_back({modes[pick(6)], params[pick(5)], edge()});
                }
                tr.hasExitTime = pick(3) == 0;
                tr.exitTime = pick(12) == 0 ? NAN : 0.25f * static_cast<float>(pick(6));
                tr.duration = pick(3) == 0 ? 0.1f * static_cast<float>(1 + pick(5)) : 0.0f;
                st.transitions.push_back(tr);
            }
            layer.states.push_back(st);
        }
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

std::string Bits(float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    return std::to_string(u);
}

// Plays one random scenario on a fresh engine and writes down everything the animator shows.
std::vector<std::string> PlayScenario(unsigned seed, bool quick) {
    Engine::Reset();
    Animator::SetQuickPath(quick);
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto controller = RandomController(rng);
    auto* a = GameObject::Create("role")->AddComponent<Animator>();
    a->runtimeAnimatorController = controller;
    std::vector<std::string> seen;
    const float deltas[] = {1.0f / 60, 0.1f, 0.25f, 0, 1.5f, -0.1f, NAN};
    for (int frame = 0; frame < 120; ++frame) {
        switch (pick(8)) {
            case 0: a->SetInteger("A", pick(4) - 1); break;
            case 1: a->SetFloat("B", kQuickEdgeValues[pick(static_cast<int>(std::size(kQuickEdgeValues)))]); break;
            case 2: a->SetBool("C", pick(2) == 0); break;
            case 3: a->SetTrigger("T"); break;
            case 4: a->Play(pick(2) == 0 ? "S1" : "S0", pick(3) - 1, 0.5f * static_cast<float>(pick(3))); break;
            case 5: a->CrossFade("S2", 0.2f, pick(2) - 1); break;
            case 6: a->speed = pick(4) == 0 ? 2.0f : 1.0f; break;
            default: break;
        }
        a->Update(deltas[pick(7)]);
        std::string line = std::to_string(frame);
        for (int l = 0; l < a->LayerCount(); ++l) {
            const AnimatorStateInfo cur = a->GetCurrentAnimatorStateInfo(l), next = a->GetNextAnimatorStateInfo(l);
            line += " | " + std::string(cur.name) + " " + Bits(cur.normalizedTime) + " " + Bits(cur.length) + " " +
                    (a->IsInTransition(l) ? std::string(next.name) + " " + Bits(next.normalizedTime) : std::string("-"));
        }
        line += " T=" + std::to_string(a->GetBool("T"));
        seen.push_back(line);
    }
    Animator::SetQuickPath(true);
    return seen;
}

// Several animators at once, two sharing a controller, with their clips changed under them (length,
// loop, events added and cleared), a controller swapped, and a clone made mid-play that then plays on
// too; everything each animator shows, frame by frame.
std::vector<std::string> PlayCrowd(unsigned seed, bool quick) {
    Engine::Reset();
    Animator::SetQuickPath(quick);
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    std::vector<std::shared_ptr<RuntimeAnimatorController>> controllers = {RandomController(rng), RandomController(rng)};
    std::vector<Animator*> animators;
    for (int i = 0; i < 3; ++i) {
        auto* a = GameObject::Create("role" + std::to_string(i))->AddComponent<Animator>();
        a->runtimeAnimatorController = controllers[static_cast<std::size_t>(i == 2)];
        animators.push_back(a);
    }
    std::vector<std::string> seen;
    const float deltas[] = {1.0f / 60, 1.0f / 60, 1.0f / 30, 0.25f, 0, 1.5f};
    const float lengths[] = {1, 0.25f, 0, 2.5f, 1.0f / 3};
    for (int frame = 0; frame < 160; ++frame) {
        Animator* a = animators[static_cast<std::size_t>(pick(static_cast<int>(animators.size())))];
        AnimationClip& clip = *controllers[static_cast<std::size_t>(pick(2))]->animationClips[static_cast<std::size_t>(pick(3))];
        switch (pick(14)) {
            case 0: a->SetInteger("A", pick(4) - 1); break;
            case 1: a->SetFloat("B", kQuickEdgeValues[pick(static_cast<int>(std::size(kQuickEdgeValues)))]); break;
            case 2: a->SetTrigger("T"); break;
            case 3: a->Play(pick(2) == 0 ? "S1" : "S0", -1, 0.5f * static_cast<float>(pick(3))); break;
            case 4: a->CrossFade("S2", 0.2f, pick(2) - 1); break;
            case 5: a->speed = pick(3) == 0 ? 2.0f : 1.0f; break;
            case 6: clip.length = lengths[pick(5)]; break;
            case 7: clip.loop = !clip.loop; break;
            case 8: clip.events.push_back({0.1f * static_cast<float>(pick(10)), "Nobody", "", 0, 0}); break;
            case 9: clip.events.clear(); break;
            case 10: a->runtimeAnimatorController = controllers[static_cast<std::size_t>(pick(2))]; break;
            case 11:
                if (animators.size() < 6)
                    animators.push_back(Instantiate(a->GetGameObject())->GetComponent<Animator>());
                break;
            default: break;
        }
        const float delta = deltas[pick(6)];
        std::string line = std::to_string(frame);
        for (Animator* each : animators) {
            each->Update(delta);
            line += " ||";
            for (int l = 0; l < each->LayerCount(); ++l) {
                const AnimatorStateInfo cur = each->GetCurrentAnimatorStateInfo(l), next = each->GetNextAnimatorStateInfo(l);
                line += " | " + std::string(cur.name) + " " + Bits(cur.normalizedTime) + " " + Bits(cur.length) + " " +
                        (each->IsInTransition(l) ? std::string(next.name) + " " + Bits(next.normalizedTime) : std::string("-"));
            }
        }
        seen.push_back(line);
    }
    Animator::SetQuickPath(true);
    return seen;
}

class AnimatorQuickPathTest : public EngineTest {};

TEST_F(AnimatorQuickPathTest, CrowdsWithChangingClipsMatchTheFullUpdate) {
    for (unsigned seed = 1; seed <= 150; ++seed) {
        const auto full = PlayCrowd(seed, false);
        const auto quick = PlayCrowd(seed, true);
        ASSERT_EQ(full, quick) << "seed " << seed;
    }
}

TEST_F(AnimatorQuickPathTest, RandomScenariosMatchTheFullUpdate) {
    for (unsigned seed = 1; seed <= 300; ++seed) {
        const auto full = PlayScenario(seed, false);
        const auto quick = PlayScenario(seed, true);
        ASSERT_EQ(full, quick) << "seed " << seed;
    }
}

// The int comparisons round halves away from zero, as std::lround does.
TEST_F(AnimatorQuickPathTest, IntEqualityAtRoundingEdges) {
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
            auto* a = GameObject::Create("r")->AddComponent<Animator>();
            a->runtimeAnimatorController = c;
            a->Update(0);
            a->Update(0.1f);  // planned: the next frame may take the quick path
            a->SetFloat("Mode", v);
            a->Update(0.1f);
            const bool expected = std::lround(v) == std::lround(threshold);
            EXPECT_EQ(a->CurrentState() == "B", expected) << "threshold " << threshold << " value " << v;
        }
    }
}

}  // namespace
