// Script bindings of the scroll parts. The foldable three-level list has none: its handlers are
// bound to its controls in the templates.
#include "core/lua_conv.h"
#include "platform/lua/lua_bind.h"
#include "platform/lua/lua_bind_list.h"
#include "ui/scroll/item_on_drag.h"
#include "ui/scroll/scroll_bar_extend.h"
#include "ui/scroll/scroll_view.h"
#include "ui/scroll/scroll_view_tool.h"
#include "ui/scroll/select_mid_scroll.h"
#include "ui/scroll/simple_scroll_rect.h"
#include "ui/scroll/system_art_loop.h"
#include "ui/scroll/vel_scroll_rect.h"

// Registers the scroll components with Lua, one block per class. Each block first names the engine
// class whose bindings the type builds on, then lists the fields and methods scripts may reach.
// Bare identifiers in the lists are the C++ member names, while entries with a quoted name choose
// their own. Components with engine-driven handlers leave those out, so scripts configure a part
// and listen to it but do not feed it pointer events.
QN_LUA_CLASS(ItemOnDrag, ItemOnDrag, "ItemOnDrag") {
    b.Base<engine::Behaviour>()
        QN_LUA_FIELDS(ItemOnDrag, mScrollRect, mBorderDis, mTotalTime, isDragItem, UIRoot, DragFuncName,
            ScrollBeginDragFuncName, EndDragFuncName, IsPrecision, CtrlRoot);
}

QN_LUA_CLASS(ScrollBarExtend, ScrollBarExtend, "ScrollBarExtend") {
    b.Base<engine::Behaviour>()
        QN_LUA_FIELDS(ScrollBarExtend, scrollbar, scrollRect);
}

QN_LUA_CLASS(SystemArtLoopItem, SystemArtLoopItem, "SystemArtLoopItem") {
    b.Base<engine::Behaviour>()
        QN_LUA_FIELDS(SystemArtLoopItem, index, AllOffset)
        QN_LUA_METHODS(SystemArtLoopItem, SetIndex, SetAllOffset, SetBtnOnClick, OnClickBtn);
}

// The drag handlers stay unbound because Awake hooks them to the VelDrag on the same object.
QN_LUA_CLASS(SystemArtLoop, SystemArtLoop, "SystemArtLoop") {
    b.Base<engine::Behaviour>()
        QN_LUA_FIELDS(SystemArtLoop, curIndex, offset, RunSpeed)
        QN_LUA_METHODS(SystemArtLoop, SetData, SetCallBack, GetCurIndex, UpdatePos);
}

// Scripts run Init before Select: until Init has gathered the children, every index is out of
// range and ignored.
QN_LUA_CLASS(SelectMidScroll, SelectMidScroll, "SelectMidScroll") {
    b.Base<engine::Behaviour>()
        QN_LUA_FIELDS(SelectMidScroll, Content, GridSpace, ScaleGridSpace, Scale, Alpha, Speed, OnSelectMid,
            mMidShowingGridIndex)
        QN_LUA_METHODS(SelectMidScroll, Init, Select);
}

// Only the base members are reachable; the check runs by itself from Start.
QN_LUA_CLASS(ScrollViewTool, ScrollViewTool, "ScrollViewTool") { b.Base<engine::Behaviour>(); }

QN_LUA_CLASS(VelScrollRect, VelScrollRect, "VelScrollRect") {
    b.Base<engine::ScrollRect>()
        QN_LUA_FIELDS(VelScrollRect, TipFadeDuration, TipFadeFPS, onBeginDragEvent, onDragEvent, onEndDragEvent,
            onHeadTipStartEvent, onFootTipStartEvent, onEnableHeadUpdateEvent, onEnableFootUpdateEvent,
            onUpdateHeadEvent, onUpdateFootEvent)
        .Method("setUpdateTip",
                [](VelScrollRect& v, engine::Vector2 t, engine::GameObject* head, engine::GameObject* foot) {
                    // setUpdateTip is overloaded on the tip type, so each lambda's parameter types
                    // pick one overload, and Lua gets two names.
                    v.setUpdateTip(t, head, foot);
                })
        .Method("setUpdateTipRect",
                [](VelScrollRect& v, engine::Vector2 t, engine::RectTransform* head, engine::RectTransform* foot) {
                    v.setUpdateTip(t, head, foot);
                });
}

// No event is raised before a script calls InitState, so listeners belong in place first.
QN_LUA_CLASS(SimpleScrollRect, SimpleScrollRect, "SimpleScrollRect") {
    b.Base<engine::ScrollRect>()
        QN_LUA_FIELDS(SimpleScrollRect, mThreshold, IsReachTop, IsReachDown)
        .Field("RechTopEvent", &SimpleScrollRect::mRechTopEvent)
        .Field("RechDownEvent", &SimpleScrollRect::mRechDownEvent)
        .Method("InitState", &SimpleScrollRect::InitState);
}

QN_LUA_CLASS(ScrollView, ScrollView, "ScrollView") {
    // Assigning isScrolling goes through its setter and raises OnScaleBegin or OnScaleEnd.
    // Assigning scaleZoom is a plain write that neither clamps nor starts a zoom; setScale does
    // both.
    b.Base<engine::ScrollRect>()
        QN_LUA_FIELDS(ScrollView, scaleZoom, minScale, maxScale, OnClickCallBack, OnScaleBegin, OnScaleEnd, OnScale)
        .Property("isScrolling", &ScrollView::isScrolling, &ScrollView::set_isScrolling)
        QN_LUA_METHODS(ScrollView, setScale, setScaleRange, setScaleSpeed, toggleScale, isNearMaxScale);
}
