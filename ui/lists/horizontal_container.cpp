/*
 * Lays out cells of varying width in one row and keeps the scroll state that follows from it.
 * UpdateContainerData accumulates the offsets, sizes the content, places the cells and then
 * refreshes the scroll index value and the scroll switches. On scrolling, the index value and the
 * mask are brought up to date before cells are displayed and a snap is considered. A right to left
 * row keeps two positions per cell: a local one counted from the right edge, and an area counted
 * from the content's left edge, which is what the mask is compared with.
 */
#include "ui/lists/horizontal_container.h"

#include <cmath>

#include "core/math/math_ex.h"
#include "platform/engine/transform.h"
#include "ui/lists/cell_layout.h"

namespace GeneralModule::Cell {

using engine::Vector2;
using FrameWork::MathEx;

// Beyond what the base copies, only the settings are taken over; the state that depends on the
// direction is derived from them in Awake.
HorizontalContainer::HorizontalContainer(const HorizontalContainer& other)
    : BaseContainer(other), LayoutDirection(other.LayoutDirection), BeginOffset(other.BeginOffset),
      CellSpace(other.CellSpace) {}

void HorizontalContainer::Awake() {
    BaseContainer::Awake();
    mAvalibleDragDirection = EDragDirection::Horizontal;
    // The direction is read here only, so a later change of LayoutDirection doesn't turn a row
    // that is already set up.
    mIsReverse = LayoutDirection == EHorizontalLayoutDirection::RightToLeft;
    // The start corner, top right or top left. Content and cells share it as anchor and pivot, so
    // the content grows away from the start, anchored position 0 shows the first cell, and the
    // size delta set later is the actual size, since both anchors coincide.
    mScrollAnchorPosition = mIsReverse ? Vector2{1, 1} : Vector2{0, 1};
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

// Sets the content's width, at least the viewport's, and everything derived from it. With `keep`
// the content's offset and the mask's x stay as they are.
void HorizontalContainer::ApplyContentWidth(float needed, std::optional<Vector2> position, bool keep) {
    const engine::RectTransform* own = mRootRectContentTrasform.Get();
    const Vector2 view = own ? own->GetRect().Size() : Vector2{};
    const float width = needed > view.x ? needed : view.x;
    engine::RectTransform* content = RectContentTrasform();
    if (content) content->SetSizeDelta({width, view.y});
    // Right to left areas are measured from the left edge, so a new width shifts them all,
    // including those of cells that a partial layout doesn't place again. The new epoch marks
    // their stored areas as outdated.
    if (mIsReverse && width != mLayoutExtent) BumpAreaEpoch();
    mLayoutExtent = width;
    const float d = std::max(0.0f, width - view.x);
    mAvalibleScrollDistance = d;
    mMaskRect.width = view.x;
    mMaskRect.height = view.y;
    if (!keep) {
        // Without a position the list goes to its start: 0 for left to right, 1 for right to left.
        // For d = 300 and b = 0.25 the content moves to x = -75, or to 225 when reversed, and the
        // mask starts at 75 in both cases.
        const float b = position ? MathEx::Clamp01(position->x) : (mIsReverse ? 1.0f : 0.0f);
        if (content) {
            const float x = mIsReverse ? d * (1 - b) : d * (0 - b);
            content->SetAnchoredPosition({x, content->AnchoredPosition().y});
        }
        mMaskRect.x = b * d;
    }
}

void HorizontalContainer::UpdateContainerData(std::optional<Vector2> position, bool keep) {
    const bool settingsChanged = BeginOffset != mLayoutBegin || CellSpace != mLayoutSpace;
    // Cells before LayoutFrom() keep their places; a changed offset or space moves all of them, so
    // the layout starts at 0.
    const int from = settingsChanged ? 0 : LayoutFrom();
    mLayoutBegin = BeginOffset;
    mLayoutSpace = CellSpace;
    const Vector2 B = BeginOffset;
    const float s = CellSpace;
    const int n = CellCount();
    const float absSum = AccumulateRow(0, s, from);
    // There is one space fewer than there are cells: three cells of 100 with space 10 and offset 5
    // need 10 + 300 + 20 = 330.
    const float needed = n >= 1 ? 2 * B.x + absSum + static_cast<float>(n - 1) * s : 2 * B.x;
    // Must precede the loop, which uses the new content width and stamps cells with the current
    // area epoch.
    ApplyContentWidth(needed, position, keep);
    const float width = ContentWidth();
    for (int i = from; i < n; ++i) {
        BaseCell& cell = *(*mCellDatas)[static_cast<std::size_t>(i)];
        const float lead = B.x + cell.mLayoutOffset;
        cell.SetAnchor(mScrollAnchorPosition, mScrollAnchorPosition, mScrollAnchorPosition);
        // The first point is the local position, the second the area's corner. In a reversed
        // content of width 800, a cell of width 100 with lead 110 gets local x -110 and area x
        // 590.
        if (mIsReverse) cell.SetRect({-lead, -B.y}, {width - lead - cell.mCellSize.x, B.y});
        else cell.SetRect({lead, -B.y}, {lead, B.y});
        cell.mAreaEpoch = AreaEpoch();
        cell.CellIndex = i;
    }
    LayoutDone(from);
    // Reads the cells' offsets and the scroll distance, so it has to follow both the placement and
    // ApplyContentWidth.
    mCurrentScrollIndexValue = getCurrentScrollIndexValue();
    UpdateScrollable();
}

void HorizontalContainer::PlaceCellArea(BaseCell& cell) {
    const float lead = mLayoutBegin.x + cell.mLayoutOffset;
    const float x = mIsReverse ? ContentWidth() - lead - cell.mCellSize.x : lead;
    cell.mCellRect = engine::Rect(x, mLayoutBegin.y, cell.mCellSize.x, cell.mCellSize.y);
    cell.mAreaEpoch = AreaEpoch();
}

void HorizontalContainer::CollectCandidates(std::vector<int>& out) {
    if (!mCellDatas) return;
    // Offsets grow from the row's start, so for a reversed row the mask is mirrored: in a content
    // of width 800, the span 500 to 800 becomes 0 to 300.
    const float lo = mIsReverse ? ContentWidth() - mMaskRect.XMax() : mMaskRect.XMin();
    const float hi = mIsReverse ? ContentWidth() - mMaskRect.XMin() : mMaskRect.XMax();
    CollectRowCandidates(mLayoutBegin.x, lo, hi, out);
}

float HorizontalContainer::getCurrentScrollIndexValue() {
    const float v = NormalizedPositionAlong(0);
    const float d = mAvalibleScrollDistance;
    // The begin offset is added because the first cell's own offset contains it, so a list at its
    // start gives 0. With d = 300, v = 0.25 and an offset of 10, D is 85; for cells of 100 with
    // space 10 that is 75 / 110, about 0.68. Reversed, D is 235.
    const float D = std::fabs(mIsReverse ? d * (1 - v) + BeginOffset.x : d * v + BeginOffset.x);
    if (!mCellDatas) return 0;
    const CellList& cells = *mCellDatas;
    const int n = static_cast<int>(cells.size());
    if (n == 0) return 0;
    auto a = [&](int i) { return cells[static_cast<std::size_t>(i)]->mRectAbsPos.x; };
    return layout::ScrollIndexValue(n, a, cells.front()->mCellSize.x, cells.back()->mCellSize.x, D, mRowSorted);
}

void HorizontalContainer::MoveMask() {
    mMaskRect.x = mAvalibleScrollDistance * NormalizedPositionAlong(0);
}

void HorizontalContainer::Display(bool forcerefreshcellsize) {
    if (!mCellDatas) return;
    // Candidates are picked against the mask, so it has to be moved before the cells are
    // displayed.
    MoveMask();
    DisplayCells(mCurrentScrollIndexValue, forcerefreshcellsize);
}

void HorizontalContainer::OnScrollChanged(Vector2) {
    if (!mCellDatas) return;
    mCurrentScrollIndexValue = getCurrentScrollIndexValue();
    MoveMask();
    DisplayCells(mCurrentScrollIndexValue, false);
    // Comes last, since the snap target is computed from the index value refreshed above.
    CheckCellPostionCorrect(mCurrentScrollDir, false, true);
}

void HorizontalContainer::UpdateScrollable() {
    engine::ScrollRect* scroll = ContainerScrollView();
    if (!scroll) return;
    scroll->vertical = false;
    // A row that fits its viewport has distance 0 and stays fixed unless IsAllowedInsideScroll
    // lets it be dragged anyway.
    scroll->horizontal =
        IsAllowedScroll && (!MathEx::Approximately(mAvalibleScrollDistance, 0.0f) || IsAllowedInsideScroll);
}

void HorizontalContainer::UpdateScrollDir(engine::PointerEventData& eventData) {
    const Vector2 d = eventData.delta;
    // A tie counts as horizontal. A mostly vertical move, such as (2, -7), keeps the previous
    // direction.
    if (std::fabs(d.x) >= std::fabs(d.y) && d.x != 0)
        mCurrentScrollDir = d.x < 0 ? EScrollDir::ScrollLeft : EScrollDir::ScrollRight;
}

bool HorizontalContainer::CheckCellPostionCorrect(EScrollDir scrolldir, bool igorepositioncheckthredhold,
                                                  bool requirescrolldir) {
    if (!CorrectCellPostionSwitch || !mIsEndDrag) return false;
    // While the row still moves faster than the threshold in either direction, no snap starts,
    // unless the caller asks to ignore this.
    if (!igorepositioncheckthredhold) {
        engine::ScrollRect* scroll = ContainerScrollView();
        const float v = scroll ? scroll->velocity().x : 0;
        if (v < -CorrectVelocityThredHold || v > CorrectVelocityThredHold) return false;
    }
    // A snap in progress also causes scroll changes; this keeps them from starting another one.
    if (mIsCorrectScrolling) return false;
    float target = 0;
    if (!SnapTarget(mCurrentScrollIndexValue, scrolldir, EScrollDir::ScrollLeft, EScrollDir::ScrollRight, mIsReverse,
                    requirescrolldir, target))
        return false;
    const int n = CellCount();
    if (n == 0) return false;
    // Targets beyond the ends are pulled back: with 5 cells, 7 becomes 4 and -1 becomes 0.
    return StartSnap(layout::ClampIndex(target, n - 1));
}

bool HorizontalContainer::MoveToIndex(int index, float movetime) {
    // The base has to accept the move first; only then is the index used to reach into the list.
    if (!BaseContainer::MoveToIndex(index, movetime)) return false;
    engine::RectTransform* content = RectContentTrasform();
    if (!content) return false;
    const float range = mAvalibleScrollDistance;
    const float x = (*mCellDatas)[static_cast<std::size_t>(index)]->GetPos().x;
    // Brings the cell's leading edge to where the first cell rests, but not past the scroll range.
    // With offset 10, a cell at x = 230 and a range of 500 give -220; with a range of 150, -150.
    const float target = mIsReverse ? MathEx::Clamp(-x - BeginOffset.x, 0.0f, range)
                                    : MathEx::Clamp(BeginOffset.x - x, -range, 0.0f);
    mCellMoveToTweener = tween::DOAnchorPosX(content, target, movetime);
    // The tween may complete after the container is gone, so the callback tests the reference
    // before using `this`.
    mCellMoveToTweener->OnComplete([this, alive = engine::Ref<BaseContainer>(this)] {
        if (alive) OnMoveToComlete();
    });
    return true;
}

// Ends the move: clearing the flag allows the next snap, and stopping the scroll view keeps
// leftover velocity from carrying the row away from its target.
void HorizontalContainer::OnMoveToComlete() {
    mIsCorrectScrolling = false;
    mCurrentScrollDir = EScrollDir::None;
    if (engine::ScrollRect* scroll = ContainerScrollView()) scroll->StopMovement();
    mCellMoveToTweener.reset();
}

}  // namespace GeneralModule::Cell
