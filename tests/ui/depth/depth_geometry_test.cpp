// Depth scroll geometry and the display step: slot positions of both bands, alpha under
// StableAlphaValue, band reports, the front-to-back order, scroll limits, the visible count, and
// the cell records' own faults (a double release, views destroyed from outside).
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/ui/depth/depth_scene.h"

namespace depth_scene {

namespace {

// 480 wide with the defaults (E 2, EdgeWidth 50, EdgeOffset (10, 20)) and 100-wide cells: V = 3.
constexpr Vector2 kThree{480, 200};
constexpr float kU = 110;

}  // namespace

// The slot positions of the defaults with 100-wide cells and three middle slots; cells beyond the
// last slot rest on it; positions between slots lie on the bands' lines.
TEST_F(DepthTest, SlotPositionsOfTheDefaults) {
    auto* s = MakeFilled(kThree, 10);
    ASSERT_EQ(s->VisibleCellNumber(), 3);
    s->MoveToIndex(2, true);  // cell 2 on the first middle slot
    struct Row {
        int cell;
        float x, y;
    } rows[] = {
        {0, 10, -36}, {1, 35, -28}, {2, 60, -20}, {3, 170, -20}, {4, 280, -20},
        {5, 305, -28}, {6, 330, -36},
        {7, 330, -36},  // offset 5u, beyond the last slot, still inside the window
    };
    const auto& cells = s->Cells();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.cell);
        ASSERT_TRUE(cells[r.cell]->IsVisible());
        EXPECT_EQ(Local(*cells[r.cell]), (Vector3{r.x, r.y, 0}));
    }
    for (int i : {8, 9}) {
        EXPECT_FALSE(cells[i]->IsVisible()) << i;
        EXPECT_EQ(cells[i]->CellGO(), nullptr) << i;
    }
    struct Between {
        float offset;
        float x, y;
        DepthScroll::ECellPos zone;
    } between[] = {
        {-0.5f * kU, 47.5f, -24, DepthScroll::ECellPos::Left},    // slot 1.5
        {2.5f * kU, 292.5f, -24, DepthScroll::ECellPos::Right},   // slot 4.5
        {1.5f * kU, 225, -20, DepthScroll::ECellPos::Center},     // slot 3.5
        {-9 * kU, 10, -36, DepthScroll::ECellPos::Left},          // before the first slot
    };
    DepthBaseCell probe;
    for (const Between& b : between) {
        probe.SetCellPos({b.offset, 0});
        DepthScroll::ECellPos zone;
        EXPECT_EQ(s->GetCellRealPos(probe, zone), (Vector3{b.x, b.y, 0})) << b.offset;
        EXPECT_EQ(zone, b.zone) << b.offset;
    }
}

TEST_F(DepthTest, ColumnSlotPositions) {
    // 80-high cells (u = 90); y grows downwards, the push-back goes to the left.
    auto* s = MakeFilled<VerticalDepthScroll>({200, 430}, 10);  // ⌊(430 − 140) / 90⌋ = 3
    ASSERT_EQ(s->VisibleCellNumber(), 3);
    s->MoveToIndex(2, true);
    struct Row {
        int cell;
        float x, y;
    } rows[] = {
        {0, -26, -20}, {1, -18, -45}, {2, -10, -70}, {3, -10, -160}, {4, -10, -250}, {5, -18, -275}, {6, -26, -300},
    };
    for (const Row& r : rows) EXPECT_EQ(Local(*s->Cells()[r.cell]), (Vector3{r.x, r.y, 0})) << r.cell;
    EXPECT_EQ(s->CurrentScrollPos(), (Vector2{0, -180}));
}

// Middle cells alpha 1, end-band cells EdgeAlphaValue, cells before the first or past the last
// slot 0; the alpha reaches the instances' alpha groups at each display step.
TEST_F(DepthTest, StableAlphaValues) {
    auto* s = MakeScroll(kThree);
    s->EdgeAlphaStrategy = DepthScroll::EEdgeAlphaStrategy::StableAlphaValue;
    ASSERT_TRUE(s->SetDatas(MakeCells(s, 10)));
    s->MoveToIndex(3, true);  // cell 0 at −3u, inside the window
    struct Row {
        float slotsFromStart;  // offset / u
        float alpha;
    } rows[] = {{-3, 0}, {-2, 0.5f}, {-1, 0.5f}, {0, 1}, {1, 1}, {2, 1}, {3, 0.5f}, {4, 0.5f}, {5, 0},
                {-2.005f, 0.5f}, {-2.02f, 0}, {2.005f, 1}, {2.02f, 0.5f}, {4.005f, 0.5f}, {4.02f, 0}};
    DepthBaseCell probe;
    for (const Row& r : rows) {
        probe.SetCellPos({r.slotsFromStart * kU, 0});
        EXPECT_FLOAT_EQ(s->GetCellAlpha(probe), r.alpha) << r.slotsFromStart;
    }
    for (int i = 0; i <= 8; ++i) {
        auto* group = s->Cells()[i]->CellGO()->GetComponent<CanvasGroup>();
        EXPECT_FLOAT_EQ(group->Alpha(), rows[i].alpha) << "cell " << i;
    }
    s->EdgeAlphaStrategy = DepthScroll::EEdgeAlphaStrategy::NoAlpha;
    probe.SetCellPos({-3 * kU, 0});
    EXPECT_FLOAT_EQ(s->GetCellAlpha(probe), 1);
}

// The first display reports every visible cell's band; one step reports only the cells that
// changed band (and shows the cell that entered the window).
TEST_F(DepthTest, BandReportsAfterSetDatasAndOneStep) {
    auto* s = MakeFilled(kThree, 10);
    // window [−3u, 5u]: cells 0..5 shown
    EXPECT_EQ(trace, (std::vector<std::string>{"show:0", "center:0", "show:1", "center:1", "show:2", "center:2",
                                               "show:3", "edge:3", "show:4", "edge:4", "show:5", "edge:5"}));
    auto* group = s->Cells()[3]->CellGO()->GetComponent<CanvasGroup>();
    EXPECT_FALSE(group->Interactable());
    EXPECT_TRUE(s->Cells()[0]->CellGO()->GetComponent<CanvasGroup>()->Interactable());
    trace.clear();
    s->MoveToIndex(1, true);  // one step of −u
    EXPECT_EQ(trace, (std::vector<std::string>{"edge:0", "center:3", "show:6"}));
    EXPECT_TRUE(group->Interactable());
    trace.clear();
    s->Display();  // the same offsets again: the same changes of band
    EXPECT_EQ(trace, (std::vector<std::string>{"edge:0", "center:3"}));
    trace.clear();
    s->MoveToIndex(1, true);  // a scroll by 0: every visible cell reports its band
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(), [](const std::string& t) { return t.rfind("show", 0) != 0; }), 7);
}

// Front to back: the middle cells in list order, the left band from the middle outwards, then the
// right band from the middle outwards (c0 c1 c2 l1 l0 r0 r1 r2).
TEST_F(DepthTest, FrontToBackOrder) {
    auto* s = MakeFilled(kThree, 10);
    s->MoveToIndex(2, true);
    Transform* content = s->Content()->GetTransform();
    std::vector<int> backToFront;
    for (int i = 0; i < content->ChildCount(); ++i) {
        GameObject* child = content->GetChild(i)->GetGameObject();
        for (const auto& c : s->Cells())
            if (c->CellGO() == child) backToFront.push_back(c->CellIndex());
    }
    EXPECT_EQ(backToFront, (std::vector<int>{7, 6, 5, 0, 1, 4, 3, 2}));
    auto* h = static_cast<HorizontalDepthScroll*>(s);
    EXPECT_EQ(h->mLeftVisibleCellList().size(), 2u);
    EXPECT_EQ(h->CenterVisibleCellList().size(), 3u);
    EXPECT_EQ(h->mRightVisibleCellList().size(), 3u);
}

// The visible count from the list's width, what fits beside a panel, and how far each form scrolls.
TEST_F(DepthTest, VisibleCountsAndScrollLimits) {
    struct Row {
        bool column;
        Vector2 size;
        int n;
        int V, k;
    } rows[] = {
        {false, {480, 200}, 10, 3, 7},
        {false, {560, 200}, 10, 4, 6},
        {false, {670, 200}, 3, 5, 0},   // a row of 3 with V 5 cannot scroll
        {true, {200, 610}, 3, 5, 2},    // a column can, until its last cell reaches the first slot
        {true, {200, 610}, 0, 47, 0},   // no cells: u is CellSpace alone
        {false, {100, 200}, 4, 0, 4},   // too narrow for a slot: none, never a negative count
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.column << " " << r.size.x << "x" << r.size.y << " n " << r.n);
        DepthScroll* s = r.column ? static_cast<DepthScroll*>(MakeScroll<VerticalDepthScroll>(r.size))
                                  : static_cast<DepthScroll*>(MakeScroll(r.size));
        ASSERT_TRUE(s->SetDatas(MakeCells(s, r.n)));
        EXPECT_EQ(s->VisibleCellNumber(), r.V);
        EXPECT_EQ(s->ScrollableCellNumber(), r.k);
        EXPECT_EQ(s->IsAvalibleScroll(), r.k > 0);
    }
    auto* s = MakeFilled({560, 200}, 10);
    EXPECT_EQ(s->CaculateVisibleNumberWithSize({340, 200}), 2);  // 560 beside a 220-wide panel
    EXPECT_EQ(s->CaculateVisibleNumberWithSize({50, 200}), 0);
}

// None is refused; an empty list leaves an empty list that neither moves nor shows anything.
TEST_F(DepthTest, NoneAndEmptyLists) {
    GameObject* root = GameObject::Create("Early");
    root->AddComponent<RectTransform>();
    GameObject::Create("Content")->GetTransform()->SetParent(root->GetTransform(), false);
    auto* early = root->AddComponent<HorizontalDepthScroll>();
    EXPECT_FALSE(early->SetDatas(MakeCells(early, 2)));
    EXPECT_TRUE(Lines::Has(lines->error, "深度滚动单元格容器未初始化完成(未进入Start),不允许使用!建议延迟到Start里使用此组件!"));

    auto* s = MakeFilled(kThree, 10);
    EXPECT_FALSE(s->SetDatas(std::shared_ptr<std::vector<DepthBaseCell::Ptr>>()));
    EXPECT_EQ(s->Cells().size(), 10u);
    ASSERT_TRUE(s->SetDatas(std::vector<DepthBaseCell::Ptr>{}));
    s->Display();
    EXPECT_EQ(s->Content()->GetTransform()->ChildCount(), 0) << "the old instances went back to the pool";
    EXPECT_FALSE(s->IsAvalibleScroll());
    s->MoveToIndex(0, false);
    input.Press(Inside());
    input.MoveTo(Inside() + Vector2{-40, 0}, 4);
    input.Release();
    Frames(10);
    EXPECT_EQ(s->CurrentScrollPos(), (Vector2{0, 0}));
    EXPECT_EQ(s->CurrentScrollState(), DepthScroll::EScrollState::NormalState);
}

// A record released twice rests in its pool once; a cell whose instance or view was destroyed
// from outside gets a new one when it is shown again.
TEST_F(DepthTest, RecordAndViewFaults) {
    auto& pool = DepthBaseCell::mPools();
    DepthBaseCell::Ptr cell = pool.Get();
    const int resting = pool.countInactive();
    cell->Clear();
    cell->Clear();
    EXPECT_EQ(pool.countInactive(), resting + 1);
    EXPECT_TRUE(Console::Contains(LogType::Error, "Internal error. Trying to destroy object that is already released to pool."));
    DepthBaseCell::Ptr a = pool.Get(), b = pool.Get();
    EXPECT_NE(a, b);

    auto* s = MakeFilled(kThree, 10);
    DepthBaseCell& c1 = *s->Cells()[1];
    GameObject* old = c1.CellGO();
    DestroyImmediate(old);
    trace.clear();
    s->Display();
    ASSERT_NE(c1.CellGO(), nullptr);
    EXPECT_NE(c1.CellGO(), old);
    EXPECT_NE(c1.GetCellView<TraceView>(), nullptr);
    EXPECT_EQ(Local(c1), (Vector3{170, -20, 0}));
    EXPECT_NE(std::find(trace.begin(), trace.end(), "show:1"), trace.end());

    DepthBaseCell& c2 = *s->Cells()[2];
    GameObject* kept = c2.CellGO();
    DestroyImmediate(c2.CellView());
    trace.clear();
    s->Display();
    EXPECT_EQ(c2.CellGO(), kept);
    ASSERT_NE(c2.GetCellView<TraceView>(), nullptr);
    EXPECT_EQ(c2.CellView()->DepthCell(), &c2);
    EXPECT_NE(std::find(trace.begin(), trace.end(), "show:2"), trace.end());
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "show:2"), 1);
}

// Hidden cells give their instance back to the scroll's pool, and the next cell shown takes it:
// each showing puts a fresh view on the instance.
TEST_F(DepthTest, HiddenInstancesArePooledAndReused) {
    auto* s = MakeFilled(kThree, 10);
    GameObject* first = s->Cells()[0]->CellGO();
    s->MoveToIndex(5, true);  // cells 0 and 1 leave the window (pooled in that order), 6 to 9 enter
    EXPECT_EQ(s->Cells()[0]->CellGO(), nullptr);
    EXPECT_FALSE(s->Cells()[0]->IsVisible());
    ASSERT_EQ(s->Cells()[6]->CellGO(), first) << "the longest-resting instance is taken first";
    std::vector<TraceView*> views;
    first->GetComponents(views);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0]->DepthCell(), s->Cells()[6].get());
    EXPECT_EQ(s->Content()->GetTransform()->ChildCount(), 8);  // cells 2 to 9
}

}  // namespace depth_scene
