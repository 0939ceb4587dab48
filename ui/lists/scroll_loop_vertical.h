// ScrollLoopVertical: a recycling vertical list of rows of `rawCount` items, each row as high as
// its tallest entry; only the items near the visible window exist (scroll_loop_base.h).
#pragma once

#include "core/type_of.h"
#include "ui/lists/scroll_loop_base.h"

class ScrollLoopVertical : public ScrollLoopSized {
public:
    ScrollLoopVertical() : ScrollLoopSized(1, 1, "ScrollLoopVertical") {}

    PosCall DetectingSlippageCall;  // gets curContentPos after every scroll notification

    // Sets the count and the content size; a non-zero isRefesh refreshes the shown window.
    void SetCount(int count, float isRefesh);
    void UpdateAllItemNew();
    void UpdateAllSortItem();  // refills every shown item but the first
    void UpdateScrollRectHeight(int height);
    int GetMaxShowIndex() const { return showRange[0] + static_cast<int>(activeItemList.size()) - 1; }
    void DetectingSlippage(PosCall callback) { DetectingSlippageCall = std::move(callback); }
    // The grid's padding left and top, cell size and spacing; then the layout values again.
    void InitBaseData(int left, int top, float sizex, float sizey, float spacingx, float spacingy);

    void OnScrollRectEvent() override;

protected:
};
QN_TYPE(ScrollLoopVertical, engine::Behaviour, QN_FIELD(rawCount))
