// The depth scroll classes for scripts: the scrolls, the cell view of the Lua list, and the list.
#include "core/lua_conv.h"
#include "ui/depth/depth_scroll.h"
#include "ui/depth/my_depth_scroll_list.h"

QN_LUA_CLASS(DepthScroll, DepthScroll, "DepthScroll") {
    b.Base<engine::Behaviour>()
        .Field("ExtraDisplayCellNumber", &DepthScroll::ExtraDisplayCellNumber)
        .Field("CorrectCellPostionSwitch", &DepthScroll::CorrectCellPostionSwitch)
        .Field("CellSpace", &DepthScroll::CellSpace)
        .Field("EdgeCellNumber", &DepthScroll::EdgeCellNumber)
        .Field("EdgeWidth", &DepthScroll::EdgeWidth)
        .Field("EdgeAlphaValue", &DepthScroll::EdgeAlphaValue)
        .Field("MaxScrollSpeed", &DepthScroll::MaxScrollSpeed)
        .Field("ScrollSpeedRecoverTime", &DepthScroll::ScrollSpeedRecoverTime)
        .Field("ScrollThreshold", &DepthScroll::ScrollThreshold)
        .Field("FadeOutOffset", &DepthScroll::FadeOutOffset)
        .Field("ScrollSpeed", &DepthScroll::ScrollSpeed)
        .Field("AutoScrollSpeed", &DepthScroll::AutoScrollSpeed)
        .Field("CellCorrectScrollSpeed", &DepthScroll::CellCorrectScrollSpeed)
        .Field("ShrinkAnimationTime", &DepthScroll::ShrinkAnimationTime)
        .Field("GlobalVisibleSizeChangeCompleteCB", &DepthScroll::GlobalVisibleSizeChangeCompleteCB)
        .Property("VisibleCellNumber", &DepthScroll::VisibleCellNumber, &DepthScroll::SetVisibleCellNumber)
        .Method("Display", &DepthScroll::Display)
        .Method("MoveToIndex", &DepthScroll::MoveToIndex)
        .Method("SetVisibleCellSize", &DepthScroll::SetVisibleCellSize)
        .Method("CaculateVisibleNumberWithSize", &DepthScroll::CaculateVisibleNumberWithSize);
}

QN_LUA_CLASS(HorizontalDepthScroll, HorizontalDepthScroll, "HorizontalDepthScroll") {
    b.Base<DepthScroll>();
}

QN_LUA_CLASS(VerticalDepthScroll, VerticalDepthScroll, "VerticalDepthScroll") {
    b.Base<DepthScroll>();
}

QN_LUA_CLASS(NormalDepthCellView, NormalDepthCellView, "NormalDepthCellView") {
    b.Base<engine::Behaviour>()
        .Method("GetIndex", &NormalDepthCellView::GetIndex)
        .Property("itemParent", [](NormalDepthCellView& v) { return v.itemParent.Get(); });
}

QN_LUA_CLASS(MyDepthScrollList, MyDepthScrollList, "MyDepthScrollList") {
    b.Base<engine::Behaviour>()
        .StaticField("InitItemEvent", &MyDepthScrollList::InitItemEvent)
        .Property(
            "template", [](MyDepthScrollList& l) { return l.template_.Get(); },
            [](MyDepthScrollList& l, engine::RectTransform* r) { l.template_ = r; })
        .Property(
            "UI_Scroll", [](MyDepthScrollList& l) { return l.UI_Scroll.Get(); },
            [](MyDepthScrollList& l, HorizontalDepthScroll* s) { l.UI_Scroll = s; })
        .Field("prefPath", &MyDepthScrollList::prefPath)
        .Field("jumpIndex", &MyDepthScrollList::jumpIndex)
        .Field("dataCount", &MyDepthScrollList::dataCount)
        .Field("leftCount", &MyDepthScrollList::leftCount)
        .Field("rightCount", &MyDepthScrollList::rightCount)
        .Property("Rect", &MyDepthScrollList::Rect)
        .Method("StartUpdateDragInfo", &MyDepthScrollList::StartUpdateDragInfo)
        .Method("InitLoopList", lua::bind::AcceptsMissing(&MyDepthScrollList::InitLoopList))
        .Method("SetLeftAndRightCount", &MyDepthScrollList::SetLeftAndRightCount)
        .Method("MoveLeft", &MyDepthScrollList::MoveLeft)
        .Method("MoveRight", &MyDepthScrollList::MoveRight)
        .Method("ActiveTheChildPanel", &MyDepthScrollList::ActiveTheChildPanel)
        .Method("MoveToIndex", &MyDepthScrollList::MoveToIndex);
}
