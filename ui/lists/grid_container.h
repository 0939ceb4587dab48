// GridContainer<Line>: equally sized cells (the first cell's size) in rows of mNumCellPerRow,
// filled left to right (or right to left) and stacked downwards (or upwards), over a row or a
// column container; HorizontalGridContainer and VerticalGridContainer are its two choices.
//
// With p = mNumCellPerRow, (w, h) = mTemplateCellSize, r = ⌊i / p⌋, c = i mod p:
//   rows R = ⌈n / p⌉, columns C = min(n, p); cell i's corner from the content's start corner is
//   (x_i, y_i) = (B.x + (w + s)·c, B.y + (s + h)·r), placed along and across the axis as the line
//   container places a leading edge;
//   a grid over a row scrolls across its columns (content width max(W, w·C + s·(C − 1) + 2·B.x)),
//   a grid over a column across its rows (content height max(H, h·R + s·(R − 1) + 2·B.y)).
// The scroll index value counts those slots (columns, or rows); snapping targets a slot below C
// (or R) and moves to its first cell.
#pragma once

#include <algorithm>
#include <optional>
#include <vector>

#include "ui/lists/line_container.h"

namespace GeneralModule::Cell {

template <class Line>
class GridContainer : public Line {
public:
    int mNumCellPerRow = 1;  // at least 1 (smaller values count as 1)
    int mTotalNumRow = 0;
    int mTotalNumColume = 0;
    engine::Vector2 mTemplateCellSize;

    void PlaceCellArea(BaseCell& cell) override;

protected:
    using EScrollDir = BaseContainer::EScrollDir;

    GridContainer() = default;
    GridContainer(const GridContainer& other) : Line(other), mNumCellPerRow(other.mNumCellPerRow) {}

    void Awake() override;
    void UpdateContainerData(std::optional<engine::Vector2> scrollnormalizaedposition, bool keeprectcontentpos) override;
    float getCurrentScrollIndexValue() override;
    bool CheckCellPostionCorrect(EScrollDir scrolldir, bool igorepositioncheckthredhold, bool requirescrolldir) override;
    void CollectCandidates(std::vector<int>& out) override;
    float ScrollValueForCells() const override;

private:
    // The slots the grid scrolls across: columns along a row, rows along a column.
    int SlotCount() const { return this->Axis().main == 0 ? mTotalNumColume : mTotalNumRow; }
    // The index step between the first cells of neighbouring slots (the first row's cells are
    // the columns' first cells).
    int SlotStride() const { return this->Axis().main == 0 ? 1 : std::max(1, mLayoutPerRow); }
    // Cell i's corner (x_i, y_i) in the layout's settings.
    engine::Vector2 GridCorner(int i) const;

    int mLayoutPerRow = 0;
    bool mUniform = true;  // every cell has the template's size and is placed (conservative)
};

}  // namespace GeneralModule::Cell
