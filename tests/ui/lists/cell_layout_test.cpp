// The horizontal, vertical and grid containers: layout in both directions of each, the start of
// the list, short content, clamped positions, scroll index values, snapping with and without a
// direction, moving to an index, the grid limits, and the visible set found without a full walk.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/ui/lists/cell_scene.h"
#include "ui/lists/horizontal_container.h"
#include "ui/lists/horizontal_grid_container.h"
#include "ui/lists/vertical_container.h"
#include "ui/lists/vertical_grid_container.h"

namespace {

using namespace cell_scene;
using GeneralModule::Cell::HorizontalContainer;
using GeneralModule::Cell::HorizontalGridContainer;
using GeneralModule::Cell::VerticalContainer;
using GeneralModule::Cell::VerticalGridContainer;
using HDir = HorizontalContainer::EHorizontalLayoutDirection;
using VDir = VerticalContainer::EVerticalLayoutDirection;
using Dir = BaseContainer::EScrollDir;

using LayoutTest = CellsTest;

// Sets the content's anchored position and lets the scroll view report it (one frame).
void ScrollTo(BaseContainer* c, Vector2 anchored) {
    c->ContainerScrollView()->movementType = ScrollRect::MovementType::Unrestricted;
    c->RectContentTrasform()->SetAnchoredPosition(anchored);
    CellsTest::Frames(1);
}

TEST_F(LayoutTest, AHorizontalRowPlacesItsCellsInBothDirections) {
    // B = (10, 10), s = 10, W = 200: widths 100, 100, 100 need 340; 50, 100, 150 need 340 too
    struct Row {
        HDir dir;
        std::vector<float> widths;
        std::vector<float> localX, areaX;
    };
    const Row rows[] = {
        {HDir::LeftToRight, {100, 100, 100}, {10, 120, 230}, {10, 120, 230}},
        {HDir::RightToLeft, {100, 100, 100}, {-10, -120, -230}, {230, 120, 10}},
        {HDir::RightToLeft, {50, 100, 150}, {-10, -70, -180}, {280, 170, 10}},
    };
    for (const Row& r : rows) {
        Fresh();
        auto* c = Make<HorizontalContainer>({200, 100}, [&](HorizontalContainer& h) { h.LayoutDirection = r.dir; });
        std::vector<Vector2> sizes;
        for (float w : r.widths) sizes.push_back({w, 50});
        c->SetCellDatas(Cells(c, sizes));
        EXPECT_EQ(c->GetSize(), (Vector2{340, 100}));
        EXPECT_FLOAT_EQ(c->AvalibleScrollDistance(), 140);
        for (int i = 0; i < 3; ++i) {
            CellPtr cell = c->GetCellWithIndex(i);
            EXPECT_FLOAT_EQ(cell->GetPos().x, r.localX[static_cast<std::size_t>(i)]) << i;
            EXPECT_FLOAT_EQ(cell->GetPos().y, -10) << i;
            EXPECT_FLOAT_EQ(cell->CellRect().x, r.areaX[static_cast<std::size_t>(i)]) << i;
            EXPECT_FLOAT_EQ(cell->CellRect().y, 10) << i;
            EXPECT_EQ(cell->CellIndex, i);
        }
    }
}

TEST_F(LayoutTest, AVerticalColumnPlacesItsCellsInBothDirections) {
    struct Row {
        VDir dir;
        std::vector<float> localY, areaY;
    };
    // heights 50, 100, 150 with B = (10, 10), s = 10: content height 340
    const Row rows[] = {
        {VDir::TopToBottom, {-10, -70, -180}, {10, 70, 180}},
        {VDir::BottomToTop, {10, 70, 180}, {280, 170, 10}},
    };
    for (const Row& r : rows) {
        Fresh();
        auto* c = Make<VerticalContainer>({100, 200}, [&](VerticalContainer& v) { v.LayoutDirection = r.dir; });
        c->SetCellDatas(Cells(c, {{80, 50}, {80, 100}, {80, 150}}));
        EXPECT_EQ(c->GetSize(), (Vector2{100, 340}));
        for (int i = 0; i < 3; ++i) {
            CellPtr cell = c->GetCellWithIndex(i);
            EXPECT_FLOAT_EQ(cell->GetPos().x, 10) << i;
            EXPECT_FLOAT_EQ(cell->GetPos().y, r.localY[static_cast<std::size_t>(i)]) << i;
            EXPECT_FLOAT_EQ(cell->CellRect().y, r.areaY[static_cast<std::size_t>(i)]) << i;
        }
    }
}

// Five cells 100 long in a viewport two cells long (plus offsets): each direction starts at the
// start of its list, showing cells 0 and 1; positions outside [0, 1] are clamped.
TEST_F(LayoutTest, EachDirectionStartsAtTheStartOfItsListAndClampsPositions) {
    struct Row {
        const char* name;
        std::function<BaseContainer*(CellsTest&)> make;
        int axis;                            // 0: x, 1: y
        std::optional<Vector2> position;     // none: the list's start
        float normalized;                    // expected along the axis
        std::vector<int> shown;
    };
    auto h = [](HDir d) {
        return [d](CellsTest& t) -> BaseContainer* {
            return t.Make<HorizontalContainer>({200, 100}, [d](HorizontalContainer& c) { c.LayoutDirection = d; });
        };
    };
    auto v = [](VDir d) {
        return [d](CellsTest& t) -> BaseContainer* {
            return t.Make<VerticalContainer>({100, 200}, [d](VerticalContainer& c) { c.LayoutDirection = d; });
        };
    };
    const Row rows[] = {
        {"left to right", h(HDir::LeftToRight), 0, std::nullopt, 0, {0, 1}},
        {"right to left", h(HDir::RightToLeft), 0, std::nullopt, 1, {0, 1}},
        {"top to bottom", v(VDir::TopToBottom), 1, std::nullopt, 1, {0, 1}},
        {"bottom to top", v(VDir::BottomToTop), 1, std::nullopt, 0, {0, 1}},
        {"below 0", h(HDir::LeftToRight), 0, Vector2{-0.5f, 0}, 0, {0, 1}},
        {"above 1", h(HDir::LeftToRight), 0, Vector2{1.5f, 0}, 1, {3, 4}},
        {"above 1, vertical", v(VDir::TopToBottom), 1, Vector2{0, 7}, 1, {0, 1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Fresh();
        BaseContainer* c = r.make(*this);
        c->SetCellDatas(Cells(c, 5, {100, 100}), r.position);
        c->ForceUpdateDisplay(false);
        const Vector2 n = c->GetScrollNormalizedPosition();
        EXPECT_NEAR(r.axis == 0 ? n.x : n.y, r.normalized, 1e-5);
        EXPECT_EQ(Shown(c), r.shown);
    }
}

TEST_F(LayoutTest, ShortContentFillsTheViewportAndScrollsOnlyWhenAllowedInside) {
    struct Row {
        bool horizontal, inside, allowed, scrolls;
    };
    const Row rows[] = {
        {true, false, true, false}, {true, true, true, true}, {true, true, false, false},
        {false, false, true, false}, {false, true, true, true},
    };
    for (const Row& r : rows) {
        Fresh();
        BaseContainer* c = nullptr;
        if (r.horizontal) c = Make<HorizontalContainer>({300, 100});
        else c = Make<VerticalContainer>({100, 300});
        c->IsAllowedInsideScroll = r.inside;
        c->IsAllowedScroll = r.allowed;
        c->SetCellDatas(Cells(c, 2, {100, 100}));
        EXPECT_EQ(c->GetSize(), r.horizontal ? Vector2(300, 100) : Vector2(100, 300));
        EXPECT_FLOAT_EQ(c->AvalibleScrollDistance(), 0);
        ScrollRect* s = c->ContainerScrollView();
        EXPECT_EQ(r.horizontal ? s->horizontal : s->vertical, r.scrolls);
        EXPECT_FALSE(r.horizontal ? s->vertical : s->horizontal);  // the cross axis is always off
    }
}

// Three cells 100 long, B = (10, 10), s = 10, a viewport 100 long: content 340, d = 240, leading
// edges 10, 120, 230. The index value is negative before the first cell and passes n − 1 after
// the last.
TEST_F(LayoutTest, TheScrollIndexValueCountsCellsInEveryDirection) {
    struct Row {
        const char* name;
        bool horizontal, reverse;
        float normalized;
        float expected;
    };
    const Row rows[] = {
        {"ltr start", true, false, 0, 0},           {"ltr half", true, false, 0.5f, 1 + 10.0f / 110},
        {"ltr end", true, false, 1, 2.2f},          {"ltr before", true, false, -0.025f, -0.06f},
        {"rtl start", true, true, 1, 0},            {"rtl end", true, true, 0, 2.2f},
        {"rtl before", true, true, 1.025f, -0.06f}, {"ttb start", false, false, 1, 0},
        {"ttb end", false, false, 0, 2.2f},         {"btt start", false, true, 0, 0},
        {"btt end", false, true, 1, 2.2f},          {"ttb before", false, false, 1.025f, -0.06f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Fresh();
        BaseContainer* c = nullptr;
        if (r.horizontal)
            c = Make<HorizontalContainer>({100, 100}, [&](HorizontalContainer& h) {
                h.LayoutDirection = r.reverse ? HDir::RightToLeft : HDir::LeftToRight;
            });
        else
            c = Make<VerticalContainer>({100, 100}, [&](VerticalContainer& v) {
                v.LayoutDirection = r.reverse ? VDir::BottomToTop : VDir::TopToBottom;
            });
        c->SetCellDatas(Cells(c, 3, {100, 100}));
        // the anchored position that shows normalized position `normalized`
        const float d = 240, u = r.normalized;
        Vector2 anchored;
        if (r.horizontal) anchored = {r.reverse ? d * (1 - u) : -d * u, 0};
        else anchored = {0, r.reverse ? -d * u : d * (1 - u)};
        ScrollTo(c, anchored);
        EXPECT_NEAR(c->CurrentScrollIndexValue(), r.expected, 1e-4);
    }
}

// Eight cells 128 wide, no offsets or spacing, a viewport 512 wide: d = 512, so the positions
// below are exact. A drag sets the direction; a list set without one rounds halves to even.
TEST_F(LayoutTest, SnappingFollowsTheDragDirectionOrRoundsHalvesToEven) {
    struct Row {
        const char* name;
        HDir dir;
        Dir drag;      // None: the check of SetCellDatas (threshold ignored, no direction)
        float value;   // the index value where the drag stops or the list is set
        float target;  // the content's anchored x after the snap
    };
    const Row rows[] = {
        {"drag left", HDir::LeftToRight, Dir::ScrollLeft, 2.3f, -384},
        {"drag right", HDir::LeftToRight, Dir::ScrollRight, 2.3f, -256},
        {"set at 2.5", HDir::LeftToRight, Dir::None, 2.5f, -256},
        {"set at 3.5", HDir::LeftToRight, Dir::None, 3.5f, -512},  // cell 4: the content end
        {"rtl drag left", HDir::RightToLeft, Dir::ScrollLeft, 2.3f, 256},
        {"rtl drag right", HDir::RightToLeft, Dir::ScrollRight, 2.3f, 384},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Fresh();
        auto* c = Make<HorizontalContainer>({512, 100}, [&](HorizontalContainer& h) {
            h.LayoutDirection = r.dir;
            h.BeginOffset = {0, 0};
            h.CellSpace = 0;
            h.CorrectCellPostionSwitch = true;
        });
        const bool rtl = r.dir == HDir::RightToLeft;
        const float progress = r.value * 128 / 512;  // scrolled share of d
        if (r.drag == Dir::None) {
            c->SetCellDatas(Cells(c, 8, {128, 100}), Vector2{rtl ? 1 - progress : progress, 0});
        } else {
            c->SetCellDatas(Cells(c, 8, {128, 100}));
            PointerEventData e(nullptr);
            c->OnBeginDrag(e);
            e.delta = {r.drag == Dir::ScrollLeft ? -5.0f : 5.0f, 0};
            c->OnDrag(e);
            EXPECT_EQ(c->CurrentScrollDir(), r.drag);
            ScrollTo(c, {rtl ? 512 * progress : -512 * progress, 0});  // still dragging: no snap
            EXPECT_FALSE(c->IsCorrectScrolling());
            c->OnEndDrag(e);
        }
        EXPECT_TRUE(c->IsCorrectScrolling());
        EXPECT_EQ(c->CurrentScrollDir(), Dir::None);
        Frames(40);  // 0.5 s of tween
        EXPECT_FLOAT_EQ(ContentPos(c).x, r.target);
        EXPECT_FALSE(c->IsCorrectScrolling());
        EXPECT_FALSE(c->CellMoveToTweener());
    }
}

TEST_F(LayoutTest, MovingToAnIndexStopsAtTheContentEnd) {
    struct Row {
        const char* name;
        std::function<BaseContainer*(CellsTest&)> make;
        int index;
        bool ok;
        Vector2 anchored;
    };
    auto h = [](HDir d) {
        return [d](CellsTest& t) -> BaseContainer* {
            return t.Make<HorizontalContainer>({250, 100}, [d](HorizontalContainer& c) { c.LayoutDirection = d; });
        };
    };
    auto v = [](VDir d) {
        return [d](CellsTest& t) -> BaseContainer* {
            return t.Make<VerticalContainer>({100, 250}, [d](VerticalContainer& c) { c.LayoutDirection = d; });
        };
    };
    // 10 cells 100 long, B = 10, s = 10: content 1110, range 860; cell 3's leading edge at 340
    const Row rows[] = {
        {"ltr 3", h(HDir::LeftToRight), 3, true, {-330, 0}},
        {"ltr last", h(HDir::LeftToRight), 9, true, {-860, 0}},
        {"rtl 3", h(HDir::RightToLeft), 3, true, {330, 0}},
        {"rtl last", h(HDir::RightToLeft), 9, true, {860, 0}},
        {"ttb 3", v(VDir::TopToBottom), 3, true, {0, 330}},
        {"ttb last", v(VDir::TopToBottom), 9, true, {0, 860}},
        {"btt 3", v(VDir::BottomToTop), 3, true, {0, -330}},
        {"btt last", v(VDir::BottomToTop), 9, true, {0, -860}},
        {"past the end", h(HDir::LeftToRight), 10, false, {0, 0}},
        {"negative", v(VDir::TopToBottom), -1, false, {0, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Fresh();
        BaseContainer* c = r.make(*this);
        c->SetCellDatas(Cells(c, 10, {100, 100}));
        EXPECT_EQ(c->MoveToIndex(r.index, 0.25f), r.ok);
        Frames(20);
        EXPECT_FLOAT_EQ(ContentPos(c).x, r.anchored.x);
        EXPECT_FLOAT_EQ(ContentPos(c).y, r.anchored.y);
    }
    Fresh();
    auto* none = Make<HorizontalContainer>({250, 100});
    EXPECT_FALSE(none->MoveToIndex(0, 0));  // no list
}

TEST_F(LayoutTest, AHorizontalGridFillsRowsAndSnapsOnlyToColumnsInUse) {
    auto* c = Make<HorizontalGridContainer>({100, 300}, [](HorizontalGridContainer& g) {
        g.mNumCellPerRow = 4;
        g.CorrectCellPostionSwitch = true;
    });
    c->SetCellDatas(Cells(c, 2, {100, 100}));
    EXPECT_EQ(c->mTotalNumColume, 2);
    EXPECT_EQ(c->mTotalNumRow, 1);
    EXPECT_EQ(c->GetSize(), (Vector2{2 * 100 + 10 + 20, 300}));
    // a drag to the left at the far end (value 1.2) would snap to column 2: there are two
    PointerEventData e(nullptr);
    c->OnBeginDrag(e);
    e.delta = {-5, 0};
    c->OnDrag(e);
    ScrollTo(c, {-130, 0});
    EXPECT_NEAR(c->CurrentScrollIndexValue(), 1.2f, 1e-4);  // past the last column: 1 + 20 / 100
    c->OnEndDrag(e);
    Frames(40);
    EXPECT_FLOAT_EQ(ContentPos(c).x, -110 - 0.0f);  // column 1's leading edge, capped by the range 130
    // eight cells, four a row: cell 5 sits in row 1, column 1
    c->SetCellDatas(Cells(c, 8, {100, 100}, 20));
    EXPECT_EQ(c->mTotalNumColume, 4);
    EXPECT_EQ(c->mTotalNumRow, 2);
    EXPECT_EQ(c->GetCellWithIndex(5)->GetPos(), (Vector2{120, -120}));
}

TEST_F(LayoutTest, AVerticalGridSnapsToARowsFirstCellAndPassesTheValueInCells) {
    // 7 cells 100 × 100, three a row, no offsets or spacing, a viewport 300 × 100: 3 rows, d = 200
    auto* c = Make<VerticalGridContainer>({300, 100}, [](VerticalGridContainer& g) {
        g.mNumCellPerRow = 3;
        g.BeginOffset = {0, 0};
        g.CellSpace = 0;
        g.CorrectCellPostionSwitch = true;
    });
    c->SetCellDatas(Cells(c, 7, {100, 100}), Vector2{0, 0.25f});  // row value 1.5: to even, row 2
    EXPECT_EQ(c->mTotalNumRow, 3);
    EXPECT_EQ(c->mTotalNumColume, 3);
    EXPECT_EQ(c->GetCellWithIndex(6)->GetPos(), (Vector2{0, -200}));
    EXPECT_EQ(c->GetCellWithIndex(4)->GetPos(), (Vector2{100, -100}));
    EXPECT_TRUE(c->IsCorrectScrolling());
    Frames(40);
    EXPECT_FLOAT_EQ(ContentPos(c).y, 200);  // cell 6 at the top
    EXPECT_FLOAT_EQ(c->CurrentScrollIndexValue(), 2);
    EXPECT_FLOAT_EQ(lastScroll, 6);  // the row value times three
    EXPECT_EQ(Shown(c), (std::vector<int>{6}));
}

// Every container and direction, cells of mixed sizes, many scroll positions: the cells that own
// instances are exactly those whose area overlaps the viewport.
TEST_F(LayoutTest, TheShownCellsAreExactlyTheOverlappingOnes) {
    struct Row {
        const char* name;
        std::function<BaseContainer*(CellsTest&)> make;
        bool horizontal;
        bool grid;
        float sign;  // the anchored position that scrolls toward the list's end
    };
    const Row rows[] = {
        {"ltr", [](CellsTest& t) -> BaseContainer* { return t.Make<HorizontalContainer>({230, 120}); }, true, false, -1},
        {"rtl",
         [](CellsTest& t) -> BaseContainer* {
             return t.Make<HorizontalContainer>({230, 120}, [](HorizontalContainer& h) { h.LayoutDirection = HDir::RightToLeft; });
         },
         true, false, 1},
        {"ttb", [](CellsTest& t) -> BaseContainer* { return t.Make<VerticalContainer>({120, 230}); }, false, false, 1},
        {"btt",
         [](CellsTest& t) -> BaseContainer* {
             return t.Make<VerticalContainer>({120, 230}, [](VerticalContainer& v) { v.LayoutDirection = VDir::BottomToTop; });
         },
         false, false, -1},
        {"hgrid",
         [](CellsTest& t) -> BaseContainer* {
             return t.Make<HorizontalGridContainer>({230, 120}, [](HorizontalGridContainer& g) { g.mNumCellPerRow = 7; });
         },
         true, true, -1},
        {"vgrid btt",
         [](CellsTest& t) -> BaseContainer* {
             return t.Make<VerticalGridContainer>({120, 230}, [](VerticalGridContainer& g) {
                 g.mNumCellPerRow = 3;
                 g.LayoutDirection = VDir::BottomToTop;
             });
         },
         false, true, -1},
        {"hgrid rtl",
         [](CellsTest& t) -> BaseContainer* {
             return t.Make<HorizontalGridContainer>({230, 120}, [](HorizontalGridContainer& g) {
                 g.mNumCellPerRow = 7;
                 g.LayoutDirection = HDir::RightToLeft;
             });
         },
         true, true, 1},
        {"vgrid ttb",
         [](CellsTest& t) -> BaseContainer* {
             return t.Make<VerticalGridContainer>({120, 230}, [](VerticalGridContainer& g) { g.mNumCellPerRow = 3; });
         },
         false, true, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Fresh();
        BaseContainer* c = r.make(*this);
        std::vector<Vector2> sizes;
        for (int i = 0; i < 60; ++i) {
            const float len = r.grid ? 40.0f : static_cast<float>(20 + (i * 37) % 90);
            sizes.push_back(r.horizontal ? Vector2{len, 40} : Vector2{40, len});
        }
        c->SetCellDatas(Cells(c, sizes));
        const float d = c->AvalibleScrollDistance();
        ASSERT_GT(d, 0);
        for (int step = 0; step <= 40; ++step) {
            const float u = static_cast<float>(step) / 40;
            const float along = r.sign * d * (1.2f * u - 0.1f);  // a little past both ends too
            ScrollTo(c, r.horizontal ? Vector2{along, 0} : Vector2{0, along});
            c->Display(false);
            std::vector<int> expected;
            for (int i = 0; i < c->CellCount(); ++i)
                if (c->MaskRect().Overlaps(c->GetCellWithIndex(i)->CellRect())) expected.push_back(i);
            ASSERT_EQ(Shown(c), expected) << "step " << step;
            ASSERT_EQ(c->ShownCellCount(), static_cast<int>(expected.size()));
        }
    }
}

// The axes read a drag differently: a row takes one only when it runs at least as far along x as
// across, a column takes any drag with a vertical part. A drag either ignores leaves the last
// direction; the rows run in order on one container.
TEST_F(LayoutTest, ARowReadsOnlyMostlyHorizontalDragsAColumnEveryVerticalOne) {
    struct Row {
        Vector2 delta;
        Dir expected;
    };
    const Row row[] = {
        {{-5, 0}, Dir::ScrollLeft}, {{5, 2}, Dir::ScrollRight}, {{3, -4}, Dir::ScrollRight},
        {{-4, 4}, Dir::ScrollLeft}, {{0, 5}, Dir::ScrollLeft},  {{0, 0}, Dir::ScrollLeft},
    };
    const Row column[] = {
        {{0, 5}, Dir::ScrollUp}, {{9, -1}, Dir::ScrollDown}, {{5, 0}, Dir::ScrollDown}, {{-9, 1}, Dir::ScrollUp},
    };
    auto run = [](BaseContainer* c, const Row* rows, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            SCOPED_TRACE(i);
            PointerEventData e(nullptr);
            e.delta = rows[i].delta;
            c->UpdateScrollDir(e);
            EXPECT_EQ(c->CurrentScrollDir(), rows[i].expected);
        }
    };
    {
        SCOPED_TRACE("row");
        run(Make<HorizontalContainer>({230, 120}), row, std::size(row));
    }
    Fresh();
    {
        SCOPED_TRACE("column");
        run(Make<VerticalContainer>({120, 230}), column, std::size(column));
    }
}

}  // namespace
