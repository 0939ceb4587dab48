// HorizontalContainer: cells in one row, scrolled horizontally, left to right or right to left;
// the line container (line_container.h) over the row axis.
//
// With B = BeginOffset, s = CellSpace, W × H the viewport and S_i = Σ_(j<i)(w_j + s):
//   content width = max(W, 2·B.x + Σ|w_i| + (n − 1)·s) (2·B.x without cells), height H;
//   scroll distance d = content width − W;
//   LeftToRight: anchor and pivot (0, 1), cell i at local (B.x + S_i, −B.y), area x B.x + S_i;
//   RightToLeft: anchor and pivot (1, 1), local (−(B.x + S_i), −B.y), area x = content width −
//   B.x − S_i − w_i (so a cell shows exactly when its own extent enters the viewport).
// The scroll index value is the scrolled distance D = d·v + B.x (RightToLeft d·(1 − v) + B.x)
// expressed in cells (layout::ScrollIndexValue).
#pragma once

#include "core/type_of.h"
#include "ui/lists/line_container.h"

namespace GeneralModule::Cell {

class HorizontalContainer : public LineContainer {
public:
    enum class EHorizontalLayoutDirection : int { LeftToRight = 1, RightToLeft = 2 };

    HorizontalContainer() : LineContainer(CellAxis::Row()) {}
    HorizontalContainer(const HorizontalContainer& other) = default;

    EHorizontalLayoutDirection LayoutDirection = EHorizontalLayoutDirection::LeftToRight;  // read at set-up

protected:
    void Awake() override { SetUp(LayoutDirection == EHorizontalLayoutDirection::RightToLeft); }
    const char* ContainerClassName() const override { return "HorizontalContainer"; }
};

// Known by type, so that scripts add it to objects by its class.
QN_TYPE(HorizontalContainer, engine::Behaviour)

}  // namespace GeneralModule::Cell
