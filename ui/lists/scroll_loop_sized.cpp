// ScrollLoopSized: the sized lists' fill, count changes, appending, removal and entry sizes.
#include <algorithm>
#include <cmath>

#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "ui/lists/scroll_loop_base.h"

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

namespace {

float At(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

void ScrollLoopSized::Awake() {
    scrollRect = GetComponent<engine::ScrollRect>();
    RectTransform* c = Content();
    gridLayoutGroup = c && c->GetGameObject() ? c->GetGameObject()->GetComponent<engine::GridLayoutGroup>() : nullptr;
    // A starting value until ChangeMaxSize puts the largest line size in its place.
    maxSize = CellSize();
    InitGridData();
}

float ScrollLoopSized::CellSize() const {
    engine::GridLayoutGroup* g = gridLayoutGroup.Get();
    return g ? At(g->cellSize, axis_) : 100.0f;
}

float ScrollLoopSized::Spacing() const {
    engine::GridLayoutGroup* g = gridLayoutGroup.Get();
    return g ? At(g->spacing, axis_) : 0.0f;
}

void ScrollLoopSized::InitGridData() {
    engine::GridLayoutGroup* g = gridLayoutGroup.Get();
    Vector2 cell{100, 100}, spacing;
    engine::RectOffset padding;
    if (g) {
        // An enabled grid would arrange the content's children itself and override the positions
        // the list gives them; its fields stay readable as the source of the layout values.
        g->SetEnabled(false);
        // A flexible grid names no fixed number per line, so rawCount then keeps the value it was
        // given.
        if (g->constraint != engine::GridLayoutGroup::Constraint::Flexible) rawCount = std::max(1, g->constraintCount);
        cell = g->cellSize;
        spacing = g->spacing;
        padding = g->padding;
    }
    rawCount = std::max(rawCount, 1);
    Vector2 pivot{0.5f, 0.5f};
    if (GameObject* t = itemObj.Get())
        if (auto* r = t->GetComponent<RectTransform>()) pivot = r->Pivot();
    startPos = {static_cast<float>(padding.left) + cell.x * pivot.x, -static_cast<float>(padding.top) - cell.y * (1 - pivot.y)};
    spacingPos = {cell.x + spacing.x, cell.y + spacing.y};
}

double ScrollLoopSized::LineOffset(int line) const {
    return itemGrounpSizeList.Prefix(line) + static_cast<double>(Spacing()) * line;
}

// The budget is counted in whole lines of the grid's cell size, not of the actual line sizes: a
// parent of 500 with a pitch of 110 and 3 items per line gives 3 × 5 + 6 = 21. A pitch of zero or
// less counts as no fitting line, which avoids the division and leaves three lines.
int ScrollLoopSized::MaxItemCountFor(float parentSize) const {
    const float pitch = At(spacingPos, axis_);
    const int fit = pitch > 0 ? static_cast<int>(std::floor(parentSize / pitch)) : 0;
    return rawCount * (fit + 1) + 2 * rawCount;
}

void ScrollLoopSized::InitCalculateCheckPos(float maskSize) {
    checkdelta = 0.25f * At(spacingPos, axis_);
    // the vertical list shows 2 lines out and hides 1.5 out; the horizontal one uses 1.5 for both
    const float show = (axis_ == 1 ? 2.0f : 1.5f) * maxSize;
    const float hide = 1.5f * maxSize;
    // With maxSize 100 and a mask of 500 the vertical list gets 200, 150, −700 and −650, in the
    // order assigned below. The horizontal one, with its sign of −1, gets −150, −150, 650 and 650.
    const float s = static_cast<float>(sign_);
    showTopPos = s * show;
    hideTopPos = s * hide;
    showDownPos = s * (-maskSize - show);
    hideDownPos = s * (-maskSize - hide);
}

void ScrollLoopSized::InitScrollRect() {
    if (initScrollRect) return;
    initScrollRect = true;
    HookScrollRect();
    const float h = ParentSize();
    InitCalculateCheckPos(h);
    maxItemCount = MaxItemCountFor(h);
}

// Expects no shown items: the window is emptied by its range alone, so UpdateCount frees the old
// ones before it calls this for a rebuild.
void ScrollLoopSized::InitItemData(int count, ItemCall callback, int jumpIndex, float offset) {
    InitScrollRect();
    count = std::max(count, 0);
    jumpIndex = std::clamp(jumpIndex, 0, std::max(count - 1, 0));  // a bad jump lands on the list
    // With a budget of 21, 3 items per line and 100 entries, a jump to 50 starts at 48, the first
    // entry of its line. A jump to 95 leaves only 5 entries, so the start moves back to 79 and the
    // window is still full.
    const int first = count - jumpIndex < maxItemCount ? std::max(0, count - maxItemCount) : rawCount * (jumpIndex / rawCount);
    showRange[0] = showRange[1] = first;
    onItemCall = std::move(callback);
    dataCount = count;
    // Has to come before ScrollToIndex, which reads the line sizes and maxOffset that are set
    // here.
    HandleContentSize();
    ScrollToIndex(jumpIndex, offset);
    const int n = std::min(maxItemCount, count - first);
    for (int i = 0; i < n; ++i) PopItem();
}

// Sizes of entries that remain are kept and new ones start at the cell size. The line count rounds
// up, so 10 entries at 3 per line make 4 lines.
void ScrollLoopSized::UpdateItemSizeList(int count) {
    if (itemSizeList.capacity() < 1000) itemSizeList.reserve(1000);
    if (itemGrounpSizeList.Count() == 0) itemGrounpSizeList.Reserve(100);
    itemSizeList.resize(static_cast<std::size_t>(std::max(count, 0)), CellSize());
    const int lines = count > 0 ? (count + rawCount - 1) / rawCount : 0;
    itemGrounpSizeList.Resize(lines, CellSize());
}

// The next UpdateItemSizeList then starts every entry and line at the cell size again, so sizes
// given through ChangeItemSize are lost.
void ScrollLoopSized::DropSizeLists() {
    itemSizeList.clear();
    itemGrounpSizeList.Clear();
}

void ScrollLoopSized::HandleContentSize() {
    UpdateItemSizeList(dataCount);
    RectTransform* c = Content();
    engine::GridLayoutGroup* g = gridLayoutGroup.Get();
    const int padding = g ? (axis_ == 1 ? g->padding.vertical() : g->padding.horizontal()) : 0;
    const int lines = itemGrounpSizeList.Count();
    // Spacing lies only between lines: sizes 100, 150 and 80, spacing 10 and padding 20 make 20 +
    // 330 + 20 = 370. A viewport of 300 then gives a maxOffset of 70.
    const float size = static_cast<float>(padding + itemGrounpSizeList.Total() + static_cast<double>(Spacing()) * (lines - 1));
    if (c) c->SetSizeWithCurrentAnchors(axis_ == 1 ? RectTransform::Axis::Vertical : RectTransform::Axis::Horizontal, size);
    maxOffset = std::fabs(size - ViewportSize(axis_));
}

void ScrollLoopSized::ScrollToIndex(int index, float offset) {
    if (index < 0 || index >= dataCount) return;
    if (engine::ScrollRect* sr = scrollRect.Get()) sr->StopMovement();
    RectTransform* c = Content();
    if (!c) return;
    // the line's own offset from the line sizes, so that lines of different sizes land exactly
    const float lineOffset = static_cast<float>(LineOffset(index / rawCount));
    // Later lines are reached by moving the content up (positive y) or left (negative x), hence
    // the mirrored limits: for a line offset of 270 and a maxOffset of 70 the content stops at y =
    // 70 or x = −70.
    const Vector3 pos = axis_ == 1 ? Vector3{0, std::min(lineOffset + offset, maxOffset), 0}
                                   : Vector3{std::max(-lineOffset - offset, -maxOffset), 0, 0};
    c->GetTransform()->SetLocalPosition(pos);
    // Runs the scroll step directly, so the window and the list's position callback follow the
    // jump within this call.
    OnScrollRectEvent();
}

// Changes the count in one of three ways: isResetPos == 1 rebuilds and forgets the entry sizes, a
// lower count refills or rebuilds, and an equal or higher count goes to AddItem. An equal count
// therefore still refills the shown items.
void ScrollLoopSized::UpdateCount(int count, int jumpIndex, float offsetJump, int isResetPos) {
    count = std::max(count, 0);
    if (engine::ScrollRect* sr = scrollRect.Get()) sr->StopMovement();
    isUpdateCount = true;
    if (isResetPos == 1) {
        curContentPos = 0;
        MoveShownToFree();
        DropSizeLists();
        // the horizontal list always rebuilds from its first entry
        if (axis_ == 0) InitItemData(count, onItemCall, 0, 0);
        else InitItemData(count, onItemCall, jumpIndex, offsetJump);
        DeactivateFree();
    } else if (count < dataCount) {
        // If the window ends before the new count, all its entries still exist and are refilled in
        // place. Otherwise it is rebuilt around the new last entry: a window of 10 to 31 survives
        // a cut to 50, but a cut to 20 rebuilds with a jump to 19.
        if (showRange[1] < count) {
            UpdateItemSizeList(count);
            UpdateAllItem();
        } else {
            RecycleAllItem();
            DropSizeLists();
            InitItemData(count, onItemCall, count - 1, 0);
        }
        dataCount = count;
        HandleContentSize();
        ResetPosition();
    } else {
        AddItem(count - dataCount);
    }
    isUpdateCount = false;
}

void ScrollLoopSized::AddItem(int count) {
    if (count < 0) return;
    const int oldCount = dataCount;
    dataCount += count;
    UpdateAllItem();
    UpdateItemSizeList(dataCount);
    HandleContentSize();
    const int target = std::min(maxItemCount, dataCount);
    bool added = false;
    while (showRange[1] - showRange[0] < target && showRange[1] < dataCount) {
        const int before = showRange[1];
        PopItem();
        // Otherwise the loop would never end, as its condition depends on showRange[1] moving.
        if (showRange[1] == before) break;  // no item could be made
        added = true;
    }
    // a horizontal list that showed its old end inside the view brings one new entry in at once
    if (axis_ == 0 && !added && count > 0 && oldCount > 0 && showRange[1] == oldCount && CheckItemIsShowViewPort(oldCount - 1)) {
        ShiftItem();
        PopItem();
    }
    ResetPosition();
}

// Removes one data entry with as little refilling as the case allows. An entry behind the window
// changes only the count and the sizes, one before it also shifts the range, and one inside it
// gives up its item. The cases handled first go through a full rebuild, which resets the entry
// sizes.
void ScrollLoopSized::RecycleItem(int index) {
    if (index < 0 || index >= dataCount) return;
    if (dataCount <= 1) {
        UpdateCount(0, 0, 0, 1);
        return;
    }
    if (axis_ == 1 && index == showRange[1] - 1) {
        UpdateCount(dataCount - 1, dataCount - 2, 0, 1);  // a rebuild at the new end
        return;
    }
    if (axis_ == 0 && showRange[1] == dataCount) {
        UpdateCount(dataCount - 1, 0, 0, 1);  // the horizontal list rebuilds from its first entry
        return;
    }
    if (showRange[0] > 0 && index < showRange[0]) {
        // Removing entry 4 turns a window of 10 to 31 into 9 to 30 with the same items; no fill
        // callback runs for them here.
        showRange[0] -= 1;  // the shown items now belong to the index one lower
        showRange[1] -= 1;
    } else if (index >= showRange[0] && index < showRange[1]) {
        showRange[1] -= 1;
        const auto at = activeItemList.begin() + (index - showRange[0]);
        engine::Ref<GameObject> item = *at;
        activeItemList.erase(at);
        if (GameObject* go = item.Get()) go->SetActive(false);
        deactiveItemList.push_back(item);
        // dataCount still holds the old count here, hence the − 1. Removing entry 15 from a window
        // of 10 to 31 lowers its end to 30, and PopItem brings in the entry now numbered 30, if
        // there is one. The horizontal list needs no test, because a window at the data's end has
        // returned above.
        if (axis_ == 0 || showRange[1] < dataCount - 1) PopItem();
    }
    dataCount -= 1;
    // the removed entry's size goes, later entries move up one; lines from its line on are
    // recomputed from their entries
    if (static_cast<std::size_t>(index) < itemSizeList.size()) {
        itemSizeList.erase(itemSizeList.begin() + index);
        const int lines = (dataCount + rawCount - 1) / rawCount;
        if (rawCount == 1) {
            if (index < itemGrounpSizeList.Count()) itemGrounpSizeList.Erase(index);
            itemGrounpSizeList.Resize(lines, CellSize());
        } else {
            itemGrounpSizeList.Resize(lines, CellSize());
            for (int line = index / rawCount; line < lines; ++line) {
                float h = 0;
                const int end = std::min((line + 1) * rawCount, std::min(dataCount, static_cast<int>(itemSizeList.size())));
                for (int i = line * rawCount; i < end; ++i) h = std::max(h, itemSizeList[static_cast<std::size_t>(i)]);
                itemGrounpSizeList.Set(line, h);
            }
        }
    }
    HandleContentSize();
    ResetPosition();
}

void ScrollLoopSized::ChangeItemSize(int index, float size) {
    if (index < 0) return;
    const int line = index / rawCount;
    if (line >= itemGrounpSizeList.Count() || index >= static_cast<int>(itemSizeList.size()) ||
        itemSizeList[static_cast<std::size_t>(index)] == size)
        return;
    itemSizeList[static_cast<std::size_t>(index)] = size;
    // The whole line is measured again because its largest entry may be the one that shrank: in a
    // line of 100, 150 and 80, changing 150 to 90 brings the line down to 100.
    float h = 0;
    const int end = std::min({(line + 1) * rawCount, dataCount, static_cast<int>(itemSizeList.size())});
    for (int i = line * rawCount; i < end; ++i) h = std::max(h, itemSizeList[static_cast<std::size_t>(i)]);
    itemGrounpSizeList.Set(line, h);
    ChangeMaxSize();
    HandleContentSize();
    // ResetPosition, for the items the change moves: those from the changed line on
    for (std::size_t p = 0; p < activeItemList.size(); ++p)
        if (const int i = showRange[0] + static_cast<int>(p); i >= line * rawCount) Place(activeItemList[p].Get(), i);
}

void ScrollLoopSized::ChangeMaxSize() {
    maxSize = itemGrounpSizeList.Max();
    // The thresholds are multiples of maxSize and would otherwise keep the old largest line;
    // maxItemCount is not touched.
    InitCalculateCheckPos(ParentSize());
}

bool ScrollLoopSized::CheckItemIsShowViewPort(int index) const {
    if (index < showRange[0] || index >= showRange[1]) return false;
    const std::size_t p = static_cast<std::size_t>(index - showRange[0]);
    const GameObject* item = p < activeItemList.size() ? activeItemList[p].Get() : nullptr;
    if (!item) return false;
    const auto* r = item->GetComponent<RectTransform>();
    const Vector2 anchored = r ? r->AnchoredPosition() : Vector2{item->GetTransform()->LocalPosition().x,
                                                                  item->GetTransform()->LocalPosition().y};
    const float content = ContentPos();
    // Tests the item's anchored point, not its edges, so an item that is partly visible with that
    // point outside counts as not shown. With the content at 200 and a viewport of 500, an item at
    // y = −250 passes, as 200 < 250 < 700.
    if (axis_ == 1) return content < -anchored.y && -anchored.y < content + ViewportSize(1);
    const float w = content + anchored.x;
    return 0 < w && w < ViewportSize(0);
}

void ScrollLoopSized::SetScrollRectSize(float size) {
    engine::ScrollRect* sr = scrollRect.Get();
    RectTransform* own = sr && sr->GetGameObject() ? sr->GetGameObject()->GetComponent<RectTransform>() : nullptr;
    if (!own) return;
    own->SetSizeWithCurrentAnchors(axis_ == 1 ? RectTransform::Axis::Vertical : RectTransform::Axis::Horizontal, size);
    const float h = ParentSize();
    InitCalculateCheckPos(h);
    // Shown items are neither added nor removed here; the new budget takes effect with the next
    // fill.
    maxItemCount = MaxItemCountFor(h);
}
