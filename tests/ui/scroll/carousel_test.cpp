// The carousel (slots, wrap, scale, click, drag with glide and snap), the centred selector
// (positions and scales after Init, per-step moves of Select, a paused drag, the vertical row) and
// the looping-view switch, through scripted touches at 60 frames a second.
#include <cmath>
#include <vector>

#include "platform/engine/loop_scroll_rect.h"
#include "tests/ui/scroll/scroll_scene.h"
#include "ui/controls/vel_button.h"
#include "ui/controls/vel_drag.h"
#include "ui/scroll/scroll_view_tool.h"
#include "ui/scroll/select_mid_scroll.h"
#include "ui/scroll/system_art_loop.h"

namespace {

using namespace scroll_scene;

// Fixture for the carousel tests: Loop builds the scene and fills items, and X and ScaleOf read an
// item's state back by the same index. Nothing clears items, so a second carousel in one test
// would have its children listed after the first one's.
class CarouselTest : public SceneTest {
protected:
    // A carousel at the screen's middle with `n` 100 × 100 items (each with a button).
    SystemArtLoop* Loop(int n, bool drag = false) {
        // The object is built inactive and switched on last, so the carousel finds its children,
        // and the drag component if asked for, already in place when it wakes.
        GameObject* go = Rect("Loop", {640, 360}, {1280, 300}, nullptr, false);
        go->AddComponent<Image>();
        if (drag) go->AddComponent<VelDrag>();
        GameObject* content = Centred("Content", {0, 0}, {1280, 300}, go->GetTransform());
        for (int i = 0; i < n; ++i) {
            GameObject* item = Centred("Item" + std::to_string(i), {0, 0}, {100, 100}, content->GetTransform());
            item->AddComponent<VelButton>();
            items.push_back(item);
        }
        auto* loop = go->AddComponent<SystemArtLoop>();
        go->SetActive(true);
        return loop;
    }
    float X(int i) const { return Anchored(items[static_cast<std::size_t>(i)]).x; }
    float ScaleOf(int i) const { return items[static_cast<std::size_t>(i)]->GetTransform()->LocalScale().x; }
    std::vector<GameObject*> items;
};

// The slots lie 180 apart starting at -2 and are readable straight after activation, before a
// frame has run. AllOffset is one full turn, -2 + 5 × 180 = 898, and wrapping subtracts it: 538 -
// 898 = -360 and 718 - 898 = -180.
TEST_F(CarouselTest, FiveItemsTakeTheirSlotsAndTheFarOnesWrapToTheLeft) {
    SystemArtLoop* loop = Loop(5);
    const float slots[] = {-2, 178, 358, 538, 718};
    for (int k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(loop->NormalPos[k].x, slots[k]) << k;
    EXPECT_FLOAT_EQ(loop->children[0]->AllOffset, 898);
    Frames(2);  // the first frame wraps, the second scales at the wrapped places
    const float wrapped[] = {-2, 178, 358, -360, -180};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(X(i), wrapped[i]) << i;
        // Scale drops by 0.0007 per unit of distance from the centre, on either side: item 4 at
        // -180 gets 1 - 0.126 = 0.874, item 0 at -2 gets 0.9986.
        EXPECT_NEAR(ScaleOf(i), 1 - 0.0007f * std::fabs(wrapped[i]), 1e-5f) << i;
    }
    EXPECT_NEAR(ScaleOf(4), 0.874f, 1e-5f);
    EXPECT_EQ(loop->curIndex, 0);
}

TEST_F(CarouselTest, OnlyTheCentredItemTakesClicksAndEachItemHasOneClickListener) {
    SystemArtLoop* loop = Loop(5);
    std::vector<int> clicks;
    auto call = SystemArtLoop::IndexCall([&](int i) { clicks.push_back(i); });
    loop->SetCallBack(call, {}, {});
    // Setting the callbacks again must leave one listener on each button; a second one would
    // report the same click twice.
    loop->SetCallBack(call, {}, {});
    for (GameObject* item : items) EXPECT_EQ(item->GetComponent<VelButton>()->ListenerCount(), 1);
    struct Row {
        float x;
        bool clicks;
    };
    auto* item = items[2]->GetComponent<SystemArtLoopItem>();
    // The click window includes both its ends: 5 to either side still counts, 6 does not and must
    // report nothing.
    for (const Row& r : {Row{0, true}, Row{5, true}, Row{-5, true}, Row{6, false}, Row{-6, false}}) {
        clicks.clear();
        // The item is placed by hand and clicked with no frame in between, so the carousel's own
        // movement cannot shift it from the tested position.
        items[2]->GetComponent<RectTransform>()->SetAnchoredPosition({r.x, 0});
        item->OnClickBtn();
        EXPECT_EQ(clicks, r.clicks ? std::vector<int>{2} : std::vector<int>{}) << r.x;
    }
}

TEST_F(CarouselTest, ACarouselWithoutChildrenDeactivatesItself) {
    GameObject* go = Rect("Loop", {640, 360}, {1280, 300}, nullptr, false);
    go->AddComponent<SystemArtLoop>();
    // Activation alone must switch the object off again, since no frame runs before the check.
    go->SetActive(true);
    EXPECT_FALSE(go->ActiveSelf());
}

TEST_F(CarouselTest, ADragGlidesOnAndSnapsTheNearestItemToTheCentre) {
    SystemArtLoop* loop = Loop(5, true);
    std::vector<int> selected, pages;
    // The click callback stays empty here. For selected, the last entry is compared, so items
    // reported on the way do not matter.
    loop->SetCallBack({}, SystemArtLoop::IndexCall([&](int i) { selected.push_back(i); }),
                      SystemArtLoop::IndexCall([&](int i) { pages.push_back(i); }));
    Frames(2);
    input.Press({640, 360});
    input.MoveTo({940, 360}, 10);  // 30 pixels a frame to the right
    input.Release();
    // Long enough for both the glide and the snap to finish; the exact positions and the zero
    // speed below would fail while the items are still moving.
    Frames(60);
    EXPECT_FALSE(pages.empty());
    ASSERT_FALSE(selected.empty());
    EXPECT_EQ(selected.back(), 4);  // the item left of the centre came nearest
    EXPECT_EQ(loop->curIndex, 4);
    EXPECT_FLOAT_EQ(loop->RunSpeed, 0);
    // Item 4 takes slot 0 at -2, item 0 takes slot (0 - 4) mod 5 = 1 at 178, and item 2 takes slot
    // 3, folded to 538 - 898 = -360.
    const float at[] = {178, 358, -360, -180, -2};  // item i at slot (i − 4) mod 5, folded
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(X(i), at[i]) << i;
}

class SelectMidTest : public SceneTest {
protected:
    SelectMidScroll* Build(EScrollDirection dir = EScrollDirection::Horizontal) {
        GameObject* go = Rect("Select", {640, 360}, {1280, 400}, nullptr, false);
        go->AddComponent<Image>();
        GameObject* content = Centred("Content", {0, 0}, {1280, 400}, go->GetTransform());
        for (int i = 0; i < 5; ++i) kids.push_back(Centred("C" + std::to_string(i), {0, 0}, {200, 200}, content->GetTransform()));
        auto* s = go->AddComponent<SelectMidScroll>();
        s->Content = Ref<RectTransform>(content->GetComponent<RectTransform>());
        s->ScrollDirection = dir;
        go->SetActive(true);
        // Added after activation, so selects records reports from here on, including those raised
        // by a later Init.
        s->OnSelectMid.Add(core::Delegate<void(int)>([this](int i) { selects.push_back(i); }));
        return s;
    }
    float X(int i) const { return Anchored(kids[static_cast<std::size_t>(i)]).x; }
    float Y(int i) const { return Anchored(kids[static_cast<std::size_t>(i)]).y; }
    float ScaleOf(int i) const { return kids[static_cast<std::size_t>(i)]->GetTransform()->LocalScale().x; }
    std::vector<GameObject*> kids;
    std::vector<int> selects;
};

TEST_F(SelectMidTest, InitPlacesTheRowAroundTheMiddleChild) {
    struct Row {
        EScrollDirection dir;
        int index;
        float along[5];
        float scale[5];
    };
    // The neighbours of the centred child sit 253 away and those further out follow at steps of
    // 224: 253, 477, 701, 925. The vertical row runs downwards, so its first child has the highest
    // y.
    const Row rows[] = {
        {EScrollDirection::Horizontal, 2, {-477, -253, 0, 253, 477}, {0.77f, 0.77f, 1, 0.77f, 0.77f}},
        {EScrollDirection::Horizontal, 9, {-925, -701, -477, -253, 0}, {0.77f, 0.77f, 0.77f, 0.77f, 0.77f}},
        {EScrollDirection::Vertical, 2, {477, 253, 0, -253, -477}, {0.77f, 0.77f, 1, 0.77f, 0.77f}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        // Build appends to kids, so without this X, Y and ScaleOf would go on reading the children
        // of the previous row.
        kids.clear();
        SelectMidScroll* s = Build(r.dir);
        Frames(1);
        s->Init(r.index);
        const bool vertical = r.dir == EScrollDirection::Vertical;
        for (int i = 0; i < 5; ++i) {
            EXPECT_FLOAT_EQ(vertical ? Y(i) : X(i), r.along[i]) << i;
            EXPECT_FLOAT_EQ(vertical ? X(i) : Y(i), 0) << i;
            // Index 9 is past the end and centres child 4. The scale column of that row is not
            // read; the check after the loop covers the enlarged child.
            if (r.index < 5) {
                EXPECT_FLOAT_EQ(ScaleOf(i), r.scale[i]) << i;
            }
        }
        if (r.index >= 5) {
            EXPECT_FLOAT_EQ(ScaleOf(4), 1);  // clamped to the last child
        }
        DestroyImmediate(s->GetGameObject());
    }
}

TEST_F(SelectMidTest, SelectMovesStepByStepThenCorrectsAndReports) {
    SelectMidScroll* s = Build();
    Frames(1);
    s->Init(2);
    s->Select(4);
    Frames(1);  // one fixed step
    // Speed differs by child: 2 and 3 move the full 50.6 while 0, 1 and 4 move 0.77 of it, 38.962.
    // Child 4 thus goes from 477 to about 438.04.
    const float v = -50.6f, slow = -50.6f * 0.77f;
    const float after[] = {-477 + slow, -253 + slow, 0 + v, 253 + v, 477 + slow};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(X(i), after[i], 1e-3f) << i;
    EXPECT_EQ(s->mScrollState, EScrollState::Selecting);
    Frames(60);
    EXPECT_EQ(s->mScrollState, EScrollState::Idle);
    // One report in total: neither Init nor child 3 passing the middle may add an entry.
    EXPECT_EQ(selects, std::vector<int>{4});
    const float rest[] = {-925, -701, -477, -253, 0};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(X(i), rest[i], 1e-3f) << i;
    EXPECT_FLOAT_EQ(ScaleOf(4), 1);
    // Unlike Init, which clamps an index past the end, Select drops it and leaves the state alone.
    s->Select(7);  // outside the children: ignored
    EXPECT_EQ(s->mScrollState, EScrollState::Idle);
}

TEST_F(SelectMidTest, ADragThatPausesMovesNothingWhileItRests) {
    SelectMidScroll* s = Build();
    Frames(1);
    s->Init(2);
    input.Press({640, 360});
    input.MoveTo({600, 360}, 4);
    input.Hold(30);
    Frames(5);
    EXPECT_EQ(s->mScrollState, EScrollState::Scrolling);
    EXPECT_LT(X(2), 0);  // moved left with the drag
    // Eight frames at 60 a second are about 0.133 s, enough to cross the limit.
    Frames(8);           // past 0.1 s without a drag event
    const float rested = X(2);
    Frames(15);
    EXPECT_FLOAT_EQ(X(2), rested);
    // While the finger rests, the selector must not correct or report; that waits for the release.
    EXPECT_TRUE(selects.empty());
    input.Release();
    Frames(30);
    ASSERT_EQ(selects.size(), 1u);  // the child nearest the middle, corrected onto it
    EXPECT_EQ(selects[0], s->mMidShowingGridIndex);
    EXPECT_NEAR(X(selects[0]), 0, 1e-3f);
}

class ViewToolTest : public SceneTest {};

TEST_F(ViewToolTest, TheLoopingViewRunsOnlyForContentTallerThanTheView) {
    Screen::SetResolution(1080, 1920);
    struct Row {
        bool stretched;
        float viewHeight, contentHeight;
        float compared;
        bool enabled;
    };
    // The comparison is strict, as the second row shows: 1280 against 1280 leaves looping off. A
    // stretched view has a size of 0 here, so the tool must compare with its resolved height of
    // 1280, not with the stored size.
    const Row rows[] = {
        {true, 0, 1300, 1280, true},
        {true, 0, 1280, 1280, false},
        {false, 500, 600, 500, true},
        {false, 500, 400, 500, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.contentHeight);
        GameObject* go = Rect("View", {540, 960}, {720, r.viewHeight}, nullptr, false);
        if (r.stretched) {
            go->GetComponent<RectTransform>()->SetAnchorMin({0, 0});
            go->GetComponent<RectTransform>()->SetAnchorMax({1, 1});
        }
        Rect("Content", {0, 0}, {720, r.contentHeight}, go->GetTransform());
        auto* loop = go->AddComponent<LoopScrollRect>();
        // Starting from the opposite state makes every row depend on the tool really changing the
        // switch.
        loop->SetEnabled(!r.enabled);
        auto* tool = go->AddComponent<ScrollViewTool>();
        go->SetActive(true);
        Frames(3);  // not yet 0.1 s
        EXPECT_EQ(loop->Enabled(), !r.enabled);
        // Eight frames in all, about 0.133 s, so the delayed check has run by now.
        Frames(5);
        EXPECT_EQ(loop->Enabled(), r.enabled);
        EXPECT_FLOAT_EQ(tool->ComparedHeight(), r.compared);
        DestroyImmediate(go);
    }
}

}  // namespace
