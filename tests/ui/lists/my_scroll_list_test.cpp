// MyScrollList: the pool, recycling whole lines each frame, jumps, refresh and the offset
// animation.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/ui/lists/list_scene.h"
#include "ui/lists/my_scroll_list.h"

namespace {

using namespace list_scene;

// 100 × 100 cells without spacing (pitch 101 unless isJust), a view exactly 5 rows high (505),
// ShowOffect 1: the pool holds 6 items for a one-column list.
class MyScrollListTest : public ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        // The clock hook and InitItemEvent are static, so they outlive a single test. This lambda
        // captures the fixture, which is why TearDown clears both before the fixture is gone.
        // Animation time moves only when a test changes `now`.
        MyScrollList::ClockMillis = [this] { return now; };
    }
    void TearDown() override {
        MyScrollList::ClockMillis = nullptr;
        MyScrollList::InitItemEvent = {};
        ListTest::TearDown();
    }
    // The grid settings and itemPref are set before SetActive(true), so the list finds them in
    // place when it wakes. The frame that follows gives it one update before a test uses it.
    void Build(int columns = 1, Vector2 spacing = {}) {
        scene = Make({101.0f * columns, 505}, false, {100, 100});
        grid = scene.content->GetGameObject()->AddComponent<GridLayoutGroup>();
        grid->cellSize = {100, 100};
        grid->spacing = spacing;
        grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
        grid->constraintCount = columns;
        list = scene.list->AddComponent<MyScrollList>();
        list->itemPref = scene.item;
        scene.list->SetActive(true);
        Frames(1);
    }
    MyScrollList::InitItem Recorder() {
        return MyScrollList::InitItem([this](Transform* t, int i) {
            fills.indices.push_back(i);
            fills.objects.push_back(t->GetGameObject());
        });
    }
    // Reads the entry indices back from the item names, so an item with a non-numeric name makes
    // std::stoi throw. Sorting is needed because recycling need not keep Items in index order.
    std::vector<int> Names() const {
        std::vector<int> v;
        for (const auto& ref : list->Items) v.push_back(std::stoi(ref->Name()));
        std::sort(v.begin(), v.end());
        return v;
    }
    float ContentY() const { return scene.content->GetTransform()->LocalPosition().y; }

    Scene scene;
    GridLayoutGroup* grid = nullptr;
    MyScrollList* list = nullptr;
    int64_t now = 1000;
};

TEST_F(MyScrollListTest, HundredRowsToTheEndAndPastIt) {
    Build();
    list->StartUpdataDragInfo(100, Recorder(), "", 0, {});
    EXPECT_EQ(list->loopcount(), 6);
    EXPECT_EQ(Names(), Range(0, 6));
    EXPECT_EQ(fills.indices, Range(0, 6));
    EXPECT_EQ(scene.content->GetRect().height, 101 * 100);
    // Two full pitches down plus half a pitch to the item's centre: -202 - 50.5 = -252.5.
    EXPECT_FLOAT_EQ(list->Items[2]->GetTransform()->LocalPosition().y, -(101.0f * 2) - 50.5f);
    Frames(1);
    EXPECT_FALSE(grid->Enabled()) << "switched off one frame after the layout";

    MoveContent(scene.content, {0, 95 * 101});  // exactly the end
    // An offset exactly on a row boundary still counts as the row before it: 9595 / 101 is 95, yet
    // the index is 94. Five units further it becomes 95, and the six-item window then reaches
    // index 100, which has no entry, so that item must be off.
    EXPECT_EQ(list->NowIndex(), 94);
    EXPECT_EQ(Names(), Range(94, 100));
    MoveContent(scene.content, {0, 95 * 101 + 5});  // a little beyond
    EXPECT_EQ(list->NowIndex(), 95);
    for (const auto& ref : list->Items) {
        if (ref->Name() == "100") {
            EXPECT_FALSE(ref->ActiveSelf());
        }
    }
    EXPECT_EQ(scene.content->GetTransform()->ChildCount(), 6) << "the pool is reused, never remade";
    MoveContent(scene.content, {0, 0});
    EXPECT_EQ(list->NowIndex(), 0);
    EXPECT_EQ(Names(), Range(0, 6));
    EXPECT_EQ(scene.content->GetTransform()->ChildCount(), 6);
}

TEST_F(MyScrollListTest, AJumpNearTheEndShowsTheLastWindow) {
    Build();
    list->StartUpdataDragInfo(100, Recorder(), "", 97, {});
    EXPECT_EQ(list->NowIndex(), 95);
    EXPECT_EQ(Names(), Range(94, 100));
    EXPECT_FLOAT_EQ(ContentY(), 95 * 101);  // the view at its end
    // The last valid start is 95, because 100 rows less the 5 that fit in the view leaves 95.
    struct Row {
        int jump, index;
    } rows[] = {{-7, 0}, {0, 0}, {50, 50}, {95, 95}, {1000000000, 95}};  // clamped to the list
    for (const Row& r : rows) EXPECT_EQ(list->GetJumpTrueIndex(r.jump), r.index) << r.jump;
}

TEST_F(MyScrollListTest, PitchAndWindowQueries) {
    Build(1, {10, 10});
    EXPECT_FLOAT_EQ(list->MainPitch(), 111);
    list->SetJust(true);
    // Without isJust the pitch is cell + spacing + 1 = 111; with it the extra unit goes, leaving
    // 110.
    EXPECT_FLOAT_EQ(list->MainPitch(), 110);
    list->SetJust(false);
    Engine::Reset();
    Build();
    list->StartUpdataDragInfo(100, Recorder(), "", 50, {});
    // The sign tells the side: 1 for an entry before the window, -1 for one after it. The window
    // is the whole pool, 50 to 55, so the sixth item counts as shown although only five rows fit.
    struct Row {
        int i, expected;
    } rows[] = {{49, 1}, {50, 0}, {55, 0}, {56, -1}, {0, 1}, {99, -1}};
    for (const Row& r : rows) EXPECT_EQ(list->IsInShowItem(r.i), r.expected) << r.i;
    list->Jump2SpercialIndex(100, 52);  // visible: the window stays
    Frames(3);
    EXPECT_EQ(list->NowIndex(), 50);
    EXPECT_FLOAT_EQ(ContentY(), 50 * 101);
    EXPECT_EQ(list->GetScrollViewMinIndex(), 50);
    EXPECT_EQ(list->GetScrollViewMaxIndex(), 55);
}

TEST_F(MyScrollListTest, TwoColumnsThreeRowsInOneFrame) {
    Build(2);
    list->StartUpdataDragInfo(100, Recorder(), "", 0, {});
    EXPECT_EQ(list->loopcount(), 12);
    // 310 / 101 gives 3 whole rows scrolled off, so the first index is 3 × 2 = 6 and the 12 pooled
    // items cover 6 to 17.
    MoveContent(scene.content, {0, 310});
    EXPECT_EQ(list->NowIndex(), 6);
    EXPECT_EQ(Names(), Range(6, 18));
}

TEST_F(MyScrollListTest, RefreshAfterTheCountFalls) {
    Build();
    list->StartUpdataDragInfo(100, Recorder(), "", 0, {});
    // The pool keeps its items when the count falls; those named 3 or higher are only switched
    // off.
    list->RefreshAllShowItem(3);
    for (const auto& ref : list->Items) EXPECT_EQ(ref->ActiveSelf(), std::stoi(ref->Name()) < 3) << ref->Name();
}

TEST_F(MyScrollListTest, WithoutAFillHandlerItemsAreOnlyPlaced) {
    Build();
    list->StartUpdataDragInfo(100, MyScrollList::InitItem(), "", 0, {});
    // The names come from the list itself, so they are right even with an empty handler.
    EXPECT_EQ(Names(), Range(0, 6));
    MoveContent(scene.content, {0, 505});
    EXPECT_EQ(list->NowIndex(), 4);
}

TEST_F(MyScrollListTest, SmallestShownIndexPastAHundredThousandRows) {
    Build();
    // The offset is 150000 × 101 = 15150000, still below 2^24, so a float holds it exactly.
    list->StartUpdataDragInfo(200000, Recorder(), "", 150000, {});
    EXPECT_EQ(list->GetScrollViewMinIndex(), 150000);
    EXPECT_EQ(list->GetScrollViewMaxIndex(), 150005);
}

TEST_F(MyScrollListTest, EveryOffsetAnimationStartsFromZeroTime) {
    Build();
    list->StartUpdataDragInfo(100, Recorder(), "", 0, {});
    // Starts at row 10 (1010) and travels 200 units in one second, linearly: after 100 ms it
    // stands at 1010 + 20 = 1030.
    list->ResetItemListShow(10, 200, 1.0f);
    Frames(3);  // two frames of layout, then the animation's first frame only takes the time
    EXPECT_FLOAT_EQ(ContentY(), 1010);
    now += 100;
    Frames(1);
    EXPECT_FLOAT_EQ(ContentY(), 1030);
    // 1100 ms have now passed, more than the duration, so the offset stops at 1010 + 200 = 1210.
    now += 1000;
    Frames(2);
    EXPECT_FLOAT_EQ(ContentY(), 1210);
    now += 10000;  // a long pause before the next animation
    // The clock is read afresh on the animation's first frame, so the 10 s pause adds nothing:
    // 2020 at first, then 2020 + 100 × 0.5 = 2070 after 500 ms.
    list->ResetItemListShow(20, 100, 1.0f);
    Frames(3);
    EXPECT_FLOAT_EQ(ContentY(), 2020) << "no jump by the pause";
    now += 500;
    Frames(1);
    EXPECT_FLOAT_EQ(ContentY(), 2070);
}

}  // namespace
