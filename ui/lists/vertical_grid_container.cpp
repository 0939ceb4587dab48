/*
 * Arranges cells of one size in rows on top of the vertical container and scrolls by row.
 * UpdateContainerData derives the row and column counts from the cell count and saves the settings
 * it used; placement, candidate search and scroll value then work from those saved settings, so
 * they agree with the last layout. Scroll values and snap targets are in rows and are converted to
 * cells where they leave the class's row logic. While all cells match the first one's size,
 * visible cells are found by arithmetic instead of a search.
 */
#include "ui/lists/vertical_grid_container.h"

#include <algorithm>
#include <cmath>

#include "ui/lists/cell_layout.h"

namespace GeneralModule::Cell {

using engine::Vector2;

void VerticalGridContainer::Awake() {
    VerticalContainer::Awake();
    // With zero rows, getCurrentScrollIndexValue returns 0 until a layout has run.
    mTotalNumRow = 0;
    mTotalNumColume = 0;
    mTemplateCellSize = {0, 0};
    mSupportAutoSize = false;  // grid cells are never measured
}

void VerticalGridContainer::UpdateContainerData(std::optional<Vector2> position, bool keep) {
    // At least one cell per row, since p is a divisor below.
    const int p = std::max(1, mNumCellPerRow);
    const int n = CellCount();
    const Vector2 tmpl = n > 0 ? (*mCellDatas)[0]->mCellSize : Vector2{0, 0};
    // Column count and template size also force a full pass, because every cell's row, column and
    // position derive from them.
    const bool settingsChanged = BeginOffset != mLayoutBegin || CellSpace != mLayoutSpace || p != mLayoutPerRow ||
                                 tmpl != mTemplateCellSize;
    const int from = settingsChanged ? 0 : LayoutFrom();
    mLayoutBegin = BeginOffset;
    mLayoutSpace = CellSpace;
    mLayoutPerRow = p;
    mTemplateCellSize = tmpl;
    const Vector2 B = BeginOffset;
    const float s = CellSpace;
    const float w = tmpl.x, h = tmpl.y;
    // Rounds up: 7 cells at 3 per row give (7 + 2) / 3 = 3 rows, and no cells give 0. With height
    // 100, spacing 10 and BeginOffset.y 5, three rows need 300 + 20 + 10 = 330.
    mTotalNumRow = (n + p - 1) / p;
    mTotalNumColume = std::min(n, p);
    const int R = mTotalNumRow;
    const float needed = n >= 1 ? h * static_cast<float>(R) + s * static_cast<float>(R - 1) + 2 * B.y : 2 * B.y;
    ApplyContentHeight(needed, position, keep);
    const float height = ContentHeight();
    // Just a full pass may set this back to true; a partial one does not look at the earlier
    // cells, so it can keep the flag or clear it.
    if (from == 0) mUniform = true;
    for (int i = from; i < n; ++i) {
        BaseCell& cell = *(*mCellDatas)[static_cast<std::size_t>(i)];
        // Cell 5 at 3 per row lands in row 1, column 2; with the numbers above its y is 5 + 110 =
        // 115.
        const int r = i / p, c = i % p;
        const float x = B.x + (w + s) * static_cast<float>(c);
        const float y = B.y + (s + h) * static_cast<float>(r);
        cell.SetAnchor(mScrollAnchorPosition, mScrollAnchorPosition, mScrollAnchorPosition);
        if (mIsReverse) cell.SetRect({x, y}, {x, height - y - h});
        else cell.SetRect({x, -y}, {x, y});
        cell.mAreaEpoch = AreaEpoch();
        cell.CellIndex = i;
        if (cell.mCellSize != tmpl || !cell.HasTemplate()) mUniform = false;
    }
    // Row starts are in order when all cells share one size and the step from row to row is not
    // negative; a spacing below -h would reverse them.
    mRowSorted = mUniform && h + s >= 0;
    LayoutDone(from);
    mCurrentScrollIndexValue = getCurrentScrollIndexValue();
    UpdateScrollable();
}

// Works out the area from the cell's index and the saved layout, so CellIndex must be current; a
// negative index is treated as 0.
void VerticalGridContainer::PlaceCellArea(BaseCell& cell) {
    const int p = std::max(1, mLayoutPerRow);
    const int i = std::max(0, cell.CellIndex);
    const float w = mTemplateCellSize.x, h = mTemplateCellSize.y;
    const float x = mLayoutBegin.x + (w + mLayoutSpace) * static_cast<float>(i % p);
    const float y = mLayoutBegin.y + (mLayoutSpace + h) * static_cast<float>(i / p);
    cell.mCellRect = engine::Rect(x, mIsReverse ? ContentHeight() - y - h : y, cell.mCellSize.x, cell.mCellSize.y);
    cell.mAreaEpoch = AreaEpoch();
}

void VerticalGridContainer::CollectCandidates(std::vector<int>& out) {
    if (!mCellDatas) return;
    const float w = mTemplateCellSize.x, h = mTemplateCellSize.y, s = mLayoutSpace;
    // The slot arithmetic needs equal cells and a positive step both ways; otherwise the base
    // class collects the candidates.
    if (!mUniform || !(w + s > 0) || !(h + s > 0)) {
        BaseContainer::CollectCandidates(out);
        return;
    }
    const int p = std::max(1, mLayoutPerRow);
    const int n = CellCount();
    // Rows are counted from the first one, so a reverse layout flips the window vertically;
    // columns run the same way in both directions.
    const float lo = mIsReverse ? ContentHeight() - mMaskRect.YMax() : mMaskRect.YMin();
    const float hi = mIsReverse ? ContentHeight() - mMaskRect.YMin() : mMaskRect.YMax();
    const auto rows = layout::Slots(mLayoutBegin.y, h + s, h, mTotalNumRow, lo - layout::Slack(lo), hi + layout::Slack(hi));
    const auto cols = layout::Slots(mLayoutBegin.x, w + s, w, mTotalNumColume, mMaskRect.XMin() - layout::Slack(mMaskRect.XMin()),
                                    mMaskRect.XMax() + layout::Slack(mMaskRect.XMax()));
    for (int r = rows.first; r <= rows.last; ++r)
        for (int c = cols.first; c <= cols.last; ++c) {
            const int i = r * p + c;
            // Skips the empty places of a last row that is not full: with 7 cells at 3 per row,
            // indices 7 and 8.
            if (i < n) out.push_back(i);
        }
}

float VerticalGridContainer::getCurrentScrollIndexValue() {
    const float D = ScrolledDistance();
    if (!mCellDatas || mTotalNumRow == 0) return 0;
    const CellList& cells = *mCellDatas;
    const int p = std::max(1, mLayoutPerRow);
    // Row r is measured by its first cell, r * p, which exists for every row of the layout: row 2
    // of 7 cells at 3 per row starts at cell 6.
    auto a = [&](int r) { return cells[static_cast<std::size_t>(r * p)]->mRectAbsPos.y; };
    const float h = mTemplateCellSize.y;
    return layout::ScrollIndexValue(mTotalNumRow, a, h, h, D, mRowSorted);
}

void VerticalGridContainer::OnScrollChanged(Vector2) {
    if (!mCellDatas) return;
    mCurrentScrollIndexValue = getCurrentScrollIndexValue();
    MoveMask();
    // A row value of 1.5 at 3 per row is passed on as 4.5; the snap check below still works with
    // the row value.
    DisplayCells(mCurrentScrollIndexValue * static_cast<float>(mNumCellPerRow), false);
    CheckCellPostionCorrect(mCurrentScrollDir, false, true);
}

bool VerticalGridContainer::CheckCellPostionCorrect(EScrollDir scrolldir, bool igorepositioncheckthredhold,
                                                    bool requirescrolldir) {
    if (!CorrectCellPostionSwitch || !mIsEndDrag) return false;
    if (!igorepositioncheckthredhold) {
        engine::ScrollRect* scroll = ContainerScrollView();
        const float v = scroll ? scroll->velocity().y : 0;
        if (v < -CorrectVelocityThredHold || v > CorrectVelocityThredHold) return false;
    }
    if (mIsCorrectScrolling) return false;
    float target = 0;
    if (!SnapTarget(mCurrentScrollIndexValue, scrolldir, EScrollDir::ScrollUp, EScrollDir::ScrollDown, mIsReverse,
                    requirescrolldir, target))
        return false;
    // Without rows the upper bound for the clamp would be -1.
    if (mTotalNumRow == 0) return false;
    const int row = layout::ClampIndex(target, mTotalNumRow - 1);
    // Snapping to row 2 at 3 per row moves to cell 6.
    return StartSnap(row * std::max(1, mLayoutPerRow));
}

}  // namespace GeneralModule::Cell
