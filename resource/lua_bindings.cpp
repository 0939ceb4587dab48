/*
 * Registers three resource classes with Lua behind a once-flag, so concurrent callers wait until
 * that first registration has finished.
 */
#include "resource/lua_bindings.h"

#include <mutex>

#include "platform/lua/lua_bind.h"

QN_LUA_DECLARE(ResRef)
QN_LUA_DECLARE(AssetBundleManager)
QN_LUA_DECLARE(FPoolManager)

void RegisterResourceLua() {
    static std::once_flag once;
    std::call_once(once, [] {
        QN_LUA_USE(ResRef);
        QN_LUA_USE(AssetBundleManager);
        QN_LUA_USE(FPoolManager);
    });
}
