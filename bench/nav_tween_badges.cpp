// The facade's engine parts at size: a path across a 2,000-polygon mesh with walls (goal under
// 200 us), 1,000 active transform tweens advanced in one frame (under 100 us), a badge refresh
// over 500 registered views (under 50 us).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "launch/red_point_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/nav_mesh.h"
#include "platform/engine/transform.h"
#include "platform/tween/tween_settings.h"
#include "platform/tween/tweener.h"

namespace {

// A grid of 50 × 50 unit squares with wall rows that leave one gap each, alternating sides, so a
// path from one corner to the other zigzags across the whole mesh.
std::string Maze(int nx, int nz, int& polys) {
    std::string v = "[", p = "[";
    for (int z = 0; z <= nz; ++z)
        for (int x = 0; x <= nx; ++x) v += (v.size() > 1 ? "," : "") + ("[" + std::to_string(x) + ",0," + std::to_string(z) + "]");
    v += "]";
    polys = 0;
    for (int z = 0; z < nz; ++z)
        for (int x = 0; x < nx; ++x) {
            // every fifth row is a wall, open at one end
            if (z % 5 == 4 && ((z / 5) % 2 == 0 ? x != nx - 1 : x != 0)) continue;
            const int a = z * (nx + 1) + x;
            p += (p.size() > 1 ? "," : "") + ("[" + std::to_string(a) + "," + std::to_string(a + 1) + "," +
                                             std::to_string(a + nx + 2) + "," + std::to_string(a + nx + 1) + "]");
            ++polys;
        }
    p += "]";
    return R"({"vertices": )" + v + R"(, "polygons": )" + p + "}";
}

void BM_NavPath2000(benchmark::State& state) {
    engine::Engine::Reset();
    int polys = 0;
    const std::string text = Maze(50, 50, polys);
    if (!engine::NavMesh::LoadJson(text)) state.SkipWithError("mesh");
    engine::NavMeshPath path;
    for (auto _ : state) {
        engine::NavMesh::CalculatePath({0.5f, 0, 0.5f}, {49.5f, 0, 49.5f}, 1, path);
        benchmark::DoNotOptimize(path.corners.data());
    }
    state.counters["polygons"] = polys;
    state.counters["corners"] = static_cast<double>(path.corners.size());
    engine::Engine::Reset();
}
BENCHMARK(BM_NavPath2000)->Unit(benchmark::kMicrosecond);

void BM_Tweens1000(benchmark::State& state) {
    engine::Engine::Reset();
    tween::CreateSettings();
    std::vector<engine::GameObject*> units;
    std::vector<std::shared_ptr<tween::Tweener>> live;
    for (int i = 0; i < 1000; ++i) {
        units.push_back(engine::GameObject::Create("u"));
        live.push_back(tween::DOMove(units.back()->GetTransform(), {100, 0, 100}, 1e9f));
    }
    for (auto _ : state) tween::UpdateAll(0.016f);
    state.counters["active"] = tween::ActiveCount();
    engine::Engine::Reset();
}
BENCHMARK(BM_Tweens1000)->Unit(benchmark::kMicrosecond);

void BM_BadgeRefresh500(benchmark::State& state) {
    engine::Engine::Reset();
    RedPointManager& m = *RedPointManager::Instance();
    m.Clear();
    for (int i = 0; i < 500; ++i) {
        engine::GameObject* go = engine::GameObject::Create("v");
        engine::GameObject::Create("badge")->GetTransform()->SetParent(go->GetTransform(), false);
        go->AddComponent<RedPointItem>()->Refresh(42, -1);
    }
    int n = 0;
    for (auto _ : state) m.SetRedpointState(42, (++n & 1), -1);
    state.counters["views"] = m.ViewCount(42, -1);
    m.Clear();
    engine::Engine::Reset();
}
BENCHMARK(BM_BadgeRefresh500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
