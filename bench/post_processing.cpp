// The post-processing chain: (1) this frame's filter, sort and mode rules over 10 enabled effects
// in a steady frame, against sorting the same 10 entries by priority by hand, with the heap
// allocations per frame; (2) a four-effect chain's recording and running (one temporary taken and
// given back), against the same blits written into a command buffer by hand.
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/pair_ratio.h"
#include "graphics/camera/post_processing/bloom.h"
#include "graphics/camera/post_processing/post_process_manager.h"
#include "graphics/camera/post_processing/screen_effects.h"
#include "platform/engine/command_buffer.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render_phase.h"
#include "platform/engine/render_texture.h"

namespace {

using namespace PostProcessing;

// Gives each effect a game object of its own, so one type can be placed more than once, as the two
// blooms are. Priority and mode are set here, before a caller resolves any list from them.
template <class T>
T* Place(int priority, Mode mode) {
    T* e = engine::GameObject::Create("fx")->AddComponent<T>();
    e->set_priority(priority);
    e->set_mode(mode);
    return e;
}

// The priorities run 0 to 9 with no repeats, in the order 9, 3, 7, 1, 5, 2, 8, 4, 6, 0. The array
// in BM_HandSortOfTen holds the same sequence, so a change to one needs the same change to the
// other or the pair stops comparing like with like.
void TenEffects() {
    // Starts from an empty engine and a new manager, so that effects placed by an earlier
    // benchmark cannot lengthen the list.
    engine::Engine::Reset();
    CPostProcessManager::Destroy();
    // Priorities out of order; two blooms, OnlyOne and Exclusive pairs, the rest Overlap.
    Place<CBloom>(9, Mode::Overlap);
    Place<CVignette>(3, Mode::OnlyOne);
    Place<CGrayscale>(7, Mode::Exclusive);
    Place<CChromaticAberration>(1, Mode::Overlap);
    Place<CVignette>(5, Mode::OnlyOne);
    Place<CGrayscale>(2, Mode::Exclusive);
    Place<CRainEffect>(8, Mode::Overlap);
    Place<CResolution>(4, Mode::Overlap);
    Place<CColorGrading>(6, Mode::Overlap);
    Place<CBloom>(0, Mode::Overlap);
}

void BM_FrameListOfTen(benchmark::State& state) {
    TenEffects();
    CPostProcessManager& m = CPostProcessManager::instance();
    for (int i = 0; i < 3; ++i) {  // sorted once; the frames after are steady
        m.checkSpecificList(Quality::High);
        m.ResolveFrameList();
    }
    // Read after the warm-up frames, which keeps the allocations of placing the effects and of the
    // first sort out of the per-frame figure.
    const long before = g_allocs.load();
    for (auto _ : state) {
        m.checkSpecificList(Quality::High);
        m.ResolveFrameList();
        benchmark::DoNotOptimize(m.post_processings_fact().data());
    }
    // A steady frame that allocates nothing gives 0; one allocation in every frame would give 1.
    state.counters["allocs_per_frame"] = static_cast<double>(g_allocs.load() - before) / static_cast<double>(state.iterations());
    // Must be read before the manager is destroyed below, since m refers to that instance.
    state.counters["effects_rendering"] = static_cast<double>(m.post_processings_fact().size());
    engine::Engine::Reset();
    CPostProcessManager::Destroy();
}
BENCHMARK(BM_FrameListOfTen);

// The baseline orders by priority alone; it applies no mode rules and no quality filter, so those
// are part of what the manager's time is measured for.
void BM_HandSortOfTen(benchmark::State& state) {
    struct Entry {
        const void* effect;
        int priority;
    };
    const std::array<int, 10> priorities = {9, 3, 7, 1, 5, 2, 8, 4, 6, 0};
    std::array<Entry, 10> source{};
    // The address of the priority serves as the effect pointer, so every swap moves a pointer and
    // an int together.
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = {&priorities[i], priorities[i]};
    std::array<Entry, 10> list{};
    for (auto _ : state) {
        // Puts the entries back out of order. Without this copy each iteration after the first
        // would sort an already sorted array and do no swaps.
        list = source;
        // Insertion sort: 9, 3 becomes 3, 9; then 7 passes 9 to give 3, 7, 9; then 1 takes three
        // swaps to reach the front. This input needs 28 swaps in all. The strict comparison would
        // leave equal priorities in their original order.
        for (std::size_t i = 1; i < list.size(); ++i)
            for (std::size_t j = i; j > 0 && list[j].priority < list[j - 1].priority; --j) std::swap(list[j], list[j - 1]);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_HandSortOfTen);

// ---- a four-effect chain ----

struct Chain {
    std::shared_ptr<engine::RenderTexture> source = std::make_shared<engine::RenderTexture>(1920, 1080, 0);
    std::shared_ptr<engine::RenderTexture> destination = std::make_shared<engine::RenderTexture>(1920, 1080, 0);
    engine::Camera* camera = nullptr;
    CPostProcessRenderContext context;
    // The two textures are made by their member initialisers before this body runs. The camera has
    // to be created after the reset, in the fresh engine, and only then can the context point to
    // it.
    Chain() {
        engine::Engine::Reset();
        CPostProcessManager::Destroy();
        camera = engine::GameObject::Create("Cam")->AddComponent<engine::Camera>();
        context.m_CurrentCamera = camera;
        context.m_rtSource = source;
        context.m_rtDestination = destination;
    }
    // The body runs before the members are destroyed, so the engine and manager are torn down
    // while the textures are still held.
    ~Chain() {
        engine::Engine::Reset();
        CPostProcessManager::Destroy();
    }
};

// Priorities 0 to 3 fix the order as grayscale, vignette, chromatic aberration, rain, the same
// order the hand-written chain follows.
void BM_FourEffectChain(benchmark::State& state) {
    Chain c;
    Place<CGrayscale>(0, Mode::Overlap);
    Place<CVignette>(1, Mode::Overlap);
    Place<CChromaticAberration>(2, Mode::Overlap);
    Place<CRainEffect>(3, Mode::Overlap);
    CPostProcessManager& m = CPostProcessManager::instance();
    // Temporaries already in use are subtracted at the end, so the counter shows only what this
    // chain failed to give back: 0 when balanced, or the iteration count if one were kept per
    // frame.
    const int taken = engine::RenderTexture::TemporaryInUse();
    for (auto _ : state) {
        // Emptied in every iteration so the log does not grow with the length of the run; the hand
        // version does the same and bears the same cost.
        engine::DrawLog::Clear();
        m.checkSpecificList(Quality::High);
        m.OnRender(c.context, Quality::High);
    }
    state.counters["temporaries_left"] = engine::RenderTexture::TemporaryInUse() - taken;
}
BENCHMARK(BM_FourEffectChain);

// One temporary is enough for four steps because they alternate: source to temp, temp back to
// source, source to temp, temp to destination. The second step therefore overwrites the source
// texture.
void BM_HandFourEffectChain(benchmark::State& state) {
    Chain c;
    // Chain has just destroyed the manager, so this is a new instance and is initialised before
    // its quad is taken.
    CPostProcessManager::instance().Initialize();
    const auto quad = CPostProcessManager::instance().full_screen_quad();
    auto gray = std::make_shared<engine::Material>();
    auto vignette = std::make_shared<engine::Material>();
    auto chroma = std::make_shared<engine::Material>();
    auto rain = std::make_shared<engine::Material>();
    engine::CommandBuffer cmd("hand");
    const engine::Matrix4x4 identity = engine::Matrix4x4::Identity();
    const engine::Color black{0, 0, 0, 1};
    for (auto _ : state) {
        engine::DrawLog::Clear();
        // Taken and released inside the loop, so the cost of a temporary is timed here as it is in
        // the manager's chain.
        auto temp = engine::RenderTexture::GetTemporary(1920, 1080, 0, c.source->format);
        engine::RenderTargetIdentifier src(c.source), tmp(temp), dst(c.destination);
        // 1: grayscale, source -> temp (the quad).
        gray->SetFloat("_fBlend", 1);
        gray->SetTexture("_MainTex", c.source);
        // This step draws the quad itself instead of using Blit, so the target has to be set
        // before the mesh is drawn.
        cmd.SetRenderTarget(tmp);
        cmd.DrawMesh(quad, identity, gray, 0, 0);
        engine::Graphics::ExecuteCommandBuffer(cmd);
        // One buffer serves all four steps; emptying it after each run keeps one effect's commands
        // out of the next.
        cmd.Clear();
        // 2: vignette, temp -> source.
        cmd.BeginSample("vignette");
        cmd.SetGlobalColor("_Vignette_Color", black);
        cmd.SetGlobalFloat("_Vignette_Mode", 0);
        cmd.SetGlobalVector("_Vignette_Center", {0.5f, 0.5f, 0, 0});
        cmd.SetGlobalVector("_Vignette_Settings", {0, 1, 1, 0});
        cmd.Blit(tmp, src, vignette, 0);
        cmd.EndSample("vignette");
        engine::Graphics::ExecuteCommandBuffer(cmd);
        cmd.Clear();
        // 3: chromatic aberration, source -> temp.
        chroma->SetInt("_Quality", 4);
        chroma->SetFloat("_level", 10);
        chroma->SetFloat("_Intensity", 0.1f);
        cmd.Blit(src, tmp, chroma, 0);
        engine::Graphics::ExecuteCommandBuffer(cmd);
        cmd.Clear();
        // 4: rain, temp -> destination.
        for (const char* name : {"_DotOffsetClamp", "_DotSmallOffsetClamp", "_DotSpeed", "_DropSpeed", "_RainIntensity", "_DotIntensity",
                                 "_DotIntensity1"})
            rain->SetFloat(name, 0);
        for (const char* name : {"_RainSmallDotTex", "_RainDropFlowTex", "_RainDropTex", "_RainDotTex"}) rain->SetTexture(name, nullptr);
        cmd.SetGlobalTexture("_MainTex", tmp);
        cmd.Blit(tmp, dst, rain, 0);
        engine::Graphics::ExecuteCommandBuffer(cmd);
        cmd.Clear();
        // Step 4 still reads the temporary, so it can be given back only after that step's
        // commands have run.
        engine::RenderTexture::ReleaseTemporary(temp);
    }
}
BENCHMARK(BM_HandFourEffectChain);

// The benchmark names are plain strings and must match the registered functions; renaming a
// function does not change them here.
QN_PAIR("frame list of 10 effects: filter, sort, mode rules", "BM_HandSortOfTen", "BM_FrameListOfTen", 0.3);
QN_PAIR("four-effect chain recorded and run", "BM_HandFourEffectChain", "BM_FourEffectChain", 0.5);

}  // namespace

QN_PAIR_MAIN()
