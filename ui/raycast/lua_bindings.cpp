/*
 * Binds both raycasters and UIUtils for scripts inside one call_once, so repeated or concurrent
 * calls describe the classes a single time.
 */
#include "ui/raycast/lua_bindings.h"

#include <mutex>

#include "platform/lua/lua_bind.h"

QN_LUA_DECLARE(VelGraphicRaycaster)
QN_LUA_DECLARE(SociatyVelGraphicRaycaster)
QN_LUA_DECLARE(UIUtils)

void RegisterUiRaycastLua() {
    static std::once_flag once;
    std::call_once(once, [] {
        QN_LUA_USE(VelGraphicRaycaster);
        QN_LUA_USE(SociatyVelGraphicRaycaster);
        QN_LUA_USE(UIUtils);
    });
}
