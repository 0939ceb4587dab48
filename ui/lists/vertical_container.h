// VerticalContainer: cells in one column, scrolled vertically, top to bottom or bottom to top.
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
#include <optional>

#include "ui/lists/base_container.h"

namespace GeneralModule::Cell {

class VerticalContainer : public BaseContainer {
public:
    enum class EVerticalLayoutDirection : int { TopToBottom = 1, BottomToTop = 2 };

    VerticalContainer() = default;
    VerticalContainer(const VerticalContainer& other);

    EVerticalLayoutDirection LayoutDirection = EVerticalLayoutDirection::TopToBottom;  // read at set-up
    engine::Vector2 BeginOffset{10, 10};
    float CellSpace = 10;
    bool mIsReverse = false;

    // Tweens the content so that cell `index` comes to the viewport's leading edge (stopping at
    // the content's end) in `movetime` seconds; false outside [0, count) or without cells.
    bool MoveToIndex(int index, float movetime) override;
    void Display(bool forcerefreshcellsize) override;
    void UpdateScrollable() override;
    void UpdateScrollDir(engine::PointerEventData& eventData) override;
    void PlaceCellArea(BaseCell& cell) override;

protected:
    void Awake() override;
    void UpdateContainerData(std::optional<engine::Vector2> scrollnormalizaedposition, bool keeprectcontentpos) override;
    void OnScrollChanged(engine::Vector2 scrollpos) override;
    bool CheckCellPostionCorrect(EScrollDir scrolldir, bool igorepositioncheckthredhold, bool requirescrolldir) override;
    void CollectCandidates(std::vector<int>& out) override;
    const char* ContainerClassName() const override { return "VerticalContainer"; }
    virtual float getCurrentScrollIndexValue();
    virtual void OnMoveToComlete();

    // Places the viewport at the scroll view's current vertical position.
    void MoveMask();
    // Content height (and width) applied; sets mAvalibleScrollDistance and the start position.
    void ApplyContentHeight(float needed, std::optional<engine::Vector2> position, bool keep);
    float ContentHeight() const { return mLayoutExtent; }
    float ScrolledDistance();  // D, before it is measured in cells

    float mLayoutExtent = 0;               // content height of the last layout
    engine::Vector2 mLayoutBegin{10, 10};  // the offsets and spacing of the last layout
    float mLayoutSpace = 10;
};

// Known by type, so that scripts add it to objects by its class.
QN_TYPE(VerticalContainer, engine::Behaviour)

}  // namespace GeneralModule::Cell
