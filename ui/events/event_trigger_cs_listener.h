// EventTriggerCsListener: how scripts bind the events of single objects. A bound event reaches one
// of the handlers the scripts install, tagged with the script's own number for the object (goId)
// and the event's id; the destruction of every listener is reported by the object's instance id.
#pragma once

#include "core/delegate.h"
#include "platform/engine/component.h"
#include "platform/engine/event_system.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "ui/events/event_trigger_listener.h"

class EventTriggerCsListener {
public:
    using PointerEventDataAction = core::Delegate<void(int goId, int eventTriggerId, engine::PointerEventData* data)>;
    using BaseEventDataAction = core::Delegate<void(int goId, int eventTriggerId, engine::BaseEventData* data)>;
    using ObjectDestroyAction = core::Delegate<void(int goId)>;

    static inline PointerEventDataAction _pointerEventDataEvent;  // AddEngineEvent's events
    static inline BaseEventDataAction _baseEventDataEvent;        // SetEventTriggerListenerEvent's
    static inline ObjectDestroyAction _objectDestroyEvent;        // destroyed listeners
    static inline int _currentNumber = 0;                         // the scripts' counter
    static inline bool _initEventTriggerListener = false;

    // Binds the listener slot of `eventTriggerId` (0 onClick ... 14 onLongPress, 16 onDoubleClick;
    // 15 and other ids bind nothing) to _baseEventDataEvent, replacing what the slot held; the
    // object's listener is added when missing and takes `penetrate` in every case.
    static void SetEventTriggerListenerEvent(int goId, engine::GameObject* go, int eventTriggerId, bool penetrate);
    static void SetEventTriggerListenerEvent(int goId, engine::Transform* t, int eventTriggerId, bool penetrate);
    static void SetEventTriggerListenerEvent(int goId, engine::Component* c, int eventTriggerId, bool penetrate);
    // Adds one entry of engine event type `eventTriggerId` to the object's event trigger (added
    // when missing), calling _pointerEventDataEvent with the pointer data (none for other data).
    static void AddEngineEvent(int goId, engine::GameObject* go, int eventTriggerId);
    static void AddEngineEvent(int goId, engine::Transform* t, int eventTriggerId);
    static void AddEngineEvent(int goId, engine::Component* c, int eventTriggerId);
    static EventTriggerListener* GetEventTriggerListenerEvent(engine::GameObject* go);
    static EventTriggerListener* GetEventTriggerListenerEvent(engine::Transform* t);
    static EventTriggerListener* GetEventTriggerListenerEvent(engine::Component* c);
    static int GetEventTriggerId(int engineEventType) { return engineEventType; }
};
