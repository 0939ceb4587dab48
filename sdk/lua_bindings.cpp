#include "sdk/lua_bindings.h"

#include <mutex>

#include "platform/lua/lua_bind.h"

QN_LUA_DECLARE(SDKManager)

void RegisterSdkLua() {
    static std::once_flag once;
    std::call_once(once, [] { QN_LUA_USE(SDKManager); });
}
