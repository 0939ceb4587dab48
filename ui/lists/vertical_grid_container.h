// VerticalGridContainer: equally sized cells (the first cell's size) in rows of mNumCellPerRow,
// stacked downwards (or upwards); it scrolls across its rows. The grid (grid_container.h) over a
// VerticalContainer.
//
// With p = mNumCellPerRow, (w, h) = mTemplateCellSize, r = ⌊i / p⌋, c = i mod p:
//   rows R = ⌈n / p⌉, columns C = min(n, p); content height max(H, h·R + s·(R − 1) + 2·B.y);
//   x_i = B.x + (w + s)·c, y_i = B.y + (s + h)·r; local (x_i, −y_i) (BottomToTop (x_i, y_i));
//   area (x_i, y_i) (BottomToTop (x_i, content height − y_i − h)).
// The scroll index value counts rows; cells hear it times p on scroll changes (a value in cells).
// Snapping targets a row below R and moves to its first cell.
#pragma once

#include "core/type_of.h"
#include "ui/lists/grid_container.h"
#include "ui/lists/vertical_container.h"

namespace GeneralModule::Cell {

extern template class GridContainer<VerticalContainer>;

class VerticalGridContainer : public GridContainer<VerticalContainer> {
public:
    VerticalGridContainer() = default;
    VerticalGridContainer(const VerticalGridContainer& other) = default;

protected:
    const char* ContainerClassName() const override { return "VerticalGridContainer"; }
};

// Known by type, so that scripts add it to objects by its class.
QN_TYPE(VerticalGridContainer, VerticalContainer)

}  // namespace GeneralModule::Cell
