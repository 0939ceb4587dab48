// BaseContainer: the abstract cell container on the scene object that carries the engine's scroll
// view. It holds the cell list (BaseCell records in display order), owns the pool of cell
// instances, tracks the viewport in content coordinates, reports drags, passes drags that run
// across its scroll axis to an enclosing container, and leaves layout and display to the
// horizontal, vertical and grid containers.
//
// Invariants kept for the per-step paths:
// - cells [0, mLayoutDirtyFrom) are placed by the last layout and unchanged since (sizes, order);
//   a layout re-places only [mLayoutDirtyFrom, count), continuing the running sums of the cell
//   before, so that n appends cost O(n) in all;
// - mShownCells lists every record that took an instance from this container and has not given
//   it back (a destroyed instance stays listed until the next display step);
// - mAreaEpoch changes whenever the content's extent moves the areas of cells the layout did not
//   re-place (reversed directions); a cell whose mAreaEpoch differs has its area recomputed from
//   its layout offsets when it is read (BaseCell::CellRect).
// A display step touches only the cells the concrete container names as candidates (found by
// binary search or slot arithmetic, a superset of the overlapping cells) and the shown cells, in
// list order; every other cell would do nothing in it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/delegate.h"
#include "platform/engine/component.h"
#include "platform/engine/event_system.h"
#include "platform/engine/object.h"
#include "platform/engine/scroll_rect.h"
#include "platform/engine/ui.h"
#include "platform/engine/value_types.h"
#include "platform/tween/tweener.h"
#include "resource/pool/scene_object_pool.h"
#include "ui/lists/base_cell.h"

namespace GeneralModule::Cell {

class BaseContainer : public engine::Behaviour,
                      public engine::IBeginDragHandler,
                      public engine::IDragHandler,
                      public engine::IEndDragHandler {
public:
    enum class EScrollDir : int { None = 1, ScrollLeft = 2, ScrollRight = 3, ScrollUp = 4, ScrollDown = 5 };
    enum class EDragDirection : int { None = 1, Horizontal = 2, Vertical = 3, All = 4 };

    using CellPtr = std::shared_ptr<BaseCell>;
    using CellList = std::vector<CellPtr>;
    using LuaCellCall = core::Delegate<void(std::shared_ptr<BaseCell::LuaBaseCell> luacell)>;

    // Installed by the scripts; an absent hook is skipped.
    static inline LuaCellCall LuaBindLuaCellCall, LuaUnbindLuaCellCall;

    bool IsAllowedScroll = true;
    bool IsAllowedInsideScroll = false;   // may scroll even when the content fits the viewport
    bool IsAutoScrollInteruptable = true;  // a new drag stops a running move tween
    bool CorrectCellPostionSwitch = false;  // snap to a cell after a drag
    float CorrectVelocityThredHold = 50;
    float CorrectCellTime = 0.5f;
    engine::Ref<BaseContainer> EventBubbleContainerParent;
    engine::Ref<engine::ScrollRect> mEventBubbleScrollParent;

    // ---- data ----
    // Replaces the whole list (null: none) and lays it out at `scrollnormalizedposition` (each
    // axis clamped to [0, 1]; none: the list's start). Refused with an error line before set-up.
    virtual void SetCellDatas(std::optional<CellList> celldatas,
                              std::optional<engine::Vector2> scrollnormalizedposition = std::nullopt);
    // Clears every cell and the list; returns the normalized position read after the scroll
    // stopped (with no list: the current one, and nothing else happens).
    engine::Vector2 ClearCellDatas();
    // Inserts at `index` in [0, count]; outside it fails with an error line naming index and count.
    bool AddCellDataWithIndex(CellPtr celldata, int index);
    bool AddCellDataToStart(CellPtr celldata) { return AddCellDataWithIndex(std::move(celldata), 0); }
    bool AddCellDataToEnd(CellPtr celldata) { return AddCellDataWithIndex(std::move(celldata), CellCount()); }
    // Removes at `index` in [0, count - 1]; without a list or outside the range, an error line.
    bool RemoveCellWithIndex(int index);
    CellPtr GetCellWithIndex(int index) const;
    int CellCount() const { return mCellDatas ? static_cast<int>(mCellDatas->size()) : 0; }
    bool HasCellDatas() const { return mCellDatas.has_value(); }
    const std::optional<CellList>& CellDatas() const { return mCellDatas; }

    // ---- position and display ----
    engine::Vector2 GetScrollNormalizedPosition();  // (0, 0) without a scroll view
    // One axis (0: x, 1: y) of the scroll view's normalized position, 0 without a scroll view.
    float NormalizedPositionAlong(int axis);
    engine::Vector2 GetSize() const;                 // the content's size delta
    // Stops a running move tween (without completing it); true when index is in [0, count).
    virtual bool MoveToIndex(int index, float movetime);
    // Lays out and displays again at the current normalized position.
    void ForceUpdateDisplay(bool keeprectcontentpos);
    // Re-announces every visible cell (LuaOnShow, LuaOnVisibleScroll); others are left alone.
    void RefreshDisplay();
    virtual void Display(bool forcerefreshcellsize) = 0;
    virtual void UpdateScrollable() = 0;
    virtual void UpdateScrollDir(engine::PointerEventData& eventData) = 0;

    // ---- drags (from the engine, or passed on by an inner container) ----
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

    // Hands `luacell` to LuaBindLuaCellCall; null logs "不允许空Lua单元格绑定Lua单元格!".
    void BindLuaCell(const std::shared_ptr<BaseCell::LuaBaseCell>& luacell);
    // Hands `luacell` to LuaUnbindLuaCellCall; null logs "不允许空Lua单元格解除Lua单元格绑定!".
    void UnbindLuaCell(const std::shared_ptr<BaseCell::LuaBaseCell>& luacell);

    // ---- properties ----
    GeneralModule::Pool::SceneObjectPool* CellGoPool() const { return mCellGoPool.get(); }
    const std::shared_ptr<GeneralModule::Pool::SceneObjectPool>& CellGoPoolShared() const { return mCellGoPool; }
    void SetCellGoPool(std::shared_ptr<GeneralModule::Pool::SceneObjectPool> pool) { mCellGoPool = std::move(pool); }
    engine::ScrollRect* ContainerScrollView() const { return mContainerScrollView.Get(); }
    void SetContainerScrollView(engine::ScrollRect* scroll) { mContainerScrollView = scroll; }
    const engine::Rect& MaskRect() const { return mMaskRect; }
    float CurrentScrollIndexValue() const { return mCurrentScrollIndexValue; }
    void SetCurrentScrollIndexValue(float v) { mCurrentScrollIndexValue = v; }
    engine::RectTransform* RectContentTrasform() const { return mRectContentTrasform.Get(); }
    // Also takes the enclosing container's scroll view (so that scripts may set it after set-up).
    void SetEventBubbleContainerParent(BaseContainer* parent);
    EDragDirection AvalibleDragDirection() const { return mAvalibleDragDirection; }
    EScrollDir CurrentScrollDir() const { return mCurrentScrollDir; }
    bool IsCorrectScrolling() const { return mIsCorrectScrolling; }
    bool IsDistaching() const { return mIsDistaching; }
    bool IsAwake() const { return mIsAwake; }
    float AvalibleScrollDistance() const { return mAvalibleScrollDistance; }
    const std::shared_ptr<tween::Tweener>& CellMoveToTweener() const { return mCellMoveToTweener; }

    // ---- kept by the cells ----
    void NoteShown(BaseCell* cell);
    void NoteHidden(BaseCell* cell);
    // `cell` changed size: cells from its index on are laid out again.
    void MarkLayoutDirty(const BaseCell& cell);
    std::uint64_t AreaEpoch() const { return mAreaEpoch; }
    // Recomputes the area of a cell placed before the content's extent last changed.
    virtual void PlaceCellArea(BaseCell& cell) { cell.mAreaEpoch = mAreaEpoch; }
    int ShownCellCount() const { return static_cast<int>(mShownCells.size()); }
    // How many cell placements the layouts made so far (a layout places only what changed).
    std::int64_t PlacedCellCount() const { return mPlacedCells; }

protected:
    BaseContainer() = default;
    BaseContainer(const BaseContainer& other);  // the editor settings; no cells, pool or state

    void Awake() override;  // the set-up step
    void Start() override;  // listens to the scroll view's value changes
    void OnEnable() override;
    void OnDestroy() override;

    virtual void UpdateContainerData(std::optional<engine::Vector2> scrollnormalizaedposition,
                                     bool keeprectcontentpos) = 0;
    virtual void OnScrollChanged(engine::Vector2 scrollpos) = 0;
    virtual bool CheckCellPostionCorrect(EScrollDir scrolldir, bool igorepositioncheckthredhold, bool requirescrolldir);
    // Stops the scroll view, lets a snap start, then completes any move tween at once.
    virtual void ForceScrollStop();
    void DoBeginDrag(engine::PointerEventData& eventData);
    void DoDrag(engine::PointerEventData& eventData);
    void DoEndDrag(engine::PointerEventData& eventData);
    bool ShouldBubblehEvent(engine::PointerEventData& eventData);
    enum class EMoveDir { None, Left, Right, Up, Down };
    static EMoveDir DetermineMoveDirection(float x, float y, float deadZone);
    // The pool's parent name.
    virtual const char* ContainerClassName() const = 0;

    // The snapping target for the scroll index value `x`: ceil moving toward the list's end
    // (`towardEnd`), floor toward its start (`towardStart`), the other way round when reversed;
    // any other direction rounds half to even, or gives false when a direction is required.
    static bool SnapTarget(float x, EScrollDir scrolldir, EScrollDir towardEnd, EScrollDir towardStart, bool reverse,
                           bool requirescrolldir, float& target);
    // Starts the snapping move to `index`: the snap flag, the scroll view stopped, MoveToIndex
    // over CorrectCellTime, no direction; true.
    bool StartSnap(int index);
    // Kills the move tween; with `complete` it jumps to its end and its completion runs.
    void KillMoveTween(bool complete);
    // The display step over the candidates and the shown cells, in list order.
    void DisplayCells(float scrollindexvalue, bool forcerefreshcellsize);
    // Appends the indices of every cell that may overlap the viewport, ascending (default: all).
    virtual void CollectCandidates(std::vector<int>& out);

    // Row and column layout along `axis` (0: x, 1: y) for cells [from, count): the leading
    // offsets S_i = S_(i-1) + size_(i-1) + space and the sums of |size| (mLayoutOffset,
    // mLayoutAbsSum); returns the sum of |size| over all cells. Keeps mRowSorted and
    // mRowMaxExtent (exact after a layout from 0, conservative otherwise). `place(cell, i)` is
    // called for each cell once its offsets are set, in the same pass.
    template <class Place>
    float AccumulateRow(int axis, float space, int from, Place&& place);
    float AccumulateRow(int axis, float space, int from) {
        return AccumulateRow(axis, space, from, [](BaseCell&, int) {});
    }
    // Candidates of a row layout: cells whose leading edge begin + S_i lies in
    // (lo - largest extent, hi), by binary search; all cells when the offsets are not sorted.
    void CollectRowCandidates(float begin, float lo, float hi, std::vector<int>& out);
    // The first cell index the next layout must place (0 after a change of the settings).
    int LayoutFrom() const;
    // Ends a layout that placed the cells [from, count).
    void LayoutDone(int from) {
        mPlacedCells += CellCount() - from;
        mLayoutDirtyFrom = CellCount();
    }
    void MarkLayoutDirtyFrom(int index);
    void BumpAreaEpoch() { ++mAreaEpoch; }

    engine::Rect mMaskRect;
    EDragDirection mAvalibleDragDirection = EDragDirection::None;
    float mCurrentScrollIndexValue = 0;
    engine::Ref<engine::RectTransform> mRootRectContentTrasform;  // the viewport: the container's rect
    engine::Ref<engine::Transform> mRectContent;                  // its first child
    engine::Ref<engine::RectTransform> mRectContentTrasform;
    std::optional<CellList> mCellDatas;
    bool mIsCorrectScrolling = false;
    EScrollDir mCurrentScrollDir = EScrollDir::None;
    bool mIsEndDrag = true;
    std::shared_ptr<tween::Tweener> mCellMoveToTweener;
    float mAvalibleScrollDistance = 0;
    bool mIsDistaching = false;
    bool mIsAwake = false;
    engine::Vector2 mScrollAnchorPosition;
    bool mSupportAutoSize = true;

    bool mRowSorted = true;      // leading offsets never decrease and every cell is placed
    float mRowMaxExtent = 0;     // an upper bound of the cells' extents along the axis

private:
    std::shared_ptr<GeneralModule::Pool::SceneObjectPool> mCellGoPool;
    engine::Ref<engine::ScrollRect> mContainerScrollView;
    int mScrollListener = 0;
    int mLayoutDirtyFrom = 0;
    std::int64_t mPlacedCells = 0;
    std::uint64_t mAreaEpoch = 1;
    std::vector<BaseCell*> mShownCells;
    std::vector<int> mStepCells, mStepMerged;  // scratch of the display step
    bool mInStep = false;
};

template <class Place>
float BaseContainer::AccumulateRow(int axis, float space, int from, Place&& place) {
    const int n = CellCount();
    bool sorted = from <= 0 ? true : mRowSorted;
    float maxExtent = from <= 0 ? 0 : mRowMaxExtent;
    float offset = 0, absSum = 0;
    if (n > 0) {
        CellList& cells = *mCellDatas;
        if (from > 0) {
            const BaseCell& prev = *cells[static_cast<std::size_t>(from - 1)];
            const float size = axis == 0 ? prev.mCellSize.x : prev.mCellSize.y;
            offset = prev.mLayoutOffset + (size + space);
            absSum = prev.mLayoutAbsSum + std::fabs(size);
        }
        for (int i = std::max(from, 0); i < n; ++i) {
            BaseCell& cell = *cells[static_cast<std::size_t>(i)];
            const float size = axis == 0 ? cell.mCellSize.x : cell.mCellSize.y;
            cell.mLayoutOffset = offset;
            cell.mLayoutAbsSum = absSum;
            if (!(size + space >= 0) || !cell.mHasTemplate) sorted = false;
            maxExtent = std::max(maxExtent, size);
            offset += size + space;
            absSum += std::fabs(size);
            place(cell, i);
        }
    }
    mRowSorted = sorted;
    mRowMaxExtent = maxExtent;
    return absSum;
}

}  // namespace GeneralModule::Cell
