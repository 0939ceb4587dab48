/*
 * Routes UI events to static handlers shared by all bound objects, each call tagged with the goId
 * and id given at binding. SetEventTriggerListenerEvent fills a slot on the object's
 * EventTriggerListener and raises _baseEventDataEvent; AddEngineEvent appends to the engine's
 * EventTrigger and raises _pointerEventDataEvent. The handlers are read when an event fires, so
 * they may be set or replaced after binding.
 */
#include "ui/events/event_trigger_cs_listener.h"

#include <string>

#include "launch/lua/lua_manager.h"
#include "platform/engine/event_trigger.h"

namespace {

// Maps a null or destroyed component to null, leaving the GameObject overloads to deal with one
// kind of missing target.
engine::GameObject* ObjectOf(engine::Component* c) {
    return c != nullptr && !c->IsDestroyed() ? c->GetGameObject() : nullptr;
}

template <class H, class... A>
void Raise(const char* name, const H& handler, A... args) {
    if (handler.IsNone()) return;
    // The call runs on a copy, so a handler that replaces or clears the static delegate does not
    // destroy the callable it is running in.
    const H call = handler;
    try {
        call(args...);
    } catch (const std::exception& e) {
        // A std::exception stops here as a log line, so a failing handler does not break the
        // engine's event dispatch.
        LuaManager::LogScriptError(std::string("EventTriggerCsListener.") + name, e);
    }
}

// Installed once, on the first listener binding; the flag keeps later bindings from assigning the
// hook again. It reports the object's instance ID, not the goId given at binding, so the two match
// only if callers use instance IDs as goId. 0 means the object was not available.
void InstallDestroyHook() {
    if (EventTriggerCsListener::_initEventTriggerListener) return;
    EventTriggerListener::destroyingEvent = [](EventTriggerListener* listener) {
        engine::GameObject* go = listener != nullptr ? listener->GetGameObject() : nullptr;
        Raise("_objectDestroyEvent", EventTriggerCsListener::_objectDestroyEvent, go != nullptr ? go->GetInstanceID() : 0);
    };
    EventTriggerCsListener::_initEventTriggerListener = true;
}

}  // namespace

void EventTriggerCsListener::SetEventTriggerListenerEvent(int goId, engine::GameObject* go, int id, bool penetrate) {
    InstallDestroyHook();
    EventTriggerListener* l = EventTriggerListener::Get(go);
    if (l == nullptr) return;
    // Held per listener, not per event: the last binding on an object decides it for all its
    // events.
    l->penetrate = penetrate;
    // goId and id are captured by value because the lambda outlives this call.
    auto pointer = [goId, id](engine::GameObject*, engine::PointerEventData* data) {
        Raise("_baseEventDataEvent", _baseEventDataEvent, goId, id, static_cast<engine::BaseEventData*>(data));
    };
    auto base = [goId, id](engine::GameObject*, engine::BaseEventData* data) {
        Raise("_baseEventDataEvent", _baseEventDataEvent, goId, id, data);
    };
    // Each case assigns its slot, so binding the same id again replaces the earlier callback. An
    // id without a case, such as 15, binds nothing, though penetrate has already been applied.
    switch (id) {
        case 0: l->onClick = pointer; break;
        case 1: l->onDown = pointer; break;
        case 2: l->onEnter = pointer; break;
        case 3: l->onExit = pointer; break;
        case 4: l->onUp = pointer; break;
        case 5: l->onSelect = base; break;
        case 6: l->onUpdateSelect = base; break;
        case 7: l->onDeSelect = base; break;
        case 8: l->onDragBegin = pointer; break;
        case 9: l->onDrag = pointer; break;
        case 10: l->onDragEnd = pointer; break;
        case 11: l->onDrop = pointer; break;
        case 12: l->onScroll = pointer; break;
        case 13:
            l->onMove = [goId, id](engine::GameObject*, engine::AxisEventData* data) {
                Raise("_baseEventDataEvent", _baseEventDataEvent, goId, id, static_cast<engine::BaseEventData*>(data));
            };
            break;
        case 14:
            l->onLongPress = [goId, id](engine::GameObject*) {
                // A long press brings no event data, so the handler must accept null here.
                Raise("_baseEventDataEvent", _baseEventDataEvent, goId, id, static_cast<engine::BaseEventData*>(nullptr));
            };
            break;
        case 16: l->onDoubleClick = pointer; break;
        default: break;  // binds nothing
    }
}

void EventTriggerCsListener::SetEventTriggerListenerEvent(int goId, engine::Transform* t, int id, bool penetrate) {
    SetEventTriggerListenerEvent(goId, ObjectOf(t), id, penetrate);
}

void EventTriggerCsListener::SetEventTriggerListenerEvent(int goId, engine::Component* c, int id, bool penetrate) {
    SetEventTriggerListenerEvent(goId, ObjectOf(c), id, penetrate);
}

// Unlike the listener slots, entries add up: binding the same id twice raises the handler twice
// per event. The id goes unchanged into eventID, so it follows the engine trigger's numbering, not
// the switch above.
void EventTriggerCsListener::AddEngineEvent(int goId, engine::GameObject* go, int id) {
    if (go == nullptr || go->IsDestroyed()) return;
    engine::EventTrigger* trigger = go->GetComponent<engine::EventTrigger>();
    if (trigger == nullptr) trigger = go->AddComponent<engine::EventTrigger>();
    if (trigger == nullptr) return;
    if (!trigger->triggers) trigger->triggers = std::make_shared<std::vector<engine::EventTrigger::Entry>>();
    engine::EventTrigger::Entry entry;
    entry.eventID = id;
    entry.callback.emplace_back([goId, id](engine::BaseEventData& data) {
        // The cast yields null for events whose data is not pointer data, and the handler still
        // runs with that null.
        Raise("_pointerEventDataEvent", _pointerEventDataEvent, goId, id, dynamic_cast<engine::PointerEventData*>(&data));
    });
    trigger->triggers->push_back(std::move(entry));
}

void EventTriggerCsListener::AddEngineEvent(int goId, engine::Transform* t, int id) { AddEngineEvent(goId, ObjectOf(t), id); }
void EventTriggerCsListener::AddEngineEvent(int goId, engine::Component* c, int id) { AddEngineEvent(goId, ObjectOf(c), id); }

// The three lookups use GetOnly and, unlike binding, do not install the destroy hook.
EventTriggerListener* EventTriggerCsListener::GetEventTriggerListenerEvent(engine::GameObject* go) {
    return EventTriggerListener::GetOnly(go);
}
EventTriggerListener* EventTriggerCsListener::GetEventTriggerListenerEvent(engine::Transform* t) {
    return EventTriggerListener::GetOnly(ObjectOf(t));
}
EventTriggerListener* EventTriggerCsListener::GetEventTriggerListenerEvent(engine::Component* c) {
    return EventTriggerListener::GetOnly(ObjectOf(c));
}
