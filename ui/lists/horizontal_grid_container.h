// HorizontalGridContainer: equally sized cells (the first cell's size) in rows of mNumCellPerRow,
// filled left to right (or right to left) and stacked downwards; it scrolls across its columns.
// The grid (grid_container.h) over a HorizontalContainer.
//
// With p = mNumCellPerRow, (w, h) = mTemplateCellSize, r = ⌊i / p⌋, c = i mod p:
//   rows R = ⌈n / p⌉, columns C = min(n, p); content width max(W, w·C + s·(C − 1) + 2·B.x);
//   x_i = B.x + (w + s)·c, y_i = B.y + (s + h)·r; local (x_i, −y_i) (RightToLeft (−x_i, −y_i));
//   area (x_i, y_i) (RightToLeft (content width − x_i − w, y_i)).
// The scroll index value counts columns; snapping targets a column below C.
#pragma once

#include "core/type_of.h"
#include "ui/lists/grid_container.h"
#include "ui/lists/horizontal_container.h"

namespace GeneralModule::Cell {

extern template class GridContainer<HorizontalContainer>;

class HorizontalGridContainer : public GridContainer<HorizontalContainer> {
public:
    HorizontalGridContainer() = default;
    HorizontalGridContainer(const HorizontalGridContainer& other) = default;

protected:
    const char* ContainerClassName() const override { return "HorizontalGridContainer"; }
};

// Known by type, so that scripts add it to objects by its class.
QN_TYPE(HorizontalGridContainer, HorizontalContainer)

}  // namespace GeneralModule::Cell
