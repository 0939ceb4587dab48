/*
 * Lays out equally sized cells in a grid on top of a row or column container, which supplies the
 * axis, the scrolling and the snapping. UpdateContainerData copies the settings into the mLayout
 * fields, counts rows and columns, sizes the content and places the cells. Placement, the
 * candidate search and the slot stride then work from those copies, so they agree with the last
 * layout even if a public setting has changed since. Scrolling and snapping think in slots, and a
 * slot is turned into a cell index by multiplying with SlotStride().
 */
#include "ui/lists/grid_container.h"

#include <algorithm>

#include "ui/lists/cell_layout.h"
#include "ui/lists/horizontal_container.h"
#include "ui/lists/vertical_container.h"

namespace GeneralModule::Cell {

using engine::Vector2;

template <class Line>
void GridContainer<Line>::Awake() {
    Line::Awake();
    mTotalNumRow = 0;
    mTotalNumColume = 0;
    mTemplateCellSize = {0, 0};
    this->mSupportAutoSize = false;  // grid cells are never measured
}

// Works from the layout's copies of the settings. With 4 cells per row, cell 5 is in column 1 of
// row 1, so its corner is one pitch (cell size plus space) from the start in both x and y.
template <class Line>
Vector2 GridContainer<Line>::GridCorner(int i) const {
    const int p = std::max(1, mLayoutPerRow);
    const float s = this->mLayoutSpace, w = mTemplateCellSize.x, h = mTemplateCellSize.y;
    return {this->mLayoutBegin.x + (w + s) * static_cast<float>(i % p),
            this->mLayoutBegin.y + (s + h) * static_cast<float>(i / p)};
}

template <class Line>
void GridContainer<Line>::UpdateContainerData(std::optional<Vector2> position, bool keep) {
    const CellAxis& axis = this->Axis();
    const int p = std::max(1, mNumCellPerRow);
    const int n = this->CellCount();
    const Vector2 tmpl = n > 0 ? (*this->mCellDatas)[0]->mCellSize : Vector2{0, 0};
    // Each of these values moves all the cells, so a change in one of them forces a layout from
    // cell 0; otherwise only the cells from LayoutFrom() on are placed again. The comparison has
    // to come before the copies below are overwritten.
    const bool settingsChanged = this->BeginOffset != this->mLayoutBegin || this->CellSpace != this->mLayoutSpace ||
                                 p != mLayoutPerRow || tmpl != mTemplateCellSize;
    const int from = settingsChanged ? 0 : this->LayoutFrom();
    this->mLayoutBegin = this->BeginOffset;
    this->mLayoutSpace = this->CellSpace;
    mLayoutPerRow = p;
    mTemplateCellSize = tmpl;
    const float b = axis.Along(this->BeginOffset);
    const float s = this->CellSpace;
    const float size = axis.Along(tmpl);
    // Rounds up: 10 cells at 4 per row give (10 + 3) / 4 = 3 rows and 4 columns, while 3 cells
    // give 1 row and 3 columns.
    mTotalNumRow = (n + p - 1) / p;
    mTotalNumColume = std::min(n, p);
    const int slots = SlotCount();
    const float needed =
        n >= 1 ? size * static_cast<float>(slots) + s * static_cast<float>(slots - 1) + 2 * b : 2 * b;
    // Comes before the placing loop, as in the line containers, because a reversed layout measures
    // a cell's area from the content's extent.
    this->ApplyContentExtent(needed, position, keep);
    // A partial layout doesn't look at the cells before `from`, so it may clear the flag but not
    // set it again; only a full pass can.
    if (from == 0) mUniform = true;
    for (int i = from; i < n; ++i) {
        BaseCell& cell = *(*this->mCellDatas)[static_cast<std::size_t>(i)];
        const Vector2 corner = GridCorner(i);
        this->PlaceCell(cell, i, axis.Along(corner), axis.Across(corner), size);
        if (cell.mCellSize != tmpl || !cell.HasTemplate()) mUniform = false;
    }
    // Equal sizes with a pitch of at least 0 mean that slot offsets don't decrease, which the
    // binary search in ScrollIndexValue relies on.
    this->mRowSorted = mUniform && size + s >= 0;
    this->LayoutDone(from);
    this->mCurrentScrollIndexValue = getCurrentScrollIndexValue();
    this->UpdateScrollable();
}

template <class Line>
void GridContainer<Line>::PlaceCellArea(BaseCell& cell) {
    const CellAxis& axis = this->Axis();
    const Vector2 corner = GridCorner(std::max(0, cell.CellIndex));
    const Vector2 area = this->AreaCorner(axis.Along(corner), axis.Across(corner), axis.Along(mTemplateCellSize));
    cell.mCellRect = engine::Rect(area.x, area.y, cell.mCellSize.x, cell.mCellSize.y);
    cell.mAreaEpoch = this->AreaEpoch();
}

template <class Line>
void GridContainer<Line>::CollectCandidates(std::vector<int>& out) {
    if (!this->mCellDatas) return;
    const float w = mTemplateCellSize.x, h = mTemplateCellSize.y, s = this->mLayoutSpace;
    // The slot arithmetic needs equal cells and a positive pitch both ways; a negative space as
    // large as the cell, for example, leaves the search to the base container.
    if (!mUniform || !(w + s > 0) || !(h + s > 0)) {
        this->BaseContainer::CollectCandidates(out);
        return;
    }
    const int p = std::max(1, mLayoutPerRow);
    const int n = this->CellCount();
    // The viewport's spans in x and y: along the axis measured from the list's start.
    float lo = 0, hi = 0;
    this->ViewSpan(lo, hi);
    const engine::Rect& mask = this->mMaskRect;
    const bool row = this->Axis().main == 0;
    // Only the span along the scroll axis is measured from the list's start; the one across it is
    // read straight from the mask.
    const float xlo = row ? lo : mask.XMin(), xhi = row ? hi : mask.XMax();
    const float ylo = row ? mask.YMin() : lo, yhi = row ? mask.YMax() : hi;
    const auto cols = layout::Slots(this->mLayoutBegin.x, w + s, w, mTotalNumColume, xlo - layout::Slack(xlo),
                                    xhi + layout::Slack(xhi));
    const auto rows = layout::Slots(this->mLayoutBegin.y, h + s, h, mTotalNumRow, ylo - layout::Slack(ylo),
                                    yhi + layout::Slack(yhi));
    for (int r = rows.first; r <= rows.last; ++r)
        for (int c = cols.first; c <= cols.last; ++c) {
            const int i = r * p + c;
            // The last row may be short: with 10 cells at 4 per row, row 2 and column 2 give index
            // 10, which doesn't exist.
            if (i < n) out.push_back(i);
        }
}

template <class Line>
float GridContainer<Line>::getCurrentScrollIndexValue() {
    const float D = this->ScrolledDistance();
    const int slots = SlotCount();
    if (!this->mCellDatas || slots == 0) return 0;
    const BaseContainer::CellList& cells = *this->mCellDatas;
    const CellAxis& axis = this->Axis();
    // Slot k is represented by its first cell: in a column grid with 3 cells per row, slot 2 is
    // read from cell 6.
    const int stride = SlotStride();
    auto a = [&](int k) { return axis.Along(cells[static_cast<std::size_t>(k * stride)]->mRectAbsPos); };
    const float size = axis.Along(mTemplateCellSize);
    return layout::ScrollIndexValue(std::min(slots, this->CellCount()), a, size, size, D, this->mRowSorted);
}

template <class Line>
float GridContainer<Line>::ScrollValueForCells() const {
    // On purpose the axes differ: a column grid's value counts rows, and its cells hear it in
    // cells (times the cells per row); a row grid's columns are its first row's cells already.
    if (this->Axis().main == 0) return this->mCurrentScrollIndexValue;
    return this->mCurrentScrollIndexValue * static_cast<float>(mNumCellPerRow);
}

template <class Line>
bool GridContainer<Line>::CheckCellPostionCorrect(EScrollDir scrolldir, bool igorepositioncheckthredhold,
                                                  bool requirescrolldir) {
    float target = 0;
    if (!this->SnapTargetNow(scrolldir, igorepositioncheckthredhold, requirescrolldir, target)) return false;
    // The target is a slot, not a cell. With 4 rows of 3 cells, a target of 5 is clamped to row 3
    // and snaps to cell 9. Without slots there is no valid upper bound to clamp to.
    const int slots = SlotCount();
    if (slots == 0) return false;
    return this->StartSnap(layout::ClampIndex(target, slots - 1) * SlotStride());
}

// The member definitions are in this source file, so each line container used with the grid has to
// be instantiated here; a further one needs its own line.
template class GridContainer<HorizontalContainer>;
template class GridContainer<VerticalContainer>;

}  // namespace GeneralModule::Cell
