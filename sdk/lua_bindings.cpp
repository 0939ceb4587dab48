/*
 * Names four SDK classes to the Lua binding layer; call_once makes a second thread wait until the
 * first registration finishes.
 */
#include "sdk/lua_bindings.h"

#include <mutex>

#include "platform/lua/lua_bind.h"

QN_LUA_DECLARE(SDKManager)
QN_LUA_DECLARE(KestSDKCode)
QN_LUA_DECLARE(KestSDK)
QN_LUA_DECLARE(KestUtils)

void RegisterSdkLua() {
    static std::once_flag once;
    std::call_once(once, [] {
        QN_LUA_USE(SDKManager);
        QN_LUA_USE(KestSDKCode);
        QN_LUA_USE(KestSDK);
        QN_LUA_USE(KestUtils);
    });
}
