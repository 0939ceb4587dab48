// ScrollLoopHorizontal and ScrollLoopOnlyVertical: what differs from the vertical list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/lists/list_scene.h"
#include "ui/lists/scroll_loop_horizontal.h"
#include "ui/lists/scroll_loop_only_vertical.h"

namespace {

using namespace list_scene;

// One row of 100 × 200 cells, spacing 10 (pitch 110), a window 1300 wide: maxItemCount 14.
class HorizontalTest : public ListTest {
protected:
    void Build() {
        scene = Make({1300, 200}, true, {100, 200});
        grid = scene.content->GetGameObject()->AddComponent<GridLayoutGroup>();
        grid->cellSize = {100, 200};
        grid->spacing = {10, 0};
        grid->constraint = GridLayoutGroup::Constraint::FixedRowCount;
        grid->constraintCount = 1;
        list = scene.list->AddComponent<ScrollLoopHorizontal>();
        list->itemObj = scene.item;
        scene.list->SetActive(true);
        Frames(1);
    }
    ScrollLoopHorizontal::ItemCall Recorder() {
        return ScrollLoopHorizontal::ItemCall([this](int i, GameObject* go) {
            fills.indices.push_back(i);
            fills.objects.push_back(go);
        });
    }
    std::vector<int> Shown() const { return Range(list->showRange[0], list->showRange[1]); }
    float ContentX() const { return scene.content->GetTransform()->LocalPosition().x; }
    float ItemX(int p) const { return list->activeItemList[static_cast<std::size_t>(p)]->GetTransform()->LocalPosition().x; }

    Scene scene;
    GridLayoutGroup* grid = nullptr;
    ScrollLoopHorizontal* list = nullptr;
};

TEST_F(HorizontalTest, ColumnsGoRightAndTheThresholdsAreSymmetric) {
    Build();
    list->InitItemData(100, Recorder(), 0, 0);
    EXPECT_EQ(list->maxItemCount, 14);
    EXPECT_FLOAT_EQ(list->showTopPos, -150);
    EXPECT_FLOAT_EQ(list->hideTopPos, -150);
    EXPECT_FLOAT_EQ(list->showDownPos, 1450);
    EXPECT_FLOAT_EQ(list->hideDownPos, 1450);
    for (int p = 0; p < 14; ++p) EXPECT_FLOAT_EQ(ItemX(p), 50.0f + 110.0f * p);
    EXPECT_FLOAT_EQ(scene.content->GetRect().width, 100 * 100 + 99 * 10);
    MoveContent(scene.content, {-1100, 0});  // leftwards: later columns come in
    EXPECT_EQ(list->showRange[0], 9);  // 50 + 110k − 1100 < −150 for k ≤ 8
    EXPECT_GT(list->showRange[1], 14);
    MoveContent(scene.content, {0, 0});
    EXPECT_EQ(list->showRange[0], 0);
    EXPECT_EQ(scene.content->GetTransform()->ChildCount(), list->CreatedItemCount());
}

TEST_F(HorizontalTest, EndCases) {
    Build();
    list->InitItemData(100, Recorder(), 0, 0);
    // the last column, any offset of 0 or more: the content's right end
    for (float offset : {0.0f, 5.0f, 500.0f}) {
        list->ScrollToIndex(99, offset);
        EXPECT_FLOAT_EQ(ContentX(), -list->maxOffset) << offset;
    }
    list->ScrollToIndex(20, 0);
    EXPECT_FLOAT_EQ(ContentX(), -2200);
    // a rebuild always starts at the first entry
    list->UpdateCount(60, 40, 0, 1);
    EXPECT_EQ(Shown(), Range(0, 14));
    EXPECT_FLOAT_EQ(ContentX(), 0);
}

TEST_F(HorizontalTest, AppendingAtTheEndBringsTheNewEntryIn) {
    Build();
    list->InitItemData(5, Recorder(), 0, 0);  // all five fit inside the window
    list->AddItem(20);  // the window fills up to maxItemCount first
    EXPECT_EQ(Shown(), Range(0, 14));
    // a list whose window ends at its old last entry inside the view recycles its first item
    Engine::Reset();
    Build();
    list->InitItemData(14, Recorder(), 0, 0);
    MoveContent(scene.content, {-200, 0});  // entry 13 (x 1480) now inside the 1300 window
    ASSERT_EQ(list->showRange[1], 14);
    const GameObject* firstObject = list->activeItemList.front().Get();
    fills.Clear();
    list->AddItem(3);
    EXPECT_EQ(list->showRange[0], 1);
    EXPECT_EQ(list->showRange[1], 15) << "one new entry, however many were added";
    EXPECT_EQ(list->activeItemList.back().Get(), firstObject);
    EXPECT_EQ(fills.indices.back(), 14);
    // not at its end: only the content grows
    Engine::Reset();
    Build();
    list->InitItemData(100, Recorder(), 0, 0);
    list->AddItem(1);
    EXPECT_EQ(Shown(), Range(0, 14));
    EXPECT_FLOAT_EQ(scene.content->GetRect().width, 101 * 100 + 100 * 10);
}

TEST_F(HorizontalTest, ThePositionCallbackComesBeforeRecycling) {
    Build();
    std::vector<std::pair<float, int>> seen;  // content x, first shown
    list->SetContentPosChangeCall(ScrollLoopHorizontal::PosCall([&](float x) { seen.emplace_back(x, list->showRange[0]); }));
    list->InitItemData(100, Recorder(), 0, 0);
    seen.clear();
    MoveContent(scene.content, {-1100, 0});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FLOAT_EQ(seen[0].first, -1100);
    EXPECT_EQ(seen[0].second, 0) << "called before items were recycled";
    seen.clear();
    list->UpdateCount(100, 30, 0, 1);  // inside a count change too
    EXPECT_FALSE(seen.empty());
}

TEST_F(HorizontalTest, RemovalAtTheEndRebuildsFromTheFirstEntry) {
    Build();
    list->InitItemData(20, Recorder(), 19, 0);  // the window reaches the end
    ASSERT_EQ(list->showRange[1], 20);
    list->RecycleItem(8);
    EXPECT_EQ(list->dataCount, 19);
    EXPECT_EQ(Shown(), Range(0, 14));
    EXPECT_FLOAT_EQ(ContentX(), 0);
}

// ---- ScrollLoopOnlyVertical ----

// Items of the fixed 100 × 100, a vertical layout with spacing 10, a window 1300 high:
// maxItemCount = ⌊1300 / 110⌋ + 1 + 2 = 14.
class OnlyVerticalTest : public ListTest {
protected:
    void Build() {
        scene = Make({100, 1300}, false, {100, 100});
        layout = scene.content->GetGameObject()->AddComponent<VerticalLayoutGroup>();
        layout->spacing = 10;
        layout->SetEnabled(false);  // set off in the editor: the list places the items
        list = scene.list->AddComponent<ScrollLoopOnlyVertical>();
        list->itemObj = scene.item;
        scene.list->SetActive(true);
        Frames(1);
    }
    ScrollLoopOnlyVertical::ItemCall Recorder() {
        return ScrollLoopOnlyVertical::ItemCall([this](int i, GameObject* go) {
            fills.indices.push_back(i);
            fills.objects.push_back(go);
        });
    }
    std::vector<int> Shown() const { return Range(list->showRange[0], list->showRange[1]); }

    Scene scene;
    VerticalLayoutGroup* layout = nullptr;
    ScrollLoopOnlyVertical* list = nullptr;
};

TEST_F(OnlyVerticalTest, StartIndexAndCountChange) {
    Build();
    list->InitItemData(20, Recorder(), 15, 0);
    EXPECT_EQ(list->maxItemCount, 14);
    EXPECT_EQ(fills.indices, Range(15, 20));  // the window starts exactly at the jump
    EXPECT_FLOAT_EQ(scene.content->GetTransform()->LocalPosition().y, 15 * 110);
    EXPECT_FLOAT_EQ(scene.content->GetRect().height, 20 * 100 + 19 * 10);
    list->UpdateCount(40);
    EXPECT_EQ(Shown(), Range(0, 14));
    EXPECT_FLOAT_EQ(scene.content->GetTransform()->LocalPosition().y, 0);
    EXPECT_EQ(list->CreatedItemCount(), 14);
    MoveContent(scene.content, {0, 550});
    EXPECT_GT(list->showRange[0], 0);
    list->UpdateCount(40);  // always back to the top
    EXPECT_EQ(Shown(), Range(0, 14));
    list->UpdateCountNoRefresh(3);
    EXPECT_EQ(Shown(), Range(0, 14));
    EXPECT_FLOAT_EQ(scene.content->GetRect().height, 3 * 100 + 2 * 10);
}

TEST_F(OnlyVerticalTest, PushItemWithIndexLeavesAnEmptySlot) {
    Build();
    list->InitItemData(20, Recorder(), 0, 0);
    GameObject* third = list->activeItemList[2].Get();
    const float fourthY = list->activeItemList[3]->GetTransform()->LocalPosition().y;
    fills.Clear();
    list->PushItemWithIndex(2, 1);
    EXPECT_NE(list->activeItemList[2].Get(), third);
    EXPECT_FLOAT_EQ(list->activeItemList[2]->GetTransform()->LocalPosition().y, fourthY) << "the slot stays empty";
    EXPECT_EQ(list->dataCount, 19);
    EXPECT_EQ(fills.indices, std::vector<int>{13});
    EXPECT_EQ(list->activeItemList.back().Get(), third) << "reused from the free list";
    EXPECT_FLOAT_EQ(third->GetTransform()->LocalPosition().y, -50 - 13 * 110);
}

TEST_F(OnlyVerticalTest, PushItemWithIndexKeepsTheWindowStart) {
    Build();
    list->InitItemData(40, Recorder(), 10, 0);
    list->PushItemWithIndex(3, 1);  // list position 3 < first shown data index 10
    EXPECT_EQ(list->showRange[0], 10) << "a list position is no data index";
    EXPECT_EQ(list->showRange[1], 24);
}

}  // namespace
