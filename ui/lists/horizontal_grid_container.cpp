/*
 * Arranges equally sized cells in rows of a fixed length and scrolls across the columns, in either
 * direction. It reuses the row container's set-up, content sizing and scroll handling and replaces
 * the steps that depend on where a cell lies. UpdateContainerData records the settings, counts and
 * template size that the other methods then read. For scrolling and snapping a column stands in
 * for a cell, and because the first row holds one cell of each column, a column's number is also
 * the index of its first cell.
 */
#include "ui/lists/horizontal_grid_container.h"

#include <algorithm>
#include <cmath>

#include "ui/lists/cell_layout.h"

namespace GeneralModule::Cell {

using engine::Vector2;

void HorizontalGridContainer::Awake() {
    HorizontalContainer::Awake();
    mTotalNumRow = 0;
    mTotalNumColume = 0;
    // A first cell of nonzero size will differ from this, so the next update then lays out from
    // cell 0.
    mTemplateCellSize = {0, 0};
    mSupportAutoSize = false;  // grid cells are never measured
}

void HorizontalGridContainer::UpdateContainerData(std::optional<Vector2> position, bool keep) {
    const int p = std::max(1, mNumCellPerRow);
    const int n = CellCount();
    const Vector2 tmpl = n > 0 ? (*mCellDatas)[0]->mCellSize : Vector2{0, 0};
    // All of these affect each cell's place, so a change in one restarts the layout at 0. They are
    // compared before the stored copies are replaced.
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
    // 10 cells at 4 per row give 3 rows and 4 columns; with fewer cells than a full row, there are
    // only as many columns as cells.
    mTotalNumRow = (n + p - 1) / p;
    mTotalNumColume = std::min(n, p);
    const int C = mTotalNumColume;
    // 4 columns of 100 with space 10 and offset 5 need 400 + 30 + 10 = 440. The rows don't enter
    // into it, as the content's height is the viewport's.
    const float needed = n >= 1 ? w * static_cast<float>(C) + s * static_cast<float>(C - 1) + 2 * B.x : 2 * B.x;
    ApplyContentWidth(needed, position, keep);
    const float width = ContentWidth();
    // Only a full pass sees all the cells, so a partial one can clear the flag but not restore it.
    if (from == 0) mUniform = true;
    for (int i = from; i < n; ++i) {
        BaseCell& cell = *(*mCellDatas)[static_cast<std::size_t>(i)];
        const int r = i / p, c = i % p;
        const float x = B.x + (w + s) * static_cast<float>(c);
        const float y = B.y + (s + h) * static_cast<float>(r);
        cell.SetAnchor(mScrollAnchorPosition, mScrollAnchorPosition, mScrollAnchorPosition);
        // Reversed, in a content of width 500 with offset 10, column 1 of cells 100 wide with
        // space 10 has x = 120: local x is -120 and the area starts at 500 - 120 - 100 = 280.
        if (mIsReverse) cell.SetRect({-x, -y}, {width - x - w, y});
        else cell.SetRect({x, -y}, {x, y});
        cell.mAreaEpoch = AreaEpoch();
        cell.CellIndex = i;
        if (cell.mCellSize != tmpl || !cell.HasTemplate()) mUniform = false;
    }
    // Allows the binary search over columns, whose offsets don't decrease when the pitch is at
    // least 0.
    mRowSorted = mUniform && w + s >= 0;
    LayoutDone(from);
    mCurrentScrollIndexValue = getCurrentScrollIndexValue();
    UpdateScrollable();
}

// Recomputes the area alone, from the settings of the last layout. The position is mirrored with
// the template's width, as in the layout, while the area's size is the cell's own.
void HorizontalGridContainer::PlaceCellArea(BaseCell& cell) {
    const int p = std::max(1, mLayoutPerRow);
    const int i = std::max(0, cell.CellIndex);
    const float w = mTemplateCellSize.x, h = mTemplateCellSize.y;
    const float x = mLayoutBegin.x + (w + mLayoutSpace) * static_cast<float>(i % p);
    const float y = mLayoutBegin.y + (mLayoutSpace + h) * static_cast<float>(i / p);
    cell.mCellRect = engine::Rect(mIsReverse ? ContentWidth() - x - w : x, y, cell.mCellSize.x, cell.mCellSize.y);
    cell.mAreaEpoch = AreaEpoch();
}

void HorizontalGridContainer::CollectCandidates(std::vector<int>& out) {
    if (!mCellDatas) return;
    const float w = mTemplateCellSize.x, h = mTemplateCellSize.y, s = mLayoutSpace;
    // Without equal cells and a positive pitch both ways, rows and columns can't be found by
    // division, so the base's search is used.
    if (!mUniform || !(w + s > 0) || !(h + s > 0)) {
        BaseContainer::CollectCandidates(out);
        return;
    }
    const int p = std::max(1, mLayoutPerRow);
    const int n = CellCount();
    // Columns count from the list's start, so a reversed grid mirrors the mask's x span. Rows run
    // downwards in both directions, and the y span is used as it is.
    const float lo = mIsReverse ? ContentWidth() - mMaskRect.XMax() : mMaskRect.XMin();
    const float hi = mIsReverse ? ContentWidth() - mMaskRect.XMin() : mMaskRect.XMax();
    const auto cols = layout::Slots(mLayoutBegin.x, w + s, w, mTotalNumColume, lo - layout::Slack(lo),
                                    hi + layout::Slack(hi));
    const auto rows = layout::Slots(mLayoutBegin.y, h + s, h, mTotalNumRow, mMaskRect.YMin() - layout::Slack(mMaskRect.YMin()),
                                    mMaskRect.YMax() + layout::Slack(mMaskRect.YMax()));
    for (int r = rows.first; r <= rows.last; ++r)
        for (int c = cols.first; c <= cols.last; ++c) {
            const int i = r * p + c;
            // Skips the empty places at the end of a short last row, such as index 10 of 10 cells.
            if (i < n) out.push_back(i);
        }
}

float HorizontalGridContainer::getCurrentScrollIndexValue() {
    const float v = NormalizedPositionAlong(0);
    const float d = mAvalibleScrollDistance;
    const float D = std::fabs(mIsReverse ? d * (1 - v) + BeginOffset.x : d * v + BeginOffset.x);
    if (!mCellDatas || mTotalNumColume == 0) return 0;
    const CellList& cells = *mCellDatas;
    // Column c is read from cell c, which lies in the first row.
    auto a = [&](int c) { return cells[static_cast<std::size_t>(c)]->mRectAbsPos.x; };
    const float w = mTemplateCellSize.x;
    // The smaller count keeps the indices inside the list if it has become shorter than the
    // columns counted at the last layout.
    return layout::ScrollIndexValue(std::min(mTotalNumColume, CellCount()), a, w, w, D, mRowSorted);
}

bool HorizontalGridContainer::CheckCellPostionCorrect(EScrollDir scrolldir, bool igorepositioncheckthredhold,
                                                      bool requirescrolldir) {
    // Snapping waits for the end of the drag, for a speed within the threshold unless that is
    // ignored, and for any running snap to finish.
    if (!CorrectCellPostionSwitch || !mIsEndDrag) return false;
    if (!igorepositioncheckthredhold) {
        engine::ScrollRect* scroll = ContainerScrollView();
        const float v = scroll ? scroll->velocity().x : 0;
        if (v < -CorrectVelocityThredHold || v > CorrectVelocityThredHold) return false;
    }
    if (mIsCorrectScrolling) return false;
    float target = 0;
    if (!SnapTarget(mCurrentScrollIndexValue, scrolldir, EScrollDir::ScrollLeft, EScrollDir::ScrollRight, mIsReverse,
                    requirescrolldir, target))
        return false;
    // Guards the clamp below, which needs a last column. With 4 columns a target of 6 becomes 3,
    // which is passed on directly as a cell index.
    if (mTotalNumColume == 0) return false;
    return StartSnap(layout::ClampIndex(target, mTotalNumColume - 1));
}

}  // namespace GeneralModule::Cell
