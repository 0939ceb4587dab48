// HorizontalGridContainer: equally sized cells (the first cell's size) in rows of mNumCellPerRow,
// filled left to right (or right to left) and stacked downwards; it scrolls across its columns.
//
// With p = mNumCellPerRow, (w, h) = mTemplateCellSize, r = ⌊i / p⌋, c = i mod p:
//   rows R = ⌈n / p⌉, columns C = min(n, p); content width max(W, w·C + s·(C − 1) + 2·B.x);
//   x_i = B.x + (w + s)·c, y_i = B.y + (s + h)·r; local (x_i, −y_i) (RightToLeft (−x_i, −y_i));
//   area (x_i, y_i) (RightToLeft (content width − x_i − w, y_i)).
// The scroll index value counts columns; snapping targets a column below C.
#pragma once

#include "core/type_of.h"
#include "ui/lists/horizontal_container.h"

namespace GeneralModule::Cell {

class HorizontalGridContainer : public HorizontalContainer {
public:
    HorizontalGridContainer() = default;
    HorizontalGridContainer(const HorizontalGridContainer& other)
        : HorizontalContainer(other), mNumCellPerRow(other.mNumCellPerRow) {}

    int mNumCellPerRow = 1;  // at least 1 (smaller values count as 1)
    int mTotalNumRow = 0;
    int mTotalNumColume = 0;
    engine::Vector2 mTemplateCellSize;

    void PlaceCellArea(BaseCell& cell) override;

protected:
    void Awake() override;
    void UpdateContainerData(std::optional<engine::Vector2> scrollnormalizaedposition, bool keeprectcontentpos) override;
    float getCurrentScrollIndexValue() override;
    bool CheckCellPostionCorrect(EScrollDir scrolldir, bool igorepositioncheckthredhold, bool requirescrolldir) override;
    void CollectCandidates(std::vector<int>& out) override;
    const char* ContainerClassName() const override { return "HorizontalGridContainer"; }

private:
    int mLayoutPerRow = 0;
    bool mUniform = true;  // every cell has the template's size and is placed (conservative)
};

// Known by type, so that scripts add it to objects by its class.
QN_TYPE(HorizontalGridContainer, HorizontalContainer)

}  // namespace GeneralModule::Cell
