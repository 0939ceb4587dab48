// Depth scroll motion, driven by scripted touches at 60 frames per second and compared frame by
// frame: the per-event cap, the edge pull and return, gliding and its threshold, snapping by
// direction and with the switch off, MoveToIndex, and the animated visible-count changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/ui/depth/depth_scene.h"

namespace depth_scene {

namespace {

constexpr Vector2 kThree{480, 200};  // V = 3 with 100-wide cells
constexpr Vector2 kFive{670, 200};   // V = 5
constexpr float kU = 110;
constexpr Vector2 kRightEnd{560, 500};  // start of drags to the left (inside the view)
constexpr Vector2 kLeftEnd{120, 500};   // start of drags to the right

}  // namespace

// Every drag event moves every cell by the pointer's delta × ScrollSpeed, capped at MaxScrollSpeed.
TEST_F(DepthTest, DragStepsAndTheirCap) {
    auto* s = MakeFilled(kThree, 10);
    input.Press(kRightEnd);
    Frames(1);
    for (int i = 1; i <= 5; ++i) {
        input.MoveTo(kRightEnd + Vector2{-12.0f * i, 0});
        Frames(1);
        ASSERT_EQ(Pos(s), -12.0f * i) << "frame " << i;
        for (const auto& c : s->Cells()) ASSERT_FLOAT_EQ(c->CellPos().x, c->CellIndex() * kU - 12.0f * i);
    }
    EXPECT_EQ(s->CurrentScrollState(), DepthScroll::EScrollState::OnDragState);
    EXPECT_EQ(s->MoveDir(), DepthScroll::EAutoMoveDir::MoveLeft);
    input.MoveTo(kRightEnd + Vector2{-110, 0});  // one event of 50
    Frames(1);
    EXPECT_EQ(Pos(s), -90);
}

// Pulled past either end the list stops EdgeExtraScrollDistance beyond it; released there it moves
// back at AutoScrollSpeed, capped at 30 a frame.
TEST_F(DepthTest, EdgePullAndReturn) {
    auto* s = MakeFilled(kThree, 10);
    input.Press(kLeftEnd);
    Frames(1);
    for (int i = 1; i <= 16; ++i) {
        input.MoveTo(kLeftEnd + Vector2{30.0f * i, 0});
        Frames(1);
        ASSERT_EQ(Pos(s), std::min(30.0f * i, 400.0f)) << "frame " << i;
    }
    input.Release();
    for (int f = 1; f <= 14; ++f) {
        Frames(1);
        ASSERT_EQ(Pos(s), std::max(400.0f - 30 * f, 0.0f)) << "frame " << f << " after the release";
        ASSERT_EQ(s->CurrentScrollState(), DepthScroll::EScrollState::AnimationState);
    }
    Frames(1);
    EXPECT_EQ(s->CurrentScrollState(), DepthScroll::EScrollState::NormalState);

    s->MoveToIndex(7, true);  // the end: −u·k
    ASSERT_EQ(Pos(s), -770);
    input.Press(kRightEnd);
    input.MoveTo(kRightEnd + Vector2{-600, 0}, 20);
    Frames(22);
    EXPECT_EQ(Pos(s), -1170) << "400 beyond the last position";
}

// A release delta of at most ScrollThreshold snaps at once; a larger one glides, starting at the
// delta and decaying linearly to 0 in ScrollSpeedRecoverTime, then snaps towards the drag.
TEST_F(DepthTest, GlideThresholdAndDecay) {
    struct Row {
        float release;
        DepthScroll::EScrollState after;
    } rows[] = {{-10, DepthScroll::EScrollState::AnimationState}, {-11, DepthScroll::EScrollState::OnEndDragState}};
    for (const Row& r : rows) {
        auto* s = MakeFilled(kThree, 10);
        input.Press(kRightEnd);
        input.MoveTo(kRightEnd + Vector2{-12, 0});
        input.ReleaseAt(kRightEnd + Vector2{-12 + r.release, 0});
        Frames(3);
        EXPECT_EQ(s->CurrentScrollState(), r.after) << r.release;
        s->GetGameObject()->SetActive(false);
    }

    auto* s = MakeFilled({480, 200}, 20);
    input.Press(kRightEnd);
    input.MoveTo(kRightEnd + Vector2{-12, 0});
    input.MoveTo(kRightEnd + Vector2{-24, 0});
    input.ReleaseAt(kRightEnd + Vector2{-44, 0});  // a flick of 20
    Frames(4);
    float before = -24, step = 0, lastStep = 20;
    int glideFrames = 1;
    step = before - Pos(s);
    EXPECT_NEAR(step, 20 - 20.0f / 60, 1e-4) << "the first glide step";
    before = Pos(s);
    while (s->CurrentScrollState() == DepthScroll::EScrollState::OnEndDragState && glideFrames < 100) {
        Frames(1);
        const float now = Pos(s);
        if (s->CurrentScrollState() != DepthScroll::EScrollState::OnEndDragState) break;
        lastStep = before - now;
        if (lastStep > 0) {
            ++glideFrames;
            EXPECT_NEAR(step - lastStep, 20.0f / 60, 1e-3) << "linear decay, frame " << glideFrames;
            step = lastStep;
        }
        before = now;
    }
    EXPECT_NEAR(glideFrames, 60, 1) << "the glide lasts ScrollSpeedRecoverTime";
    EXPECT_NEAR(-24 - before, 59 * 20 - 59 * 60 / 6.0f, 2) << "the sum of the steps 20 − n/3";
    EXPECT_EQ(s->CurrentScrollState(), DepthScroll::EScrollState::AnimationState) << "then it snaps";
    const float P = before;
    const int target = static_cast<int>(-P / kU) + 1;  // dragged left: one cell further
    Frames(60);
    EXPECT_FLOAT_EQ(Pos(s), -target * kU);
}

// A release at −2.3 cells snaps to cell 3 after a drag to the left, to cell 2 after one to the
// right, moving CellCorrectScrollSpeed a frame; with the switch off it stays, unless beyond an end.
TEST_F(DepthTest, SnappingByDirection) {
    struct Row {
        int startCell;
        float step;  // per frame, 11 frames
        int target;
    } rows[] = {{0, -23, 3}, {4, 17, 2}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.target);
        auto* s = MakeFilled(kThree, 10);
        s->MoveToIndex(r.startCell, true);
        const Vector2 from = r.step < 0 ? kRightEnd : kLeftEnd;
        input.Press(from);
        input.MoveTo(from + Vector2{r.step * 11, 0}, 11);
        input.Release();
        Frames(12);
        ASSERT_NEAR(Pos(s), -253, 1e-3);
        const float goal = -r.target * kU;
        const float dir = goal < -253 ? -1.0f : 1.0f;
        for (int f = 1; std::abs(Pos(s) - goal) > 1e-3f; ++f) {
            Frames(1);
            ASSERT_NEAR(Pos(s), dir > 0 ? std::min(-253 + 8.0f * f, goal) : std::max(-253 - 8.0f * f, goal), 1e-3) << f;
            ASSERT_LT(f, 20);
        }
        Frames(1);
        EXPECT_EQ(s->CurrentScrollState(), DepthScroll::EScrollState::NormalState);
        s->GetGameObject()->SetActive(false);
    }

    auto* s = MakeFilled(kThree, 10);
    s->CorrectCellPostionSwitch = false;
    input.Press(kRightEnd);
    input.MoveTo(kRightEnd + Vector2{-36, 0}, 3);
    input.Release();
    Frames(10);
    EXPECT_EQ(Pos(s), -36);
    EXPECT_EQ(s->CurrentScrollState(), DepthScroll::EScrollState::NormalState);
    s->MoveToIndex(0, true);
    input.Press(kLeftEnd);
    input.MoveTo(kLeftEnd + Vector2{90, 0}, 3);
    input.Release();
    Frames(8);  // press, 3 moves, the release (60), 30, 0
    EXPECT_EQ(Pos(s), 0) << "beyond an end it still moves back";
}

// MoveToIndex: frame by frame at AutoScrollSpeed under the cap, indices of the last middle band to
// the end position, a range warning that changes nothing, and the immediate form in one step.
TEST_F(DepthTest, MoveToIndexCases) {
    auto* s = MakeFilled(kThree, 10);  // k = 7, valid 0 … 9
    s->MoveToIndex(9, false);
    for (int f = 1; f <= 26; ++f) {
        Frames(1);
        ASSERT_EQ(Pos(s), std::max(-30.0f * f, -770.0f)) << f;
    }
    EXPECT_EQ(s->CurrentScrollState(), DepthScroll::EScrollState::AnimationState);
    Frames(1);
    EXPECT_EQ(s->CurrentScrollState(), DepthScroll::EScrollState::NormalState);

    struct Bad {
        int index;
        const char* warning;
    } bad[] = {{10, "10超出可移动范围: 0 - 9"}, {-1, "-1超出可移动范围: 0 - 9"}};
    for (const Bad& b : bad) {
        s->MoveToIndex(b.index, false);
        EXPECT_TRUE(Lines::Has(lines->warning, b.warning)) << b.index;
        EXPECT_EQ(s->CurrentScrollState(), DepthScroll::EScrollState::NormalState);
        Frames(2);
        EXPECT_EQ(Pos(s), -770);
    }
    s->MoveToIndex(2, true);
    EXPECT_EQ(Pos(s), -220) << "550 in one step, past the cap";
    EXPECT_EQ(s->CurrentScrollState(), DepthScroll::EScrollState::NormalState);

    auto* fixed = MakeFilled(kFive, 3);  // k = 0
    fixed->MoveToIndex(1, false);
    EXPECT_TRUE(Lines::Has(lines->warning, "1超出可移动范围: 0 - 0"));
    auto* column = MakeFilled<VerticalDepthScroll>({200, 430}, 10);
    column->MoveToIndex(12, false);
    EXPECT_TRUE(Lines::Has(lines->info, "12超出可移动范围: 0 - 9")) << "a column logs it at info level";
}

// The last automatic step stays under the cap and still lands on the slot (62 = 30 + 30 + 2).
TEST_F(DepthTest, AnAutomaticMoveEndsOnTheSlot) {
    prefab->GetComponent<RectTransform>()->SetSizeDelta({52, 80});  // u = 62
    auto* s = MakeFilled(kThree, 10);
    s->MoveToIndex(1, false);
    const float expected[] = {-30, -60, -62, -62};
    for (float e : expected) {
        Frames(1);
        EXPECT_EQ(Pos(s), e);
    }
    EXPECT_EQ(s->CurrentScrollState(), DepthScroll::EScrollState::NormalState);
}

// A column: a pointer moving down moves the column towards later cells; the snap goes one further.
TEST_F(DepthTest, ColumnDragAndSnap) {
    auto* s = MakeFilled<VerticalDepthScroll>({200, 430}, 10);
    const Vector2 from{200, 590};
    input.Press(from);
    Frames(1);
    for (int i = 1; i <= 3; ++i) {
        input.MoveTo(from + Vector2{0, -12.0f * i});
        Frames(1);
        ASSERT_EQ(s->CurrentScrollPos(), (Vector2{0, -12.0f * i}));
    }
    EXPECT_EQ(s->MoveDir(), DepthScroll::EAutoMoveDir::MoveDown);
    input.Release();
    const float expected[] = {-44, -52, -60, -68, -76, -84, -90, -90};
    for (float e : expected) {
        Frames(1);
        EXPECT_EQ(s->CurrentScrollPos().y, e);
    }
    EXPECT_EQ(s->CurrentScrollState(), DepthScroll::EScrollState::NormalState);
}

// A smaller V while the last cells show: the visible cells move to their new slots over 1.1 s and
// the content shrinks; the list stays valid, so every visible cell reports its band again and the
// callbacks get the new V. A second change meanwhile is ignored, and drags are refused.
TEST_F(DepthTest, SmallerVisibleCountAtTheEnd) {
    auto* s = MakeFilled(kFive, 8);  // k = 3
    std::vector<int> done, global;
    s->GlobalVisibleSizeChangeCompleteCB = DepthScroll::VisibleSizeChangeCallback([&](int v) { global.push_back(v); });
    s->MoveToIndex(3, true);
    DepthBaseCell& six = *s->Cells()[6];
    ASSERT_EQ(Local(six).x, 390);  // the last middle slot of five
    s->SetVisibleCellSize(3, DepthScroll::VisibleSizeChangeCallback([&](int v) { done.push_back(v); }));
    s->SetVisibleCellSize(4, DepthScroll::VisibleSizeChangeCallback([&](int v) { done.push_back(100 + v); }));
    EXPECT_EQ(s->CurrentScrollState(), DepthScroll::EScrollState::AnimationState);
    EXPECT_FALSE(s->IsAvalibleScroll());
    input.Press(kRightEnd);
    input.MoveTo(kRightEnd + Vector2{-60, 0}, 3);
    input.Release();
    Frames(33);
    EXPECT_EQ(Pos(s), -330) << "no drag during the change";
    EXPECT_GT(Local(six).x, 305);
    EXPECT_LT(Local(six).x, 390);
    EXPECT_TRUE(done.empty());
    trace.clear();
    int frames = 33;
    while (done.empty() && frames < 80) {
        Frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 66, 2);
    EXPECT_EQ(done, std::vector<int>{3});
    EXPECT_EQ(global, std::vector<int>{3});
    EXPECT_EQ(s->VisibleCellNumber(), 3);
    EXPECT_EQ(s->ScrollableCellNumber(), 5);
    EXPECT_TRUE(s->IsAvalibleScroll());
    EXPECT_EQ(s->CurrentScrollState(), DepthScroll::EScrollState::NormalState);
    EXPECT_EQ(s->Content()->SizeDelta(), (Vector2{450, 120}));
    EXPECT_EQ(Pos(s), -330);
    EXPECT_EQ(Local(*s->Cells()[3]), (Vector3{60, -20, 0}));
    EXPECT_EQ(Local(*s->Cells()[5]), (Vector3{280, -20, 0}));
    EXPECT_EQ(Local(six), (Vector3{305, -28, 0}));
    EXPECT_EQ(Local(*s->Cells()[7]), (Vector3{330, -36, 0}));
    const std::vector<std::string> bands = {"center:3", "center:4", "center:5", "edge:0", "edge:1", "edge:2", "edge:6", "edge:7"};
    for (const std::string& b : bands) EXPECT_NE(std::find(trace.begin(), trace.end(), b), trace.end()) << b;
}

// A larger V at the end leaves the last cell short of the last middle slot: no cell changes its
// place, so the content resizes at once, then the list moves to the new end (cell k) and only then
// tells the callback.
TEST_F(DepthTest, LargerVisibleCountMovesToTheNewEnd) {
    auto* s = MakeFilled(kThree, 8);  // k = 5
    s->MoveToIndex(5, true);
    ASSERT_EQ(Pos(s), -550);
    std::vector<int> done;
    s->SetVisibleCellSize(5, DepthScroll::VisibleSizeChangeCallback([&](int v) { done.push_back(v); }));
    std::vector<float> positions;
    while (done.empty() && positions.size() < 40) {
        Frames(1);
        positions.push_back(Pos(s));
    }
    EXPECT_EQ(done, std::vector<int>{5});
    const std::vector<float> expected = {-550, -520, -490, -460, -430, -400, -370, -340, -330, -330};
    EXPECT_EQ(positions, expected) << "resize, a move of 220 at 30 a frame, then the callback";
    EXPECT_EQ(s->ScrollableCellNumber(), 3);
    EXPECT_EQ(s->Content()->SizeDelta(), (Vector2{670, 120}));
}

// A column of 3 that fits 5 scrolls until its last cell reaches the first slot; there, a smaller V
// (2) leaves the last cell short of the last middle slot, so the column moves to the new end (cell
// k = 1) before the callback; the content takes the column's new height.
TEST_F(DepthTest, ColumnSmallerVisibleCountMovesToTheNewEnd) {
    auto* s = MakeFilled<VerticalDepthScroll>({200, 610}, 3);  // V 5, k 2, u 90
    s->MoveToIndex(2, true);
    ASSERT_EQ(s->CurrentScrollPos().y, -180);
    std::vector<int> done;
    s->SetVisibleCellSize(2, DepthScroll::VisibleSizeChangeCallback([&](int v) { done.push_back(v); }));
    Frames(90);
    EXPECT_EQ(done, std::vector<int>{2});
    EXPECT_EQ(s->ScrollableCellNumber(), 1);
    EXPECT_EQ(s->CurrentScrollPos().y, -90);
    EXPECT_EQ(s->Content()->SizeDelta(), (Vector2{120, 40 + 100 + 180}));
    EXPECT_EQ(s->CurrentScrollState(), DepthScroll::EScrollState::NormalState);
}

}  // namespace depth_scene
