/*
 * Gathers the list classes' script descriptions behind one function, which the framework's list of
 * bindings calls. The descriptions themselves are defined elsewhere, three of them in
 * lists_lua.cpp.
 */
#include "ui/lists/lua_bindings.h"

#include <mutex>

#include "platform/lua/lua_bind.h"
#include "ui/lists/base_cell.h"

// A class needs both a declaration here and a use in RegisterUiListsLua; with the declaration
// alone it is not registered by this function.
QN_LUA_DECLARE(BaseCell)
QN_LUA_DECLARE(BaseContainerEScrollDir)
QN_LUA_DECLARE(BaseContainerEDragDirection)
QN_LUA_DECLARE(BaseContainer)
QN_LUA_DECLARE(HorizontalContainerEHorizontalLayoutDirection)
QN_LUA_DECLARE(VerticalContainerEVerticalLayoutDirection)
QN_LUA_DECLARE(HorizontalContainer)
QN_LUA_DECLARE(VerticalContainer)
QN_LUA_DECLARE(HorizontalGridContainer)
QN_LUA_DECLARE(VerticalGridContainer)
QN_LUA_DECLARE(CellUtilities)
QN_LUA_DECLARE(MyScrollList)
QN_LUA_DECLARE(ScrollLoopVertical)
QN_LUA_DECLARE(ScrollLoopHorizontal)

void RegisterUiListsLua() {
    // Concurrent callers wait until the first run is done. If that run throws, the flag stays
    // unset and the next call tries again.
    static std::once_flag once;
    std::call_once(once, [] {
        QN_LUA_USE(BaseCell);
        QN_LUA_USE(BaseContainerEScrollDir);
        QN_LUA_USE(BaseContainerEDragDirection);
        QN_LUA_USE(BaseContainer);
        QN_LUA_USE(HorizontalContainerEHorizontalLayoutDirection);
        QN_LUA_USE(VerticalContainerEVerticalLayoutDirection);
        QN_LUA_USE(HorizontalContainer);
        QN_LUA_USE(VerticalContainer);
        QN_LUA_USE(HorizontalGridContainer);
        QN_LUA_USE(VerticalGridContainer);
        QN_LUA_USE(CellUtilities);
        QN_LUA_USE(MyScrollList);
        QN_LUA_USE(ScrollLoopVertical);
        QN_LUA_USE(ScrollLoopHorizontal);
        GeneralModuleCellBaseCellLuaBaseCellBridge::Register();
    });
}
