/*
 * Ties the scroll steps of both sized lists to their position callbacks and refreshes the vertical
 * list's window after a count change. The vertical callback runs after the recycling and gets the
 * processed offset, while the horizontal one runs before it with the content's current x. SetCount
 * leaves freed items active during the refill, so that reused ones are not switched off, and
 * deactivates the rest last.
 */
#include "ui/lists/scroll_loop_vertical.h"

#include <algorithm>

#include "ui/lists/scroll_loop_horizontal.h"

void ScrollLoopVertical::OnScrollRectEvent() {
    UpdateItemPos();
    if (DetectingSlippageCall) DetectingSlippageCall(curContentPos);
}

void ScrollLoopVertical::SetCount(int count, float isRefesh) {
    isUpdateCount = true;
    dataCount = std::max(count, 0);
    HandleContentSize();
    if (isRefesh != 0) UpdateAllItemNew();
    isUpdateCount = false;
    DeactivateFree();
}

// A window that reaches the count or passes it is moved back to end there: 20 entries and a budget
// of 7 start at 13. One further inside, with its end beyond the budget, is refilled in place; one
// near the top is rebuilt from its present start.
void ScrollLoopVertical::UpdateAllItemNew() {
    const int n = std::min(dataCount, maxItemCount);
    if (showRange[1] >= dataCount) {
        showRange[0] = std::max(dataCount - n, 0);
    } else if (showRange[1] > maxItemCount) {
        UpdateAllItem();
        ResetPosition();
        return;
    }
    showRange[1] = showRange[0];
    MoveShownToFree();
    const int shown = std::min(n, dataCount - showRange[0]);
    for (int i = 0; i < shown; ++i) PopItem();
}

void ScrollLoopVertical::UpdateAllSortItem() {
    for (std::size_t p = 1; p < activeItemList.size(); ++p) Fill(showRange[0] + static_cast<int>(p), activeItemList[p].Get());
}

void ScrollLoopVertical::UpdateScrollRectHeight(int height) {
    SetScrollRectSize(static_cast<float>(height));
    HandleContentSize();
}

void ScrollLoopVertical::InitBaseData(int left, int top, float sizex, float sizey, float spacingx, float spacingy) {
    if (engine::GridLayoutGroup* g = gridLayoutGroup.Get()) {
        g->padding.left = left;
        g->padding.top = top;
        g->cellSize = {sizex, sizey};
        g->spacing = {spacingx, spacingy};
    }
    InitGridData();
}

void ScrollLoopHorizontal::OnScrollRectEvent() {
    if (onContentPosChangeCall) onContentPosChangeCall(ContentPos());
    UpdateItemPos();
}

void ScrollLoopHorizontal::OnDestroy() {
    onContentPosChangeCall = {};
    ScrollLoopBase::OnDestroy();
}
