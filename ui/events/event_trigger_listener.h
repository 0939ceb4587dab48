// EventTriggerListener: one object's pointer, selection, drag, drop, scroll and move events as
// callback slots (each holding at most one handler, which gets the listener's scene object first),
// with long presses that repeat, double clicks, and presses and clicks passed through to the
// objects underneath.
#pragma once

#include <limits>

#include "core/delegate.h"
#include "core/value.h"
#include "platform/engine/component.h"
#include "platform/engine/event_system.h"
#include "platform/engine/game_object.h"

class EventTriggerListener : public engine::Behaviour,
                             public engine::IPointerClickHandler, public engine::IPointerDownHandler,
                             public engine::IPointerEnterHandler, public engine::IPointerExitHandler,
                             public engine::IPointerUpHandler, public engine::ISelectHandler,
                             public engine::IUpdateSelectedHandler, public engine::IDeselectHandler,
                             public engine::IBeginDragHandler, public engine::IDragHandler,
                             public engine::IEndDragHandler, public engine::IDropHandler,
                             public engine::IScrollHandler, public engine::IMoveHandler {
public:
    using VoidDelegate = core::Delegate<void(engine::GameObject* go)>;
    using PointerEventDataDelegate = core::Delegate<void(engine::GameObject* go, engine::PointerEventData* eventData)>;
    using BaseEventDataDelegate = core::Delegate<void(engine::GameObject* go, engine::BaseEventData* eventData)>;
    using AxisEventDataDelegate = core::Delegate<void(engine::GameObject* go, engine::AxisEventData* eventData)>;

    PointerEventDataDelegate onClick, onDown, onEnter, onExit, onUp;
    BaseEventDataDelegate onSelect, onUpdateSelect, onDeSelect;
    PointerEventDataDelegate onDragBegin, onDrag, onDragEnd, onDrop, onScroll;
    AxisEventDataDelegate onMove;
    core::Value parameter;  // the owner's; never read here
    VoidDelegate onLongPress;
    // Called with the listener whenever any listener is destroyed.
    static inline core::Delegate<void(EventTriggerListener* listener)> destroyingEvent;

    bool bDown = false;         // the pointer is down on the object
    float _doDownValue = 0;     // seconds held
    bool bLongPress = false;    // a long press is in effect
    float _downValue = 0;       // seconds since the last long-press call
    static constexpr float ClickDelay = 0.5f;     // seconds to the first long-press call
    static constexpr float PosThreshold = 50;     // press-to-release distance of a click, exclusive
    static constexpr float longPressTime = 0.1f;  // seconds between repeated long-press calls
    bool penetrate = false;       // presses go on to the objects underneath (as drags)
    PointerEventDataDelegate onDoubleClick;
    float doubleTime = 0.3f;
    // Real time of the previous press; none before the first, so that a first press is never a
    // double click.
    float lastTime = -std::numeric_limits<float>::infinity();
    bool isPassEvent = false;     // a passed-through click is being dispatched
    bool clickPenetrate = false;  // clicks go on to the first other object underneath

    // The object's listener, added when it has none (null for a missing object).
    static EventTriggerListener* Get(engine::GameObject* go);
    static EventTriggerListener* GetOnly(engine::GameObject* go);  // none when it has none

    void OnPointerClick(engine::PointerEventData& eventData) override;
    // A click called by a script: onClick without data (unless several touches are down).
    void OnPointerClick(engine::PointerEventData* eventData);
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerEnter(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnSelect(engine::BaseEventData& eventData) override;
    void OnUpdateSelected(engine::BaseEventData& eventData) override;
    void OnDeselect(engine::BaseEventData& eventData) override;
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
    void OnDrop(engine::PointerEventData& eventData) override;
    void OnScroll(engine::PointerEventData& eventData) override;
    void OnMove(engine::AxisEventData& eventData) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Calls a slot with the listener's object; a handler's error is logged with its traceback and
    // goes no further.
    template <class D, class... A>
    void Fire(const char* slot, const D& handler, A... args);
};
