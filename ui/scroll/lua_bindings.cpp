/*
 * Registers the scroll classes with the Lua binding layer under one call_once, so repeated or
 * concurrent calls run the list a single time.
 */
#include "ui/scroll/lua_bindings.h"

#include <mutex>

#include "platform/lua/lua_bind.h"

QN_LUA_DECLARE(ItemOnDrag)
QN_LUA_DECLARE(ScrollBarExtend)
QN_LUA_DECLARE(SystemArtLoop)
QN_LUA_DECLARE(SystemArtLoopItem)
QN_LUA_DECLARE(SelectMidScroll)
QN_LUA_DECLARE(ScrollViewTool)
QN_LUA_DECLARE(VelScrollRect)
QN_LUA_DECLARE(SimpleScrollRect)
QN_LUA_DECLARE(ScrollView)

void RegisterUiScrollLua() {
    static std::once_flag once;
    std::call_once(once, [] {
        // These names match the QN_LUA_DECLARE list above one for one; keep both in step.
        QN_LUA_USE(ItemOnDrag);
        QN_LUA_USE(ScrollBarExtend);
        QN_LUA_USE(SystemArtLoop);
        QN_LUA_USE(SystemArtLoopItem);
        QN_LUA_USE(SelectMidScroll);
        QN_LUA_USE(ScrollViewTool);
        QN_LUA_USE(VelScrollRect);
        QN_LUA_USE(SimpleScrollRect);
        QN_LUA_USE(ScrollView);
    });
}
