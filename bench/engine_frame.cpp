// The cost of one engine frame with many behaviours and routines.
#include <benchmark/benchmark.h>

#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"
#include "platform/engine/transform.h"

using namespace engine;

namespace {

struct Mover : Behaviour {
protected:
    void Update() override { GetTransform()->SetLocalPosition(GetTransform()->LocalPosition() + Vector3{0, 0, 1}); }
};

// Never returns: it counts one step each time it is resumed and then suspends until the next
// frame. n must stay valid as long as the routine can run.
Routine Wait(int* n) {
    for (;;) {
        ++*n;
        co_await NextFrame{};
    }
}

void BM_RunFrame(benchmark::State& state) {
    Engine::Reset();
    Console::SetEcho(false);
    int steps = 0;
    for (int i = 0; i < state.range(0); ++i) {
        auto* m = GameObject::Create("M")->AddComponent<Mover>();
        m->StartRoutine(Wait(&steps));
    }
    for (auto _ : state) Engine::RunFrame(1.0f / 30);
    // One item is one object in one frame: 10 frames over 1000 objects count as 10,000.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // Runs while steps is still alive, since the routines hold its address.
    Engine::Reset();
}
BENCHMARK(BM_RunFrame)->Arg(100)->Arg(1000)->Arg(10000);

void BM_CreateAndDestroy(benchmark::State& state) {
    Engine::Reset();
    for (auto _ : state) {
        GameObject* go = GameObject::Create("X");
        go->AddComponent<Mover>();
        Destroy(go);
        // The frame is timed with the rest, so the figure covers create, destroy and one frame.
        Engine::RunFrame(1.0f / 30);
    }
    Engine::Reset();
}
BENCHMARK(BM_CreateAndDestroy);

}  // namespace
