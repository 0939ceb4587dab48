// VerticalGridContainer: equally sized cells (the first cell's size) in rows of mNumCellPerRow,
// stacked downwards (or upwards); it scrolls across its rows.
//
// With p = mNumCellPerRow, (w, h) = mTemplateCellSize, r = ⌊i / p⌋, c = i mod p:
//   rows R = ⌈n / p⌉, columns C = min(n, p); content height max(H, h·R + s·(R − 1) + 2·B.y);
//   x_i = B.x + (w + s)·c, y_i = B.y + (s + h)·r; local (x_i, −y_i) (BottomToTop (x_i, y_i));
//   area (x_i, y_i) (BottomToTop (x_i, content height − y_i − h)).
// The scroll index value counts rows; cells hear it times p on scroll changes (a value in cells).
// Snapping targets a row below R and moves to its first cell.
#pragma once

#include "core/type_of.h"
#include "ui/lists/vertical_container.h"

namespace GeneralModule::Cell {

class VerticalGridContainer : public VerticalContainer {
public:
    VerticalGridContainer() = default;
    VerticalGridContainer(const VerticalGridContainer& other)
        : VerticalContainer(other), mNumCellPerRow(other.mNumCellPerRow) {}

    int mNumCellPerRow = 1;  // at least 1 (smaller values count as 1)
    int mTotalNumRow = 0;
    int mTotalNumColume = 0;
    engine::Vector2 mTemplateCellSize;

    void PlaceCellArea(BaseCell& cell) override;

protected:
    void Awake() override;
    void UpdateContainerData(std::optional<engine::Vector2> scrollnormalizaedposition, bool keeprectcontentpos) override;
    void OnScrollChanged(engine::Vector2 scrollpos) override;
    float getCurrentScrollIndexValue() override;
    bool CheckCellPostionCorrect(EScrollDir scrolldir, bool igorepositioncheckthredhold, bool requirescrolldir) override;
    void CollectCandidates(std::vector<int>& out) override;
    const char* ContainerClassName() const override { return "VerticalGridContainer"; }

private:
    int mLayoutPerRow = 0;
    bool mUniform = true;  // every cell has the template's size and is placed (conservative)
};

// Known by type, so that scripts add it to objects by its class.
QN_TYPE(VerticalGridContainer, VerticalContainer)

}  // namespace GeneralModule::Cell
