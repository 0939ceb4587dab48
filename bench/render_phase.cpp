// The render phase over 10,000 renderers for one camera: culling and recording (Camera::Render)
// against a hand loop testing the same world bounds against the same frustum planes and keeping
// the visible ones; the whole frame's time as a share of a 16.7 ms frame (budget 6 %); and the
// allocations of a frame in which nothing changed (none expected).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/pair_ratio.h"
#include "platform/engine/camera.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render_phase.h"
#include "platform/engine/renderers.h"
#include "platform/engine/screen.h"
#include "platform/engine/transform.h"

using namespace engine;

namespace {

constexpr int kSide = 100;  // 100 × 100 renderers on the ground, the camera in the middle

Camera* Scene() {
    Engine::Reset();
    Console::SetEcho(false);
    Screen::SetResolution(1920, 1080);
    auto mat = std::make_shared<Material>();
    mat->SetName("Ground");
    mat->SetRenderQueue(2000);
    for (int i = 0; i < kSide * kSide; ++i) {
        GameObject* go = GameObject::Create("R");
        go->GetTransform()->SetPosition({static_cast<float>(i % kSide - kSide / 2), 0, static_cast<float>(i / kSide - kSide / 2)});
        auto* r = go->AddComponent<MeshRenderer>();
        r->localBounds = Bounds(Vector3::Zero(), {0.8f, 0.8f, 0.8f});
        r->SetSharedMaterials({mat});
    }
    GameObject* c = GameObject::Create("Main");
    c->GetTransform()->SetPosition({0, 2, 0});
    return c->AddComponent<Camera>();
}

void BM_HandCull(benchmark::State& state) {
    Camera* cam = Scene();
    std::vector<Bounds> bounds;
    // The same world bounds the phase culls by, worked out once.
    for (int i = 0; i < kSide * kSide; ++i) {
        const Vector3 p{static_cast<float>(i % kSide - kSide / 2), 0, static_cast<float>(i / kSide - kSide / 2)};
        bounds.push_back(Bounds(p, {0.8f, 0.8f, 0.8f}));
    }
    std::vector<int> visible;
    visible.reserve(bounds.size());
    for (auto _ : state) {
        const FrustumPlanes planes = GeometryUtility::CalculateFrustumPlanes(cam->ProjectionMatrix() * cam->WorldToCameraMatrix());
        visible.clear();
        for (std::size_t i = 0; i < bounds.size(); ++i)
            if (GeometryUtility::TestPlanesAABB(planes, bounds[i])) visible.push_back(static_cast<int>(i));
        benchmark::DoNotOptimize(visible.data());
    }
    state.counters["visible"] = static_cast<double>(visible.size());
    Engine::Reset();
}
BENCHMARK(BM_HandCull);

void BM_CameraRender(benchmark::State& state) {
    Camera* cam = Scene();
    cam->Render();  // warms the bounds and the log
    std::size_t draws = 0;
    for (auto _ : state) {
        DrawLog::Clear();
        cam->Render();
        draws = DrawLog::Entries().size();
    }
    state.counters["log_entries"] = static_cast<double>(draws);
    Engine::Reset();
}
BENCHMARK(BM_CameraRender);

// A whole frame of the scene: the phase is nearly all of it. Prints the share of a 16.7 ms frame
// and the allocations per frame once warm.
void BM_FrameWithRenderPhase(benchmark::State& state) {
    Scene();
    for (int i = 0; i < 3; ++i) Engine::RunFrame(1.0f / 60);
    const long before = g_allocs.load();
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) Engine::RunFrame(1.0f / 60);
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() /
                      static_cast<double>(state.iterations());
    const double allocs = static_cast<double>(g_allocs.load() - before) / static_cast<double>(state.iterations());
    state.counters["share_of_16.7ms_pct"] = ns / 16.7e6 * 100;
    state.counters["allocs_per_frame"] = allocs;
    Engine::Reset();
}
BENCHMARK(BM_FrameWithRenderPhase);

// A frame with no camera: what the phase costs when nothing renders.
void BM_FrameWithoutCamera(benchmark::State& state) {
    Camera* cam = Scene();
    cam->SetEnabled(false);
    Engine::RunFrame(1.0f / 60);
    for (auto _ : state) Engine::RunFrame(1.0f / 60);
    Engine::Reset();
}
BENCHMARK(BM_FrameWithoutCamera);

QN_PAIR("cull and record 10,000 renderers, one camera", "BM_HandCull", "BM_CameraRender", 0.5);

}  // namespace

QN_PAIR_MAIN()
