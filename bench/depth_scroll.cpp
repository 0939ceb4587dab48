// A depth scroll of 1,000 cells: one frame of motion (the scroll step over every cell, the
// geometry, alpha and sibling order of the visible ones) under 0.1 ms, and without allocation
// once the shown instances are pooled, except in the frames where a cell enters the display
// window: each showing puts a fresh view component on its instance. Also the engine's whole frame
// during an automatic move.
#include <benchmark/benchmark.h>

#include "bench/alloc_count.h"
#include "platform/engine/canvas.h"
#include "platform/engine/canvas_group.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/event_system.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "ui/depth/depth_scroll.h"
#include "ui/depth/my_depth_scroll_list.h"

namespace {

using namespace engine;

constexpr int kCells = 1000;

// A 720-wide row (V = 5 with 100-wide cells), alpha by band, 1,000 cells shown by the list's view.
HorizontalDepthScroll* Build() {
    Engine::Reset();
    Console::SetEcho(false);
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    GameObject* root = GameObject::Create("Depth");
    root->GetTransform()->SetParent(canvas->GetTransform(), false);
    auto* r = root->AddComponent<RectTransform>();
    r->SetPivot({0, 1});
    r->SetSizeDelta({720, 200});
    GameObject* content = GameObject::Create("Content");
    content->GetTransform()->SetParent(root->GetTransform(), false);
    content->AddComponent<RectTransform>();
    auto* s = root->AddComponent<HorizontalDepthScroll>();
    s->EdgeAlphaStrategy = DepthScroll::EEdgeAlphaStrategy::StableAlphaValue;
    GameObject* prefab = GameObject::Create("Cell");
    prefab->SetActive(false);
    prefab->AddComponent<RectTransform>()->SetSizeDelta({100, 80});
    prefab->AddComponent<CanvasGroup>();
    Engine::RunFrame(1.0f / 60);
    std::vector<DepthBaseCell::Ptr> cells;
    for (int i = 0; i < kCells; ++i) cells.push_back(DepthBaseCell::CreateCell<NormalDepthCellView>(prefab, s, {}));
    s->SetDatas(std::move(cells));
    s->Display();
    return s;
}

// One drag event a frame, 12 units, back and forth over the whole list.
void BM_DepthScrollDragFrame1000(benchmark::State& state) {
    HorizontalDepthScroll* s = Build();
    PointerEventData e(nullptr);
    s->OnBeginDrag(e);
    const float end = -s->CenterUnit() * static_cast<float>(s->ScrollableCellNumber());
    float dir = -1;
    auto step = [&] {
        const float pos = s->CurrentScrollPos().x;
        if (pos <= end) dir = 1;
        else if (pos >= 0) dir = -1;
        e.delta = {12 * dir, 0};
        s->OnDrag(e);
    };
    for (int i = 0; i < 20000; ++i) step();  // warm up: every instance made and pooled
    const long allocsBefore = g_allocs.load();
    long steps = 0, allocatingSteps = 0;
    for (auto _ : state) {
        const long before = g_allocs.load(std::memory_order_relaxed);
        step();
        allocatingSteps += g_allocs.load(std::memory_order_relaxed) != before;
        ++steps;
    }
    state.counters["allocs_per_frame"] = steps ? static_cast<double>(g_allocs.load() - allocsBefore) / steps : 0;
    // a cell enters the window about every u / 12 ≈ 9 frames
    state.counters["allocating_frames"] = steps ? static_cast<double>(allocatingSteps) / steps : 0;
    state.counters["goal_us"] = 100;
}
BENCHMARK(BM_DepthScrollDragFrame1000)->Unit(benchmark::kMicrosecond);

// The engine's frame while the list moves to a far cell at AutoScrollSpeed (30 a frame).
void BM_DepthScrollMoveFrame1000(benchmark::State& state) {
    HorizontalDepthScroll* s = Build();
    int target = s->ScrollableCellNumber();
    for (auto _ : state) {
        if (s->CurrentScrollState() == DepthScroll::EScrollState::NormalState) {
            s->MoveToIndex(target, false);
            target = target == 0 ? s->ScrollableCellNumber() : 0;
        }
        Engine::RunFrame(1.0f / 60);
    }
}
BENCHMARK(BM_DepthScrollMoveFrame1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
