// The UI stand-in's hot paths: RaycastAll over 2,000 graphics on one canvas (goal: under 20 us),
// and a canvas update of 1,000 graphics, unchanged or all with new vertices (goal: no allocation;
// "allocs" counts operator new calls per iteration).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/alloc_count.h"
#include "platform/engine/canvas.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_events.h"

using namespace engine;

namespace {

// A canvas covering the 1280 × 720 screen with `n` images in a grid of 40 columns, each under a
// row object (two levels below the canvas).
EventSystem* BuildCanvas(int n, std::vector<Image*>& images) {
    Engine::Reset();
    Console::SetEcho(false);
    GameObject* es = GameObject::Create("EventSystem");
    EventSystem* system = es->AddComponent<EventSystem>();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<GraphicRaycaster>();
    GameObject* row = nullptr;
    for (int i = 0; i < n; ++i) {
        if (i % 40 == 0) {
            row = GameObject::Create("Row");
            row->GetTransform()->SetParent(canvas->GetTransform(), false);
            auto* rr = row->AddComponent<RectTransform>();
            rr->SetAnchorMin({0, 0});
            rr->SetAnchorMax({1, 0});
            rr->SetSizeDelta({0, 14});
            rr->SetAnchoredPosition({0, 7.0f + 14.0f * static_cast<float>(i / 40)});
        }
        GameObject* go = GameObject::Create("Cell");
        go->GetTransform()->SetParent(row->GetTransform(), false);
        auto* r = go->AddComponent<RectTransform>();
        r->SetAnchorMin({0, 0.5f});
        r->SetAnchorMax({0, 0.5f});
        r->SetSizeDelta({30, 12});
        r->SetAnchoredPosition({16.0f + 32.0f * static_cast<float>(i % 40), 0});
        images.push_back(go->AddComponent<Image>());
    }
    Engine::RunFrame(1.0f / 30);  // placed, meshes built
    return system;
}

void BM_RaycastAll2000(benchmark::State& state) {
    std::vector<Image*> images;
    EventSystem* system = BuildCanvas(2000, images);
    PointerEventData data(system);
    data.position = {600, 300};
    std::vector<RaycastResult> hits;
    hits.reserve(16);
    system->RaycastAll(data, hits);
    if (hits.size() != 1) state.SkipWithError("the pointer should hit one cell");
    long allocs = 0;
    for (auto _ : state) {
        const long before = g_allocs.load();
        system->RaycastAll(data, hits);
        allocs += g_allocs.load() - before;
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
    Engine::Reset();
}
BENCHMARK(BM_RaycastAll2000)->Unit(benchmark::kMicrosecond);

// state.range(0): 0 = nothing changed, 1 = every graphic's vertices dirtied before the update.
void BM_CanvasUpdate1000(benchmark::State& state) {
    std::vector<Image*> images;
    BuildCanvas(1000, images);
    const bool dirty = state.range(0) != 0;
    for (Image* img : images) img->SetVerticesDirty();
    Canvas::ForceUpdateCanvases();  // buffers grown once
    long allocs = 0;
    for (auto _ : state) {
        if (dirty)
            for (Image* img : images) img->SetVerticesDirty();
        const long before = g_allocs.load();
        Canvas::ForceUpdateCanvases();
        allocs += g_allocs.load() - before;
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
    Engine::Reset();
}
BENCHMARK(BM_CanvasUpdate1000)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
