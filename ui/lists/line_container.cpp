/*
 * Lays a list's cells out along one axis and keeps the scroll state in step with them. SetUp fixes
 * the anchors first; UpdateContainerData then sums the cell sizes, sizes the content, places cells
 * and derives the scroll index value. A later scroll event recomputes that value, moves mMaskRect,
 * displays the cells and may start a snap. Coordinates go through axis_, so rows, columns and
 * their reversed forms share one path, while mLayoutBegin, mLayoutSpace and mLayoutExtent hold
 * what the last layout used.
 */
#include "ui/lists/line_container.h"

#include <algorithm>
#include <cmath>

#include "core/math/math_ex.h"
#include "platform/engine/transform.h"
#include "ui/lists/cell_layout.h"

namespace GeneralModule::Cell {

using engine::Vector2;
using FrameWork::MathEx;

// mIsReverse and the last layout's extent, offsets and spacing are not copied: a copy starts from
// their defaults until SetUp and a layout have run on it.
LineContainer::LineContainer(const LineContainer& other)
    : BaseContainer(other), BeginOffset(other.BeginOffset), CellSpace(other.CellSpace), axis_(other.axis_) {}

// The content's pivot and both its anchors are the same point, so its size delta is its real size
// and a longer list grows away from the list's start. mIsReverse has to be set before that point
// is chosen.
void LineContainer::SetUp(bool reverse) {
    BaseContainer::Awake();
    mAvalibleDragDirection = axis_.drag;
    mIsReverse = reverse;
    mScrollAnchorPosition = mIsReverse ? axis_.reverseAnchor : Vector2{0, 1};
    if (engine::RectTransform* content = RectContentTrasform()) {
        content->SetPivot(mScrollAnchorPosition);
        content->SetAnchorMin(mScrollAnchorPosition);
        content->SetAnchorMax(mScrollAnchorPosition);
        content->SetAnchoredPosition({0, 0});
    }
    const engine::RectTransform* own = mRootRectContentTrasform.Get();
    const Vector2 view = own ? own->GetRect().Size() : Vector2{};
    mMaskRect = engine::Rect(0, 0, view.x, view.y);
}

void LineContainer::ApplyContentExtent(float needed, std::optional<Vector2> position, bool keep) {
    const engine::RectTransform* own = mRootRectContentTrasform.Get();
    const Vector2 view = own ? own->GetRect().Size() : Vector2{};
    const float viewAlong = axis_.Along(view);
    const float extent = needed > viewAlong ? needed : viewAlong;
    engine::RectTransform* content = RectContentTrasform();
    if (content) content->SetSizeDelta(axis_.Make(extent, axis_.Across(view)));
    // A reversed cell's area is measured from the content's far end, so a new extent makes the
    // areas of cells that are not placed again stale. Their local positions do not depend on the
    // extent and stay valid.
    if (mIsReverse && extent != mLayoutExtent) BumpAreaEpoch();
    mLayoutExtent = extent;
    const float d = std::max(0.0f, extent - viewAlong);
    mAvalibleScrollDistance = d;
    mMaskRect.width = view.x;
    mMaskRect.height = view.y;
    if (!keep) {
        const float start = axis_.StartPosition(mIsReverse);
        // With d = 200, a row asked for position 0.5 has start 0 and moves to x = −100, its mask
        // to 100. A column asked for 0.25 has start 1 and moves up by 150, its mask to 150.
        const float b = position ? MathEx::Clamp01(axis_.Along(*position)) : start;
        if (content) content->SetAnchoredPosition(axis_.WithAlong(content->AnchoredPosition(), d * (start - b)));
        axis_.SetAlong(mMaskRect, axis_.ShareBefore(b, false) * d);
    }
}

void LineContainer::PlaceCell(BaseCell& cell, int i, float lead, float across, float sizeAlong) {
    cell.SetAnchor(mScrollAnchorPosition, mScrollAnchorPosition, mScrollAnchorPosition);
    cell.SetRect(axis_.Make(axis_.LocalAlong(lead, mIsReverse), axis_.LocalAcross(across)),
                 AreaCorner(lead, across, sizeAlong));
    cell.mAreaEpoch = AreaEpoch();
    cell.CellIndex = i;
}

void LineContainer::UpdateContainerData(std::optional<Vector2> position, bool keep) {
    // Offsets and spacing shift all cells, so a change in either lays out again from cell 0;
    // otherwise the work begins at the index LayoutFrom gives.
    const bool settingsChanged = BeginOffset != mLayoutBegin || CellSpace != mLayoutSpace;
    const int from = settingsChanged ? 0 : LayoutFrom();
    mLayoutBegin = BeginOffset;
    mLayoutSpace = CellSpace;
    const float b = axis_.Along(BeginOffset), across = axis_.Across(BeginOffset);
    const float s = CellSpace;
    const int n = CellCount();
    // A list running from its start places each cell as its offsets are summed; a reversed one
    // measures from the content's far end, so it places once the extent is known.
    auto place = [&](BaseCell& cell, int i) { PlaceCell(cell, i, b + cell.mLayoutOffset, across, axis_.Along(cell.mCellSize)); };
    const float absSum = mIsReverse ? AccumulateRow(axis_.main, s, from) : AccumulateRow(axis_.main, s, from, place);
    // Three cells of 100 with s = 10 and b = 10 need 20 + 300 + 20 = 340; in a viewport of 300
    // that leaves a scroll distance of 40.
    const float needed = n >= 1 ? 2 * b + absSum + static_cast<float>(n - 1) * s : 2 * b;
    ApplyContentExtent(needed, position, keep);
    if (mIsReverse) {
        for (int i = from; i < n; ++i) place(*(*mCellDatas)[static_cast<std::size_t>(i)], i);
    }
    LayoutDone(from);
    // Both calls read the scroll distance that ApplyContentExtent has just set, so they come after
    // it.
    mCurrentScrollIndexValue = getCurrentScrollIndexValue();
    UpdateScrollable();
}

// Renews only the area, from the stored offset and the last layout's begin offset. A BeginOffset
// changed since then takes effect at the next layout, so the area still matches where the cell
// stands.
void LineContainer::PlaceCellArea(BaseCell& cell) {
    const float lead = axis_.Along(mLayoutBegin) + cell.mLayoutOffset;
    const Vector2 corner = AreaCorner(lead, axis_.Across(mLayoutBegin), axis_.Along(cell.mCellSize));
    cell.mCellRect = engine::Rect(corner.x, corner.y, cell.mCellSize.x, cell.mCellSize.y);
    cell.mAreaEpoch = AreaEpoch();
}

void LineContainer::ViewSpan(float& lo, float& hi) const {
    // Reversing swaps the two ends: with an extent of 1000 and a mask from 200 to 500, the span
    // from the list's start is 500 to 800.
    lo = mIsReverse ? mLayoutExtent - axis_.MaxAlong(mMaskRect) : axis_.MinAlong(mMaskRect);
    hi = mIsReverse ? mLayoutExtent - axis_.MinAlong(mMaskRect) : axis_.MaxAlong(mMaskRect);
}

void LineContainer::CollectCandidates(std::vector<int>& out) {
    if (!mCellDatas) return;
    float lo = 0, hi = 0;
    ViewSpan(lo, hi);
    CollectRowCandidates(axis_.Along(mLayoutBegin), lo, hi, out);
}

// For a forward column with d = 200 at normalized position 0.75, the share before the viewport is
// 0.25, so with a begin offset of 10 the result is 60.
float LineContainer::ScrolledDistance() {
    const float v = NormalizedPositionAlong(axis_.main);
    return std::fabs(mAvalibleScrollDistance * axis_.ShareBefore(v, mIsReverse) + axis_.Along(BeginOffset));
}

float LineContainer::getCurrentScrollIndexValue() {
    const float D = ScrolledDistance();
    if (!mCellDatas) return 0;
    const CellList& cells = *mCellDatas;
    const int n = static_cast<int>(cells.size());
    if (n == 0) return 0;
    auto a = [&](int i) { return axis_.Along(cells[static_cast<std::size_t>(i)]->mRectAbsPos); };
    return layout::ScrollIndexValue(n, a, axis_.Along(cells.front()->mCellSize), axis_.Along(cells.back()->mCellSize),
                                    D, mRowSorted);
}

void LineContainer::MoveMask() {
    // The share is taken with reverse false even in a reversed list, because mMaskRect and the
    // cell areas are both measured from the content's left or top edge.
    axis_.SetAlong(mMaskRect, mAvalibleScrollDistance * axis_.ShareBefore(NormalizedPositionAlong(axis_.main), false));
}

void LineContainer::Display(bool forcerefreshcellsize) {
    if (!mCellDatas) return;
    MoveMask();
    DisplayCells(mCurrentScrollIndexValue, forcerefreshcellsize);
}

void LineContainer::OnScrollChanged(Vector2) {
    if (!mCellDatas) return;
    // The index value and the mask are renewed before the cells are displayed, and the snap check
    // comes last because it reads the new index value.
    mCurrentScrollIndexValue = getCurrentScrollIndexValue();
    MoveMask();
    DisplayCells(ScrollValueForCells(), false);
    CheckCellPostionCorrect(mCurrentScrollDir, false, true);
}

void LineContainer::UpdateScrollable() {
    engine::ScrollRect* scroll = ContainerScrollView();
    if (!scroll) return;
    (axis_.main == 0 ? scroll->vertical : scroll->horizontal) = false;
    (axis_.main == 0 ? scroll->horizontal : scroll->vertical) =
        IsAllowedScroll && (!MathEx::Approximately(mAvalibleScrollDistance, 0.0f) || IsAllowedInsideScroll);
}

void LineContainer::UpdateScrollDir(engine::PointerEventData& eventData) {
    const float along = axis_.Along(eventData.delta);
    // A delta without a part along the axis keeps the previous direction.
    if (along == 0) return;
    // For a row, a delta of (5, −5) still counts while (3, 4) is ignored.
    if (axis_.dragMustLead && !(std::fabs(along) >= std::fabs(axis_.Across(eventData.delta)))) return;
    // A drag against the engine's coordinate along a row (to the left), with it along a column
    // (upwards), brings later cells in.
    const bool towardEnd = axis_.main == 0 ? along < 0 : along > 0;
    mCurrentScrollDir = towardEnd ? axis_.towardEnd : axis_.towardStart;
}

bool LineContainer::SnapTargetNow(EScrollDir scrolldir, bool igorepositioncheckthredhold, bool requirescrolldir,
                                  float& target) {
    // A snap waits until the drag has ended, the velocity along the axis is within
    // ±CorrectVelocityThredHold (unless that check is waived) and no other snap is running.
    // Without a scroll view the velocity counts as 0.
    if (!CorrectCellPostionSwitch || !mIsEndDrag) return false;
    if (!igorepositioncheckthredhold) {
        engine::ScrollRect* scroll = ContainerScrollView();
        const float v = scroll ? axis_.Along(scroll->velocity()) : 0;
        if (v < -CorrectVelocityThredHold || v > CorrectVelocityThredHold) return false;
    }
    if (mIsCorrectScrolling) return false;
    return SnapTarget(mCurrentScrollIndexValue, scrolldir, axis_.towardEnd, axis_.towardStart, mIsReverse,
                      requirescrolldir, target);
}

bool LineContainer::CheckCellPostionCorrect(EScrollDir scrolldir, bool igorepositioncheckthredhold,
                                            bool requirescrolldir) {
    float target = 0;
    if (!SnapTargetNow(scrolldir, igorepositioncheckthredhold, requirescrolldir, target)) return false;
    const int n = CellCount();
    if (n == 0) return false;
    return StartSnap(layout::ClampIndex(target, n - 1));
}

bool LineContainer::MoveToIndex(int index, float movetime) {
    // The base call comes first, since its success is what allows the index to be used unchecked
    // below.
    if (!BaseContainer::MoveToIndex(index, movetime)) return false;
    engine::RectTransform* content = RectContentTrasform();
    if (!content) return false;
    const float range = mAvalibleScrollDistance;
    // With b = 10 and a range of 200, a cell at x = 340 in a forward row gives −330, clamped to
    // −200; a cell at y = −340 in a forward column gives 330, clamped to 200.
    const float p = axis_.Along((*mCellDatas)[static_cast<std::size_t>(index)]->GetPos());
    const float b = axis_.Along(BeginOffset);
    // The content moves against the cell's local coordinate, by its distance from the leading edge.
    const float target = axis_.EngineRunsWithList(mIsReverse) ? MathEx::Clamp(b - p, -range, 0.0f)
                                                              : MathEx::Clamp(-p - b, 0.0f, range);
    mCellMoveToTweener = axis_.main == 0 ? tween::DOAnchorPosX(content, target, movetime)
                                         : tween::DOAnchorPosY(content, target, movetime);
    // The tween can outlive the container, so the callback tests the reference before it touches
    // this.
    mCellMoveToTweener->OnComplete([this, alive = engine::Ref<BaseContainer>(this)] {
        if (alive) OnMoveToComlete();
    });
    return true;
}

void LineContainer::OnMoveToComlete() {
    // Clearing this flag lets SnapTargetNow accept a snap again, and stopping the scroll view
    // keeps leftover inertia from carrying the content off the target.
    mIsCorrectScrolling = false;
    mCurrentScrollDir = EScrollDir::None;
    if (engine::ScrollRect* scroll = ContainerScrollView()) scroll->StopMovement();
    mCellMoveToTweener.reset();
}

}  // namespace GeneralModule::Cell
