// The three per-frame paths of large scenes, each against the same work written by hand over plain
// arrays in the same run, each also as a share of a 16.7 ms frame and with its heap allocations per
// frame (none once steady):
//  - view culling: a 41 x 41 candidate square (clip 100, cells of 5, the camera in the middle of a
//    210 x 210 terrain) over 100,000 filed records, and the same over 1,000 (the cost is per cell);
//  - a grass frame: 30,000 visible tufts out of 100,000 culled and sent in batches of 1023 as
//    immediate instanced draws with their colours;
//  - a level-of-detail frame: 10,000 groups on screen, 100 refreshed in turn.
#include <chrono>
#include <cmath>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/pair_ratio.h"
#include "graphics/scene/grass_renderer.h"
#include "graphics/scene/lod_agent.h"
#include "graphics/scene/space_manager.h"
#include "platform/engine/camera.h"
#include "platform/engine/command_buffer.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instanced_draw.h"
#include "platform/engine/render_phase.h"
#include "platform/engine/transform.h"

namespace {

using EngineExtend::SpaceManage::Tiled3D::CCameraViewer;
using EngineExtend::SpaceManage::Tiled3D::CSpaceManager;
using engine::Matrix4x4;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

// Clip distance over cell size gives 20 cells to each side of the camera's own cell, hence 41 x 41
// candidates. Changing either value changes that square and the sizes reserved for it below.
constexpr float kClip = 100, kCell = 5;

// Runs step in the benchmark loop with its own clock and allocation count, because the counters
// need both per frame. Three untimed steps come first, so buffers that grow on first use do not
// count as steady-state allocations.
template <class F>
void Timed(benchmark::State& state, F&& step) {
    for (int i = 0; i < 3; ++i) step();
    const long before = g_allocs.load();
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) step();
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() /
                      static_cast<double>(state.iterations());
    // A step of 167,000 ns gives 167,000 / 16,700,000 * 100 = 1 percent.
    state.counters["share_of_16.7ms_pct"] = ns / 16.7e6 * 100;
    state.counters["allocs_per_frame"] = static_cast<double>(g_allocs.load() - before) / static_cast<double>(state.iterations());
}

// Makes the tagged main camera without turning it, so it keeps its default direction. The callers
// reset the engine first, which leaves this one as the sole camera with the tag.
engine::Camera* MainCamera(Vector3 at) {
    engine::GameObject* go = engine::GameObject::Create("Main");
    go->SetTag("MainCamera");
    go->GetTransform()->SetPosition(at);
    auto* c = go->AddComponent<engine::Camera>();
    c->SetFieldOfView(60);
    c->SetAspect(16.0f / 9);
    return c;
}

// ---- the ground triangle and the square, by hand ----

struct Tri {
    // A triangle on the ground, in x and z: corner 0 lies at the camera, corners 1 and 2 at the
    // left and right ends of the far edge.
    float x0, z0, x1, z1, x2, z2;
};
Tri HandTriangle(Vector3 p, Vector3 f, Vector3 r, float fovDeg, float aspect, float c, float e) {
    // The width of the view at distance c. With 60 degrees, 16:9 and c = 100 it is 2 * 100 * 0.577
    // * 1.778, about 205.
    const float w = 2 * c * std::tan(fovDeg * 0.5f * 3.14159265f / 180) * aspect;
    const float p1x = p.x + f.x * c - r.x * w / 2, p1z = p.z + f.z * c - r.z * w / 2;
    const float p2x = p1x + r.x * w, p2z = p1z + r.z * w;
    // The margin e moves the near corner back and the far corners outwards, so cells whose centres
    // lie just outside the view still pass. The far edge itself is not moved forward.
    return {p.x - f.x * e, p.z - f.z * e, p1x - r.x * e, p1z - r.z * e, p2x + r.x * e, p2z + r.z * e};
}
inline bool HandInside(const Tri& t, float px, float pz) {
    // Twice the signed area of the triangle. Multiplying the edge tests by it makes the result
    // independent of the corners' winding. The comparisons are strict: a point on an edge is
    // outside, and a triangle of zero area contains nothing.
    const float a = (t.x1 - t.x0) * (t.z2 - t.z0) - (t.z1 - t.z0) * (t.x2 - t.x0);
    const float c0 = (t.x0 - t.x2) * (pz - t.z2) - (t.z0 - t.z2) * (px - t.x2);
    const float c1 = (t.x1 - t.x0) * (pz - t.z0) - (t.z1 - t.z0) * (px - t.x0);
    const float c2 = (t.x2 - t.x1) * (pz - t.z2) - (t.z2 - t.z1) * (px - t.x2);
    return c0 * a > 0 && c1 * a > 0 && c2 * a > 0;
}
// The visible cells (index x + y * n) of an n x n grid around a camera at (cx, cz).
void HandCull(const Tri& t, float camX, float camZ, int n, std::vector<int>& out) {
    // Clearing keeps the capacity, so a vector reserved by the caller is refilled without
    // allocating.
    out.clear();
    // The camera at 105 is in cell 21, so its square covers cells 1 to 41 and fits a 42 x 42 grid
    // whole. The camera at 50 is in cell 10, and on a 20 x 20 grid the square is clipped to cells
    // 0 to 19 by the bounds checks below.
    const int r = static_cast<int>(kClip / kCell), cx = static_cast<int>(camX / kCell), cy = static_cast<int>(camZ / kCell);
    for (int i = -r; i <= r; ++i) {
        const int x = cx + i;
        if (x < 0 || x >= n) continue;
        for (int j = -r; j <= r; ++j) {
            const int y = cy + j;
            if (y < 0 || y >= n) continue;
            // A cell is judged by its centre alone: cell 21 is tested at 21 * 5 + 2.5 = 107.5.
            if (HandInside(t, static_cast<float>(x) * kCell + kCell / 2, static_cast<float>(y) * kCell + kCell / 2)) out.push_back(x + y * n);
        }
    }
}

// ---- view culling ----

void CullScene(int records, CSpaceManager& space, engine::Camera*& cam) {
    // Resets the engine, files the records and puts the camera in the middle. Both culling
    // benchmarks call it, so they see the same camera. In x the records run from 0 to 209.79 in
    // steps of 0.21; a new row 2.1 further in z starts after 1000 of them. 100,000 records fill
    // 100 rows up to z = 207.95, inside the terrain, while 1,000 records make a single row at z =
    // 0.05.
    engine::Engine::Reset();
    engine::Console::SetEcho(false);
    space.Initialize(210, 210, kCell);
    GrassRendering::SNodeData d;
    for (int i = 0; i < records; ++i)
        space.AddObjectData(static_cast<float>(i % 1000) * 0.21f, static_cast<float>(i / 1000 % 1000) * 2.1f + 0.05f, d);
    cam = MainCamera({105, 1, 105});
}

void BM_ViewCull(benchmark::State& state) {
    CSpaceManager space;
    engine::Camera* cam = nullptr;
    CullScene(static_cast<int>(state.range(0)), space, cam);
    CCameraViewer v(cam);
    // The viewer is made once outside the step, so its buffers are reused from frame to frame.
    Timed(state, [&] {
        v.Update(space, kClip, 0, 0, 0);
        benchmark::DoNotOptimize(v.visible_nodes().data());
    });
    state.counters["visible_cells"] = static_cast<double>(v.visible_nodes().size());
    engine::Engine::Reset();
}
BENCHMARK(BM_ViewCull)->Arg(100000)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_HandViewCull(benchmark::State& state) {
    // The hand-written path takes just the camera from this scene and does not read the records.
    // They are filed so that both twins run under the same set-up and the same argument.
    CSpaceManager space;
    engine::Camera* cam = nullptr;
    CullScene(static_cast<int>(state.range(0)), space, cam);
    std::vector<int> visible;
    // Room for the whole candidate square, so push_back does not allocate while timed.
    visible.reserve(41 * 41);
    const engine::Transform* t = cam->GetTransform();
    Timed(state, [&] {
        // The triangle is worked out anew in each step, since the viewer's Update is also handed
        // the camera's state per frame.
        const Tri tri = HandTriangle(t->Position(), t->TransformDirection(Vector3::Forward()), t->TransformDirection(Vector3::Right()),
                                     cam->FieldOfView(), cam->Aspect(), kClip, kCell);
        const Vector3 p = t->Position();
        // 42 cells a side is the 210 terrain divided by cells of 5.
        HandCull(tri, p.x, p.z, 42, visible);
        benchmark::DoNotOptimize(visible.data());
    });
    state.counters["visible_cells"] = static_cast<double>(visible.size());
    engine::Engine::Reset();
}
BENCHMARK(BM_HandViewCull)->Arg(100000)->Arg(1000)->Unit(benchmark::kMicrosecond);

// ---- a grass frame ----

// 100,000 tufts on a 100 x 100 terrain, 30,000 of them in the cells the centre camera sees.
std::vector<GrassRendering::ObjctInfo> GrassTufts(engine::Camera* cam) {
    // A scratch space of 20 x 20 cells, used to ask the viewer which cells the camera sees. The
    // tufts are then placed by that answer, which fixes the visible share at 30,000 whatever the
    // number of visible cells.
    CSpaceManager space;
    space.Initialize(100, 100, kCell);
    CCameraViewer v(cam);
    v.Update(space, kClip, 0, 0, 0);
    std::vector<bool> seen(400, false);
    for (const auto* n : v.visible_nodes()) seen[static_cast<std::size_t>(n->index())] = true;
    std::vector<int> in, out;
    for (int i = 0; i < 400; ++i) (seen[static_cast<std::size_t>(i)] ? in : out).push_back(i);
    std::vector<GrassRendering::ObjctInfo> tufts;
    // Deals count tufts out to the cells in turn, so two cells differ by at most one tuft. The
    // list must not be empty, because its size is used as a divisor.
    auto place = [&](const std::vector<int>& cells, int count) {
        for (int k = 0; k < count; ++k) {
            const int cell = cells[static_cast<std::size_t>(k) % cells.size()];
            // Each full round over the cells moves the tuft by 0.24, and after 20 rounds the
            // places repeat. The offset runs from 0.1 to 4.66 in x and from 4.8 down to 0.24 in z,
            // so a tuft stays strictly inside its 5-wide cell. In cell 27 (column 7, row 1) the
            // first one stands at x = 35.1, z = 9.8.
            const float jitter = static_cast<float>(k / static_cast<int>(cells.size()) % 20) * 0.24f + 0.1f;
            GrassRendering::ObjctInfo t;
            t.pos = {static_cast<float>(cell % 20) * kCell + jitter, 0, static_cast<float>(cell / 20) * kCell + 4.9f - jitter};
            t.rot_y = static_cast<float>(k % 360);
            t.scale_y = 1 + static_cast<float>(k % 7) * 0.1f;
            t.col = {0.2f, 0.8f, 0.3f};
            tufts.push_back(t);
        }
    };
    place(in, 30000);
    place(out, 70000);
    return tufts;
}

void BM_GrassFrame(benchmark::State& state) {
    engine::Engine::Reset();
    engine::Console::SetEcho(false);
    engine::Camera* cam = MainCamera({50, 1, 50});
    GrassRendering::CGrassRenderer saved;
    // The mesh and the tufts are set on saved before AddComponent receives it, so they are there
    // when the first frame starts the component.
    saved.m_Mesh = GrassRendering::CGrassMeshGenerater::Generate(GrassRendering::CGrassMeshGenerater::GRASS_MESH_TYPE::GM_TYPE_0, 1, 0.1f);
    saved.m_listObjctInfos = GrassTufts(cam);
    auto* g = engine::GameObject::Create("Grass")->AddComponent<GrassRendering::CGrassRenderer>(saved);
    engine::Engine::RunFrame(0.016f);  // started: material and ring
    Timed(state, [&] {
        // The twin below clears the log inside its timed step too, so this cost is on both sides
        // of the ratio.
        engine::DrawLog::Clear();
        g->UpdateFrame();
    });
    // Counted after timing, from the cells left visible by the last step.
    int sent = 0;
    for (const auto* n : g->camera_viewer()->visible_nodes()) sent += static_cast<int>(n->m_listObjects.size());
    state.counters["visible_tufts"] = sent;
    engine::Engine::Reset();
}
BENCHMARK(BM_GrassFrame)->Unit(benchmark::kMicrosecond);

// What one instance needs at draw time. The matrix is computed while filing, so the timed step
// merely copies it.
struct PlainTuft {
    Matrix4x4 world;
    Vector4 color;
};

void BM_HandGrassFrame(benchmark::State& state) {
    engine::Engine::Reset();
    engine::Console::SetEcho(false);
    engine::Camera* cam = MainCamera({50, 1, 50});
    // The tufts filed by hand: one plain array per cell.
    std::vector<std::vector<PlainTuft>> cells(400);
    // Files the same tufts as the other twin. The index x + y * 20 must agree with what HandCull
    // returns for n = 20, and a tuft off the grid is dropped before it can index outside the
    // array.
    for (const auto& t : GrassTufts(cam)) {
        const int x = static_cast<int>(std::floor(t.pos.x / kCell)), y = static_cast<int>(std::floor(t.pos.z / kCell));
        if (x < 0 || y < 0 || x >= 20 || y >= 20) continue;
        cells[static_cast<std::size_t>(x + y * 20)].push_back(
            {Matrix4x4::TRS(t.pos, engine::Quaternion::Euler(0, t.rot_y, 0), Vector3(1, t.scale_y, 1)), {t.col.x, t.col.y, t.col.z, 1}});
    }
    auto mesh = GrassRendering::CGrassMeshGenerater::Generate(GrassRendering::CGrassMeshGenerater::GRASS_MESH_TYPE::GM_TYPE_0, 1, 0.1f);
    auto material = std::make_shared<engine::Material>();
    auto block = std::make_shared<engine::MaterialPropertyBlock>();
    // The array gets its full batch size once, here. flush later overwrites it in place and relies
    // on it holding 1023 entries.
    block->SetVectorArray("_InstanceColor", std::vector<Vector4>(1023));
    std::vector<Matrix4x4> matrices(1023);
    std::vector<Vector4> colors(1023);
    std::vector<int> visible;
    visible.reserve(41 * 41);
    // The name is built once, so looking up the array does not construct a string per batch.
    const std::string name = "_InstanceColor";
    const engine::Transform* tr = cam->GetTransform();
    auto flush = [&](int n) {
        // Writing through the const reference avoids handing over a new vector for each batch. All
        // 1023 colours are copied even when n is smaller; entries from n on are leftovers of an
        // earlier batch, and n limits the draw to the fresh ones.
        auto& held = const_cast<std::vector<Vector4>&>(block->GetVectorArray(name));
        std::copy(colors.begin(), colors.end(), held.begin());
        engine::InstancedDraw::DrawMeshInstanced(mesh, 0, material, matrices.data(), n, block, false, true);
    };
    Timed(state, [&] {
        engine::DrawLog::Clear();
        const Tri tri = HandTriangle(tr->Position(), tr->TransformDirection(Vector3::Forward()), tr->TransformDirection(Vector3::Right()),
                                     cam->FieldOfView(), cam->Aspect(), kClip, kCell);
        const Vector3 p = tr->Position();
        HandCull(tri, p.x, p.z, 20, visible);
        int at = 0;
        for (int cell : visible)
            for (const PlainTuft& t : cells[static_cast<std::size_t>(cell)]) {
                matrices[static_cast<std::size_t>(at)] = t.world;
                colors[static_cast<std::size_t>(at)] = t.color;
                // A full batch is sent at once, so at stays below 1023 when the next tuft is
                // written. 30,000 tufts make 29 full batches and a last one of 333.
                if (++at == 1023) {
                    flush(at);
                    at = 0;
                }
            }
        // The check avoids a draw of zero instances when the count is an exact multiple of 1023,
        // or when nothing is visible.
        if (at > 0) flush(at);
    });
    engine::Engine::Reset();
}
BENCHMARK(BM_HandGrassFrame)->Unit(benchmark::kMicrosecond);

// ---- a level-of-detail frame ----

constexpr int kGroups = 10000;

// A grid 100 groups wide with a spacing of 0.5: group 250 stands at x = 25, z = 1. The farthest is
// about 70 from the origin, well within the distance of 1000 used by both benchmarks.
Vector3 GroupAt(int i) { return {static_cast<float>(i % 100) * 0.5f, 0, static_cast<float>(i / 100) * 0.5f}; }

void BM_LodFrame(benchmark::State& state) {
    engine::Engine::Reset();
    engine::Console::SetEcho(false);
    engine::GameObject* player = engine::GameObject::Create("Player");
    auto* m = engine::GameObject::Create("LodManager")->AddComponent<LodAgent::CLodManager>();
    m->set_target(player->GetTransform());
    m->set_visible_max_dis(1000);
    m->set_lod_max_dis(1000);  // every group stays on its level 0: a steady frame
    std::vector<LodAgent::CLodGroup*> groups;
    for (int i = 0; i < kGroups; ++i) {
        engine::GameObject* go = engine::GameObject::Create("g");
        go->GetTransform()->SetPosition(GroupAt(i));
        auto* g = go->AddComponent<LodAgent::CLodGroup>();
        LodAgent::CLodLevel l;
        l.m_fRatio = 1;
        g->m_listLevels.push_back(l);
        groups.push_back(g);
    }
    engine::Engine::RunFrame(0.016f);  // started: each has its default agent
    for (auto* g : groups) m->AddVisibleAgent(g->default_agent());
    // At 100 groups a call, 100 calls cover the 10,000 groups; one more is made on top. This
    // settles the levels before timing, so the steady case is measured.
    for (int i = 0; i < kGroups / 100 + 1; ++i) m->RefreshInTurn();  // every group on its level
    Timed(state, [&] { m->RefreshInTurn(); });
    state.counters["visible_agents"] = m->visible_agents_count();
    engine::Engine::Reset();
}
BENCHMARK(BM_LodFrame)->Unit(benchmark::kMicrosecond);

// The hand-written counterpart of a group with its levels inline. levels must not exceed the size
// of ratios, which is 1; current is the chosen level, or -1 beyond the visible distance.
struct PlainGroup {
    Vector3 pos;
    float ratios[1];
    int levels, current;
};

void BM_HandLodFrame(benchmark::State& state) {
    std::vector<PlainGroup> groups(kGroups);
    for (int i = 0; i < kGroups; ++i) groups[static_cast<std::size_t>(i)] = {GroupAt(i), {1}, 1, 0};
    std::vector<int> visible;
    visible.reserve(kGroups);
    const Vector3 target{0, 0, 0};
    const float lodMax = 1000, visibleMax = 1000;
    // Both live outside the step because the turn continues from one frame to the next.
    int start = 0, switched = 0;
    Timed(state, [&] {
        visible.clear();  // the on-screen list taken afresh, as the manager does
        for (int i = 0; i < kGroups; ++i) visible.push_back(i);
        for (int i = 0; i < 100; ++i) {
            const int j = start + i;
            // Running past the end rewinds and leaves the step before start is advanced. Steps 1
            // to 100 cover groups 0 to 9999; step 101 finds j = 10000 at once, refreshes nothing
            // and sets start back to 0.
            if (j >= static_cast<int>(visible.size())) {
                start = 0;
                return;
            }
            PlainGroup& g = groups[static_cast<std::size_t>(visible[static_cast<std::size_t>(j)])];
            const float dx = target.x - g.pos.x, dy = target.y - g.pos.y, dz = target.z - g.pos.z;
            const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
            int level = -1;
            if (d <= visibleMax) {
                float sum = 0;
                // The last level is the fallback for a group that is visible but past the summed
                // ranges.
                level = g.levels - 1;
                for (int k = 0; k < g.levels; ++k) {
                    // Ratios are shares of lodMax and add up, so the first sum above the distance
                    // picks the level. At distance 70 the first sum is 1000 * 1, and level 0 is
                    // taken.
                    sum += lodMax * g.ratios[k];
                    if (d < sum) {
                        level = k;
                        break;
                    }
                }
            }
            // Groups start on level 0 and that level is chosen again, so in this scene the branch
            // is not entered.
            if (level != g.current) {
                g.current = level;
                ++switched;
            }
        }
        start += 100;
    });
    // Using the counter afterwards keeps the compiler from discarding the work that leads to it.
    benchmark::DoNotOptimize(switched);
}
BENCHMARK(BM_HandLodFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

// The names must equal the registered benchmark names, including the argument after the slash. The
// hand-written side comes first, the measured one second.
QN_PAIR("view culling, 41 x 41 cells over 100,000 records", "BM_HandViewCull/100000", "BM_ViewCull/100000", 0.5);
QN_PAIR("view culling, 41 x 41 cells over 1,000 records", "BM_HandViewCull/1000", "BM_ViewCull/1000", 0.5);
QN_PAIR("grass frame, 30,000 of 100,000 tufts in batches of 1023", "BM_HandGrassFrame", "BM_GrassFrame", 0.5);
QN_PAIR("LOD frame, 100 of 10,000 groups refreshed", "BM_HandLodFrame", "BM_LodFrame", 0.5);

QN_PAIR_MAIN()
