/*
 * Runs QN_LUA_USE for the six text and sprite classes under a once_flag of its own, independent of
 * the image controls' list.
 */
#include "ui/controls/lua_bindings.h"

#include <mutex>

#include "platform/lua/lua_bind.h"

QN_LUA_DECLARE(VelText)
QN_LUA_DECLARE(HrefColor)
QN_LUA_DECLARE(VelText2)
QN_LUA_DECLARE(SpriteGraphic)
QN_LUA_DECLARE(VelTextIncSprites)
QN_LUA_DECLARE(ExtendText)

void RegisterUiControlsLua() {
    static std::once_flag once;
    // Simultaneous callers block here until the first is done.
    std::call_once(once, [] {
        QN_LUA_USE(VelText);
        QN_LUA_USE(HrefColor);
        QN_LUA_USE(VelText2);
        QN_LUA_USE(SpriteGraphic);
        QN_LUA_USE(VelTextIncSprites);
        QN_LUA_USE(ExtendText);
    });
}
