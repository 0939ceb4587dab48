/*
 * Runs the four class bindings once per process, however often and from however many threads
 * RegisterUiButtonsLua is called.
 */
#include "ui/controls/buttons_lua_list.h"

#include <mutex>

#include "platform/lua/lua_bind.h"

QN_LUA_DECLARE(VelButton)
QN_LUA_DECLARE(VelToggle)
QN_LUA_DECLARE(VelDrag)
QN_LUA_DECLARE(TSwipe)

void RegisterUiButtonsLua() {
    static std::once_flag once;
    std::call_once(once, [] {
        QN_LUA_USE(VelButton);
        QN_LUA_USE(VelToggle);
        QN_LUA_USE(VelDrag);
        QN_LUA_USE(TSwipe);
    });
}
