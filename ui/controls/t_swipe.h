// TSwipe: classifies a finished drag as a swipe left, right, up or down, and reports it when its
// direction is allowed and it is at least SwipeThredHold pixels long.
#pragma once

#include "core/delegate.h"
#include "platform/engine/component.h"
#include "platform/engine/event_system.h"

namespace GeneralModule::UIComponent {

enum class ESwipeDirection : int { None = 0, Left = 1, Right = 2, Up = 4, Down = 8, All = -1 };

class TSwipe : public engine::Behaviour,
               public engine::IBeginDragHandler,
               public engine::IDragHandler,
               public engine::IEndDragHandler {
public:
    using DataCallBack = core::Delegate<void(engine::PointerEventData* eventData)>;
    ESwipeDirection AvalibleSwipeDirections = ESwipeDirection::All;
    float SwipeThredHold = 50;  // pixels, inclusive
    DataCallBack OnBeginDragCB, OnDragCB, OnEndDragCB;
    core::Delegate<void(ESwipeDirection direction)> SwipeCallBack;

    // Along the larger axis (a tie counts as vertical).
    static ESwipeDirection GetSwipeDirection(engine::Vector2 swipe);
    bool IsAvalibleSwipeDirection(ESwipeDirection direction) const;

    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
};

}  // namespace GeneralModule::UIComponent
