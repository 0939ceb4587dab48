/*
 * Turns the engine's event callbacks on one object into calls of the matching slots, with Fire as
 * the common path. OnPointerDown starts the hold clock, Update runs it and repeats the long-press
 * slot, and OnPointerUp or OnDisable stops it. The press and click paths can raycast once more and
 * hand the event on to other objects. A handler may destroy the listener, so the methods that go
 * on after Fire keep a Ref to it and test that before they touch a member.
 */
#include "ui/events/event_trigger_listener.h"

#include <vector>

#include "launch/lua/lua_manager.h"
#include "platform/engine/graphic.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_events.h"

namespace {
// While a passed-through click is dispatched no listener passes it on again, so that at most one
// object receives it.
bool g_passing = false;
}  // namespace

template <class D, class... A>
void EventTriggerListener::Fire(const char* slot, const D& handler, A... args) {
    if (handler.IsNone()) return;
    const D call = handler;  // the handler may replace its own slot
    try {
        call(GetGameObject(), args...);
    } catch (const std::exception& e) {
        LuaManager::LogScriptError(std::string("EventTriggerListener.") + slot, e);
    }
}

EventTriggerListener* EventTriggerListener::Get(engine::GameObject* go) {
    // A destroyed object counts as missing, so no listener is ever added to it.
    if (go == nullptr || go->IsDestroyed()) return nullptr;
    if (EventTriggerListener* l = go->GetComponent<EventTriggerListener>()) return l;
    return go->AddComponent<EventTriggerListener>();
}

EventTriggerListener* EventTriggerListener::GetOnly(engine::GameObject* go) {
    return go != nullptr && !go->IsDestroyed() ? go->GetComponent<EventTriggerListener>() : nullptr;
}

void EventTriggerListener::OnPointerClick(engine::PointerEventData& eventData) { OnPointerClick(&eventData); }

void EventTriggerListener::OnPointerClick(engine::PointerEventData* eventData) {
    // More than one touch drops the click, even one that a script calls without data.
    if (engine::Input::TouchCount() > 1) return;
    // Without data there is no position to compare and nothing to raycast with, so the handler
    // gets null and the click goes no further down.
    if (eventData == nullptr) {
        Fire("onClick", onClick, static_cast<engine::PointerEventData*>(nullptr));
        return;
    }
    if (bLongPress) return;
    // A press at (100, 100) released at (130, 140) has moved exactly 50 and calls nothing;
    // released at (130, 139) it has moved about 49.2 and still clicks.
    if (engine::Vector2::Distance(eventData->position, eventData->pressPosition) >= PosThreshold) return;
    engine::Ref<EventTriggerListener> self(this);
    Fire("onClick", onClick, eventData);
    // isPassEvent guards this listener and g_passing all of them, so a receiver that has
    // clickPenetrate set does not start a second pass.
    if (!self || !clickPenetrate || isPassEvent || g_passing) return;
    engine::EventSystem* system = engine::EventSystem::Current();
    if (system == nullptr) return;
    std::vector<engine::RaycastResult> hits;
    system->RaycastAll(*eventData, hits);
    engine::GameObject* current = eventData->pointerCurrentRaycast.gameObject;
    engine::GameObject* own = GetGameObject();
    for (const engine::RaycastResult& hit : hits) {
        // The object hit can be a child of this one, so both are skipped. With hits label, button,
        // panel, where label is current and button is the own object, the click goes to panel and
        // the loop ends.
        if (hit.gameObject == current || hit.gameObject == own) continue;
        isPassEvent = g_passing = true;
        engine::ExecuteEvents::Execute<engine::IPointerClickHandler>(hit.gameObject, *eventData,
                                                                     &engine::IPointerClickHandler::OnPointerClick);
        g_passing = false;
        // The receiver may have destroyed this listener, so the member is reset only while it
        // lives; g_passing belongs to the file and needs no such test.
        if (self) isPassEvent = false;
        break;
    }
}

void EventTriggerListener::OnPointerDown(engine::PointerEventData& eventData) {
    engine::Ref<EventTriggerListener> self(this);
    const float now = engine::Time::RealtimeSinceStartup();
    // Presses at 1.0, 1.2 and 1.4 seconds give two double clicks, at 1.2 and at 1.4, because each
    // press becomes the one the next is measured from.
    if (doubleTime > now - lastTime) Fire("onDoubleClick", onDoubleClick, &eventData);
    if (!self) return;
    lastTime = now;
    bDown = true;
    _downValue = 0;
    _doDownValue = 0;
    Fire("onDown", onDown, &eventData);
    if (!self || !penetrate) return;
    engine::EventSystem* system = engine::EventSystem::Current();
    if (system == nullptr) return;
    std::vector<engine::RaycastResult> hits;
    system->RaycastAll(eventData, hits);
    engine::GameObject* current = eventData.pointerCurrentRaycast.gameObject;
    // Unlike a click, a press goes to every hit but the current one and the loop does not stop at
    // the first.
    for (const engine::RaycastResult& hit : hits)
        if (hit.gameObject != current)
            engine::ExecuteEvents::Execute<engine::IDragHandler>(hit.gameObject, eventData, &engine::IDragHandler::OnDrag);
}

void EventTriggerListener::OnPointerUp(engine::PointerEventData& eventData) {
    // The state is cleared before onUp runs, so a handler that reads it sees the press as over.
    // _doDownValue may stay, since the next press zeroes it.
    bDown = false;
    bLongPress = false;
    _downValue = 0;
    Fire("onUp", onUp, &eventData);
}

void EventTriggerListener::OnPointerEnter(engine::PointerEventData& d) { Fire("onEnter", onEnter, &d); }
void EventTriggerListener::OnPointerExit(engine::PointerEventData& d) { Fire("onExit", onExit, &d); }
void EventTriggerListener::OnSelect(engine::BaseEventData& d) { Fire("onSelect", onSelect, &d); }
void EventTriggerListener::OnUpdateSelected(engine::BaseEventData& d) { Fire("onUpdateSelect", onUpdateSelect, &d); }
void EventTriggerListener::OnDeselect(engine::BaseEventData& d) { Fire("onDeSelect", onDeSelect, &d); }
void EventTriggerListener::OnBeginDrag(engine::PointerEventData& d) { Fire("onDragBegin", onDragBegin, &d); }
void EventTriggerListener::OnDrag(engine::PointerEventData& d) { Fire("onDrag", onDrag, &d); }
void EventTriggerListener::OnEndDrag(engine::PointerEventData& d) { Fire("onDragEnd", onDragEnd, &d); }
void EventTriggerListener::OnDrop(engine::PointerEventData& d) { Fire("onDrop", onDrop, &d); }
void EventTriggerListener::OnScroll(engine::PointerEventData& d) { Fire("onScroll", onScroll, &d); }
void EventTriggerListener::OnMove(engine::AxisEventData& d) { Fire("onMove", onMove, &d); }

void EventTriggerListener::Update() {
    const float dt = engine::Time::DeltaTime();
    engine::Ref<EventTriggerListener> self(this);
    if (bDown && !bLongPress) {
        _doDownValue += dt;
        if (_doDownValue >= ClickDelay) {
            bLongPress = true;
            Fire("onLongPress", onLongPress);
            if (!self) return;
            _downValue = 0;
        }
    }
    // This also runs in the frame that began the long press. With frames of 0.04 s the count goes
    // 0.04, 0.08, 0.12, so the first repeat comes two frames after the first call; the excess is
    // dropped, not carried over.
    if (bLongPress) {
        _downValue += dt;
        if (_downValue > longPressTime) {
            Fire("onLongPress", onLongPress);
            if (!self) return;
            _downValue = 0;
        }
    }
}

// Makes the object's RawImage, or else its Image, a raycast target, without which the pointer
// would not hit it.
void EventTriggerListener::OnEnable() {
    engine::Graphic* graphic = GetComponent<engine::RawImage>();
    if (graphic == nullptr) graphic = GetComponent<engine::Image>();
    if (graphic != nullptr && !graphic->RaycastTarget()) graphic->SetRaycastTarget(true);
}

// Ends a press without calling onUp, so that a listener disabled while held does not go on with
// the long press when it is enabled again.
void EventTriggerListener::OnDisable() {
    bDown = false;
    bLongPress = false;
    _downValue = 0;
}

void EventTriggerListener::OnDestroy() {
    if (destroyingEvent.IsNone()) return;
    const auto hook = destroyingEvent;
    try {
        hook(this);
    } catch (const std::exception& e) {
        LuaManager::LogScriptError("EventTriggerListener.destroyingEvent", e);
    }
}
