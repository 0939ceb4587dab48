/*
 * Hands the five event classes to the Lua layer once, however often and from whichever thread it
 * is called, with the base event data ahead of the two kinds built on it.
 */
#include "ui/events/lua_bindings.h"

#include <mutex>

#include "platform/lua/lua_bind.h"

QN_LUA_DECLARE(EngineBaseEventData)
QN_LUA_DECLARE(EnginePointerEventData)
QN_LUA_DECLARE(EngineAxisEventData)
QN_LUA_DECLARE(EventTriggerListener)
QN_LUA_DECLARE(EventTriggerCsListener)

void RegisterUiEventsLua() {
    static std::once_flag once;
    std::call_once(once, [] {
        QN_LUA_USE(EngineBaseEventData);
        QN_LUA_USE(EnginePointerEventData);
        QN_LUA_USE(EngineAxisEventData);
        QN_LUA_USE(EventTriggerListener);
        QN_LUA_USE(EventTriggerCsListener);
    });
}
