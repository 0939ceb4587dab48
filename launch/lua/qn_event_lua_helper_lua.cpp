// QNEventLuaHelper for scripts, with its hook CSDispatchEventToLuaHandler.
#include "core/lua_conv.h"
#include "launch/lua/qn_event_lua_helper.h"
#include "platform/lua/lua_bind_list.h"

// Scripts need both parts before an event arrives: a handler in CSDispatchEventToLuaHandler and
// the event's name passed to AddLuaCallEvent.
QN_LUA_CLASS(QNEventLuaHelper, QNEventLuaHelper, "QNEventLuaHelper") {
    b.Static()
        QN_LUA_STATIC_FIELDS(QNEventLuaHelper, CSDispatchEventToLuaHandler, EnumName)
        QN_LUA_STATIC_METHODS(QNEventLuaHelper, AddLuaCallEvent, RemoveLuaCallEvent, DispatchEventToLua);
}
