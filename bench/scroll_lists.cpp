// Recycling lists over 100,000 entries of mixed heights: one scroll step (target under 50 µs,
// no allocation once scrolling is steady), ChangeItemSize (target under 10 µs), a fling across the
// whole list at 60 frames per second, reported as the frame time, and ScrollToIndex from one end
// to the other against a jump of one screen (a jump of any distance costs at most twice as much).

#include <random>

#include "bench/alloc_count.h"
#include "bench/pair_ratio.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/layout.h"
#include "platform/engine/scroll_rect.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "ui/lists/scroll_loop_vertical.h"

namespace {

using namespace engine;

constexpr int kEntries = 100000;

struct Scene {
    ScrollLoopVertical* list = nullptr;
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
};

long g_fills = 0;  // fill callbacks heard

RectTransform* Rect(GameObject* go, Transform* parent) {
    if (parent) go->GetTransform()->SetParent(parent, false);
    return go->AddComponent<RectTransform>();
}

// One column of 720-wide cells in a 1280-high window; entry heights 60 to 180.
Scene Build() {
    Engine::Reset();
    Console::SetEcho(false);
    Scene s;
    GameObject* root = GameObject::Create("List");
    root->SetActive(false);
    RectTransform* own = Rect(root, nullptr);
    own->SetPivot({0, 1});
    own->SetSizeDelta({720, 1280});
    s.scroll = root->AddComponent<ScrollRect>();
    s.scroll->horizontal = false;
    GameObject* view = GameObject::Create("Viewport");
    RectTransform* v = Rect(view, root->GetTransform());
    v->SetAnchorMin({0, 0});
    v->SetAnchorMax({1, 1});
    v->SetPivot({0, 1});
    v->SetSizeDelta({0, 0});
    GameObject* content = GameObject::Create("Content");
    s.content = Rect(content, view->GetTransform());
    s.content->SetAnchorMin({0, 1});
    s.content->SetAnchorMax({0, 1});
    s.content->SetPivot({0, 1});
    s.content->SetSizeDelta({720, 0});
    auto* grid = content->AddComponent<GridLayoutGroup>();
    grid->cellSize = {720, 100};
    grid->spacing = {0, 8};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 1;
    s.scroll->content = s.content;
    s.scroll->viewport = v;
    GameObject* item = GameObject::Create("Item");
    item->SetActive(false);
    Rect(item, nullptr)->SetSizeDelta({720, 100});
    s.list = root->AddComponent<ScrollLoopVertical>();
    s.list->itemObj = item;
    root->SetActive(true);
    Engine::RunFrame(1.0f / 60);
    s.list->InitItemData(kEntries, ScrollLoopVertical::ItemCall([](int, GameObject*) { ++g_fills; }), 0, 0);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> height(60, 180);
    for (int i = 0; i < kEntries; ++i) s.list->ChangeItemSize(i, static_cast<float>(height(rng)));
    return s;
}

void SetY(Scene& s, float y) { s.content->GetTransform()->SetLocalPosition({0, y, 0}); }

void BM_ScrollStep100k(benchmark::State& state) {
    Scene s = Build();
    const float end = s.list->maxOffset;
    float y = 0;
    for (int i = 0; i < 2000; ++i) {  // warm up: the free list reaches its size
        y += 37;
        SetY(s, y);
        s.list->OnScrollRectEvent();
    }
    const long allocsBefore = g_allocs.load();
    long steps = 0;
    for (auto _ : state) {
        y += 37;  // about a third of a row per step, both directions over the list
        if (y > end) {
            state.PauseTiming();
            y = 0;
            SetY(s, y);
            s.list->OnScrollRectEvent();
            state.ResumeTiming();
            continue;
        }
        SetY(s, y);
        s.list->OnScrollRectEvent();
        ++steps;
    }
    state.counters["allocs_per_step"] = steps ? static_cast<double>(g_allocs.load() - allocsBefore) / steps : 0;
    state.counters["items"] = s.list->CreatedItemCount();
}
BENCHMARK(BM_ScrollStep100k)->Unit(benchmark::kMicrosecond);

void BM_ChangeItemSize100k(benchmark::State& state) {
    Scene s = Build();
    int i = 0;
    float h = 90;
    for (auto _ : state) {
        s.list->ChangeItemSize(i, h);
        i = (i + 7919) % kEntries;
        h = h == 90 ? 140 : 90;
    }
}
BENCHMARK(BM_ChangeItemSize100k)->Unit(benchmark::kMicrosecond);

// The engine's frame with the scroll view flinging the content: each frame the content moves on
// by the same amount, so that 60 frames a second cross the list in about 100 seconds; the time
// per iteration is the frame time.
void BM_Fling60fps(benchmark::State& state) {
    Scene s = Build();
    s.scroll->inertia = false;
    const float end = s.list->maxOffset;
    const float perFrame = end / 6000;
    float y = 0;
    for (auto _ : state) {
        y += perFrame;
        if (y > end) y = 0;
        SetY(s, y);
        Engine::RunFrame(1.0f / 60);
    }
    state.counters["items"] = s.list->CreatedItemCount();
}
BENCHMARK(BM_Fling60fps)->Unit(benchmark::kMicrosecond);

// Jumps between two entries `apart` entries from each other, back and forth; fills per jump shown.
void Jumps(benchmark::State& state, int from, int to) {
    Scene s = Build();
    s.list->ScrollToIndex(from, 0);
    const long before = g_fills;
    long jumps = 0;
    for (auto _ : state) {
        s.list->ScrollToIndex(jumps % 2 == 0 ? to : from, 0);
        ++jumps;
    }
    state.counters["fills_per_jump"] = jumps ? static_cast<double>(g_fills - before) / jumps : 0;
}

void BM_JumpOneScreen100k(benchmark::State& state) { Jumps(state, 50000, 50012); }
BENCHMARK(BM_JumpOneScreen100k)->Unit(benchmark::kMicrosecond);

void BM_JumpEndToEnd100k(benchmark::State& state) { Jumps(state, 0, kEntries - 1); }
BENCHMARK(BM_JumpEndToEnd100k)->Unit(benchmark::kMicrosecond);

}  // namespace

QN_PAIR("ScrollToIndex end to end of 100,000 vs a jump of one screen", "BM_JumpOneScreen100k", "BM_JumpEndToEnd100k", 0.5);
QN_PAIR_MAIN()
