// QuarnCore.QNEvent for scripts: the hub's counts, its queue step and the script hook. Event values
// reach Lua as their numbers.
#include "core/lua_conv.h"
#include "core/qn_event.h"

using QuarnCore::QNEvent;

QN_LUA_CLASS(QNEvent, QNEvent, "QuarnCore.QNEvent") {
    b.Shared()
        .Ctor<>()
        .Method("RemoveEvent", [](QNEvent& e) { e.RemoveEvent(); })
        .Method("Dispose", &QNEvent::Dispose)
        .Method("Update", &QNEvent::Update)
        .Method("GetEventCount", &QNEvent::GetEventCount)
        .StaticField("CSDispatchEventHandler", &QNEvent::CSDispatchEventHandler);
}
