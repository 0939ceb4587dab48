// A common effect on a role of 20 skinned renderers: the frozen look started and stopped through
// CommonEffect (collecting the renderers, recording and restoring each shared material) against a
// hand loop swapping the same 20 materials in and back on renderers it already holds. The effect
// side reports its heap allocations per round (the material swap makes no materials).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/pair_ratio.h"
#include "graphics/scene/common_effect.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/renderer.h"
#include "platform/engine/transform.h"

namespace {

constexpr int kParts = 20;

struct RoleOf20 {
    engine::GameObject* role = nullptr;
    std::vector<engine::SkinnedMeshRenderer*> skins;
    std::vector<std::shared_ptr<engine::Material>> own;
    std::shared_ptr<engine::Material> frozen = std::make_shared<engine::Material>();

    RoleOf20() {
        role = engine::GameObject::Create("role");
        for (int i = 0; i < kParts; ++i) {
            engine::GameObject* part = engine::GameObject::Create("part");
            part->GetTransform()->SetParent(role->GetTransform());
            auto* r = part->AddComponent<engine::SkinnedMeshRenderer>();
            own.push_back(std::make_shared<engine::Material>());
            r->SetSharedMaterials({own.back()});
            skins.push_back(r);
        }
    }
};

void BM_HandSwap(benchmark::State& state) {
    engine::Engine::Reset();
    RoleOf20 r;
    for (auto _ : state) {
        for (int i = 0; i < kParts; ++i) r.skins[i]->SetSharedMaterial(r.frozen);
        for (int i = 0; i < kParts; ++i) r.skins[i]->SetSharedMaterial(r.own[i]);
        benchmark::DoNotOptimize(r.skins.data());
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_HandSwap)->Unit(benchmark::kMicrosecond);

void BM_CommonEffectSwap(benchmark::State& state) {
    engine::Engine::Reset();
    RoleOf20 r;
    DavodoVorovo::CommonEffect* e = DavodoVorovo::CommonEffect::Instance();
    e->ReInit();
    e->EffData = std::make_shared<DavodoVorovo::CommonEffectSO>();
    e->EffData->FrozenMat = r.frozen;
    e->StartRoleFrozenEffect(r.role);  // the first round fills the scratch lists and the record
    e->StopRoleFrozenEffect(r.role);
    const int liveBefore = engine::Material::LiveCount();
    const long before = g_allocs.load();
    for (auto _ : state) {
        e->StartRoleFrozenEffect(r.role);
        e->StopRoleFrozenEffect(r.role);
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(g_allocs.load() - before) / static_cast<double>(state.iterations()));
    if (engine::Material::LiveCount() != liveBefore || r.skins.front()->SharedMaterials().front() != r.own.front())
        state.SkipWithError("the swap did not restore the role");
    e->Dispose();
    engine::Engine::Reset();
}
BENCHMARK(BM_CommonEffectSwap)->Unit(benchmark::kMicrosecond);

}  // namespace

QN_PAIR("frozen look on a role of 20 renderers vs swapping the same 20 materials by hand", "BM_HandSwap",
        "BM_CommonEffectSwap", 0.3);
QN_PAIR_MAIN()
