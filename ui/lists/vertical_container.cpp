/*
 * Lays out a list's cells in a single column and keeps the scroll offset, the visible window and
 * the snapping in step with that layout. UpdateContainerData sizes the content and places the
 * cells; a scroll change then recomputes the index value, moves mMaskRect, displays the cells and
 * may start a snap through MoveToIndex's tween. These steps share mAvalibleScrollDistance, which
 * ApplyContentHeight sets, so a layout has to come before the scroll values mean anything. Awake
 * has to come before both, because it fixes mIsReverse, on which the position formulas branch.
 */
#include "ui/lists/vertical_container.h"

#include <cmath>

#include "core/math/math_ex.h"
#include "platform/engine/transform.h"
#include "ui/lists/cell_layout.h"

namespace GeneralModule::Cell {

using engine::Vector2;
using FrameWork::MathEx;

VerticalContainer::VerticalContainer(const VerticalContainer& other)
    : BaseContainer(other), LayoutDirection(other.LayoutDirection), BeginOffset(other.BeginOffset),
      CellSpace(other.CellSpace) {}

void VerticalContainer::Awake() {
    BaseContainer::Awake();
    mAvalibleDragDirection = EDragDirection::Vertical;
    mIsReverse = LayoutDirection == EVerticalLayoutDirection::BottomToTop;
    // Pivot and anchors share this corner, so an anchored position of 0 shows the first cell in
    // either direction.
    mScrollAnchorPosition = mIsReverse ? Vector2{0, 0} : Vector2{0, 1};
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

// The content is never shorter than the viewport, so the scroll distance cannot go negative. With
// a viewport of 400 and 1000 needed, d is 600; a position of 0.25 puts the content at y 450 (-150
// in reverse) and the mask at 450 in both cases. With keep set, the content offset and mask
// position stay as they are and just the sizes change.
void VerticalContainer::ApplyContentHeight(float needed, std::optional<Vector2> position, bool keep) {
    const engine::RectTransform* own = mRootRectContentTrasform.Get();
    const Vector2 view = own ? own->GetRect().Size() : Vector2{};
    const float height = needed > view.y ? needed : view.y;
    engine::RectTransform* content = RectContentTrasform();
    if (content) content->SetSizeDelta({view.x, height});
    // In reverse a cell's area is measured from the content's far end, so a new height shifts
    // every area, including those of cells the current pass does not place again. The new epoch
    // marks them as outdated.
    if (mIsReverse && height != mLayoutExtent) BumpAreaEpoch();
    mLayoutExtent = height;
    const float d = std::max(0.0f, height - view.y);
    mAvalibleScrollDistance = d;
    mMaskRect.width = view.x;
    mMaskRect.height = view.y;
    if (!keep) {
        const float b = position ? MathEx::Clamp01(position->y) : (mIsReverse ? 0.0f : 1.0f);
        if (content) {
            const float y = mIsReverse ? d * (0 - b) : d * (1 - b);
            content->SetAnchoredPosition({content->AnchoredPosition().x, y});
        }
        mMaskRect.y = (1 - b) * d;
    }
}

// Places the cells from the first one that needs it; a changed offset or spacing moves all of
// them, so it starts at 0. Three cells 100 high with spacing 10 and BeginOffset.y 5 need 10 + 300
// + 20 = 330.
void VerticalContainer::UpdateContainerData(std::optional<Vector2> position, bool keep) {
    const bool settingsChanged = BeginOffset != mLayoutBegin || CellSpace != mLayoutSpace;
    const int from = settingsChanged ? 0 : LayoutFrom();
    mLayoutBegin = BeginOffset;
    mLayoutSpace = CellSpace;
    const Vector2 B = BeginOffset;
    const float s = CellSpace;
    const int n = CellCount();
    const float absSum = AccumulateRow(1, s, from);
    const float needed = n >= 1 ? 2 * B.y + absSum + static_cast<float>(n - 1) * s : 2 * B.y;
    ApplyContentHeight(needed, position, keep);
    // Read after ApplyContentHeight, because the reverse areas below depend on the final height:
    // in a content of 330, a first cell of 100 with lead 5 gets area y 225.
    const float height = ContentHeight();
    for (int i = from; i < n; ++i) {
        BaseCell& cell = *(*mCellDatas)[static_cast<std::size_t>(i)];
        const float lead = B.y + cell.mLayoutOffset;
        cell.SetAnchor(mScrollAnchorPosition, mScrollAnchorPosition, mScrollAnchorPosition);
        if (mIsReverse) cell.SetRect({B.x, lead}, {B.x, height - lead - cell.mCellSize.y});
        else cell.SetRect({B.x, -lead}, {B.x, lead});
        cell.mAreaEpoch = AreaEpoch();
        cell.CellIndex = i;
    }
    LayoutDone(from);
    // Needs the new scroll distance, as does UpdateScrollable, so both come after the height and
    // the cells are settled.
    mCurrentScrollIndexValue = getCurrentScrollIndexValue();
    UpdateScrollable();
}

// Uses the offset saved by the last layout, not BeginOffset, so that a setting changed since then
// does not mix with old cell offsets.
void VerticalContainer::PlaceCellArea(BaseCell& cell) {
    const float lead = mLayoutBegin.y + cell.mLayoutOffset;
    const float y = mIsReverse ? ContentHeight() - lead - cell.mCellSize.y : lead;
    cell.mCellRect = engine::Rect(mLayoutBegin.x, y, cell.mCellSize.x, cell.mCellSize.y);
    cell.mAreaEpoch = AreaEpoch();
}

void VerticalContainer::CollectCandidates(std::vector<int>& out) {
    if (!mCellDatas) return;
    // Turns the mask into distances from the first cell. In reverse, a mask of 600 to 1000 in a
    // content of 1000 becomes 0 to 400.
    const float lo = mIsReverse ? ContentHeight() - mMaskRect.YMax() : mMaskRect.YMin();
    const float hi = mIsReverse ? ContentHeight() - mMaskRect.YMin() : mMaskRect.YMax();
    CollectRowCandidates(mLayoutBegin.y, lo, hi, out);
}

// With d 600, v 0.25 and BeginOffset.y 5 this gives 455, or 155 in reverse.
float VerticalContainer::ScrolledDistance() {
    const float v = NormalizedPositionAlong(1);
    const float d = mAvalibleScrollDistance;
    return std::fabs(mIsReverse ? d * v + BeginOffset.y : d * (1 - v) + BeginOffset.y);
}

float VerticalContainer::getCurrentScrollIndexValue() {
    const float D = ScrolledDistance();
    if (!mCellDatas) return 0;
    const CellList& cells = *mCellDatas;
    const int n = static_cast<int>(cells.size());
    // An empty list has to leave here, before front() and back() are read.
    if (n == 0) return 0;
    auto a = [&](int i) { return cells[static_cast<std::size_t>(i)]->mRectAbsPos.y; };
    return layout::ScrollIndexValue(n, a, cells.front()->mCellSize.y, cells.back()->mCellSize.y, D, mRowSorted);
}

void VerticalContainer::MoveMask() {
    // One formula serves both directions, because the mask is measured down from the content's
    // top, where the normalized position is 1.
    mMaskRect.y = mAvalibleScrollDistance * (1 - NormalizedPositionAlong(1));
}

void VerticalContainer::Display(bool forcerefreshcellsize) {
    if (!mCellDatas) return;
    MoveMask();
    DisplayCells(mCurrentScrollIndexValue, forcerefreshcellsize);
}

// The index value is refreshed first, since both the display and the snap check read it.
void VerticalContainer::OnScrollChanged(Vector2) {
    if (!mCellDatas) return;
    mCurrentScrollIndexValue = getCurrentScrollIndexValue();
    MoveMask();
    DisplayCells(mCurrentScrollIndexValue, false);
    CheckCellPostionCorrect(mCurrentScrollDir, false, true);
}

void VerticalContainer::UpdateScrollable() {
    engine::ScrollRect* scroll = ContainerScrollView();
    if (!scroll) return;
    scroll->horizontal = false;
    // Content that fits the viewport does not scroll unless IsAllowedInsideScroll is set;
    // IsAllowedScroll turned off overrides both.
    scroll->vertical =
        IsAllowedScroll && (!MathEx::Approximately(mAvalibleScrollDistance, 0.0f) || IsAllowedInsideScroll);
}

void VerticalContainer::UpdateScrollDir(engine::PointerEventData& eventData) {
    const float dy = eventData.delta.y;
    // An event without vertical movement keeps the last direction, which the snap check uses
    // later.
    if (dy != 0) mCurrentScrollDir = dy > 0 ? EScrollDir::ScrollUp : EScrollDir::ScrollDown;
}

// Starts a snap once the drag has ended and the speed has dropped into the threshold band.
// OnScrollChanged asks again on each change, so a fast fling is refused until it slows down.
bool VerticalContainer::CheckCellPostionCorrect(EScrollDir scrolldir, bool igorepositioncheckthredhold,
                                                bool requirescrolldir) {
    if (!CorrectCellPostionSwitch || !mIsEndDrag) return false;
    if (!igorepositioncheckthredhold) {
        engine::ScrollRect* scroll = ContainerScrollView();
        const float v = scroll ? scroll->velocity().y : 0;
        if (v < -CorrectVelocityThredHold || v > CorrectVelocityThredHold) return false;
    }
    // The snap itself moves the content and so can trigger further scroll changes; this flag keeps
    // them from starting another one.
    if (mIsCorrectScrolling) return false;
    float target = 0;
    if (!SnapTarget(mCurrentScrollIndexValue, scrolldir, EScrollDir::ScrollUp, EScrollDir::ScrollDown, mIsReverse,
                    requirescrolldir, target))
        return false;
    const int n = CellCount();
    if (n == 0) return false;
    return StartSnap(layout::ClampIndex(target, n - 1));
}

bool VerticalContainer::MoveToIndex(int index, float movetime) {
    if (!BaseContainer::MoveToIndex(index, movetime)) return false;
    engine::RectTransform* content = RectContentTrasform();
    if (!content) return false;
    const float range = mAvalibleScrollDistance;
    const float y = (*mCellDatas)[static_cast<std::size_t>(index)]->GetPos().y;
    // Undoes the begin offset and clamps to the scroll range, so the last cells stop at the
    // content's end. With BeginOffset.y 5, a cell at y -335 gives 330; in reverse, a cell at 335
    // gives -330.
    const float target = mIsReverse ? MathEx::Clamp(-(y - BeginOffset.y), -range, 0.0f)
                                    : MathEx::Clamp(-(y + BeginOffset.y), 0.0f, range);
    mCellMoveToTweener = tween::DOAnchorPosY(content, target, movetime);
    // The tween can outlast the container, so the callback checks a reference before it touches
    // this.
    mCellMoveToTweener->OnComplete([this, alive = engine::Ref<BaseContainer>(this)] {
        if (alive) OnMoveToComlete();
    });
    return true;
}

// Clearing the flag lets the next drag snap again, and stopping the scroll view keeps leftover
// velocity from pulling the content off its target.
void VerticalContainer::OnMoveToComlete() {
    mIsCorrectScrolling = false;
    mCurrentScrollDir = EScrollDir::None;
    if (engine::ScrollRect* scroll = ContainerScrollView()) scroll->StopMovement();
    mCellMoveToTweener.reset();
}

}  // namespace GeneralModule::Cell
