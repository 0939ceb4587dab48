// A director frame over 100 registered virtual cameras on the simple stages (hard lock to a follow
// target, hard look-at), the current one's pose blended into the main camera, against a hand loop
// doing the same maths over plain arrays. Also the director's frame as a share of a 16.7 ms frame,
// its heap allocations per frame and the sorts per frame (none without a refresh).
#include <chrono>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/pair_ratio.h"
#include "graphics/camera/graphics_manager.h"
#include "graphics/camera/visual_camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
using namespace FrameWork::Graphic;

constexpr int kCameras = 100;

// A grid of ten by ten points, 3 apart at height 2: camera 12 follows (6, 2, 3).
Vector3 FollowAt(int i) { return {static_cast<float>(i % 10) * 3, 2, static_cast<float>(i / 10) * 3}; }
// The look-at points start at z = 50, while the follow points end at z = 27, so the two never
// coincide and every camera has a direction to look in. Camera 12 looks at (5, 0, 62).
Vector3 LookAt(int i) { return {static_cast<float>(i % 7), 0, 50.0f + static_cast<float>(i)}; }

// Both stages, the extension and its two targets are in place on each object before its
// VisualCamera is added.
GraphicsManager* Scene() {
    engine::Engine::Reset();
    GraphicsManager* m = GraphicsManager::CreateInstance();
    auto asset = std::make_shared<GraphicsSettingAsset>();
    asset->MainCamDesInfo = GCamGDesInfo::Main();
    m->Setup(asset);
    for (int i = 0; i < kCameras; ++i) {
        engine::GameObject* follow = engine::GameObject::Create("follow");
        follow->GetTransform()->SetPosition(FollowAt(i));
        engine::GameObject* look = engine::GameObject::Create("look");
        look->GetTransform()->SetPosition(LookAt(i));
        engine::GameObject* go = engine::GameObject::Create("vcam");
        go->AddComponent<engine::Camera>();
        go->AddComponent<HardLockToTarget>();
        go->AddComponent<HardLookAt>();
        auto* ext = go->AddComponent<VisualCameraExtension>();
        ext->SetFollowTarget(follow->GetTransform());
        ext->SetLookAtTarget(look->GetTransform());
        VisualCamera* v = go->AddComponent<VisualCamera>();
        v->IsAddExtension = true;
        // The same blend factor as t in BM_HandDirectorFrame; change both together, or the two
        // sides blend differently.
        v->SetInterpolation(0.25f);
        // Levels run from 0 to 12, and the highest is shared by cameras 12, 25, 38, 51, 64, 77 and
        // 90. The hand loop blends towards the first of these.
        v->SetLevel(static_cast<float>(i % 13));
    }
    // Runs one engine frame over the new objects before the manager is ticked on its own.
    engine::Engine::RunFrame(1.0f / 60);
    return m;
}

void BM_DirectorFrame(benchmark::State& state) {
    GraphicsManager* m = Scene();
    // Three ticks before the baselines are read keep first-frame work out of the allocation and
    // sort counts.
    for (int i = 0; i < 3; ++i) m->Tick(1.0f / 60);
    const long before = g_allocs.load();
    const auto sorts = m->SortCount();
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) m->Tick(1.0f / 60);
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() /
                      static_cast<double>(state.iterations());
    const double n = static_cast<double>(state.iterations());
    state.counters["share_of_16.7ms_pct"] = ns / 16.7e6 * 100;
    state.counters["allocs_per_frame"] = static_cast<double>(g_allocs.load() - before) / n;
    state.counters["sorts_per_frame"] = static_cast<double>(m->SortCount() - sorts) / n;
    engine::Engine::Reset();
}
BENCHMARK(BM_DirectorFrame)->Unit(benchmark::kMicrosecond);

struct PlainCam {
    Vector3 follow, look, position;
    Quaternion rotation;
};

void BM_HandDirectorFrame(benchmark::State& state) {
    std::vector<PlainCam> cams(kCameras);
    for (int i = 0; i < kCameras; ++i) cams[static_cast<size_t>(i)] = {FollowAt(i), LookAt(i), {}, {}};
    Vector3 mainPos;
    Quaternion mainRot;
    const Vector3 up{0, 1, 0};
    for (auto _ : state) {
        for (PlainCam& c : cams) {
            c.position = c.follow;
            const Vector3 dir = c.look - c.position;
            // A direction of almost no length gives no rotation, so the camera would keep its last
            // one, as its position is rewritten but its rotation is not.
            if (dir.Magnitude() > 1e-4f) c.rotation = CameraLookRotation(dir, up);
        }
        // The hand loop does not choose a camera: 12 is fixed as the first index with the highest
        // level in Scene.
        const PlainCam& cur = cams[12];
        const float t = 0.25f;
        Quaternion b = cur.rotation;
        // A quaternion and its negation are the same rotation. With a negative dot product the
        // blend would take the long way round, so the target is negated first.
        if (Quaternion::Dot(mainRot, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
        // Blending component by component shortens the quaternion, so the result is brought back
        // to unit length before the next frame starts from it.
        mainRot = Quaternion::Normalize({mainRot.x + (b.x - mainRot.x) * t, mainRot.y + (b.y - mainRot.y) * t,
                                         mainRot.z + (b.z - mainRot.z) * t, mainRot.w + (b.w - mainRot.w) * t});
        // Covers a quarter of the remaining way each iteration, and the result carries over:
        // towards x = 6 from 0 it goes 1.5, 2.625 and so on.
        mainPos = mainPos + (cur.position - mainPos) * t;
        benchmark::DoNotOptimize(mainPos);
        benchmark::DoNotOptimize(mainRot);
        // The blend reads only one camera; passing out the array keeps the work on the other 99
        // from being dropped.
        benchmark::DoNotOptimize(cams.data());
    }
}
BENCHMARK(BM_HandDirectorFrame)->Unit(benchmark::kMicrosecond);

QN_PAIR("director frame, 100 virtual cameras on the simple stages", "BM_HandDirectorFrame", "BM_DirectorFrame", 0.5);

}  // namespace

QN_PAIR_MAIN()
