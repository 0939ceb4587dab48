// Billboards: 10,000 quads of one material in ZShortCombine rebuilt after a camera move (depths,
// the sort, the combined mesh and its vertex arrays), against sorting the same 10,000 distances
// and writing the same vertex, texture-coordinate and colour arrays by hand into reused arrays.
// Also the rebuild as a share of a 16.7 ms frame (budget 6 %) and the rebuilds a steady frame
// does (none).
#include <algorithm>
#include <chrono>
#include <numeric>
#include <vector>

#include "bench/pair_ratio.h"
#include "graphics/camera/billboard.h"
#include "platform/engine/asset.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

namespace {

using engine::Vector3;
using FrameWork::Graphic::BillBoardBase;
using FrameWork::Graphic::BillBoardManager;

constexpr int kQuads = 10000;

// The index unrolls into a 100 by 100 grid on x and z, half a unit apart, while y cycles through
// seven heights. Quad 250 stands at x = 25, y = 1.25 and z = 1, because 250 % 100 is 50, 250 % 7
// is 5 and 250 / 100 is 2.
Vector3 PosOf(int i) { return {static_cast<float>(i % 100) * 0.5f, static_cast<float>(i % 7) * 0.25f, static_cast<float>(i / 100) * 0.5f}; }
// Two camera places visited in turn, so that every depth changes each step.
Vector3 EyeOf(long step) { return step % 2 == 0 ? Vector3{25, 5, -10} : Vector3{20, 6, -12}; }

struct Scene {
    engine::Camera* camera = nullptr;
    BillBoardManager* manager = nullptr;
};

// Returns the scene already updated once with the camera at EyeOf(1), so the first-time work is
// over before anything is timed.
Scene Build() {
    engine::Engine::Reset();
    Scene s;
    engine::GameObject* eye = engine::GameObject::Create("eye");
    s.camera = eye->AddComponent<engine::Camera>();
    // The camera is handed over through a static member, which outlives the benchmark;
    // BM_BillboardRebuild empties it again at its end.
    BillBoardManager::_mainCamera = engine::Ref<engine::Camera>(s.camera);
    auto mat = std::make_shared<engine::Material>();
    mat->SetName("Marker");
    for (int i = 0; i < kQuads; ++i) {
        engine::GameObject* go = engine::GameObject::Create("q");
        // The object stays inactive until the component has its view check setting and its
        // material, so it never goes active half configured.
        go->SetActive(false);
        go->GetTransform()->SetPosition(PosOf(i));
        auto* q = go->AddComponent<BillBoardBase>();
        q->UseInViewCheck = false;
        q->SetMaterial(mat);
        go->SetActive(true);
    }
    s.manager = BillBoardManager::Instance();
    s.camera->GetTransform()->SetPosition(EyeOf(1));
    s.manager->UpdateBillboards();
    return s;
}

void BM_BillboardRebuild(benchmark::State& state) {
    Scene s = Build();
    long step = 0;
    // Read after Build, so that the update made there is not counted as one of the loop's
    // rebuilds.
    const int rebuildsBefore = s.manager->RebuildCount();
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // The first timed step uses EyeOf(0), while Build left the camera at EyeOf(1), so even the
        // first iteration is a real move.
        s.camera->GetTransform()->SetPosition(EyeOf(step++));
        s.manager->UpdateBillboards();
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() /
                      static_cast<double>(state.iterations());
    // 16.7e6 is the frame in nanoseconds: a rebuild of 1 ms gives 1e6 / 16.7e6 * 100, about 6 %.
    state.counters["share_of_16.7ms_pct"] = ns / 16.7e6 * 100;
    state.counters["rebuilds_per_move"] =
        static_cast<double>(s.manager->RebuildCount() - rebuildsBefore) / static_cast<double>(state.iterations());
    // A steady frame: nothing moved, so no rebuild.
    const int before = s.manager->RebuildCount();
    // The camera still stands where the last iteration put it, so the difference below counts only
    // rebuilds made without a move.
    s.manager->UpdateBillboards();
    state.counters["rebuilds_steady_frame"] = s.manager->RebuildCount() - before;
    BillBoardManager::_mainCamera = {};
    engine::Engine::Reset();
}
BENCHMARK(BM_BillboardRebuild)->Unit(benchmark::kMillisecond);

void BM_HandBillboardRebuild(benchmark::State& state) {
    std::vector<Vector3> pos(kQuads);
    for (int i = 0; i < kQuads; ++i) pos[static_cast<std::size_t>(i)] = PosOf(i);
    // Offsets of a quad one unit wide and one high, centred on x with its foot at the position.
    // The order matches uvs, corner for corner.
    const Vector3 corners[4] = {{-0.5f, 0, 0}, {-0.5f, 1, 0}, {0.5f, 1, 0}, {0.5f, 0, 0}};
    const engine::Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    std::vector<float> depth(kQuads);
    std::vector<int> order(kQuads);
    std::vector<Vector3> vertices(4 * kQuads);
    std::vector<engine::Vector2> texcoords(4 * kQuads);
    std::vector<engine::Color> colors(4 * kQuads);
    long step = 0;
    for (auto _ : state) {
        const Vector3 eye = EyeOf(step++);
        // The squared distance sorts in the same order as the distance and spares 10,000 square
        // roots.
        for (int i = 0; i < kQuads; ++i) depth[static_cast<std::size_t>(i)] = (pos[static_cast<std::size_t>(i)] - eye).SqrMagnitude();
        // The order restarts from 0, 1, 2... in each iteration; otherwise the sort would be given
        // the previous result, not the same starting order.
        std::iota(order.begin(), order.end(), 0);
        // Farthest first, with equal depths kept in index order by the stable sort: depths 4, 9, 4
        // give the order 1, 0, 2.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return depth[static_cast<std::size_t>(a)] > depth[static_cast<std::size_t>(b)]; });
        for (std::size_t s = 0; s < order.size(); ++s) {
            const Vector3 p = pos[static_cast<std::size_t>(order[s])];
            for (int c = 0; c < 4; ++c) {
                // Slot s of the sorted order owns the four entries from 4 * s. If order[2] is 7,
                // quad 7 fills entries 8 to 11 of all three arrays.
                vertices[4 * s + static_cast<std::size_t>(c)] = p + corners[c];
                texcoords[4 * s + static_cast<std::size_t>(c)] = uvs[c];
                colors[4 * s + static_cast<std::size_t>(c)] = engine::Color::White();
            }
        }
        // Nothing reads the arrays afterwards, so their addresses are passed out and memory is
        // clobbered to stop the compiler from dropping the writes.
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(texcoords.data());
        benchmark::DoNotOptimize(colors.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HandBillboardRebuild)->Unit(benchmark::kMillisecond);

}  // namespace

QN_PAIR("billboards, 10,000 quads rebuilt after a camera move", "BM_HandBillboardRebuild", "BM_BillboardRebuild", 0.5);

QN_PAIR_MAIN()
