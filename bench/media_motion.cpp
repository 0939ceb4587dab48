// Media and motion stand-ins per frame: 10,000 running float tweens ticked by the tween library
// against a hand loop easing the same 10,000 floats, and 1,000 animators advanced against a hand
// loop advancing the same normalised times. Each framework side reports its share of a 16.7 ms
// frame ("frame %", budgets 6 % and 3 %) and its heap allocations per steady frame ("allocs").
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/pair_ratio.h"
#include "platform/engine/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/tween/tweener.h"

namespace {

constexpr int kTweens = 10000;
constexpr int kAnimators = 1000;
constexpr float kFrame = 1.0f / 60;

// Time per iteration as a share of a 16.7 ms frame, in per cent.
void FrameShare(benchmark::State& state) {
    state.counters["frame %"] = benchmark::Counter(static_cast<double>(state.iterations()) * 0.0167 / 100,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_HandEaseFloats(benchmark::State& state) {
    std::vector<float> value(kTweens, 0), elapsed(kTweens, 0);
    const float duration = 1e6f, from = 0, to = 100;
    for (auto _ : state) {
        for (int i = 0; i < kTweens; ++i) {
            float t = elapsed[i] + kFrame;
            if (t > duration) t = duration;
            elapsed[i] = t;
            const float f = t / duration;
            const float e = f < 0.5f ? 2 * f * f : 1 - (-2 * f + 2) * (-2 * f + 2) / 2;  // in-out quad
            value[i] = from + (to - from) * e;
        }
        benchmark::DoNotOptimize(value.data());
    }
}
BENCHMARK(BM_HandEaseFloats)->Unit(benchmark::kMicrosecond);

void BM_TweenFloats(benchmark::State& state) {
    engine::Engine::Reset();
    std::vector<float> value(kTweens, 0);
    for (int i = 0; i < kTweens; ++i) {
        float* v = &value[static_cast<std::size_t>(i)];
        tween::To([v] { return *v; }, [v](float x) { *v = x; }, 100, 1e6f)->SetEase(tween::Ease::InOutQuad);
    }
    tween::UpdateAll(kFrame);  // every tween begins
    const long before = g_allocs.load();
    for (auto _ : state) tween::UpdateAll(kFrame);
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(g_allocs.load() - before) / static_cast<double>(state.iterations()));
    FrameShare(state);
    benchmark::DoNotOptimize(value.data());
    if (tween::ActiveCount() != kTweens) state.SkipWithError("tweens finished early");
    tween::KillAll();
    engine::Engine::Reset();
}
BENCHMARK(BM_TweenFloats)->Unit(benchmark::kMicrosecond);

// The hand side keeps what an animator keeps for one layer: its state, clip time, speed, the clip's
// length, and the int parameter its one transition tests.
void BM_HandAdvanceAnimators(benchmark::State& state) {
    struct Hand {
        int state = 0;
        float time = 0, speed = 1, length = 1, normalized = 0;
        int mode = 0;
    };
    std::vector<Hand> hands(kAnimators);
    for (auto _ : state) {
        for (Hand& h : hands) {
            h.time += kFrame * h.speed;
            h.normalized = h.time / h.length;
            if (h.mode == 1) h.state = 1;
        }
        benchmark::DoNotOptimize(hands.data());
    }
}
BENCHMARK(BM_HandAdvanceAnimators)->Unit(benchmark::kMicrosecond);

void BM_AdvanceAnimators(benchmark::State& state) {
    engine::Engine::Reset();
    auto controller = std::make_shared<engine::RuntimeAnimatorController>();
    controller->parameters.push_back({"Mode", engine::AnimatorParameterType::Int, 0});
    engine::AnimatorLayerDesc layer;
    layer.defaultState = "Idle";
    engine::AnimatorTransition toRun;
    toRun.destination = "Run";
    toRun.conditions.push_back({engine::AnimatorConditionMode::Equals, "Mode", 1});
    layer.states.push_back({"Idle", "idle", 1, {toRun}, {}});
    layer.states.push_back({"Run", "idle", 1, {}, {}});
    controller->layers.push_back(layer);
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->SetName("idle");
    clip->length = 1;
    clip->loop = true;
    controller->animationClips.push_back(clip);
    std::vector<engine::Animator*> animators;
    for (int i = 0; i < kAnimators; ++i) {
        auto* a = engine::GameObject::Create("role")->AddComponent<engine::Animator>();
        a->runtimeAnimatorController = controller;
        a->Update(0);
        animators.push_back(a);
    }
    const long before = g_allocs.load();
    for (auto _ : state)
        for (engine::Animator* a : animators) a->Update(kFrame);
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(g_allocs.load() - before) / static_cast<double>(state.iterations()));
    FrameShare(state);
    benchmark::DoNotOptimize(animators.front()->GetCurrentAnimatorStateInfo(0).normalizedTime);
    engine::Engine::Reset();
}
BENCHMARK(BM_AdvanceAnimators)->Unit(benchmark::kMicrosecond);

}  // namespace

QN_PAIR("10,000 float tweens vs a hand easing loop", "BM_HandEaseFloats", "BM_TweenFloats", 0.5);
QN_PAIR("1,000 animators vs a hand advance of their times", "BM_HandAdvanceAnimators", "BM_AdvanceAnimators", 0.3);
QN_PAIR_MAIN()
