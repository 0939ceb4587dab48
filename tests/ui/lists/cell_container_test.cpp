// The cell container base: failures of the data operations (and that they change nothing), only
// overlapping cells owning instances, clearing, measuring by a content-size fitter, restoring a
// position, the nested-drag hand-off, destroyed instances and templates, and appends one by one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/layout.h"
#include "tests/ui/lists/cell_scene.h"
#include "ui/lists/horizontal_container.h"
#include "ui/lists/vertical_container.h"
#include "ui/lists/vertical_grid_container.h"

namespace {

using namespace cell_scene;
using GeneralModule::Cell::HorizontalContainer;
using GeneralModule::Cell::VerticalContainer;
using GeneralModule::Cell::VerticalGridContainer;

using ContainerTest = CellsTest;

// Vertical cells 100 × 100 with the default offsets (10, 10) and spacing 10: cell i's area spans
// y = 10 + 110·i .. 110 + 110·i.
constexpr Vector2 kCell{100, 100};

TEST_F(ContainerTest, DataOperationsOutsideTheListFailWithTheirMessageAndChangeNothing) {
    enum class List { Never, Empty, Three };
    struct Row {
        List list;
        bool add;  // else remove
        int index;
        bool ok;
        const char* error;  // "" for none
        int countAfter;
    };
    const Row rows[] = {
        {List::Three, true, 3, true, "", 4},  // at count: appends
        {List::Three, true, 4, false, "无效的索引位置:4,有效范围0-3,添加单元格失败!", 3},
        {List::Three, true, -1, false, "无效的索引位置:-1,有效范围0-3,添加单元格失败!", 3},
        {List::Never, true, 0, true, "", 1},
        {List::Never, true, 1, false, "无效的索引位置:1,有效范围0-0,添加单元格失败!", 0},
        {List::Never, false, 0, false, "当前没有有效的单元格数据,删除单元格索引:0失败!", 0},
        {List::Empty, false, 0, false, "无效的索引位置:0,有效范围0--1,删除单元格失败!", 0},
        {List::Three, false, 3, false, "无效的索引位置:3,有效范围0-2,删除单元格失败!", 3},
        {List::Three, false, 2, true, "", 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.add ? "add " : "remove ") + std::to_string(r.index));
        Fresh();
        auto* c = Make<VerticalContainer>({100, 250});
        if (r.list == List::Empty) c->SetCellDatas(CellList{});
        if (r.list == List::Three) c->SetCellDatas(Cells(c, 3, kCell));
        c->ForceUpdateDisplay(false);
        log.clear();
        const Vector2 size = c->GetSize();
        const bool ok = r.add ? c->AddCellDataWithIndex(Cells(c, 1, kCell, 9)[0], r.index) : c->RemoveCellWithIndex(r.index);
        EXPECT_EQ(ok, r.ok);
        EXPECT_EQ(c->CellCount(), r.countAfter);
        if (*r.error) {
            EXPECT_TRUE(Console::Contains(LogType::Error, r.error));
            EXPECT_EQ(Errors(), 1);
            EXPECT_EQ(Log(), "");  // no callback
            EXPECT_EQ(c->GetSize(), size);
        } else {
            EXPECT_EQ(Errors(), 0);
        }
    }
}

TEST_F(ContainerTest, OnlyOverlappingCellsOwnInstancesAndALeavingCellHidesOnce) {
    auto* c = Make<VerticalContainer>({100, 250});
    c->ContainerScrollView()->movementType = ScrollRect::MovementType::Unrestricted;
    c->SetCellDatas(Cells(c, 10, kCell));
    c->ForceUpdateDisplay(false);
    EXPECT_EQ(Shown(c), (std::vector<int>{0, 1, 2}));  // [0, 250) meets 10..110, 120..220, 230..330
    GameObject* first = c->GetCellWithIndex(0)->Instance();
    log.clear();
    c->RectContentTrasform()->SetAnchoredPosition({0, 115});  // viewport [115, 365)
    Frames(1);
    EXPECT_EQ(Shown(c), (std::vector<int>{1, 2, 3}));
    // list order: 0 gives its instance back, 3 takes it from the pool
    EXPECT_EQ(Log(), "hide:1 scroll:2=1.04545 scroll:3=1.04545 init:4 show:4 scroll:4=1.04545");
    EXPECT_EQ(c->GetCellWithIndex(3)->Instance(), first);
    log.clear();
    c->RectContentTrasform()->SetAnchoredPosition({0, 116});
    Frames(1);
    EXPECT_EQ(Log().find("hide"), std::string::npos);  // cell 0 is hidden once only
    EXPECT_EQ(c->ShownCellCount(), 3);
}

TEST_F(ContainerTest, SettingNoListClearsTheCellsInOrderAndLeavesAnEmptyLayout) {
    auto* c = Make<VerticalContainer>({100, 250});
    c->SetCellDatas(Cells(c, 3, kCell));
    c->ForceUpdateDisplay(false);
    log.clear();
    c->SetCellDatas(std::nullopt);
    EXPECT_EQ(Log(), "destroy:1 unbind:1 destroy:2 unbind:2 destroy:3 unbind:3");
    EXPECT_FALSE(c->HasCellDatas());
    EXPECT_EQ(c->GetCellWithIndex(0), nullptr);
    EXPECT_EQ(c->GetSize(), (Vector2{100, 250}));  // the viewport's size
    EXPECT_EQ(c->ShownCellCount(), 0);
    for (int i = 0; i < c->RectContentTrasform()->GetTransform()->ChildCount(); ++i)
        EXPECT_FALSE(c->RectContentTrasform()->GetTransform()->GetChild(i)->GetGameObject()->ActiveSelf());
    // a cleared record is free again: the next cell reuses it
    log.clear();
    c->SetCellDatas(CellList{});
    EXPECT_EQ(Log(), "");
}

TEST_F(ContainerTest, ATemplateWithAFitterMeasuresMinimumOrPreferredPerAxis) {
    auto* fitter = prefab->AddComponent<ContentSizeFitter>();
    fitter->SetHorizontalFit(ContentSizeFitter::FitMode::MinSize);
    fitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    auto* element = prefab->AddComponent<LayoutElement>();
    element->minWidth = 40;
    element->preferredWidth = 80;
    element->minHeight = 20;
    element->preferredHeight = 60;
    {
        auto* c = Make<VerticalContainer>({100, 250});
        c->SetCellDatas(Cells(c, 1, {0, 0}));
        EXPECT_EQ(c->GetCellWithIndex(0)->GetSize(), (Vector2{40, 60}));
        EXPECT_EQ(Log(), "init:1 show:1 hide:1 bind:1");  // measured on a shown instance
        EXPECT_FLOAT_EQ(c->GetCellWithIndex(0)->GetPos().y, -10);
        log.clear();
        c->AddCellDataToEnd(Cells(c, 1, {0, 0}, 2)[0]);
        EXPECT_EQ(c->GetCellWithIndex(1)->GetSize(), (Vector2{40, 60}));
        EXPECT_FLOAT_EQ(c->GetCellWithIndex(1)->GetPos().y, -80);  // 10 + 60 + 10
    }
    log.clear();
    auto* grid = Make<VerticalGridContainer>({100, 250});
    grid->SetCellDatas(Cells(grid, 1, {0, 0}));
    EXPECT_EQ(grid->GetCellWithIndex(0)->GetSize(), kCell);  // grids never measure
    EXPECT_EQ(Log(), "bind:1");
}

TEST_F(ContainerTest, ClearingReturnsThePositionAfterTheStopAndSettingItBackRestoresIt) {
    auto* c = Make<VerticalContainer>({100, 250});
    c->SetCellDatas(Cells(c, 10, kCell), Vector2{0, 0.25f});
    const Vector2 content = ContentPos(c);
    EXPECT_FLOAT_EQ(content.y, (1110 - 250) * 0.75f);
    c->ContainerScrollView()->set_velocity({0, 300});
    const Vector2 kept = c->ClearCellDatas();
    EXPECT_EQ(c->ContainerScrollView()->velocity(), (Vector2{0, 0}));
    EXPECT_NEAR(kept.y, 0.25f, 1e-5);
    c->SetCellDatas(Cells(c, 10, kCell, 11), kept);
    EXPECT_NEAR(ContentPos(c).y, content.y, 1e-3);
    // without a list: the current position, nothing else
    auto* empty = Make<VerticalContainer>({100, 250});
    log.clear();
    EXPECT_EQ(empty->ClearCellDatas(), empty->GetScrollNormalizedPosition());
    EXPECT_EQ(Log(), "");
}

TEST_F(ContainerTest, ADragAcrossTheInnerAxisGoesToTheOuterContainerForItsWholeDuration) {
    struct Row {
        Vector2 firstDelta;
        bool innerScrolls;
        bool passed;
    };
    const Row rows[] = {
        {{5, 1}, true, true},       // mostly horizontal: the outer one's
        {{1, 5}, true, false},      // along the inner axis
        {{0.3f, 0.4f}, true, false},  // inside the dead zone (0.5 ≤ 0.6): never passed
        {{1, 5}, false, true},      // the inner one may not scroll: everything passes
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.firstDelta.x);
        Fresh();
        auto* outer = Make<HorizontalContainer>({300, 300});
        outer->SetCellDatas(Cells(outer, 5, kCell));
        auto* inner = Make<VerticalContainer>({100, 250}, [&](VerticalContainer& v) {
            v.EventBubbleContainerParent = outer;
            v.IsAllowedScroll = r.innerScrolls;
        });
        inner->GetTransform()->SetParent(outer->RectContentTrasform()->GetTransform(), false);
        inner->SetCellDatas(Cells(inner, 10, kCell));
        PointerEventData e(nullptr);
        e.delta = r.firstDelta;
        inner->OnBeginDrag(e);
        EXPECT_EQ(inner->IsDistaching(), r.passed);
        EXPECT_EQ(inner->ContainerScrollView()->Enabled(), !r.passed);
        EXPECT_EQ(outer->ContainerScrollView()->dragging(), r.passed);
        e.delta = {-20, 3};  // later movements follow the first decision
        inner->OnDrag(e);
        EXPECT_EQ(outer->CurrentScrollDir(), r.passed ? BaseContainer::EScrollDir::ScrollLeft : BaseContainer::EScrollDir::None);
        EXPECT_EQ(inner->CurrentScrollDir(), r.passed ? BaseContainer::EScrollDir::None : BaseContainer::EScrollDir::ScrollUp);
        inner->OnEndDrag(e);
        EXPECT_FALSE(inner->IsDistaching());
        EXPECT_TRUE(inner->ContainerScrollView()->Enabled());
        EXPECT_FALSE(outer->ContainerScrollView()->dragging());
    }
}

TEST_F(ContainerTest, AnInstanceDestroyedFromOutsideIsReplacedWhenTheCellShowsAgain) {
    auto* c = Make<VerticalContainer>({100, 250});
    c->SetCellDatas(Cells(c, 10, kCell));
    c->ForceUpdateDisplay(false);
    GameObject* gone = c->GetCellWithIndex(0)->Instance();
    ASSERT_NE(gone, nullptr);
    DestroyImmediate(gone);
    log.clear();
    c->ForceUpdateDisplay(false);
    GameObject* fresh = c->GetCellWithIndex(0)->Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->IsDestroyed());
    EXPECT_TRUE(fresh->ActiveInHierarchy());
    EXPECT_EQ(Log(), "init:1 show:1 scroll:1=0 scroll:2=0 scroll:3=0");
    // destroyed while out of view: no hide for it, a fresh one when it comes back
    c->RectContentTrasform()->SetAnchoredPosition({0, 400});
    Frames(1);
    c->RectContentTrasform()->SetAnchoredPosition({0, 0});
    Frames(1);
    EXPECT_EQ(Shown(c), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Errors(), 0);
}

TEST_F(ContainerTest, AMissingTemplateLeavesItsCellWithoutInstanceAndOneErrorLine) {
    GameObject* other = GameObject::Create("Other");
    other->SetActive(false);
    other->AddComponent<RectTransform>()->SetSizeDelta(kCell);
    auto* c = Make<VerticalContainer>({100, 250});
    CellList cells = Cells(c, 3, kCell);
    cells[1] = CellUtilities::CreateNormalCell(other, c, std::make_shared<Partner>(5), 0, 0);
    c->SetCellDatas(cells);
    DestroyImmediate(other);
    log.clear();
    c->ForceUpdateDisplay(false);
    c->ForceUpdateDisplay(false);
    EXPECT_EQ(Shown(c), (std::vector<int>{0, 2}));  // laid out in its place; the others show
    EXPECT_EQ(Errors(), 1);
    EXPECT_TRUE(Console::Contains(LogType::Error, "模板对象不能为空，无法弹出正确对象!"));
    EXPECT_EQ(Log().find(":5"), std::string::npos);
    EXPECT_FLOAT_EQ(c->GetCellWithIndex(2)->GetPos().y, -230);
}

TEST_F(ContainerTest, AppendsOneByOneCostLittleEachAndCallAsAFullLayoutWould) {
    auto* c = Make<VerticalContainer>({100, 250});
    for (const CellPtr& cell : Cells(c, 3, kCell)) c->AddCellDataToEnd(cell);
    // the third cell makes the content longer than the viewport; a content that fitted read as
    // normalized 0, so the rebuilt view stands at the bottom (scrolled 90: index value 90 / 110)
    EXPECT_EQ(Log(),
              "bind:1 init:1 show:1 scroll:1=0 "
              "bind:2 scroll:1=0 init:2 show:2 scroll:2=0 "
              "bind:3 scroll:1=0.818182 scroll:2=0.818182 init:3 show:3 scroll:3=0.818182");
    const std::int64_t before = c->PlacedCellCount();
    const std::vector<Vector2> sizes = {{100, 30}, {100, 70}, {100, 10}, {100, 55}};
    for (int i = 0; i < 2000; ++i) c->AddCellDataToEnd(Cells(c, {sizes[static_cast<std::size_t>(i) % 4]}, 10 + i)[0]);
    EXPECT_LE(c->PlacedCellCount() - before, 2000);  // one placement per append, not a relayout
    // an insertion and a removal in the middle, then the same cells laid out from scratch
    c->AddCellDataWithIndex(Cells(c, {{100, 44}}, 5000)[0], 700);
    c->RemoveCellWithIndex(100);
    std::vector<Vector2> incremental;
    for (int i = 0; i < c->CellCount(); ++i) incremental.push_back(c->GetCellWithIndex(i)->GetPos());
    const Vector2 contentSize = c->GetSize();
    CellList same;
    for (int i = 0; i < c->CellCount(); ++i)
        same.push_back(CellUtilities::CreateNormalCell(prefab, c, nullptr, 100, c->GetCellWithIndex(i)->GetSize().y));
    auto* fresh = Make<VerticalContainer>({100, 250});
    fresh->SetCellDatas(same);
    ASSERT_EQ(fresh->CellCount(), static_cast<int>(incremental.size()));
    for (int i = 0; i < fresh->CellCount(); ++i)
        ASSERT_EQ(fresh->GetCellWithIndex(i)->GetPos(), incremental[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(fresh->GetSize(), contentSize);
}

// The container's normalized position, whole and by axis, is what its scroll view reads, also past
// either end, for a content shorter than the viewport, under a moved and scaled parent, and for a
// rotated content (which the scroll view measures through world space).
TEST_F(ContainerTest, TheNormalizedPositionIsTheOneTheScrollViewReads) {
    enum class Kind { Down, Up, Right, Left };
    struct Row {
        Kind kind;
        int cells;
        Vector2 offset;  // the content's anchored position
        bool placedParent, rotated;
        Vector2 contentSize{};  // set from outside (none: the layout's)
    };
    const Row rows[] = {
        {Kind::Down, 10, {0, 0}, false, false},        {Kind::Down, 10, {0, 431.37f}, false, false},
        {Kind::Down, 10, {0, 860}, false, false},      {Kind::Down, 10, {0, -55.5f}, false, false},
        {Kind::Down, 10, {0, 1000.25f}, false, false}, {Kind::Down, 1, {0, 0}, false, false},
        {Kind::Down, 1, {0, 20}, false, false},        {Kind::Down, 1, {0, -20}, false, false},
        {Kind::Up, 10, {0, -300.5f}, false, false},    {Kind::Up, 10, {0, 40}, false, false},
        {Kind::Right, 10, {-512.75f, 0}, false, false}, {Kind::Right, 10, {30, 0}, false, false},
        {Kind::Left, 10, {512.75f, 0}, false, false},  {Kind::Left, 2, {-7, 0}, false, false},
        {Kind::Down, 10, {0, 431.5f}, true, false},    {Kind::Right, 10, {-200.5f, 0}, true, false},
        {Kind::Down, 10, {0, 431.37f}, false, true},
        // a content made shorter than the viewport from outside counts as grown around its pivot
        {Kind::Down, 1, {0, -10}, false, false, {100, 200}}, {Kind::Down, 1, {0, 10}, false, false, {100, 200}},
        {Kind::Left, 2, {-10, 0}, false, false, {200, 100}}, {Kind::Up, 1, {0, 10}, false, false, {100, 200}},
    };
    for (const Row& row : rows) {
        Fresh();
        BaseContainer* c = nullptr;
        using H = HorizontalContainer;
        using V = VerticalContainer;
        switch (row.kind) {
            case Kind::Down: c = Make<V>({100, 250}); break;
            case Kind::Up:
                c = Make<V>({100, 250}, [](V& v) { v.LayoutDirection = V::EVerticalLayoutDirection::BottomToTop; });
                break;
            case Kind::Right: c = Make<H>({250, 100}); break;
            case Kind::Left:
                c = Make<H>({250, 100}, [](H& h) { h.LayoutDirection = H::EHorizontalLayoutDirection::RightToLeft; });
                break;
        }
        c->SetCellDatas(Cells(c, row.cells, kCell));
        if (row.placedParent) {
            GameObject* parent = GameObject::Create("Parent");
            parent->AddComponent<RectTransform>()->SetSizeDelta({800, 600});
            parent->GetTransform()->SetPosition({300, 500, 0});
            parent->GetTransform()->SetLocalScale({2, 2, 1});
            c->GetTransform()->SetParent(parent->GetTransform(), false);
        }
        RectTransform* content = c->RectContentTrasform();
        if (row.rotated) content->GetTransform()->SetLocalEulerAngles({0, 0, 30});
        if (row.contentSize != Vector2{}) content->SetSizeDelta(row.contentSize);
        content->SetAnchoredPosition(row.offset);
        const Vector2 want = c->ContainerScrollView()->normalizedPosition();
        const Vector2 got = c->GetScrollNormalizedPosition();
        const std::string where = "kind " + std::to_string(static_cast<int>(row.kind)) + " cells " +
                                  std::to_string(row.cells) + " offset " + std::to_string(row.offset.x) + "," +
                                  std::to_string(row.offset.y);
        EXPECT_NEAR(got.x, want.x, 1e-5) << where;
        EXPECT_NEAR(got.y, want.y, 1e-5) << where;
        EXPECT_EQ(c->NormalizedPositionAlong(0), got.x) << where;
        EXPECT_EQ(c->NormalizedPositionAlong(1), got.y) << where;
    }
}

TEST_F(ContainerTest, DestroyingTheContainerClearsEveryCellAndThePool) {
    auto* c = Make<VerticalContainer>({100, 250});
    c->SetCellDatas(Cells(c, 4, kCell));
    c->ForceUpdateDisplay(false);
    CellPtr kept = c->GetCellWithIndex(0);
    CellPtr loose = Cells(c, 1, kCell, 9)[0];  // made for the container, never given to it
    log.clear();
    DestroyImmediate(c->GetGameObject());
    EXPECT_EQ(Log(), "destroy:1 unbind:1 destroy:2 unbind:2 destroy:3 unbind:3 destroy:4 unbind:4");
    EXPECT_EQ(kept->CellIndex, -1);
    EXPECT_FALSE(kept->LuaCell);
    // the loose record outlives its container: it no longer reaches it
    EXPECT_FALSE(loose->OwnerContainer);
    EXPECT_FALSE(loose->IsVisible());
    loose->ChangeSize({5, 5});
    loose->UpdateAutoSize(true);
    EXPECT_EQ(loose->GetSize(), (Vector2{5, 5}));
}

}  // namespace
