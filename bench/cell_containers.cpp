// Cell containers of 100,000 cells of mixed heights: SetCellDatas (target under 20 ms, and at
// least a tenth of the speed of a hand loop doing the records' work in one pass), one scroll step (target under 50 µs; only visible and just-shown cells are touched), and 10,000
// single appends (target under 20 ms in all: each append costs amortised constant time).
#include <benchmark/benchmark.h>

#include <cmath>

#include <memory>
#include <random>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/pair_ratio.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "resource/pool/object_pool.h"
#include "ui/lists/cell_utilities.h"
#include "ui/lists/vertical_container.h"

namespace {

using namespace engine;
using GeneralModule::Cell::BaseCell;
using GeneralModule::Cell::CellUtilities;
using GeneralModule::Cell::VerticalContainer;

constexpr int kCells = 100000;

// The scroll view's value-changed listener, reachable from the benchmark.
class BenchContainer final : public VerticalContainer {
public:
    void Step() { OnScrollChanged({0, 0}); }
};

struct Partner final : BaseCell::LuaBaseCell {
    explicit Partner(int u) : uid(u) {}
    int UID() override { return uid; }
    void SetUID(int v) override { uid = v; }
    BaseCell* CSBaseCell() override { return cs; }
    void SetCSBaseCell(BaseCell* v) override { cs = v; }
    int uid;
    BaseCell* cs = nullptr;
};

struct Scene {
    BenchContainer* container = nullptr;
    GameObject* prefab = nullptr;
    long visibleCalls = 0;
};

// A 720 × 1280 vertical container; the callbacks count what they hear.
Scene Build() {
    Engine::Reset();
    GeneralModule::Pool::ObjectPool::Singleton().ClearAll();
    Console::SetEcho(false);
    Scene s;
    GameObject* root = GameObject::Create("Container");
    root->SetActive(false);
    RectTransform* own = root->AddComponent<RectTransform>();
    own->SetPivot({0, 1});
    own->SetSizeDelta({720, 1280});
    GameObject* content = GameObject::Create("Content");
    content->GetTransform()->SetParent(root->GetTransform(), false);
    content->AddComponent<RectTransform>();
    s.container = root->AddComponent<BenchContainer>();
    root->SetActive(true);
    s.prefab = GameObject::Create("Cell");
    s.prefab->SetActive(false);
    s.prefab->AddComponent<RectTransform>()->SetSizeDelta({720, 100});
    Engine::RunFrame(1.0f / 60);
    static long* calls = nullptr;
    calls = &s.visibleCalls;
    BaseCell::LuaOnVisibleScroll = BaseCell::LuaScrollHook([](int, float) { ++*calls; });
    return s;
}

std::vector<std::shared_ptr<BaseCell>> MakeCells(Scene& s, int n) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> height(60, 180);
    std::vector<std::shared_ptr<BaseCell>> cells;
    cells.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        cells.push_back(CellUtilities::CreateNormalCell(s.prefab, s.container, std::make_shared<Partner>(i + 1), 720,
                                                        static_cast<float>(height(rng))));
    return cells;
}

void BM_SetCellDatas100k(benchmark::State& state) {
    Scene s = Build();
    for (auto _ : state) {
        state.PauseTiming();
        s.container->ClearCellDatas();
        auto cells = MakeCells(s, kCells);
        state.ResumeTiming();
        s.container->SetCellDatas(std::move(cells));
    }
    BaseCell::LuaOnVisibleScroll = {};
}
BENCHMARK(BM_SetCellDatas100k)->Unit(benchmark::kMillisecond);

// The same records' work written by hand in one pass: owner and index, the running offsets along
// the axis, anchors, local position and area of a top-to-bottom column 10 units in from the edge.
void BM_HandSetCellDatas100k(benchmark::State& state) {
    Scene s = Build();
    std::vector<BenchContainer*> owners(kCells);
    std::vector<std::shared_ptr<BaseCell>> cells;  // released while the clock is paused
    for (auto _ : state) {
        state.PauseTiming();
        cells.clear();
        cells = MakeCells(s, kCells);
        state.ResumeTiming();
        const float begin = 10, across = 10, space = 10;
        float offset = 0, absSum = 0;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            BaseCell& cell = *cells[i];
            owners[i] = s.container;
            const float size = cell.mCellSize.y;
            cell.CellIndex = static_cast<int>(i);
            cell.mLayoutOffset = offset;
            cell.mLayoutAbsSum = absSum;
            cell.AnchorMax = cell.AnchorMin = cell.Pivot = {0, 1};
            const float lead = begin + offset;
            cell.mRectPos = {across, -lead};
            cell.mRectAbsPos = {across, lead};
            cell.mCellRect = engine::Rect(across, lead, cell.mCellSize.x, size);
            offset += size + space;
            absSum += std::fabs(size);
        }
        benchmark::DoNotOptimize(offset);
        benchmark::DoNotOptimize(owners.data());
        benchmark::ClobberMemory();
    }
    BaseCell::LuaOnVisibleScroll = {};
}
BENCHMARK(BM_HandSetCellDatas100k)->Unit(benchmark::kMillisecond);

void BM_ScrollStep100k(benchmark::State& state) {
    Scene s = Build();
    s.container->SetCellDatas(MakeCells(s, kCells));
    s.container->ForceUpdateDisplay(false);
    RectTransform* content = s.container->RectContentTrasform();
    const float end = s.container->AvalibleScrollDistance();
    float y = 0;
    for (int i = 0; i < 2000; ++i) {  // warm up: the pool holds what a screen needs
        y += 37;
        content->SetAnchoredPosition({0, y});
        s.container->Step();
    }
    const long allocsBefore = g_allocs.load();
    long steps = 0;
    for (auto _ : state) {
        y += 37;  // about a third of a cell per step, down the whole list
        if (y > end) y = 0;
        content->SetAnchoredPosition({0, y});
        s.container->Step();
        ++steps;
    }
    state.counters["allocs_per_step"] = steps ? static_cast<double>(g_allocs.load() - allocsBefore) / steps : 0;
    state.counters["shown"] = s.container->ShownCellCount();
    BaseCell::LuaOnVisibleScroll = {};
}
BENCHMARK(BM_ScrollStep100k)->Unit(benchmark::kMicrosecond);

void BM_Append10kOneByOne(benchmark::State& state) {
    Scene s = Build();
    for (auto _ : state) {
        state.PauseTiming();
        s.container->ClearCellDatas();
        auto cells = MakeCells(s, 10000);
        state.ResumeTiming();
        for (auto& cell : cells) s.container->AddCellDataToEnd(std::move(cell));
    }
    BaseCell::LuaOnVisibleScroll = {};
}
BENCHMARK(BM_Append10kOneByOne)->Unit(benchmark::kMillisecond);

}  // namespace

QN_PAIR("SetCellDatas of 100,000 cells vs a hand loop over the same records", "BM_HandSetCellDatas100k",
        "BM_SetCellDatas100k", 0.1);
QN_PAIR_MAIN()
