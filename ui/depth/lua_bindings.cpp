/*
 * Describes the depth scroll classes to the script binding layer; the once flag makes repeated or
 * concurrent calls run the registrations a single time per process.
 */
#include "ui/depth/lua_bindings.h"

#include <mutex>

#include "platform/lua/lua_bind.h"

QN_LUA_DECLARE(DepthScroll)
QN_LUA_DECLARE(HorizontalDepthScroll)
QN_LUA_DECLARE(VerticalDepthScroll)
QN_LUA_DECLARE(NormalDepthCellView)
QN_LUA_DECLARE(MyDepthScrollList)

void RegisterUiDepthLua() {
    static std::once_flag once;
    std::call_once(once, [] {
        QN_LUA_USE(DepthScroll);
        QN_LUA_USE(HorizontalDepthScroll);
        QN_LUA_USE(VerticalDepthScroll);
        QN_LUA_USE(NormalDepthCellView);
        QN_LUA_USE(MyDepthScrollList);
    });
}
