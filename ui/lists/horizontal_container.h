// HorizontalContainer: cells in one row, scrolled horizontally, left to right or right to left.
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
#include <optional>

#include "ui/lists/base_container.h"

namespace GeneralModule::Cell {

class HorizontalContainer : public BaseContainer {
public:
    enum class EHorizontalLayoutDirection : int { LeftToRight = 1, RightToLeft = 2 };

    HorizontalContainer() = default;
    HorizontalContainer(const HorizontalContainer& other);

    EHorizontalLayoutDirection LayoutDirection = EHorizontalLayoutDirection::LeftToRight;  // read at set-up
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
    const char* ContainerClassName() const override { return "HorizontalContainer"; }
    virtual float getCurrentScrollIndexValue();
    virtual void OnMoveToComlete();

    // Places the viewport at the scroll view's current horizontal position.
    void MoveMask();
    // Content width and height, applied; sets mAvalibleScrollDistance and the start position.
    void ApplyContentWidth(float needed, std::optional<engine::Vector2> position, bool keep);
    float ContentWidth() const { return mLayoutExtent; }

    float mLayoutExtent = 0;              // content width of the last layout
    engine::Vector2 mLayoutBegin{10, 10};  // the offsets and spacing of the last layout
    float mLayoutSpace = 10;
};

// Known by type, so that scripts add it to objects by its class.
QN_TYPE(HorizontalContainer, engine::Behaviour)

}  // namespace GeneralModule::Cell
