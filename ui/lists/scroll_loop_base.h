// The machinery the recycling lists share: a window of shown items over a long run of entries,
// moved line by line (rows of a vertical list, columns of a horizontal one) as the engine's scroll
// view moves its content, with hidden items kept in a first-in first-out free list.
//
// Invariants:
// - activeItemList[p] shows data index showRange[0] + p, so showRange[1] − showRange[0] equals the
//   number of shown items (ScrollLoopOnlyVertical's PushItemWithIndex leaves a gap on purpose);
// - shown items are active; free items are inactive, except inside a rebuild;
// - items are never destroyed by the list: the free list grows to the most items ever shown.
//
// Axis and sign: `axis_` is 1 (y) for the vertical lists and 0 (x) for the horizontal one; the
// content's local coordinate along it is the scroll offset. `sign_` is +1 for vertical, −1 for
// horizontal: sign_ × (content movement) > 0 means later lines come in, and the four thresholds are
// compared in sign_-space, so one set of checks serves both directions.
#pragma once

#include <string>
#include <vector>

#include "core/delegate.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/layout.h"
#include "platform/engine/object.h"
#include "platform/engine/scroll_rect.h"
#include "platform/engine/value_types.h"
#include "ui/lists/size_tree.h"

class ScrollLoopBase : public engine::Behaviour {
public:
    using ItemCall = core::Delegate<void(int, engine::GameObject*)>;
    using PosCall = core::Delegate<void(float)>;

    int rawCount = 1;  // items per line (ScrollLoopHorizontal calls it colCount); at least 1
    engine::Ref<engine::GameObject> itemObj;
    engine::Ref<engine::ScrollRect> scrollRect;
    float curContentPos = 0;  // the content's offset at the last processed scroll step
    int maxItemCount = 0;
    engine::Vector2 startPos;    // local position of entry 0
    engine::Vector2 spacingPos;  // cell size plus spacing on each axis
    float checkdelta = 0;        // the smallest movement that runs the checks
    float showTopPos = 0, showDownPos = 0, hideTopPos = 0, hideDownPos = 0;
    float deltaPos = 0;
    int checkTimes = 0;
    std::vector<engine::Ref<engine::GameObject>> activeItemList;
    std::vector<engine::Ref<engine::GameObject>> deactiveItemList;
    int dataCount = 0;
    int showRange[2] = {0, 0};  // shown data indices, half-open
    ItemCall onItemCall;
    bool isUpdateCount = false;
    bool initScrollRect = false;
    // Walks every line of a long move one at a time, filling each entry on the way, as a move of
    // one screen does; off by default (a far move then skips the entries it would hide again). For
    // tests that compare the two.
    bool walkLineByLine = false;

    void UpdateItemSingle(int index);
    void UpdateAllItem();  // refills every shown item, last to first
    void ScrollToTop();
    void ResetPosition();  // every shown item to the position of its data index
    int CreatedItemCount() const { return created_; }  // item objects made so far
    // The scroll step the scroll view's value change runs (after the hook-up).
    virtual void OnScrollRectEvent() = 0;

protected:
    ScrollLoopBase(int axis, int sign, const char* className) : axis_(axis), sign_(sign), class_name_(className) {}
    void OnDestroy() override;  // the scroll view's value change no longer reaches the list

    // ---- what a list supplies ----
    // Offset of line `line` from the first along the axis, spacing included.
    virtual double LineOffset(int line) const = 0;
    // Whether LineOffset never falls from a line to the next (no negative sizes beyond the spacing).
    virtual bool LinesRise() const { return false; }

    // ---- shared steps ----
    engine::RectTransform* Content() const;
    float ContentPos() const;            // the content's local coordinate along the axis
    float ParentSize() const;            // the content's parent's rectangle along the axis
    float ViewportSize(int axis) const;  // the scroll view's viewport rectangle
    engine::Vector3 PositionOf(int index) const;
    void Place(engine::GameObject* item, int index) const;
    float WindowPos(const engine::GameObject* item) const;  // content offset + item offset
    void Fill(int index, engine::GameObject* item);         // the fill callback; errors are logged
    void HookScrollRect();                                  // the one-time hook-up, without thresholds
    engine::GameObject* GetItem();
    void PopItem();
    void UnshiftItem();
    void ShiftItem();
    void PushItem();
    void CheckTopPop();
    void CheckDownPush();
    void CheckDownPop();
    void CheckTopPush();
    void UpdateItemPos();  // the recycling part of a scroll step
    // Of a long move's passes, those whose entries later passes of the same move hide again: done
    // at once, without filling those entries (see the .cpp).
    void SkipHiddenPasses(float forward);
    void MoveShownToFree();  // every shown item to the free list's end, still active
    void DeactivateFree();   // every free item inactive, last to first
    void RecycleAllItem();

    int axis_, sign_;
    const char* class_name_;
    int created_ = 0;
};

// The lists with a size per entry and per line (ScrollLoopVertical, ScrollLoopHorizontal).
class ScrollLoopSized : public ScrollLoopBase {
public:
    engine::Ref<engine::GridLayoutGroup> gridLayoutGroup;
    float maxSize = 0;                // the largest line size; the thresholds are multiples of it
    std::vector<float> itemSizeList;  // one size per entry
    SizeTree itemGrounpSizeList;      // one size per line
    float maxOffset = 0;              // |content size − viewport size| along the axis

    void InitItemData(int count, ItemCall callback, int jumpIndex, float offset);
    void UpdateCount(int count, int jumpIndex, float offsetJump, int isResetPos);
    void AddItem(int count);
    void RecycleItem(int index);
    void ChangeItemSize(int index, float size);
    void ScrollToIndex(int index, float offset);
    bool CheckItemIsShowViewPort(int index) const;
    void InitCalculateCheckPos(float maskSize);  // checkdelta and the four thresholds

protected:
    ScrollLoopSized(int axis, int sign, const char* className) : ScrollLoopBase(axis, sign, className) {}
    void Awake() override;

    double LineOffset(int line) const override;
    bool LinesRise() const override { return itemGrounpSizeList.Min() + Spacing() >= 0; }
    void InitGridData();  // layout values from the grid and the template's pivot
    void InitScrollRect();
    int MaxItemCountFor(float parentSize) const;
    float CellSize() const;  // the grid's cell size along the axis
    float Spacing() const;   // the grid's spacing along the axis
    void HandleContentSize();
    void UpdateItemSizeList(int count);
    void DropSizeLists();
    void ChangeMaxSize();
    void SetScrollRectSize(float size);  // the scroll view's own rectangle along the axis
};
