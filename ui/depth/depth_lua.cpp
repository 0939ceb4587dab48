// The depth scroll classes for scripts: the scrolls, the cell view of the Lua list, and the list.
#include "core/lua_conv.h"
#include "platform/lua/lua_bind_list.h"
#include "ui/depth/depth_scroll.h"
#include "ui/depth/my_depth_scroll_list.h"

// CellSpace, FadeOutOffset and ExtraDisplayCellNumber reach the layout through InitDatas, so a
// script's write shows after the next SetDatas or visible-count change; ScrollSpeed,
// MaxScrollSpeed and ScrollThreshold are read at each use and act at once.
QN_LUA_CLASS(DepthScroll, DepthScroll, "DepthScroll") {
    b.Base<engine::Behaviour>()
        QN_LUA_FIELDS(DepthScroll, ExtraDisplayCellNumber, CorrectCellPostionSwitch, CellSpace, EdgeCellNumber,
            EdgeWidth, EdgeAlphaValue, MaxScrollSpeed, ScrollSpeedRecoverTime, ScrollThreshold, FadeOutOffset,
            ScrollSpeed, AutoScrollSpeed, CellCorrectScrollSpeed, ShrinkAnimationTime,
            GlobalVisibleSizeChangeCompleteCB)
        .Property("VisibleCellNumber", &DepthScroll::VisibleCellNumber, &DepthScroll::SetVisibleCellNumber)
        QN_LUA_METHODS(DepthScroll, Display, MoveToIndex, SetVisibleCellSize, CaculateVisibleNumberWithSize);
}

// Adds no members; scripts use those bound for DepthScroll, its base here.
QN_LUA_CLASS(HorizontalDepthScroll, HorizontalDepthScroll, "HorizontalDepthScroll") {
    b.Base<DepthScroll>();
}

QN_LUA_CLASS(VerticalDepthScroll, VerticalDepthScroll, "VerticalDepthScroll") {
    b.Base<DepthScroll>();
}

// itemParent has a getter alone, so scripts cannot reassign it. GetIndex is the number that item
// drags read through ItemOnDrag::GetDepthCellIndex.
QN_LUA_CLASS(NormalDepthCellView, NormalDepthCellView, "NormalDepthCellView") {
    b.Base<engine::Behaviour>()
        .Method("GetIndex", &NormalDepthCellView::GetIndex)
        .Property("itemParent", [](NormalDepthCellView& v) { return v.itemParent.Get(); });
}

// The object properties go through lambdas because the members are references: Get unwraps one,
// giving null once the object is destroyed. InitItemEvent is a static member, so one handler is
// shared by the lists.
QN_LUA_CLASS(MyDepthScrollList, MyDepthScrollList, "MyDepthScrollList") {
    b.Base<engine::Behaviour>()
        .StaticField("InitItemEvent", &MyDepthScrollList::InitItemEvent)
        .Property(
            "template", [](MyDepthScrollList& l) { return l.template_.Get(); },
            [](MyDepthScrollList& l, engine::RectTransform* r) { l.template_ = r; })
        .Property(
            "UI_Scroll", [](MyDepthScrollList& l) { return l.UI_Scroll.Get(); },
            [](MyDepthScrollList& l, HorizontalDepthScroll* s) { l.UI_Scroll = s; })
        QN_LUA_FIELDS(MyDepthScrollList, prefPath, jumpIndex, dataCount, leftCount, rightCount)
        .Property("Rect", &MyDepthScrollList::Rect)
        .Method("StartUpdateDragInfo", &MyDepthScrollList::StartUpdateDragInfo)
        .Method("InitLoopList", lua::bind::AcceptsMissing(&MyDepthScrollList::InitLoopList))
        QN_LUA_METHODS(MyDepthScrollList, SetLeftAndRightCount, MoveLeft, MoveRight, ActiveTheChildPanel, MoveToIndex);
}
