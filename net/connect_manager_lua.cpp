// ConnectManager for scripts.
#include "core/lua_conv.h"
#include "net/connect_factory.h"
#include "net/connect_manager.h"

// Gives scripts the manager and its battle registration. TestDisconnect refers to the atomic in
// Connect, so a value set here reaches the socket threads directly. The factory has a getter only,
// and the callback is set through RegisterFight, which updates its flag and sign along with it.
QN_LUA_CLASS(ConnectManager, ConnectManager, "ConnectManager") {
    b.Shared()
        .StaticMethod("manager", &ConnectManager::manager)
        .StaticProperty("TestDisconnect", [] { return ConnectManager::TestDisconnect.load(); },
                        [](int v) { ConnectManager::TestDisconnect.store(v); })
        .Method("init", &ConnectManager::init)
        .Method("Update", &ConnectManager::Update)
        .Method("RegisterFight", &ConnectManager::RegisterFight)
        .Method("CancellFight", &ConnectManager::CancellFight)
        .Property("factory", [](ConnectManager& m) { return m.factory; })
        .Field("RealtimeSinceStartup", &ConnectManager::RealtimeSinceStartup)
        .Field("RegisterNumber", &ConnectManager::RegisterNumber)
        .Field("sign", &ConnectManager::sign);
}
