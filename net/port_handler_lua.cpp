// DataAccess for scripts: the message port and its script hook.
#include "core/lua_conv.h"
#include "net/connect.h"
#include "net/port_handler.h"

QN_LUA_CLASS(DataAccess, DataAccess, "DataAccess") {
    b.Shared()
        .StaticMethod("getInstance", &DataAccess::getInstance)
        .StaticMethod("AccessByLua", &DataAccess::AccessByLua)
        .Method("PBReceive", &DataAccess::PBReceive)
        .Method("PBAccess", &DataAccess::PBAccess)
        .StaticField("ReceiveSendHandler", &DataAccess::ReceiveSendHandler);
}
