/*
 * Registers the network classes with the script binding layer, in one block that runs once.
 */
#include "net/lua_bindings.h"

#include <mutex>

#include "platform/lua/lua_bind.h"

QN_LUA_DECLARE(ByteBuffer)
QN_LUA_DECLARE(Connect)
QN_LUA_DECLARE(ErlConnect)
QN_LUA_DECLARE(ConnectFactory)
QN_LUA_DECLARE(ErlConnectFactory)
QN_LUA_DECLARE(ConnectManager)
QN_LUA_DECLARE(DataAccess)

void RegisterNetLua() {
    static std::once_flag once;
    // If a registration throws, call_once leaves the flag unset and the next call runs the block
    // again.
    std::call_once(once, [] {
        QN_LUA_USE(ByteBuffer);
        QN_LUA_USE(Connect);
        QN_LUA_USE(ErlConnect);
        QN_LUA_USE(ConnectFactory);
        QN_LUA_USE(ErlConnectFactory);
        QN_LUA_USE(ConnectManager);
        QN_LUA_USE(DataAccess);
    });
}
