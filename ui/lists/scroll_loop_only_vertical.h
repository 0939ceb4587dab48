// ScrollLoopOnlyVertical: a recycling list of one column of items of one fixed size (`theSize`),
// padded and spaced by the vertical layout on the content; a count change rebuilds it from the
// top (scroll_loop_base.h). Not bound for scripts.
#pragma once

#include "ui/lists/scroll_loop_base.h"

class ScrollLoopOnlyVertical : public ScrollLoopBase {
public:
    ScrollLoopOnlyVertical() : ScrollLoopBase(1, 1, "ScrollLoopOnlyVertical") {}

    engine::Ref<engine::VerticalLayoutGroup> verticalLayoutGroup;
    engine::Vector2 theSize{100, 100};  // the size of every item

    // First fill: the window starts exactly at jumpIndex.
    void InitItemData(int count, ItemCall callback, int jumpIndex, float offset);
    void UpdateCount(int count);           // rebuilds at the top for a new count
    void UpdateCountNoRefresh(int count);  // the count and the content height only
    // Hides the shown item at list position `index`; its slot stays empty, the next entry comes in
    // at the end; isChangeCount > 0 also lowers the count by one.
    void PushItemWithIndex(int index, int isChangeCount);
    void ScrollToIndex(int index, float offset);  // moves the content only
    void UpdateScrollRectHeight(int height);
    // The layout's padding left and top, then the layout values again (size and spacing stay).
    void InitBaseData(int left, int top, float sizex, float sizey, float spacingx, float spacingy);
    void InitCalculateCheckPos(float maskHeight);
    void OnScrollRectEvent() override { UpdateItemPos(); }

protected:
    void Awake() override;
    double LineOffset(int line) const override { return static_cast<double>(spacingPos.y) * line; }
    bool LinesRise() const override { return spacingPos.y >= 0; }

private:
    void InitLayoutData();
    void SetContentHeight();
};
