// The recycling lists for scripts, with their hooks.
#include "core/lua_conv.h"
#include "ui/lists/my_scroll_list.h"
#include "ui/lists/scroll_loop_horizontal.h"
#include "ui/lists/scroll_loop_vertical.h"

QN_LUA_CLASS(MyScrollList, MyScrollList, "MyScrollList") {
    b.Base<engine::Behaviour>()
        .StaticField("luaOnRefresh", &MyScrollList::luaOnRefresh)
        .StaticField("InitItemEvent", &MyScrollList::InitItemEvent)
        .Field("ItemSortIsInverse", &MyScrollList::ItemSortIsInverse)
        .Field("ShowOffect", &MyScrollList::ShowOffect)
        .Field("InitItemFinish", &MyScrollList::InitItemFinish)
        .Field("FirstInitItemFinish", &MyScrollList::FirstInitItemFinish)
        .Field("RefreshKeepFirstItemShowRatio", &MyScrollList::RefreshKeepFirstItemShowRatio)
        .Field("FirstItemShowRatio", &MyScrollList::FirstItemShowRatio)
        .Property("NowIndex", &MyScrollList::NowIndex)
        .Property("DataCount", &MyScrollList::DataCount)
        .Property("loopcount", &MyScrollList::loopcount)
        .Property("isJust", [](MyScrollList& l) { return l.isJust; }, [](MyScrollList& l, bool v) { l.isJust = v; })
        .Method("StartUpdataDragInfo", &MyScrollList::StartUpdataDragInfo)
        .Method("DelayStartUpdataDragInfo", &MyScrollList::DelayStartUpdataDragInfo)
        .Method("RefreshAllShowItem", [](MyScrollList& l, int count) { l.RefreshAllShowItem(count); })
        .Method("RefreshAllShowItem", [](MyScrollList& l) { l.RefreshAllShowItem(); })
        .Method("SetDataCount", &MyScrollList::SetDataCount)
        .Method("ResetItemListShow", &MyScrollList::ResetItemListShow)
        .Method("Jump2SpercialIndex", &MyScrollList::Jump2SpercialIndex)
        .Method("IsInShowItem", &MyScrollList::IsInShowItem)
        .Method("NowShowIndex", &MyScrollList::NowShowIndex)
        .Method("GetScrollViewMinIndex", &MyScrollList::GetScrollViewMinIndex)
        .Method("GetScrollViewMaxIndex", &MyScrollList::GetScrollViewMaxIndex)
        .Method("SetItemActive", &MyScrollList::SetItemActive)
        .Method("SetJust", &MyScrollList::SetJust);
}

namespace {

// The item template, as scripts set it.
template <class L>
void BindItemObj(lua::bind::ClassBuilder<L>& b) {
    // a scene object, or any of its components (a transform from the facade's searches)
    b.Property(
        "itemObj", [](L& l) { return l.itemObj.Get(); },
        [](L& l, engine::Object* o) {
            auto* go = dynamic_cast<engine::GameObject*>(o);
            if (auto* c = dynamic_cast<engine::Component*>(o)) go = c->GetGameObject();
            l.itemObj = go;
        });
}

}  // namespace

QN_LUA_CLASS(ScrollLoopVertical, ScrollLoopVertical, "ScrollLoopVertical") {
    b.Base<engine::Behaviour>()
        .Field("rawCount", &ScrollLoopVertical::rawCount)
        .Method("InitItemData", &ScrollLoopVertical::InitItemData)
        .Method("UpdateCount", &ScrollLoopVertical::UpdateCount)
        .Method("AddItem", &ScrollLoopVertical::AddItem)
        .Method("RecycleItem", &ScrollLoopVertical::RecycleItem)
        .Method("SetCount", &ScrollLoopVertical::SetCount)
        .Method("UpdateAllItemNew", &ScrollLoopVertical::UpdateAllItemNew)
        .Method("UpdateItemSingle", &ScrollLoopVertical::UpdateItemSingle)
        .Method("UpdateAllItem", &ScrollLoopVertical::UpdateAllItem)
        .Method("UpdateAllSortItem", &ScrollLoopVertical::UpdateAllSortItem)
        .Method("ChangeItemSize", &ScrollLoopVertical::ChangeItemSize)
        .Method("ScrollToIndex", &ScrollLoopVertical::ScrollToIndex)
        .Method("ScrollToTop", &ScrollLoopVertical::ScrollToTop)
        .Method("ResetPosition", &ScrollLoopVertical::ResetPosition)
        .Method("UpdateScrollRectHeight", &ScrollLoopVertical::UpdateScrollRectHeight)
        .Method("GetMaxShowIndex", &ScrollLoopVertical::GetMaxShowIndex)
        .Method("DetectingSlippage", &ScrollLoopVertical::DetectingSlippage)
        .Method("InitBaseData", &ScrollLoopVertical::InitBaseData);
    BindItemObj(b);
}

QN_LUA_CLASS(ScrollLoopHorizontal, ScrollLoopHorizontal, "ScrollLoopHorizontal") {
    b.Base<engine::Behaviour>()
        .Property("colCount", &ScrollLoopHorizontal::colCount, &ScrollLoopHorizontal::set_colCount)
        .Method("InitItemData", &ScrollLoopHorizontal::InitItemData)
        .Method("UpdateCount", &ScrollLoopHorizontal::UpdateCount)
        .Method("AddItem", &ScrollLoopHorizontal::AddItem)
        .Method("RecycleItem", &ScrollLoopHorizontal::RecycleItem)
        .Method("UpdateItemSingle", &ScrollLoopHorizontal::UpdateItemSingle)
        .Method("UpdateAllItem", &ScrollLoopHorizontal::UpdateAllItem)
        .Method("ChangeItemSize", &ScrollLoopHorizontal::ChangeItemSize)
        .Method("ScrollToIndex", &ScrollLoopHorizontal::ScrollToIndex)
        .Method("ScrollToTop", &ScrollLoopHorizontal::ScrollToTop)
        .Method("ResetPosition", &ScrollLoopHorizontal::ResetPosition)
        .Method("SetContentPosChangeCall", &ScrollLoopHorizontal::SetContentPosChangeCall)
        .Method("UpdateScrollRectWeight", &ScrollLoopHorizontal::UpdateScrollRectWeight);
    BindItemObj(b);
}
