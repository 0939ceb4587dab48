/*
 * Filters framework events by name before they reach the scripts. AddLuaCallEvent and
 * RemoveLuaCallEvent edit a shared static list, and DispatchEventToLua searches it on every
 * dispatch it receives.
 */
#include "launch/lua/qn_event_lua_helper.h"

#include <algorithm>

void QNEventLuaHelper::AddLuaCallEvent(const std::string& enumName) {
    if (std::find(EnumName.begin(), EnumName.end(), enumName) != EnumName.end()) return;
    if (!QuarnCore::QNEvent::CSDispatchEventHandler)
        QuarnCore::QNEvent::CSDispatchEventHandler = &QNEventLuaHelper::DispatchEventToLua;
    EnumName.push_back(enumName);
}

void QNEventLuaHelper::RemoveLuaCallEvent(const std::string& enumName) {
    auto it = std::find(EnumName.begin(), EnumName.end(), enumName);
    // One erase is enough, because AddLuaCallEvent never lists a name twice; an unknown name
    // changes nothing.
    if (it != EnumName.end()) EnumName.erase(it);
}

void QNEventLuaHelper::DispatchEventToLua(QuarnCore::EventType type, const QuarnCore::EventArgs& args) {
    const std::string name = core::Value(type.AsEnumValue()).ToString();
    if (std::find(EnumName.begin(), EnumName.end(), name) == EnumName.end()) return;
    if (!CSDispatchEventToLuaHandler) return;
    // Calls a copy, so the script may replace or clear the handler while it is running.
    const CSDispatchEventToLua handler = CSDispatchEventToLuaHandler;
    handler(name, args);
}
