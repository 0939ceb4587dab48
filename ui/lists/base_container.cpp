/*
 * Keeps an ordered list of cell records, lays them out through UpdateContainerData and shows those
 * in the viewport, with scrolling and nested drags on top. Changes to the list follow one path:
 * stop the scroll, alter the list, mark the layout dirty from the first affected index, then
 * rebuild. DisplayCells merges the candidate indexes with the cells already shown, so that cells
 * leaving the view are visited and hidden. Scripts run inside many of these steps and may change
 * the list, which is why loops recheck the count and hold shared pointers. Awake must run before
 * SetCellDatas accepts data.
 */
#include "ui/lists/base_container.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "ui/lists/cell_layout.h"

namespace GeneralModule::Cell {

using engine::Vector2;

// Copies the settings only. Records, instance pool, tween and scene references stay at their
// defaults, since a record names a single owner; Awake builds them for the copy.
BaseContainer::BaseContainer(const BaseContainer& other)
    : Behaviour(other),
      IsAllowedScroll(other.IsAllowedScroll),
      IsAllowedInsideScroll(other.IsAllowedInsideScroll),
      IsAutoScrollInteruptable(other.IsAutoScrollInteruptable),
      CorrectCellPostionSwitch(other.CorrectCellPostionSwitch),
      CorrectVelocityThredHold(other.CorrectVelocityThredHold),
      CorrectCellTime(other.CorrectCellTime),
      EventBubbleContainerParent(other.EventBubbleContainerParent) {}

// ---- life cycle ----

void BaseContainer::Awake() {
    // The headless engine always plays, so the pool always exists.
    if (!mCellGoPool) {
        mCellGoPool = std::make_shared<GeneralModule::Pool::SceneObjectPool>(
            ContainerClassName(), nullptr, GeneralModule::Pool::SceneObjectPool::EPoolStrategy::Active);
    }
    if (BaseContainer* parent = EventBubbleContainerParent.Get())
        mEventBubbleScrollParent = parent->GetComponent<engine::ScrollRect>();
    mMaskRect = {};
    engine::ScrollRect* scroll = GetComponent<engine::ScrollRect>();
    if (!scroll) scroll = GetGameObject()->AddComponent<engine::ScrollRect>();
    mContainerScrollView = scroll;
    mRootRectContentTrasform = GetComponent<engine::RectTransform>();
    engine::Transform* own = GetTransform();
    // The first child serves as the scroll content. Without children both content references stay
    // null, and GetSize then returns an empty size.
    mRectContent = own->ChildCount() > 0 ? own->GetChild(0) : nullptr;
    mRectContentTrasform = mRectContent ? mRectContent->GetComponent<engine::RectTransform>() : nullptr;
    scroll->content = mRectContentTrasform;
    scroll->elasticity = 0.15f;
    mIsCorrectScrolling = false;
    mAvalibleDragDirection = EDragDirection::None;
    mCurrentScrollIndexValue = 0;
    mCurrentScrollDir = EScrollDir::None;
    mIsEndDrag = true;
    mIsAwake = true;
    mSupportAutoSize = true;
    UpdateScrollable();
}

void BaseContainer::Start() {
    // The listener captures this container by plain pointer, so its id is kept for OnDestroy to
    // remove it.
    if (engine::ScrollRect* scroll = ContainerScrollView())
        mScrollListener = scroll->onValueChanged.Add([this](Vector2 v) { OnScrollChanged(v); });
}

void BaseContainer::OnEnable() { mIsDistaching = false; }

void BaseContainer::OnDestroy() {
    // Killed without completing, so that no completion step runs on a container being taken apart.
    KillMoveTween(false);
    if (mCellDatas) {
        // The list is moved out and reset first, so a destroy hook that calls back into the
        // container finds no data instead of half-cleared records.
        CellList cells = std::move(*mCellDatas);
        mCellDatas.reset();
        for (const CellPtr& cell : cells) {
            if (!cell) continue;
            // Held separately because Clear recycles the record, and that resets its LuaCell
            // before the unbind hook needs it.
            auto partner = cell->LuaCell;
            cell->Clear();
            UnbindLuaCell(partner);
        }
    }
    // Runs after the cells have been cleared, because clearing pushes their instances into this
    // pool.
    if (mCellGoPool) mCellGoPool->ClearAll();
    if (engine::ScrollRect* scroll = ContainerScrollView()) scroll->onValueChanged.Remove(mScrollListener);
    mShownCells.clear();
    EventBubbleContainerParent.Reset();
    mEventBubbleScrollParent.Reset();
    mContainerScrollView.Reset();
    mRectContent.Reset();
    mRectContentTrasform.Reset();
    mRootRectContentTrasform.Reset();
    mMaskRect = {};
}

void BaseContainer::SetEventBubbleContainerParent(BaseContainer* parent) {
    EventBubbleContainerParent = parent;
    mEventBubbleScrollParent = parent ? parent->GetComponent<engine::ScrollRect>() : nullptr;
}

// ---- data ----

void BaseContainer::SetCellDatas(std::optional<CellList> celldatas, std::optional<Vector2> scrollnormalizedposition) {
    if (!mIsAwake) {
        engine::Console::LogError("组件:" + Name() + "未被激活，不允许设置数据!");
        return;
    }
    // The old records are cleared with their hooks before the new list is stored, so the two sets
    // never share the container.
    ClearCellDatas();
    mCellDatas = std::move(celldatas);
    if (mCellDatas) {
        // One pass drops the empty entries, takes the records (a record made for this container
        // already names it, and keeps its link) and numbers them. The re-measuring and the
        // binding call scripts, so each runs over the whole list in turn, and only when it has
        // something to do: a record with a size fitter, a bind hook or a record without partner.
        CellList& cells = *mCellDatas;
        const engine::Ref<BaseContainer> self(this);
        bool measure = false, bind = !LuaBindLuaCellCall.IsNone();
        std::size_t kept = 0;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (!cells[i]) continue;
            // Closes the gaps in place: for [A, null, B], A stays at 0, B moves from 2 to 1, and
            // the list is cut to two entries.
            if (kept != i) cells[kept] = std::move(cells[i]);
            BaseCell& cell = *cells[kept];
            if (cell.OwnerContainer.Raw() != this || cell.OwnerContainer.IsMissing()) cell.OwnerContainer = self;
            cell.CellIndex = static_cast<int>(kept);
            measure |= cell.mPrefabTemplateContentSizeFitter.Raw() != nullptr;
            bind |= cell.LuaCell == nullptr;
            ++kept;
        }
        cells.resize(kept);
        // The indexes are already set by now, which lets MarkLayoutDirty find each measured cell
        // by its index instead of falling back to a full layout.
        if (mSupportAutoSize && measure) {
            for (const CellPtr& cell : cells) cell->UpdateAutoSize(false);
        }
        if (bind) {
            for (const CellPtr& cell : cells) BindLuaCell(cell->LuaCell);
        }
    }
    mLayoutDirtyFrom = 0;
    UpdateContainerData(scrollnormalizedposition, false);
    CheckCellPostionCorrect(mCurrentScrollDir, true, false);
}

// Returns the scroll position for callers that want to restore it. With data present it is read
// after the scroll has stopped but before the empty layout replaces it.
Vector2 BaseContainer::ClearCellDatas() {
    const Vector2 before = GetScrollNormalizedPosition();
    if (!mCellDatas) return before;
    ForceScrollStop();
    const Vector2 stopped = GetScrollNormalizedPosition();
    // Moving the records out leaves an empty but existing list, so the hooks called below see a
    // container with no cells.
    CellList cells = std::move(*mCellDatas);
    mCellDatas->clear();
    for (const CellPtr& cell : cells) {
        auto partner = cell->LuaCell;
        cell->Clear();
        UnbindLuaCell(partner);
    }
    mCellDatas.reset();
    mShownCells.clear();
    mLayoutDirtyFrom = 0;
    UpdateContainerData(std::nullopt, false);
    return stopped;
}

bool BaseContainer::AddCellDataWithIndex(CellPtr celldata, int index) {
    const int count = CellCount();
    // An index equal to the count is allowed and appends: with 3 cells, 0 to 3 are valid and 4 is
    // refused.
    if (index < 0 || index > count) {
        engine::Console::LogError("无效的索引位置:" + std::to_string(index) + ",有效范围0-" + std::to_string(count) +
                                  ",添加单元格失败!");
        return false;
    }
    if (!celldata) return false;
    ForceScrollStop();
    if (!mCellDatas) mCellDatas.emplace();
    mCellDatas->insert(mCellDatas->begin() + index, celldata);
    celldata->OwnerContainer = this;
    MarkLayoutDirtyFrom(index);
    if (mSupportAutoSize) {
        // Set before measuring, because UpdateAutoSize marks the layout dirty through this index;
        // left at -1 it would force a layout from the first cell.
        celldata->CellIndex = index;
        celldata->UpdateAutoSize(false);
    }
    BindLuaCell(celldata->LuaCell);
    ForceUpdateDisplay(false);
    return true;
}

bool BaseContainer::RemoveCellWithIndex(int index) {
    if (!mCellDatas) {
        engine::Console::LogError("当前没有有效的单元格数据,删除单元格索引:" + std::to_string(index) + "失败!");
        return false;
    }
    const int count = CellCount();
    if (index < 0 || index > count - 1) {
        engine::Console::LogError("无效的索引位置:" + std::to_string(index) + ",有效范围0-" +
                                  std::to_string(count - 1) + ",删除单元格失败!");
        return false;
    }
    ForceScrollStop();
    // The copy keeps the record alive, and comparable by address, while the hooks run and the list
    // may change.
    CellPtr cell = (*mCellDatas)[static_cast<std::size_t>(index)];
    auto partner = cell->LuaCell;
    cell->Clear();
    UnbindLuaCell(partner);
    // the destroy callback may have changed the list: remove this record wherever it stands now
    auto& cells = *mCellDatas;
    auto it = std::find(cells.begin(), cells.end(), cell);
    if (it != cells.end()) {
        MarkLayoutDirtyFrom(static_cast<int>(it - cells.begin()));
        cells.erase(it);
    }
    ForceUpdateDisplay(false);
    return true;
}

BaseContainer::CellPtr BaseContainer::GetCellWithIndex(int index) const {
    if (!mCellDatas || index < 0 || index >= CellCount()) return nullptr;
    return (*mCellDatas)[static_cast<std::size_t>(index)];
}

// ---- position and display ----

Vector2 BaseContainer::GetScrollNormalizedPosition() {
    engine::ScrollRect* scroll = ContainerScrollView();
    return scroll ? scroll->normalizedPosition() : Vector2{0, 0};
}

// Axis 0 is horizontal, any other value vertical; without a scroll view the result is 0.
float BaseContainer::NormalizedPositionAlong(int axis) {
    engine::ScrollRect* scroll = ContainerScrollView();
    if (!scroll) return 0;
    return axis == 0 ? scroll->horizontalNormalizedPosition() : scroll->verticalNormalizedPosition();
}

Vector2 BaseContainer::GetSize() const {
    const engine::RectTransform* content = RectContentTrasform();
    return content ? content->SizeDelta() : Vector2{};
}

// This version only cancels a running move and says whether the index is valid. It doesn't scroll,
// and the time is unused.
bool BaseContainer::MoveToIndex(int index, float /*movetime*/) {
    KillMoveTween(false);
    return mCellDatas && index >= 0 && index < CellCount();
}

void BaseContainer::ForceUpdateDisplay(bool keeprectcontentpos) {
    // Read before the rebuild, since a changed content extent would alter what the normalized
    // position means. The scroll is stopped last, after the new layout is on display.
    const Vector2 position = GetScrollNormalizedPosition();
    UpdateContainerData(position, keeprectcontentpos);
    Display(true);
    ForceScrollStop();
}

void BaseContainer::RefreshDisplay() {
    if (!mCellDatas) return;
    std::vector<int> cells;
    CollectCandidates(cells);
    for (int i : cells) {
        // The refresh hooks may remove cells, so the count is checked on every turn and the cell
        // is held by a shared pointer during its call.
        if (i >= CellCount()) break;
        CellPtr cell = (*mCellDatas)[static_cast<std::size_t>(i)];
        cell->OnRefreshDisplay(mMaskRect, RectContentTrasform(), mCurrentScrollIndexValue);
    }
}

void BaseContainer::KillMoveTween(bool complete) {
    // The local pointer keeps the tween alive while its completion step runs. That step may clear
    // the member or start another move, so the member is reset afterwards only if it still holds
    // this tween.
    std::shared_ptr<tween::Tweener> t = mCellMoveToTweener;
    if (!t) return;
    if (complete) {
        t->Kill(true);  // the completion step forgets the tween
    } else {
        t->Kill(false);
    }
    if (mCellMoveToTweener == t) mCellMoveToTweener.reset();
}

// Stops inertia first, then offers the position for correction, and last completes a running move,
// so its completion step does run here. Begin-drag instead drops the move unfinished.
void BaseContainer::ForceScrollStop() {
    if (engine::ScrollRect* scroll = ContainerScrollView()) scroll->StopMovement();
    CheckCellPostionCorrect(mCurrentScrollDir, true, false);
    KillMoveTween(true);
}

// No correction by default; the callers ignore the result.
bool BaseContainer::CheckCellPostionCorrect(EScrollDir, bool, bool) { return false; }

bool BaseContainer::SnapTarget(float x, EScrollDir scrolldir, EScrollDir towardEnd, EScrollDir towardStart, bool reverse,
                               bool requirescrolldir, float& target) {
    // Moving toward the end from x = 2.3 gives 3 and toward the start gives 2; with reverse the
    // two swap. With neither direction, the call either fails and leaves target untouched or
    // rounds, depending on requirescrolldir.
    if (scrolldir == towardEnd) target = reverse ? std::floor(x) : std::ceil(x);
    else if (scrolldir == towardStart) target = reverse ? std::ceil(x) : std::floor(x);
    else if (requirescrolldir) return false;
    else target = layout::RoundHalfEven(x);
    return true;
}

// The flag is raised before the move begins, and inertia is stopped so that it doesn't pull
// against the snap. Clearing the direction keeps the finished gesture from steering a later
// correction.
bool BaseContainer::StartSnap(int index) {
    mIsCorrectScrolling = true;
    if (engine::ScrollRect* scroll = ContainerScrollView()) scroll->StopMovement();
    MoveToIndex(index, CorrectCellTime);
    mCurrentScrollDir = EScrollDir::None;
    return true;
}

// ---- the display step ----

void BaseContainer::CollectCandidates(std::vector<int>& out) {
    // By default each cell is a candidate. Indexes are appended in ascending order, an order
    // DisplayCells relies on for its merge; the list isn't cleared here.
    const int n = CellCount();
    for (int i = 0; i < n; ++i) out.push_back(i);
}

// The flag on the cell avoids a search for duplicates. The list holds plain pointers, so a record
// has to leave it before it is recycled.
void BaseContainer::NoteShown(BaseCell* cell) {
    if (cell->mInShownSet) return;
    cell->mInShownSet = true;
    mShownCells.push_back(cell);
}

void BaseContainer::NoteHidden(BaseCell* cell) {
    if (!cell->mInShownSet) return;
    cell->mInShownSet = false;
    // The last entry fills the gap, as the order doesn't matter: removing A from [A, B, C] leaves
    // [C, B].
    auto it = std::find(mShownCells.begin(), mShownCells.end(), cell);
    if (it != mShownCells.end()) {
        *it = mShownCells.back();
        mShownCells.pop_back();
    }
}

void BaseContainer::DisplayCells(float scrollindexvalue, bool forcerefreshcellsize) {
    if (!mCellDatas) return;
    // A step started from a callback of this one gets its own lists.
    std::vector<int> own, ownMerged;
    // The outer step is still looping over its member buffer while callbacks run, so a nested step
    // that reused it would change the list under that loop.
    std::vector<int>& cells = mInStep ? own : mStepCells;
    std::vector<int>& merged = mInStep ? ownMerged : mStepMerged;
    cells.clear();
    CollectCandidates(cells);
    const std::size_t candidates = cells.size();
    const int n = CellCount();
    // Shown cells are added even if they are no candidates: a cell scrolled far out would
    // otherwise never reach OnDisplay and would keep its instance.
    for (BaseCell* shown : mShownCells) {
        int i = shown->CellIndex;
        if (i < 0 || i >= n || (*mCellDatas)[static_cast<std::size_t>(i)].get() != shown) {
            // a record not laid out since it moved: look for it (rare)
            const auto& list = *mCellDatas;
            auto it = std::find_if(list.begin(), list.end(), [shown](const CellPtr& c) { return c.get() == shown; });
            if (it == list.end()) continue;
            i = static_cast<int>(it - list.begin());
        }
        cells.push_back(i);
    }
    // For candidates [3, 4, 5] and shown cells [5, 2], the tail is sorted to [2, 5], the merge
    // gives [2, 3, 4, 5, 5], and dropping repeats leaves [2, 3, 4, 5]. Each cell is thus displayed
    // once, in list order.
    if (cells.size() > candidates) {
        const auto mid = cells.begin() + static_cast<std::ptrdiff_t>(candidates);
        std::sort(mid, cells.end());
        // merged into the second buffer: an in-place merge takes a heap buffer on every step
        merged.clear();
        std::merge(cells.begin(), mid, mid, cells.end(), std::back_inserter(merged));
        merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
        cells.swap(merged);
    }
    // Only the outermost step lowers the flag; a nested one would otherwise free the shared
    // buffers while they are still in use.
    const bool outer = !mInStep;
    mInStep = true;
    for (int i : cells) {
        if (!mCellDatas || i >= CellCount()) break;
        CellPtr cell = (*mCellDatas)[static_cast<std::size_t>(i)];
        cell->OnDisplay(mMaskRect, RectContentTrasform(), scrollindexvalue, forcerefreshcellsize);
    }
    if (outer) mInStep = false;
    // instances destroyed from outside leave the shown set here
    std::erase_if(mShownCells, [](BaseCell* c) {
        // The flag has to fall together with the entry, or NoteShown would refuse to list the cell
        // once it gets a new instance.
        if (c->Instance()) return false;
        c->mInShownSet = false;
        return true;
    });
}

// ---- row layout ----

int BaseContainer::LayoutFrom() const { return std::min(mLayoutDirtyFrom, CellCount()); }

// The mark only moves toward the start until it is reset: at 5, marking 2 gives 2, and marking 7
// after that keeps 2. Negative indexes count as 0.
void BaseContainer::MarkLayoutDirtyFrom(int index) { mLayoutDirtyFrom = std::max(0, std::min(mLayoutDirtyFrom, index)); }

void BaseContainer::MarkLayoutDirty(const BaseCell& cell) {
    const int i = cell.CellIndex;
    // The stored index is used only if that slot really holds this cell. A moved or unlisted cell
    // makes the whole layout dirty, which costs more but can't miss a change.
    if (i >= 0 && i < CellCount() && (*mCellDatas)[static_cast<std::size_t>(i)].get() == &cell) MarkLayoutDirtyFrom(i);
    else mLayoutDirtyFrom = 0;
}

// Finds the cells that may touch the stretch from lo to hi with two binary searches over their
// leading edges. The result may hold cells that don't overlap; the test in OnDisplay decides.
void BaseContainer::CollectRowCandidates(float begin, float lo, float hi, std::vector<int>& out) {
    const int n = CellCount();
    // Binary search needs ascending leading edges, so an unsorted row is walked in full.
    if (!mRowSorted) {
        CollectCandidates(out);  // the full walk
        return;
    }
    const CellList& cells = *mCellDatas;
    // A cell that begins before lo can still reach into view, by at most the largest extent. With
    // lo 300, hi 600, extents of 100, begin 0 and offsets 0, 100, 200 and so on, the bounds
    // without slack are 200 and 600, giving cells 3, 4 and 5. The slack widens both ends against
    // rounding.
    const float from = lo - mRowMaxExtent - layout::Slack(lo - mRowMaxExtent);
    const float to = hi + layout::Slack(hi);
    // first cell whose leading edge lies beyond `from`, first whose leading edge reaches `to`
    auto lead = [&](int i) { return begin + cells[static_cast<std::size_t>(i)]->mLayoutOffset; };
    int a = 0, b = n;
    while (a < b) {
        const int m = a + (b - a) / 2;
        if (lead(m) > from) b = m;
        else a = m + 1;
    }
    const int first = a;
    // The second search starts from the first result, since no cell before it can be the end of
    // the range.
    b = n;
    while (a < b) {
        const int m = a + (b - a) / 2;
        if (lead(m) >= to) b = m;
        else a = m + 1;
    }
    for (int i = first; i < a; ++i) out.push_back(i);
}

// ---- drags ----

void BaseContainer::BindLuaCell(const std::shared_ptr<BaseCell::LuaBaseCell>& luacell) {
    if (!luacell) {
        engine::Console::LogError("不允许空Lua单元格绑定Lua单元格!");
        return;
    }
    if (!LuaBindLuaCellCall.IsNone()) LuaBindLuaCellCall(luacell);
}

// Called after the record has been cleared, so the partner is passed in by itself; a missing one
// is logged and the hook is skipped.
void BaseContainer::UnbindLuaCell(const std::shared_ptr<BaseCell::LuaBaseCell>& luacell) {
    if (!luacell) {
        engine::Console::LogError("不允许空Lua单元格解除Lua单元格绑定!");
        return;
    }
    if (!LuaUnbindLuaCellCall.IsNone()) LuaUnbindLuaCellCall(luacell);
}

BaseContainer::EMoveDir BaseContainer::DetermineMoveDirection(float x, float y, float deadZone) {
    // Squares are compared to avoid a root. With a dead zone of 0.6, (0.3, 0.4) gives 0.25 against
    // 0.36 and counts as no move. Outside it the larger axis wins, and a tie such as (2, 2) goes
    // to the vertical: Up.
    if (x * x + y * y <= deadZone * deadZone) return EMoveDir::None;
    if (std::fabs(x) > std::fabs(y)) return x > 0 ? EMoveDir::Right : EMoveDir::Left;
    return y > 0 ? EMoveDir::Up : EMoveDir::Down;
}

// Decides whether a drag goes to the parent container. Without a parent scroll view it stays here;
// with scrolling disallowed it always goes up.
bool BaseContainer::ShouldBubblehEvent(engine::PointerEventData& eventData) {
    if (!mEventBubbleScrollParent) return false;
    if (!IsAllowedScroll) return true;
    const EMoveDir dir = DetermineMoveDirection(eventData.delta.x, eventData.delta.y, 0.6f);
    // A drag across the scroll axis is passed on: in a horizontal list a delta of (1, 4) reads as
    // Up and bubbles, while (4, 1) stays. A delta inside the dead zone has no direction and also
    // stays.
    switch (mAvalibleDragDirection) {
        case EDragDirection::None: return true;
        case EDragDirection::Horizontal: return dir == EMoveDir::Up || dir == EMoveDir::Down;
        case EDragDirection::Vertical: return dir == EMoveDir::Left || dir == EMoveDir::Right;
        case EDragDirection::All: return false;
    }
    return false;
}

void BaseContainer::OnBeginDrag(engine::PointerEventData& eventData) {
    if (ShouldBubblehEvent(eventData)) {
        // Switched off so that this list doesn't move along with its parent during the drag;
        // OnEndDrag switches it back on.
        if (engine::ScrollRect* scroll = ContainerScrollView()) scroll->SetEnabled(false);
        // The choice made here holds for the whole gesture: OnDrag and OnEndDrag follow this flag
        // and don't judge the direction again.
        mIsDistaching = true;
        if (BaseContainer* parent = EventBubbleContainerParent.Get()) parent->OnBeginDrag(eventData);
        if (engine::ScrollRect* outer = mEventBubbleScrollParent.Get()) outer->OnBeginDrag(eventData);
        return;
    }
    mIsDistaching = false;
    DoBeginDrag(eventData);
}

void BaseContainer::OnDrag(engine::PointerEventData& eventData) {
    if (mIsDistaching) {
        if (BaseContainer* parent = EventBubbleContainerParent.Get()) {
            parent->OnDrag(eventData);
            parent->UpdateScrollDir(eventData);
        }
        if (engine::ScrollRect* outer = mEventBubbleScrollParent.Get()) outer->OnDrag(eventData);
        return;
    }
    DoDrag(eventData);
}

void BaseContainer::OnEndDrag(engine::PointerEventData& eventData) {
    if (mIsDistaching) {
        // Cleared before the event is passed on, so the next gesture starts undecided whatever the
        // parent does with this one.
        mIsDistaching = false;
        if (BaseContainer* parent = EventBubbleContainerParent.Get()) parent->OnEndDrag(eventData);
        if (engine::ScrollRect* outer = mEventBubbleScrollParent.Get()) outer->OnEndDrag(eventData);
        if (engine::ScrollRect* scroll = ContainerScrollView()) scroll->SetEnabled(true);
        return;
    }
    DoEndDrag(eventData);
}

void BaseContainer::DoBeginDrag(engine::PointerEventData&) {
    // When moves may not be interrupted, the running one continues and mIsEndDrag is left as it
    // was.
    if (!IsAutoScrollInteruptable) return;
    KillMoveTween(false);
    mIsEndDrag = false;
    if (CorrectCellPostionSwitch) mIsCorrectScrolling = false;
}

void BaseContainer::DoDrag(engine::PointerEventData& eventData) { UpdateScrollDir(eventData); }

void BaseContainer::DoEndDrag(engine::PointerEventData&) {
    // Set before the handler is run by hand, so that it already sees the drag as ended; letting go
    // may bring no scroll event of its own.
    mIsEndDrag = true;
    OnScrollChanged({0, 0});
}

}  // namespace GeneralModule::Cell
