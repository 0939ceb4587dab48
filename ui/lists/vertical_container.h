// VerticalContainer: cells in one column, scrolled vertically, top to bottom or bottom to top;
// the line container (line_container.h) over the column axis.
//
// With B = BeginOffset, s = CellSpace, W × H the viewport and S_i = Σ_(j<i)(h_j + s):
//   content height = max(H, 2·B.y + Σ|h_i| + (n − 1)·s) (2·B.y without cells), width W;
//   scroll distance d = content height − H;
//   TopToBottom: anchor and pivot (0, 1), cell i at local (B.x, −(B.y + S_i)), area y B.y + S_i;
//   BottomToTop: anchor and pivot (0, 0), local (B.x, B.y + S_i), area y = content height −
//   B.y − S_i − h_i.
// The scroll index value is the scrolled distance D = d·(1 − v) + B.y (BottomToTop d·v + B.y)
// expressed in cells (layout::ScrollIndexValue); v is the vertical normalized position.
#pragma once

#include "core/type_of.h"
#include "ui/lists/line_container.h"

namespace GeneralModule::Cell {

class VerticalContainer : public LineContainer {
public:
    enum class EVerticalLayoutDirection : int { TopToBottom = 1, BottomToTop = 2 };

    VerticalContainer() : LineContainer(CellAxis::Column()) {}
    VerticalContainer(const VerticalContainer& other) = default;

    EVerticalLayoutDirection LayoutDirection = EVerticalLayoutDirection::TopToBottom;  // read at set-up

protected:
    void Awake() override { SetUp(LayoutDirection == EVerticalLayoutDirection::BottomToTop); }
    const char* ContainerClassName() const override { return "VerticalContainer"; }
};

// Known by type, so that scripts add it to objects by its class.
QN_TYPE(VerticalContainer, engine::Behaviour)

}  // namespace GeneralModule::Cell
