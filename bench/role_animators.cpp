// Role animators' per-frame watch: 500 roles each watching the end of a long clip, the watch of
// every role once a frame against a hand loop adding the same frame time to the same 500 timers and
// comparing each with its clip's length. The framework side reports its heap allocations per frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/alloc_count.h"
#include "bench/pair_ratio.h"
#include "platform/engine/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "story/role_animator_controller.h"

namespace {

constexpr int kRoles = 500;
constexpr float kFrame = 1.0f / 60;
constexpr float kLength = 1e6f;  // never reached while measured

void BM_HandWatch(benchmark::State& state) {
    std::vector<float> timer(kRoles, 0), length(kRoles, kLength);
    std::vector<char> watching(kRoles, 1);
    int ended = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRoles; ++i) {
            if (!watching[i]) continue;
            timer[i] += kFrame;
            if (timer[i] >= length[i]) {
                watching[i] = 0;
                ++ended;
            }
        }
        benchmark::DoNotOptimize(timer.data());
    }
    benchmark::DoNotOptimize(ended);
}
BENCHMARK(BM_HandWatch)->Unit(benchmark::kMicrosecond);

void BM_RoleWatch(benchmark::State& state) {
    engine::Engine::Reset();
    RoleAnimatorController::ResetForTests();
    RoleAnimatorController::LoadTable("1\tlong_1\n");
    auto controller = std::make_shared<engine::RuntimeAnimatorController>();
    controller->parameters.push_back({"state", engine::AnimatorParameterType::Int, 0});
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->SetName("long_1");
    clip->length = kLength;
    controller->animationClips.push_back(clip);
    std::vector<RoleAnimatorController*> roles;
    for (int i = 0; i < kRoles; ++i) {
        engine::GameObject* go = engine::GameObject::Create("role");
        go->AddComponent<engine::Animator>()->runtimeAnimatorController = controller;
        RoleAnimatorController* r = RoleAnimatorController::GetOrCreateAnimatorController(go, false);
        r->Play("long_1", true);
        roles.push_back(r);
    }
    const long before = g_allocs.load();
    for (auto _ : state)
        for (RoleAnimatorController* r : roles) r->Watch(kFrame);
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(g_allocs.load() - before) / static_cast<double>(state.iterations()));
    if (!roles.front()->isEndCall) state.SkipWithError("the watch ended early");
    RoleAnimatorController::ResetForTests();
    engine::Engine::Reset();
}
BENCHMARK(BM_RoleWatch)->Unit(benchmark::kMicrosecond);

}  // namespace

QN_PAIR("500 role animators' end watch vs a hand loop over the same timers", "BM_HandWatch", "BM_RoleWatch", 0.5);
QN_PAIR_MAIN()
