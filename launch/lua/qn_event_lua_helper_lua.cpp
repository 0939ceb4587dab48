// QNEventLuaHelper for scripts, with its hook CSDispatchEventToLuaHandler.
#include "core/lua_conv.h"
#include "launch/lua/qn_event_lua_helper.h"

QN_LUA_CLASS(QNEventLuaHelper, QNEventLuaHelper, "QNEventLuaHelper") {
    b.Static()
        .StaticField("CSDispatchEventToLuaHandler", &QNEventLuaHelper::CSDispatchEventToLuaHandler)
        .StaticField("EnumName", &QNEventLuaHelper::EnumName)
        .StaticMethod("AddLuaCallEvent", &QNEventLuaHelper::AddLuaCallEvent)
        .StaticMethod("RemoveLuaCallEvent", &QNEventLuaHelper::RemoveLuaCallEvent)
        .StaticMethod("DispatchEventToLua", &QNEventLuaHelper::DispatchEventToLua);
}
