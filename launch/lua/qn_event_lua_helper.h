// QNEventLuaHelper: forwards chosen framework events to Lua by name. Once a name is listed, the hub's
// script hook (QNEvent::CSDispatchEventHandler) is this relay; it hands each dispatch whose event
// name (the enumeration member's name) is listed to the handler that the scripts installed.
#pragma once

#include <string>
#include <vector>

#include "core/delegate.h"
#include "core/qn_event.h"

class QNEventLuaHelper {
public:
    using CSDispatchEventToLua = core::Delegate<void(const std::string& name, const QuarnCore::EventArgs& args)>;

    static inline CSDispatchEventToLua CSDispatchEventToLuaHandler;
    static inline std::vector<std::string> EnumName;

    // Lists the name once; installs the relay as the hub's hook when no hook is installed.
    static void AddLuaCallEvent(const std::string& enumName);
    // Unlists the name; the relay stays installed.
    static void RemoveLuaCallEvent(const std::string& enumName);
    // The relay: the handler gets the event's name and the arguments, when the name is listed and a
    // handler is installed.
    static void DispatchEventToLua(QuarnCore::EventType type, const QuarnCore::EventArgs& args);
};
