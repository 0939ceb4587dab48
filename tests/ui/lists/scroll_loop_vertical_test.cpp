// ScrollLoopVertical: the first fill, recycling on scroll notifications (first in, first out, no
// object destroyed), count changes, removal, entry heights and jumps.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/ui/lists/list_scene.h"
#include "ui/lists/scroll_loop_vertical.h"

namespace {

using namespace list_scene;

// One column of 200 × 100 cells, spacing 10 (pitch 110), item pivot (0.5, 0.5), a window 1300
// high: maxItemCount = 1 × (⌊1300 / 110⌋ + 1) + 2 = 14.
class VerticalTest : public ListTest {
protected:
    void Build(int columns = 1, engine::RectOffset padding = {}) {
        scene = Make({200.0f * columns, 1300}, false, {200, 100});
        grid = scene.content->GetGameObject()->AddComponent<GridLayoutGroup>();
        grid->cellSize = {200, 100};
        grid->spacing = {0, 10};
        grid->padding = padding;
        grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
        grid->constraintCount = columns;
        list = scene.list->AddComponent<ScrollLoopVertical>();
        list->itemObj = scene.item;
        scene.list->SetActive(true);  // wakes with the template set, as from the editor
        Frames(1);
    }
    ScrollLoopVertical::ItemCall Recorder() {
        return ScrollLoopVertical::ItemCall([this](int i, GameObject* go) {
            fills.indices.push_back(i);
            fills.objects.push_back(go);
        });
    }
    std::vector<int> Shown() const { return Range(list->showRange[0], list->showRange[1]); }
    float ItemY(int p) const { return list->activeItemList[static_cast<std::size_t>(p)]->GetTransform()->LocalPosition().y; }
    float ContentY() const { return scene.content->GetTransform()->LocalPosition().y; }
    float ContentHeight() const { return scene.content->GetRect().height; }
    int Children() const { return scene.content->GetTransform()->ChildCount(); }

    Scene scene;
    GridLayoutGroup* grid = nullptr;
    ScrollLoopVertical* list = nullptr;
};

TEST_F(VerticalTest, FirstFillPlacesTheWindowAndSizesTheContent) {
    Build();
    EXPECT_FALSE(grid->Enabled());  // the list places its items itself
    list->InitItemData(100, Recorder(), 0, 0);
    EXPECT_EQ(list->maxItemCount, 14);
    EXPECT_EQ(list->startPos, (Vector2{100, -50}));
    EXPECT_EQ(list->spacingPos, (Vector2{200, 110}));
    EXPECT_FLOAT_EQ(list->checkdelta, 27.5f);
    EXPECT_FLOAT_EQ(list->showTopPos, 200);
    EXPECT_FLOAT_EQ(list->hideTopPos, 150);
    EXPECT_FLOAT_EQ(list->showDownPos, -1500);
    EXPECT_FLOAT_EQ(list->hideDownPos, -1450);
    EXPECT_EQ(fills.indices, Range(0, 14));
    EXPECT_EQ(list->CreatedItemCount(), 14);
    for (int p = 0; p < 14; ++p) EXPECT_FLOAT_EQ(ItemY(p), -50.0f - 110.0f * p) << p;
    EXPECT_FLOAT_EQ(ContentHeight(), 100 * 100 + 10 * 99);
    EXPECT_FLOAT_EQ(list->maxOffset, 10990 - 1300);
    EXPECT_EQ(list->GetMaxShowIndex(), 13);
}

TEST_F(VerticalTest, OneLargeNotificationRecyclesFirstInFirstOut) {
    Build();
    list->InitItemData(100, Recorder(), 0, 0);
    const std::vector<GameObject*> first(fills.objects);
    fills.Clear();
    MoveContent(scene.content, {0, 1100});  // ten rows in one notification: ten passes
    // passes 1..9 hide entries 0..8 (their window position > 150) and show 14..22 with the same
    // objects in the order hidden; pass 10 hides nothing and shows 23 with a new object
    EXPECT_EQ(Shown(), Range(9, 24));
    EXPECT_EQ(fills.indices, Range(14, 24));
    for (int k = 0; k < 9; ++k) EXPECT_EQ(fills.objects[static_cast<std::size_t>(k)], first[static_cast<std::size_t>(k)]) << k;
    EXPECT_EQ(list->CreatedItemCount(), 15);
    EXPECT_EQ(Children(), 15);
    EXPECT_FLOAT_EQ(list->curContentPos, 1100);
    // back to the top: the rows come back with the objects hidden last, none is made or destroyed
    fills.Clear();
    MoveContent(scene.content, {0, 0});
    EXPECT_EQ(list->showRange[0], 0);
    EXPECT_EQ(Children(), list->CreatedItemCount());
    for (auto& ref : list->activeItemList) EXPECT_TRUE(ref->ActiveSelf());
    for (auto& ref : list->deactiveItemList) EXPECT_FALSE(ref->ActiveSelf());
}

TEST_F(VerticalTest, SmallMovesAddUpUntilAQuarterPitch) {
    Build();
    std::vector<float> reported;
    list->DetectingSlippage(ScrollLoopVertical::PosCall([&](float y) { reported.push_back(y); }));
    list->InitItemData(100, Recorder(), 0, 0);
    struct Row {
        float y;
        float reference;  // curContentPos after the notification
    } rows[] = {{20, 0}, {27, 0}, {27.5f, 27.5f}, {40, 27.5f}, {56, 56}, {30, 56}, {28.4f, 28.4f}};
    for (const Row& r : rows) {
        MoveContent(scene.content, {0, r.y});
        EXPECT_FLOAT_EQ(list->curContentPos, r.reference) << r.y;
        ASSERT_FALSE(reported.empty());
        EXPECT_FLOAT_EQ(reported.back(), r.reference) << "the callback gets the reference, moved or not";
    }
}

TEST_F(VerticalTest, AFiveRowFlingRunsFiveRowsOfPasses) {
    for (int columns : {1, 2}) {
        Engine::Reset();
        Build(columns);
        list->InitItemData(100 * columns, Recorder(), 0, 0);
        const int before = list->showRange[1];
        EXPECT_EQ(before, list->maxItemCount);
        MoveContent(scene.content, {0, 550});
        // the bottom stays inside the showing margin in every pass: one entry shown per pass
        EXPECT_EQ(list->showRange[1] - before, 5 * columns) << columns;
    }
}

TEST_F(VerticalTest, FirstIndexFromTheJump) {
    Build();
    struct Row {
        int count, jump;
        int first, last;  // shown, inclusive
        float contentY;
    } rows[] = {
        {100, 95, 86, 99, 9690},    // near the end: the last 14, scrolled to row 95 capped by maxOffset
        {100, 50, 50, 63, 5500},    // inside: the window starts at the jump's row
        {100, -5, 0, 13, 0},        // a negative jump is clamped to the first entry
        {100, 1000, 86, 99, 9690},  // a jump past the end lands on the last entry
        {5, 0, 0, 4, 0},
    };
    for (const Row& r : rows) {
        Engine::Reset();
        Build();
        fills.Clear();
        list->InitItemData(r.count, Recorder(), r.jump, 0);
        EXPECT_EQ(Shown(), Range(r.first, r.last + 1)) << r.jump;
        EXPECT_FLOAT_EQ(ContentY(), r.contentY) << r.jump;
        EXPECT_EQ(list->CreatedItemCount(), r.last - r.first + 1);
    }
}

TEST_F(VerticalTest, RemovingAboveTheWindowMovesItemsUpWithoutRefill) {
    Build();
    list->InitItemData(100, Recorder(), 50, 0);
    const std::vector<GameObject*> objects(fills.objects);
    fills.Clear();
    list->RecycleItem(10);
    EXPECT_EQ(Shown(), Range(49, 63));
    EXPECT_TRUE(fills.indices.empty());
    for (int p = 0; p < 14; ++p) {
        EXPECT_EQ(list->activeItemList[static_cast<std::size_t>(p)].Get(), objects[static_cast<std::size_t>(p)]);
        EXPECT_FLOAT_EQ(ItemY(p), -50.0f - 110.0f * (49 + p));  // one row up
    }
    EXPECT_EQ(list->dataCount, 99);
    list->AddItem(0);  // refills the window with its new indices
    EXPECT_EQ(fills.indices.back(), 49);
}

TEST_F(VerticalTest, RemovingTheLastShownOrTheOnlyEntryRebuilds) {
    Build();
    list->InitItemData(20, Recorder(), 0, 0);
    fills.Clear();
    list->RecycleItem(13);  // the last shown entry: a rebuild at the new end
    EXPECT_EQ(Shown(), Range(5, 19));
    EXPECT_EQ(list->dataCount, 19);
    EXPECT_FLOAT_EQ(ContentY(), 19 * 100 + 18 * 10 - 1300);
    EXPECT_EQ(list->CreatedItemCount(), 14) << "the rebuild reuses the shown objects";
    for (auto& ref : list->deactiveItemList) EXPECT_FALSE(ref->ActiveSelf());

    Engine::Reset();
    Build();
    list->InitItemData(1, Recorder(), 0, 0);
    list->RecycleItem(0);
    EXPECT_EQ(list->dataCount, 0);
    EXPECT_TRUE(list->activeItemList.empty());
    EXPECT_FALSE(list->deactiveItemList.front()->ActiveSelf());
    EXPECT_FLOAT_EQ(ContentHeight(), -10);  // padding 0 − spacing 10
}

TEST_F(VerticalTest, RemovingAnEntryDropsItsOwnHeight) {
    Build();
    list->InitItemData(20, Recorder(), 0, 0);
    list->ChangeItemSize(3, 300);
    list->RecycleItem(1);  // inside the window; entry 3 becomes entry 2
    ASSERT_EQ(list->itemSizeList.size(), 19u);
    EXPECT_FLOAT_EQ(list->itemSizeList[2], 300);
    EXPECT_FLOAT_EQ(list->itemGrounpSizeList.Get(2), 300);
    EXPECT_FLOAT_EQ(list->itemGrounpSizeList.Get(3), 100);
    EXPECT_FLOAT_EQ(ContentHeight(), 18 * 100 + 300 + 18 * 10);
    EXPECT_FLOAT_EQ(ItemY(3), -50.0f - (100 + 100 + 300) - 30);  // below the tall row
}

TEST_F(VerticalTest, ATallerRowPushesLaterItemsDown) {
    Build(2);
    list->InitItemData(40, Recorder(), 0, 0);
    std::vector<float> before;
    for (std::size_t p = 0; p < list->activeItemList.size(); ++p) before.push_back(ItemY(static_cast<int>(p)));
    const float height = ContentHeight();
    list->ChangeItemSize(5, 150);  // row 2
    EXPECT_FLOAT_EQ(ContentHeight(), height + 50);
    EXPECT_FLOAT_EQ(list->maxSize, 150);
    EXPECT_FLOAT_EQ(list->hideTopPos, 225);
    for (std::size_t p = 0; p < before.size(); ++p)
        EXPECT_FLOAT_EQ(ItemY(static_cast<int>(p)), before[p] - (p >= 6 ? 50.0f : 0.0f)) << p;
    list->ChangeItemSize(4, 120);  // a lower entry in the same row keeps the row at 150
    EXPECT_FLOAT_EQ(list->itemGrounpSizeList.Get(2), 150);
    list->ChangeItemSize(5, 100);
    EXPECT_FLOAT_EQ(list->itemGrounpSizeList.Get(2), 120);
    list->ChangeItemSize(999, 10);  // past the sizes: ignored
    EXPECT_EQ(list->itemSizeList.size(), 40u);
}

TEST_F(VerticalTest, ScrollToIndexFollowsTheRowHeights) {
    Build();
    list->InitItemData(100, Recorder(), 0, 0);
    list->ChangeItemSize(0, 300);
    list->ScrollToIndex(3, 5);
    EXPECT_FLOAT_EQ(ContentY(), 300 + 100 + 100 + 3 * 10 + 5);
    list->ScrollToIndex(100, 0);  // outside the data: ignored
    EXPECT_FLOAT_EQ(ContentY(), 535);
}

TEST_F(VerticalTest, EmptyContentAndRefills) {
    Build(1, {0, 0, 5, 7});
    list->InitItemData(0, Recorder(), 0, 0);
    EXPECT_FLOAT_EQ(ContentHeight(), 5 + 7 - 10);
    EXPECT_TRUE(fills.indices.empty());
    list->UpdateCount(30, 0, 0, 0);  // growing appends
    EXPECT_EQ(Shown(), Range(0, 14));
    fills.Clear();
    list->UpdateAllSortItem();
    EXPECT_EQ(fills.indices, Range(1, 14));  // never the first shown
    fills.Clear();
    list->UpdateAllItem();
    EXPECT_EQ(fills.indices.front(), 13);
    EXPECT_EQ(fills.indices.back(), 0);
    fills.Clear();
    list->UpdateItemSingle(20);  // not shown: ignored
    list->UpdateItemSingle(4);
    EXPECT_EQ(fills.indices, std::vector<int>{4});
}

TEST_F(VerticalTest, CountChanges) {
    Build();
    list->InitItemData(100, Recorder(), 50, 0);
    list->UpdateCount(200, 0, 0, 1);  // rebuild at the top
    EXPECT_EQ(Shown(), Range(0, 14));
    EXPECT_FLOAT_EQ(ContentY(), 0);
    EXPECT_EQ(list->CreatedItemCount(), 14);
    list->UpdateCount(10, 0, 0, 0);  // shrinking below the window: a jump to the new last entry
    EXPECT_EQ(Shown(), Range(0, 10));
    for (auto& ref : list->deactiveItemList) EXPECT_FALSE(ref->ActiveSelf());
    list->SetCount(5, 1);
    EXPECT_EQ(Shown(), Range(0, 5));
    for (auto& ref : list->deactiveItemList) EXPECT_FALSE(ref->ActiveSelf());
    EXPECT_EQ(list->CreatedItemCount(), 14);
}

TEST_F(VerticalTest, AFailingFillCallbackIsLoggedAndTheListGoesOn) {
    Build();
    list->InitItemData(20, ScrollLoopVertical::ItemCall([this](int i, GameObject*) {
                           if (i == 3) throw std::runtime_error("bad row");
                           fills.indices.push_back(i);
                       }),
                       0, 0);
    EXPECT_EQ(Shown(), Range(0, 14));
    EXPECT_EQ(fills.indices.size(), 13u);
    EXPECT_TRUE(Console::Contains(LogType::Error, "ScrollLoopVertical fill callback failed at index 3: bad row"));
}

// A scripted drag through the event system flings the list; the same frames give the same end.
TEST_F(VerticalTest, AScriptedFlingRecyclesAndIsReproducible) {
    auto fling = [this] {
        Engine::Reset();
        Build();
        scene.scroll->movementType = ScrollRect::MovementType::Elastic;
        scene.scroll->inertia = true;
        list->InitItemData(1000, Recorder(), 0, 0);
        PointerEventData data(nullptr);
        data.position = {100, -600};
        scene.scroll->OnInitializePotentialDrag(data);
        scene.scroll->OnBeginDrag(data);
        for (int f = 0; f < 6; ++f) {
            data.position.y += 120;  // upwards: later rows come in
            scene.scroll->OnDrag(data);
            Frames(1);
        }
        scene.scroll->OnEndDrag(data);
        Frames(90);
        return std::pair<float, int>(ContentY(), list->showRange[0]);
    };
    const auto a = fling();
    EXPECT_GT(a.first, 720.0f) << "inertia carried it past the drag";
    EXPECT_GT(a.second, 0);
    EXPECT_EQ(Children(), list->CreatedItemCount());
    const auto b = fling();
    EXPECT_EQ(a, b);
}

}  // namespace

namespace {

using namespace list_scene;

class VerticalLifeTest : public ListTest {};

// A list removed from its scroll view leaves nothing behind that the scroll view would call.
TEST_F(VerticalLifeTest, ADestroyedListNoLongerHearsTheScrollView) {
    Scene scene = Make({200, 1300}, false, {200, 100});
    auto* list = scene.list->AddComponent<ScrollLoopVertical>();
    list->itemObj = scene.item;
    scene.list->SetActive(true);
    Frames(1);
    list->InitItemData(50, ScrollLoopVertical::ItemCall([](int, GameObject*) {}), 0, 0);
    EXPECT_EQ(scene.scroll->onValueChanged.Count(), 1);
    Destroy(list);
    Frames(1);
    EXPECT_EQ(scene.scroll->onValueChanged.Count(), 0);
    MoveContent(scene.content, {0, 800});  // no call into the destroyed list
}

}  // namespace
