// LineContainer: the cell container of one row or one column, written once for both axes. The
// axis description (CellAxis) names the main coordinate, the reversed direction's anchor, the
// drag directions and the few places where a row and a column differ on purpose;
// HorizontalContainer and VerticalContainer (and through them the grids) are each a choice of it.
//
// Along the main axis a (x for a row, y for a column), with B = BeginOffset, s = CellSpace, V the
// viewport's extent and S_i = Σ_(j<i)(size_j + s):
//   content extent = max(V, 2·B.a + Σ|size_i| + (n − 1)·s) (2·B.a without cells), across it the
//   viewport's; scroll distance d = content extent − V;
//   forward (left to right, top to bottom): anchor and pivot (0, 1); reversed (right to left:
//   (1, 1), bottom to top: (0, 0));
//   cell i's leading edge lies lead_i = B.a + S_i from the list's start; its area starts there
//   (forward) or at content extent − lead_i − size_i (reversed), so a cell shows exactly when its
//   own extent enters the viewport; across the axis it sits B from the content's top (row) or
//   left (column) edge.
// The scroll index value is the scrolled distance D = d·(share of the scroll range before the
// viewport, counted from the list's start) + B.a, expressed in cells (layout::ScrollIndexValue).
#pragma once

#include <optional>
#include <vector>

#include "ui/lists/base_container.h"

namespace GeneralModule::Cell {

// Which axis a container scrolls along, and what follows from it.
struct CellAxis {
    using EScrollDir = BaseContainer::EScrollDir;
    using EDragDirection = BaseContainer::EDragDirection;

    int main = 0;                   // 0: a row along x, 1: a column along y
    engine::Vector2 reverseAnchor;  // anchor and pivot of the reversed direction (forward: (0, 1))
    EDragDirection drag = EDragDirection::None;
    EScrollDir towardEnd = EScrollDir::None;    // a drag that brings later cells in
    EScrollDir towardStart = EScrollDir::None;  // a drag that brings earlier cells in
    // The axes read a drag differently on purpose: a row takes it only when it runs at least as
    // far along x as across, a column takes any drag with a vertical part.
    bool dragMustLead = false;

    static constexpr CellAxis Row() {
        return {0, {1, 1}, EDragDirection::Horizontal, EScrollDir::ScrollLeft, EScrollDir::ScrollRight, true};
    }
    static constexpr CellAxis Column() {
        return {1, {0, 0}, EDragDirection::Vertical, EScrollDir::ScrollUp, EScrollDir::ScrollDown, false};
    }

    float Along(engine::Vector2 v) const { return main == 0 ? v.x : v.y; }
    float Across(engine::Vector2 v) const { return main == 0 ? v.y : v.x; }
    engine::Vector2 Make(float along, float across) const {
        return main == 0 ? engine::Vector2{along, across} : engine::Vector2{across, along};
    }
    engine::Vector2 WithAlong(engine::Vector2 v, float along) const { return Make(along, Across(v)); }
    float MinAlong(const engine::Rect& r) const { return main == 0 ? r.XMin() : r.YMin(); }
    float MaxAlong(const engine::Rect& r) const { return main == 0 ? r.XMax() : r.YMax(); }
    void SetAlong(engine::Rect& r, float along) const { (main == 0 ? r.x : r.y) = along; }

    // The engine counts x to the right and y upwards, in local positions and in normalized scroll
    // positions alike (0 is the left or the bottom end), while a list runs forward to the right
    // or downwards. So the engine's coordinate grows with the list for a left-to-right row and a
    // bottom-to-top column, and against it for the other two. (A column whose content fits the
    // viewport reads normalized position 0, its far end: harmless, d is 0 then.)
    bool EngineRunsWithList(bool reverse) const { return (main == 0) != reverse; }
    // The normalized position of the list's start.
    float StartPosition(bool reverse) const { return EngineRunsWithList(reverse) ? 0.0f : 1.0f; }
    // The share of the scroll range before the viewport at normalized position v, counted from
    // the list's start (or, with reverse false, from the content's left or top edge).
    float ShareBefore(float v, bool reverse) const { return EngineRunsWithList(reverse) ? v : 1 - v; }
    // A cell's local coordinate along the axis for a leading edge `lead` from the list's start.
    float LocalAlong(float lead, bool reverse) const { return EngineRunsWithList(reverse) ? lead : -lead; }
    // A cell's local coordinate across the axis, `offset` below the top edge (a row) or right of
    // the left edge (a column).
    float LocalAcross(float offset) const { return main == 0 ? -offset : offset; }
};

class LineContainer : public BaseContainer {
public:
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

    const CellAxis& Axis() const { return axis_; }

protected:
    explicit LineContainer(const CellAxis& axis) : axis_(axis) {}
    LineContainer(const LineContainer& other);

    // The set-up step, with the direction the concrete container read from its LayoutDirection.
    void SetUp(bool reverse);
    void UpdateContainerData(std::optional<engine::Vector2> scrollnormalizaedposition, bool keeprectcontentpos) override;
    void OnScrollChanged(engine::Vector2 scrollpos) override;
    bool CheckCellPostionCorrect(EScrollDir scrolldir, bool igorepositioncheckthredhold, bool requirescrolldir) override;
    void CollectCandidates(std::vector<int>& out) override;
    virtual float getCurrentScrollIndexValue();
    virtual void OnMoveToComlete();
    // What a scroll change hands the cells as their scroll index value (default: the value).
    virtual float ScrollValueForCells() const { return mCurrentScrollIndexValue; }

    // Places the viewport at the scroll view's current position along the axis.
    void MoveMask();
    // The content's extent along the axis (at least the viewport's), applied with the viewport's
    // across it; sets mAvalibleScrollDistance and, unless `keep`, the start position.
    void ApplyContentExtent(float needed, std::optional<engine::Vector2> position, bool keep);
    float ContentExtent() const { return mLayoutExtent; }
    float ScrolledDistance();  // D, before it is measured in cells
    // The area corner of a cell whose leading edge lies `lead` from the list's start.
    engine::Vector2 AreaCorner(float lead, float across, float sizeAlong) const {
        return axis_.Make(mIsReverse ? mLayoutExtent - lead - sizeAlong : lead, across);
    }
    // Anchors, local position, area and index of cell `i` of the layout.
    void PlaceCell(BaseCell& cell, int i, float lead, float across, float sizeAlong);
    // The viewport's span along the axis, measured from the list's start.
    void ViewSpan(float& lo, float& hi) const;
    // Steps of the snap before the target is clamped: false while no snap may start, else the
    // unclamped target.
    bool SnapTargetNow(EScrollDir scrolldir, bool igorepositioncheckthredhold, bool requirescrolldir, float& target);

    float mLayoutExtent = 0;               // content extent of the last layout
    engine::Vector2 mLayoutBegin{10, 10};  // the offsets and spacing of the last layout
    float mLayoutSpace = 10;

private:
    CellAxis axis_;
};

}  // namespace GeneralModule::Cell
