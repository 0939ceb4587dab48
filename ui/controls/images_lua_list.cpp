/*
 * Runs QN_LUA_USE for the six image classes inside one call_once, so callers arriving together
 * wait until the first has finished.
 */
#include "ui/controls/images_lua_list.h"

#include <mutex>

#include "platform/lua/lua_bind.h"

QN_LUA_DECLARE(VelImage)
QN_LUA_DECLARE(VelImageEType)
QN_LUA_DECLARE(VelRawImage)
QN_LUA_DECLARE(VelImageText)
QN_LUA_DECLARE(VelAnimation)
QN_LUA_DECLARE(GrayManager)

void RegisterUiImagesLua() {
    static std::once_flag once;
    // A class needs both its declaration above and its line here.
    std::call_once(once, [] {
        QN_LUA_USE(VelImage);
        QN_LUA_USE(VelImageEType);
        QN_LUA_USE(VelRawImage);
        QN_LUA_USE(VelImageText);
        QN_LUA_USE(VelAnimation);
        QN_LUA_USE(GrayManager);
    });
}
