// Script bindings of the scroll parts. The foldable three-level list has none: its handlers are
// bound to its controls in the templates.
#include "core/lua_conv.h"
#include "platform/lua/lua_bind.h"
#include "ui/scroll/item_on_drag.h"
#include "ui/scroll/scroll_bar_extend.h"
#include "ui/scroll/scroll_view.h"
#include "ui/scroll/scroll_view_tool.h"
#include "ui/scroll/select_mid_scroll.h"
#include "ui/scroll/simple_scroll_rect.h"
#include "ui/scroll/system_art_loop.h"
#include "ui/scroll/vel_scroll_rect.h"

QN_LUA_CLASS(ItemOnDrag, ItemOnDrag, "ItemOnDrag") {
    b.Base<engine::Behaviour>()
        .Field("mScrollRect", &ItemOnDrag::mScrollRect)
        .Field("mBorderDis", &ItemOnDrag::mBorderDis)
        .Field("mTotalTime", &ItemOnDrag::mTotalTime)
        .Field("isDragItem", &ItemOnDrag::isDragItem)
        .Field("UIRoot", &ItemOnDrag::UIRoot)
        .Field("DragFuncName", &ItemOnDrag::DragFuncName)
        .Field("ScrollBeginDragFuncName", &ItemOnDrag::ScrollBeginDragFuncName)
        .Field("EndDragFuncName", &ItemOnDrag::EndDragFuncName)
        .Field("IsPrecision", &ItemOnDrag::IsPrecision)
        .Field("CtrlRoot", &ItemOnDrag::CtrlRoot);
}

QN_LUA_CLASS(ScrollBarExtend, ScrollBarExtend, "ScrollBarExtend") {
    b.Base<engine::Behaviour>()
        .Field("scrollbar", &ScrollBarExtend::scrollbar)
        .Field("scrollRect", &ScrollBarExtend::scrollRect);
}

QN_LUA_CLASS(SystemArtLoopItem, SystemArtLoopItem, "SystemArtLoopItem") {
    b.Base<engine::Behaviour>()
        .Field("index", &SystemArtLoopItem::index)
        .Field("AllOffset", &SystemArtLoopItem::AllOffset)
        .Method("SetIndex", &SystemArtLoopItem::SetIndex)
        .Method("SetAllOffset", &SystemArtLoopItem::SetAllOffset)
        .Method("SetBtnOnClick", &SystemArtLoopItem::SetBtnOnClick)
        .Method("OnClickBtn", &SystemArtLoopItem::OnClickBtn);
}

QN_LUA_CLASS(SystemArtLoop, SystemArtLoop, "SystemArtLoop") {
    b.Base<engine::Behaviour>()
        .Field("curIndex", &SystemArtLoop::curIndex)
        .Field("offset", &SystemArtLoop::offset)
        .Field("RunSpeed", &SystemArtLoop::RunSpeed)
        .Method("SetData", &SystemArtLoop::SetData)
        .Method("SetCallBack", &SystemArtLoop::SetCallBack)
        .Method("GetCurIndex", &SystemArtLoop::GetCurIndex)
        .Method("UpdatePos", &SystemArtLoop::UpdatePos);
}

QN_LUA_CLASS(SelectMidScroll, SelectMidScroll, "SelectMidScroll") {
    b.Base<engine::Behaviour>()
        .Field("Content", &SelectMidScroll::Content)
        .Field("GridSpace", &SelectMidScroll::GridSpace)
        .Field("ScaleGridSpace", &SelectMidScroll::ScaleGridSpace)
        .Field("Scale", &SelectMidScroll::Scale)
        .Field("Alpha", &SelectMidScroll::Alpha)
        .Field("Speed", &SelectMidScroll::Speed)
        .Field("OnSelectMid", &SelectMidScroll::OnSelectMid)
        .Field("mMidShowingGridIndex", &SelectMidScroll::mMidShowingGridIndex)
        .Method("Init", &SelectMidScroll::Init)
        .Method("Select", &SelectMidScroll::Select);
}

QN_LUA_CLASS(ScrollViewTool, ScrollViewTool, "ScrollViewTool") { b.Base<engine::Behaviour>(); }

QN_LUA_CLASS(VelScrollRect, VelScrollRect, "VelScrollRect") {
    b.Base<engine::ScrollRect>()
        .Field("TipFadeDuration", &VelScrollRect::TipFadeDuration)
        .Field("TipFadeFPS", &VelScrollRect::TipFadeFPS)
        .Field("onBeginDragEvent", &VelScrollRect::onBeginDragEvent)
        .Field("onDragEvent", &VelScrollRect::onDragEvent)
        .Field("onEndDragEvent", &VelScrollRect::onEndDragEvent)
        .Field("onHeadTipStartEvent", &VelScrollRect::onHeadTipStartEvent)
        .Field("onFootTipStartEvent", &VelScrollRect::onFootTipStartEvent)
        .Field("onEnableHeadUpdateEvent", &VelScrollRect::onEnableHeadUpdateEvent)
        .Field("onEnableFootUpdateEvent", &VelScrollRect::onEnableFootUpdateEvent)
        .Field("onUpdateHeadEvent", &VelScrollRect::onUpdateHeadEvent)
        .Field("onUpdateFootEvent", &VelScrollRect::onUpdateFootEvent)
        .Method("setUpdateTip",
                [](VelScrollRect& v, engine::Vector2 t, engine::GameObject* head, engine::GameObject* foot) {
                    v.setUpdateTip(t, head, foot);
                })
        .Method("setUpdateTipRect",
                [](VelScrollRect& v, engine::Vector2 t, engine::RectTransform* head, engine::RectTransform* foot) {
                    v.setUpdateTip(t, head, foot);
                });
}

QN_LUA_CLASS(SimpleScrollRect, SimpleScrollRect, "SimpleScrollRect") {
    b.Base<engine::ScrollRect>()
        .Field("mThreshold", &SimpleScrollRect::mThreshold)
        .Field("IsReachTop", &SimpleScrollRect::IsReachTop)
        .Field("IsReachDown", &SimpleScrollRect::IsReachDown)
        .Field("RechTopEvent", &SimpleScrollRect::mRechTopEvent)
        .Field("RechDownEvent", &SimpleScrollRect::mRechDownEvent)
        .Method("InitState", &SimpleScrollRect::InitState);
}

QN_LUA_CLASS(ScrollView, ScrollView, "ScrollView") {
    b.Base<engine::ScrollRect>()
        .Field("scaleZoom", &ScrollView::scaleZoom)
        .Field("minScale", &ScrollView::minScale)
        .Field("maxScale", &ScrollView::maxScale)
        .Field("OnClickCallBack", &ScrollView::OnClickCallBack)
        .Field("OnScaleBegin", &ScrollView::OnScaleBegin)
        .Field("OnScaleEnd", &ScrollView::OnScaleEnd)
        .Field("OnScale", &ScrollView::OnScale)
        .Property("isScrolling", &ScrollView::isScrolling, &ScrollView::set_isScrolling)
        .Method("setScale", &ScrollView::setScale)
        .Method("setScaleRange", &ScrollView::setScaleRange)
        .Method("setScaleSpeed", &ScrollView::setScaleSpeed)
        .Method("toggleScale", &ScrollView::toggleScale)
        .Method("isNearMaxScale", &ScrollView::isNearMaxScale);
}
