// The vertex morpher: a rebuild of a 10,000-vertex mesh with three index-matched shapes against
// the same weighted sum written by hand over plain arrays (copy the base, add delta × factor per
// shape, hand the result to the mesh); an unchanged frame of 100 morphers, whose rebuilds are
// counted (none expected); an engine frame of 200 effect scripts (100 scrolling textures, 100 mask
// values) against the same scene's frame without them followed by a hand loop of the same offset and
// value writes into the same materials.
#include <algorithm>
#include <memory>
#include <vector>

#include "bench/pair_ratio.h"
#include "graphics/scene/effect_scripts.h"
#include "graphics/scene/vertex_morpher.h"
#include "platform/engine/renderers.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/mesh.h"

namespace {

using engine::Color;
using engine::Vector3;
using VertexMorpher::CVertexMorpher;

// Times vertex morphing and per-frame effect scripts, with hand-written loops as the yardstick for
// both. MakeMesh supplies the same geometry to the morpher and to its hand version, and both use
// the same factors, so their times can be compared. The scene benchmarks reset the engine before
// building and after measuring, because objects live in shared engine state. The pairs at the end
// refer to benchmarks by function name, so renaming one means changing its string too.
constexpr int kVertices = 10000;
constexpr int kShapes = 3;

// Only y, the normal's z and the green channel depend on lift; the rest is equal in every mesh, so
// its delta to the base is zero. With lift 2, vertex 500 gets y = 2 × 500 × 0.001 = 1, while the
// base, with lift 0, stays at y = 0.
std::shared_ptr<engine::Mesh> MakeMesh(float lift) {
    auto m = std::make_shared<engine::Mesh>();
    for (int i = 0; i < kVertices; ++i) {
        const float f = static_cast<float>(i);
        m->vertices.push_back({f, lift * f * 0.001f, -f});
        m->normals.push_back({0, 1, lift});
        m->colors.push_back({0.5f, lift, 0.25f, 1});
        m->uv[2].push_back({f / kVertices, 0.5f});
    }
    return m;
}

// The object stays inactive while the fields are filled, so the component wakes on SetActive(true)
// with its base, targets and count in place. Factors rise by 0.25 per shape: three targets get
// 0.25, 0.5 and 0.75. The mesh and factor arrays are indexed without being grown here, so they
// must already have room for every target.
CVertexMorpher* MakeMorpher(const std::shared_ptr<engine::Mesh>& base, const std::vector<std::shared_ptr<engine::Mesh>>& targets) {
    engine::GameObject* go = engine::GameObject::Create("morph");
    go->SetActive(false);
    auto* m = go->AddComponent<CVertexMorpher>();
    m->m_BaseShape = base;
    m->m_type = VertexMorpher::Type::Point;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        m->m_BlendShapeMesh[i].m_Mesh = targets[i];
        m->m_BlendShapeFactor[i] = 0.25f * static_cast<float>(i + 1);
    }
    m->m_iBlendShapesCount = static_cast<int>(targets.size());
    go->SetActive(true);
    return m;
}

void BM_MorpherRebuild(benchmark::State& state) {
    engine::Engine::Reset();
    auto base = MakeMesh(0);
    std::vector<std::shared_ptr<engine::Mesh>> targets;
    for (int s = 0; s < kShapes; ++s) targets.push_back(MakeMesh(static_cast<float>(s + 1)));
    CVertexMorpher* m = MakeMorpher(base, targets);
    for (int i = 0; i < 6; ++i) m->Tick();  // every shape synchronised
    for (auto _ : state) {
        // Calls the rebuild directly, since a Tick with unchanged inputs is expected to skip it
        // and would leave nothing to time.
        m->RefreshBlendShape();
        benchmark::DoNotOptimize(m->m_Dynamic->vertices.data());
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_MorpherRebuild)->Unit(benchmark::kMicrosecond);

void BM_HandMorpherRebuild(benchmark::State& state) {
    auto base = MakeMesh(0);
    std::vector<std::vector<Vector3>> dv(kShapes), dn(kShapes);
    std::vector<std::vector<Color>> dc(kShapes);
    // Must match the factors set in MakeMorpher, or the two sides compute different sums.
    float factors[kShapes];
    for (int s = 0; s < kShapes; ++s) {
        auto t = MakeMesh(static_cast<float>(s + 1));
        factors[s] = 0.25f * static_cast<float>(s + 1);
        for (int i = 0; i < kVertices; ++i) {
            // Deltas are taken once, outside the timed loop, and pair vertices by index, so each
            // target needs as many vertices as the base.
            dv[s].push_back(t->vertices[i] - base->vertices[i]);
            dn[s].push_back(t->normals[i] - base->normals[i]);
            const Color a = t->colors[i], b = base->colors[i];
            dc[s].push_back({a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a});
        }
    }
    std::vector<Vector3> v = base->vertices, n = base->normals;
    std::vector<Color> c = base->colors;
    engine::Mesh shown(*base);
    for (auto _ : state) {
        // Each pass restarts from the base; without this the deltas would pile up on the previous
        // result. Vertex 1000 has y deltas 1, 2 and 3, so it ends at 0.25 + 1 + 2.25 = 3.5 every
        // time.
        std::copy(base->vertices.begin(), base->vertices.end(), v.begin());
        std::copy(base->normals.begin(), base->normals.end(), n.begin());
        std::copy(base->colors.begin(), base->colors.end(), c.begin());
        for (int s = 0; s < kShapes; ++s) {
            const float f = factors[s];
            for (int i = 0; i < kVertices; ++i) {
                v[i] += dv[s][i] * f;
                n[i] += dn[s][i] * f;
                c[i] = {c[i].r + dc[s][i].r * f, c[i].g + dc[s][i].g * f, c[i].b + dc[s][i].b * f, c[i].a + dc[s][i].a * f};
            }
        }
        // The mesh began as a copy of the base with the same element counts, so these assignments
        // copy into storage it already has.
        shown.vertices = v;
        shown.normals = n;
        shown.colors = c;
        benchmark::DoNotOptimize(shown.vertices.data());
    }
}
BENCHMARK(BM_HandMorpherRebuild)->Unit(benchmark::kMicrosecond);

void BM_UnchangedMorpherFrame(benchmark::State& state) {
    engine::Engine::Reset();
    std::vector<std::shared_ptr<engine::Mesh>> keep;
    std::vector<CVertexMorpher*> morphers;
    // Each morpher gets its own small base and a single target, 100 vertices each, so no mesh is
    // shared between morphers.
    for (int k = 0; k < 100; ++k) {
        auto base = std::make_shared<engine::Mesh>();
        auto target = std::make_shared<engine::Mesh>();
        for (int i = 0; i < 100; ++i) {
            base->vertices.push_back({static_cast<float>(i), 0, 0});
            base->normals.push_back({0, 1, 0});
            target->vertices.push_back({static_cast<float>(i), 1, 0});
            target->normals.push_back({0, 1, 0});
        }
        morphers.push_back(MakeMorpher(base, {target}));
        keep.push_back(base);
        keep.push_back(target);
    }
    // Lets the initial rebuilds happen before the counter is read.
    for (int i = 0; i < 4; ++i)
        for (CVertexMorpher* m : morphers) m->Tick();
    // The counter is a running total over all morphers, so only its growth during the loop counts.
    // If each of the 100 morphers rebuilt once per frame, the result would be 100.
    const std::uint64_t before = CVertexMorpher::TotalRebuilds();
    for (auto _ : state)
        for (CVertexMorpher* m : morphers) m->Tick();
    state.counters["rebuilds_per_frame"] =
        static_cast<double>(CVertexMorpher::TotalRebuilds() - before) / static_cast<double>(state.iterations());
    engine::Engine::Reset();
}
BENCHMARK(BM_UnchangedMorpherFrame)->Unit(benchmark::kMicrosecond);

constexpr int kScripts = 200;

void BM_EffectScriptsFrame(benchmark::State& state) {
    engine::Engine::Reset();
    for (int i = 0; i < kScripts; ++i) {
        engine::GameObject* go = engine::GameObject::Create("fx");
        go->AddComponent<engine::MeshRenderer>()->SetSharedMaterials({std::make_shared<engine::Material>()});
        // Odd indices scroll and even ones set a mask value, 100 of each. The mask values cycle
        // through 0, 0.25, 0.5, 0.75 and 1.
        if (i % 2) go->AddComponent<EffectScript_TextureOffset>()->SpeedX = 0.5f;
        else go->AddComponent<EffectScript_VMaskShaderController>()->VMaskValue = 0.25f * static_cast<float>(i % 5);
    }
    // Start-up work of the new objects falls in these frames, outside the timing.
    for (int i = 0; i < 3; ++i) engine::Engine::RunFrame(1.0f / 60);
    for (auto _ : state) engine::Engine::RunFrame(1.0f / 60);
    engine::Engine::Reset();
}
BENCHMARK(BM_EffectScriptsFrame)->Unit(benchmark::kMicrosecond);

// The same scene without the scripts (the engine's frame over the same objects and renderers),
// with the scripts' writes done by hand after each frame.
void BM_HandEffectScriptsFrame(benchmark::State& state) {
    engine::Engine::Reset();
    // The offset flag picks the branch: scrolling entries use speed and elapsed, the others only
    // value.
    struct Script {
        std::shared_ptr<engine::Material> m;
        bool offset;
        float speed, value, elapsed;
    };
    std::vector<Script> scripts;
    for (int i = 0; i < kScripts; ++i) {
        engine::GameObject* go = engine::GameObject::Create("fx");
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->SetSharedMaterials({std::make_shared<engine::Material>()});
        // The same odd/even split and values as in BM_EffectScriptsFrame; keep the two in step.
        scripts.push_back({r->Materials().front(), i % 2 == 1, 0.5f, 0.25f * static_cast<float>(i % 5), 0});
    }
    const float dt = 1.0f / 60;
    for (int i = 0; i < 3; ++i) engine::Engine::RunFrame(dt);
    for (auto _ : state) {
        // The engine's own frame is timed here as well, so the pair compares whole frames, not
        // just the scripts' share.
        engine::Engine::RunFrame(dt);
        for (Script& s : scripts) {
            if (s.offset) {
                s.elapsed += dt;
                // The offset is computed from total elapsed time rather than added up per frame.
                // After 60 frames, about one second, it is near (-0.5, -0.25).
                s.m->SetTextureOffset("_MainTex", {-s.speed * s.elapsed, -0.25f * s.elapsed});
            } else {
                // The values set above already lie within 0 to 1, so the clamp adds its cost
                // without changing them.
                s.value = std::clamp(s.value, 0.0f, 1.0f);
                s.m->SetFloat("_VEValue", s.value);
            }
        }
        benchmark::DoNotOptimize(scripts.data());
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_HandEffectScriptsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

// The hand version is named first. A ratio of 0.5 lets the measured side take at most twice its
// time: 100 µs by hand allows 200 µs.
QN_PAIR("effect scripts' frame, 200 scripts", "BM_HandEffectScriptsFrame", "BM_EffectScriptsFrame", 0.5);
QN_PAIR("morpher rebuild, 10,000 vertices, three shapes", "BM_HandMorpherRebuild", "BM_MorpherRebuild", 0.5);

QN_PAIR_MAIN()
