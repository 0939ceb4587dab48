// The recycling lists for scripts, with their hooks.
#include "core/lua_conv.h"
#include "platform/lua/lua_bind_list.h"
#include "ui/lists/my_scroll_list.h"
#include "ui/lists/scroll_loop_horizontal.h"
#include "ui/lists/scroll_loop_vertical.h"

// NowIndex, DataCount and loopcount are bound with a getter only, so scripts cannot assign them.
// RefreshAllShowItem is bound twice through lambdas, which pick the overload with a count and the
// one without. luaOnRefresh and InitItemEvent are bound as static fields, on the class and not on
// one list.
QN_LUA_CLASS(MyScrollList, MyScrollList, "MyScrollList") {
    b.Base<engine::Behaviour>()
        QN_LUA_STATIC_FIELDS(MyScrollList, luaOnRefresh, InitItemEvent)
        QN_LUA_FIELDS(MyScrollList, ItemSortIsInverse, ShowOffect, InitItemFinish, FirstInitItemFinish,
            RefreshKeepFirstItemShowRatio, FirstItemShowRatio)
        .Property("NowIndex", &MyScrollList::NowIndex)
        .Property("DataCount", &MyScrollList::DataCount)
        .Property("loopcount", &MyScrollList::loopcount)
        .Property("isJust", [](MyScrollList& l) { return l.isJust; }, [](MyScrollList& l, bool v) { l.isJust = v; })
        QN_LUA_METHODS(MyScrollList, StartUpdataDragInfo, DelayStartUpdataDragInfo)
        .Method("RefreshAllShowItem", [](MyScrollList& l, int count) { l.RefreshAllShowItem(count); })
        .Method("RefreshAllShowItem", [](MyScrollList& l) { l.RefreshAllShowItem(); })
        QN_LUA_METHODS(MyScrollList, SetDataCount, ResetItemListShow, Jump2SpercialIndex, IsInShowItem, NowShowIndex,
            GetScrollViewMinIndex, GetScrollViewMaxIndex, SetItemActive, SetJust);
}

namespace {

// The item template, as scripts set it.
template <class L>
void BindItemObj(lua::bind::ClassBuilder<L>& b) {
    // a scene object, or any of its components (a transform from the facade's searches)
    b.Property(
        "itemObj", [](L& l) { return l.itemObj.Get(); },
        [](L& l, engine::Object* o) {
            // A component is replaced by the game object that carries it. For null, or an object
            // of another kind, both casts give null and the template is cleared.
            auto* go = dynamic_cast<engine::GameObject*>(o);
            if (auto* c = dynamic_cast<engine::Component*>(o)) go = c->GetGameObject();
            l.itemObj = go;
        });
}

}  // namespace

// rawCount is bound as a plain field, so an assignment from a script runs no setter.
QN_LUA_CLASS(ScrollLoopVertical, ScrollLoopVertical, "ScrollLoopVertical") {
    b.Base<engine::Behaviour>()
        .Field("rawCount", &ScrollLoopVertical::rawCount)
        QN_LUA_METHODS(ScrollLoopVertical, InitItemData, UpdateCount, AddItem, RecycleItem, SetCount, UpdateAllItemNew,
            UpdateItemSingle, UpdateAllItem, UpdateAllSortItem, ChangeItemSize, ScrollToIndex, ScrollToTop,
            ResetPosition, UpdateScrollRectHeight, GetMaxShowIndex, DetectingSlippage, InitBaseData);
    // itemObj is added outside the chain because both loop classes share the conversion in
    // BindItemObj.
    BindItemObj(b);
}

// Unlike rawCount above, colCount is written through set_colCount, so a script's assignment runs
// that setter's code.
QN_LUA_CLASS(ScrollLoopHorizontal, ScrollLoopHorizontal, "ScrollLoopHorizontal") {
    b.Base<engine::Behaviour>()
        .Property("colCount", &ScrollLoopHorizontal::colCount, &ScrollLoopHorizontal::set_colCount)
        QN_LUA_METHODS(ScrollLoopHorizontal, InitItemData, UpdateCount, AddItem, RecycleItem, UpdateItemSingle,
            UpdateAllItem, ChangeItemSize, ScrollToIndex, ScrollToTop, ResetPosition, SetContentPosChangeCall,
            UpdateScrollRectWeight);
    BindItemObj(b);
}
