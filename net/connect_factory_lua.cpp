// ConnectFactory and ErlConnectFactory for scripts.
#include "core/lua_conv.h"
#include "net/connect.h"
#include "net/connect_factory.h"

// Binds the registry for scripts. The casts pick one checkInstance overload each, by address and
// port or by sign. Names differing only in case differ in effect: getConnect makes a connection on
// a miss, GetConnect only looks one up by sign. openConnect stays virtual through its member
// pointer.
QN_LUA_CLASS(ConnectFactory, ConnectFactory, "ConnectFactory") {
    b.Shared()
        .Method("checkInstance", static_cast<std::shared_ptr<Connect> (ConnectFactory::*)(const std::string&, int)>(
                                     &ConnectFactory::checkInstance))
        .Method("checkInstance", static_cast<std::shared_ptr<Connect> (ConnectFactory::*)(int)>(&ConnectFactory::checkInstance))
        .Method("getConnect", &ConnectFactory::getConnect)
        .Method("GetConnect", &ConnectFactory::GetConnect)
        .Method("CreateConnect", &ConnectFactory::CreateConnect)
        .Method("openConnect", &ConnectFactory::openConnect)
        .Method("removeConnect", &ConnectFactory::removeConnect)
        .Method("closeConnect", &ConnectFactory::closeConnect)
        .Method("closeAllConnects", &ConnectFactory::closeAllConnects)
        .Method("run", &ConnectFactory::run);
}

// The registry methods come from the base binding; settings and port are not bound here.
QN_LUA_CLASS(ErlConnectFactory, ErlConnectFactory, "ErlConnectFactory") {
    b.Shared().Base<ConnectFactory>().StaticMethod("GetInstance", &ErlConnectFactory::GetInstance);
}
