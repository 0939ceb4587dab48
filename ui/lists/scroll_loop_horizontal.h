// ScrollLoopHorizontal: the horizontal twin of ScrollLoopVertical: columns of `colCount` items
// that scroll sideways, each column as wide as its widest entry (scroll_loop_base.h).
#pragma once

#include "ui/lists/scroll_loop_base.h"

class ScrollLoopHorizontal : public ScrollLoopSized {
public:
    ScrollLoopHorizontal() : ScrollLoopSized(0, -1, "ScrollLoopHorizontal") {}

    PosCall onContentPosChangeCall;  // gets the content's x before every scroll step

    int colCount() const { return rawCount; }  // items stacked in one column
    void set_colCount(int n) { rawCount = n; }
    void SetContentPosChangeCall(PosCall action) { onContentPosChangeCall = std::move(action); }
    void UpdateScrollRectWeight(int weight) { SetScrollRectSize(static_cast<float>(weight)); }

    void OnScrollRectEvent() override;

protected:
    void OnDestroy() override;
};
