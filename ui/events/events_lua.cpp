// Event delivery for scripts: the listener with its slots, fields and entry points, the registry
// of script-bound events, and the event data the handlers receive.
#include "core/lua_conv.h"
#include "platform/engine/event_system.h"
#include "platform/lua/lua_bind.h"
#include "platform/lua/lua_bind_list.h"
#include "ui/events/event_trigger_cs_listener.h"
#include "ui/events/event_trigger_listener.h"

using engine::AxisEventData;
using engine::BaseEventData;
using engine::GameObject;
using engine::PointerEventData;
using lua::bind::AcceptsMissing;  // the event handlers below do nothing without event data
using L = EventTriggerListener;
using CS = EventTriggerCsListener;

// The pointer and axis data below name this class as their Base, so what is bound here serves
// handlers of all three kinds of event.
QN_LUA_CLASS(EngineBaseEventData, BaseEventData, "Engine.EventSystems.BaseEventData") {
    b.Property("used", &BaseEventData::used)
        .Method("Use", &BaseEventData::Use)
        .Property("selectedObject", &BaseEventData::selectedObject);
}

// Plain values are bound as fields. The objects go through getters because the event data keeps
// three of them in wrappers, which Get turns into the object itself, and the fourth inside a
// raycast result, of which scripts see nothing else. The getters take no value, so they offer no
// way to redirect an event to another object.
QN_LUA_CLASS(EnginePointerEventData, PointerEventData, "Engine.EventSystems.PointerEventData") {
    b.Base<BaseEventData>()
        QN_LUA_FIELDS(PointerEventData, position, pressPosition, delta, scrollDelta, pointerId, clickCount, dragging)
        .Property("pointerEnter", [](PointerEventData& d) { return d.pointerEnter.Get(); })
        .Property("pointerPress", [](PointerEventData& d) { return d.pointerPress.Get(); })
        .Property("pointerDrag", [](PointerEventData& d) { return d.pointerDrag.Get(); })
        .Property("pointerCurrentRaycastObject", [](PointerEventData& d) { return d.pointerCurrentRaycast.gameObject; });
}

// The direction is handed over as the number of its enumerator, so scripts compare integers and
// need no binding of the enumeration; changing the enumerators' order would change what scripts
// see.
QN_LUA_CLASS(EngineAxisEventData, AxisEventData, "Engine.EventSystems.AxisEventData") {
    b.Base<BaseEventData>()
        .Field("moveVector", &AxisEventData::moveVector)
        .Property("moveDir", [](AxisEventData& d) { return static_cast<int>(d.moveDir); });
}

// Slots are bound as fields, so a function that a script assigns is what Fire later copies and
// calls. bDown and bLongPress have getters only, since the pointer handlers and Update keep them
// in step with the clocks. The entry points take pointers and test them, because the C++ handlers
// take references and cannot be called with null. OnPointerClick is the exception: it passes null
// on, and its form without an argument does the same, so a script can click a button without
// making event data.
QN_LUA_CLASS(EventTriggerListener, L, "EventTriggerListener") {
    b.Base<engine::Behaviour>()
        .StaticMethod("Get", AcceptsMissing(&L::Get))
        .StaticMethod("GetOnly", AcceptsMissing(&L::GetOnly))
        QN_LUA_FIELDS(L, onClick, onDown, onEnter, onExit, onUp, onSelect, onUpdateSelect, onDeSelect, onDragBegin,
            onDrag, onDragEnd, onDrop, onScroll, onMove, onLongPress, onDoubleClick, parameter, penetrate,
            clickPenetrate, lastTime, doubleTime, _doDownValue, _downValue)
        .Property("bDown", [](L& l) { return l.bDown; })
        .Property("bLongPress", [](L& l) { return l.bLongPress; })
        .StaticField("destroyingEvent", &L::destroyingEvent)
        .Method("OnPointerClick", AcceptsMissing([](L& l, PointerEventData* d) { l.OnPointerClick(d); }))
        .Method("OnPointerClick", AcceptsMissing([](L& l) { l.OnPointerClick(nullptr); }))
        .Method("OnPointerDown", AcceptsMissing([](L& l, PointerEventData* d) { if (d) l.OnPointerDown(*d); }))
        .Method("OnPointerUp", AcceptsMissing([](L& l, PointerEventData* d) { if (d) l.OnPointerUp(*d); }))
        .Method("OnPointerEnter", AcceptsMissing([](L& l, PointerEventData* d) { if (d) l.OnPointerEnter(*d); }))
        .Method("OnPointerExit", AcceptsMissing([](L& l, PointerEventData* d) { if (d) l.OnPointerExit(*d); }))
        .Method("OnBeginDrag", AcceptsMissing([](L& l, PointerEventData* d) { if (d) l.OnBeginDrag(*d); }))
        .Method("OnDrag", AcceptsMissing([](L& l, PointerEventData* d) { if (d) l.OnDrag(*d); }))
        .Method("OnEndDrag", AcceptsMissing([](L& l, PointerEventData* d) { if (d) l.OnEndDrag(*d); }))
        .Method("OnDrop", AcceptsMissing([](L& l, PointerEventData* d) { if (d) l.OnDrop(*d); }))
        .Method("OnScroll", AcceptsMissing([](L& l, PointerEventData* d) { if (d) l.OnScroll(*d); }))
        .Method("OnSelect", AcceptsMissing([](L& l, BaseEventData* d) { if (d) l.OnSelect(*d); }))
        .Method("OnUpdateSelected", AcceptsMissing([](L& l, BaseEventData* d) { if (d) l.OnUpdateSelected(*d); }))
        .Method("OnDeselect", AcceptsMissing([](L& l, BaseEventData* d) { if (d) l.OnDeselect(*d); }))
        .Method("OnMove", AcceptsMissing([](L& l, AxisEventData* d) { if (d) l.OnMove(*d); }));
}

// The delegates and the counter are static, so all scripts share them: assigning a delegate
// replaces the handler for every object bound through it, which is why each call carries goId. The
// id has two numberings: SetEventTriggerListenerEvent takes a slot number, AddEngineEvent an
// engine event type, and a number valid for one need not name the same event in the other.
QN_LUA_CLASS(EventTriggerCsListener, CS, "EventTriggerCsListener") {
    using engine::Component;
    using engine::Transform;
    // Static marks a class used without instances; hence there are only static fields and static
    // methods in the chain that follows.
    b.Static()
        QN_LUA_STATIC_FIELDS(CS, _pointerEventDataEvent, _baseEventDataEvent, _objectDestroyEvent, _currentNumber)
        .StaticMethod("SetEventTriggerListenerEvent", AcceptsMissing([](int goId, GameObject* go, int id, bool p) {
                          // The method is overloaded, so its plain address would be ambiguous. A
                          // lambda for each form fixes the parameter type, and through it the C++
                          // overload. GetEventTriggerId has a single form and is bound by its
                          // address.
                          CS::SetEventTriggerListenerEvent(goId, go, id, p);
                      }))
        .StaticMethod("SetEventTriggerListenerEvent", AcceptsMissing([](int goId, Transform* t, int id, bool p) {
                          // Scripts call this form by the same name as the one above; only the
                          // type of the second argument tells them apart.
                          CS::SetEventTriggerListenerEvent(goId, t, id, p);
                      }))
        .StaticMethod("SetEventTriggerListenerEvent", AcceptsMissing([](int goId, Component* c, int id, bool p) {
                          // The number, the id and the flag pass through unchanged in all three
                          // forms, so a new form must keep their order.
                          CS::SetEventTriggerListenerEvent(goId, c, id, p);
                      }))
        .StaticMethod("AddEngineEvent", AcceptsMissing([](int goId, GameObject* go, int id) { CS::AddEngineEvent(goId, go, id); }))
        .StaticMethod("AddEngineEvent", AcceptsMissing([](int goId, Transform* t, int id) { CS::AddEngineEvent(goId, t, id); }))
        .StaticMethod("AddEngineEvent", AcceptsMissing([](int goId, Component* c, int id) { CS::AddEngineEvent(goId, c, id); }))
        .StaticMethod("GetEventTriggerListenerEvent", AcceptsMissing([](GameObject* go) { return CS::GetEventTriggerListenerEvent(go); }))
        .StaticMethod("GetEventTriggerListenerEvent", AcceptsMissing([](Transform* t) { return CS::GetEventTriggerListenerEvent(t); }))
        .StaticMethod("GetEventTriggerListenerEvent", AcceptsMissing([](Component* c) { return CS::GetEventTriggerListenerEvent(c); }))
        .StaticMethod("GetEventTriggerId", &CS::GetEventTriggerId);
}
