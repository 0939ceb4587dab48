// The list-cell classes for scripts: the cell with its hooks, the container's bind hooks, the cell
// factory, and the scroll lists' hooks.
#include "core/lua_conv.h"
#include "ui/lists/base_cell.h"
#include "ui/lists/base_container.h"
#include "ui/lists/cell_utilities.h"
#include "ui/lists/my_scroll_list.h"

using GeneralModule::Cell::BaseCell;
using GeneralModule::Cell::BaseContainer;
using GeneralModule::Cell::CellUtilities;

QN_LUA_CLASS(BaseCell, BaseCell, "GeneralModule.Cell.BaseCell") {
    b.Base<engine::Behaviour>()
        .StaticField("LuaInit", &BaseCell::LuaInit)
        .StaticField("LuaOnHide", &BaseCell::LuaOnHide)
        .StaticField("LuaOnDestroy", &BaseCell::LuaOnDestroy)
        .StaticField("LuaOnShow", &BaseCell::LuaOnShow)
        .StaticField("LuaOnVisibleScroll", &BaseCell::LuaOnVisibleScroll)
        .Method("SetData", &BaseCell::SetData)
        .Property("LuaCell", [](BaseCell& c) { return c.LuaCell; })
        .Property("UID", &BaseCell::UID);
}

QN_LUA_CLASS(BaseContainer, BaseContainer, "GeneralModule.Cell.BaseContainer") {
    b.Base<engine::Behaviour>()
        .StaticField("LuaBindLuaCellCall", &BaseContainer::LuaBindLuaCellCall)
        .StaticField("LuaUnbindLuaCellCall", &BaseContainer::LuaUnbindLuaCellCall)
        .Method("BindLuaCell", &BaseContainer::BindLuaCell)
        .Method("UnbindLuaCell", &BaseContainer::UnbindLuaCell);
}

QN_LUA_CLASS(CellUtilities, CellUtilities, "GeneralModule.Cell.CellUtilities") {
    b.Static().StaticMethod("CreateNormalCell", &CellUtilities::CreateNormalCell);
}

QN_LUA_CLASS(MyScrollList, MyScrollList, "MyScrollList") {
    b.Base<engine::Behaviour>()
        .StaticField("luaOnRefresh", &MyScrollList::luaOnRefresh)
        .StaticField("InitItemEvent", &MyScrollList::InitItemEvent);
}

QN_LUA_CLASS(MyDepthScrollList, MyDepthScrollList, "MyDepthScrollList") {
    b.Base<engine::Behaviour>().StaticField("InitItemEvent", &MyDepthScrollList::InitItemEvent);
}
