/*
 * Moves a rect by the pointer's drag deltas and reports each stage through delegates. Awake hooks
 * the object's EventTriggerListener; its events then run begin, drag and end, which share
 * DragBeginPos as the centre of the allowed circle. That point must be set by a begin before drags
 * are limited against it, and the end clears it.
 */
#include "ui/controls/vel_drag.h"

#include <algorithm>

#include "core/math/math_ex.h"
#include "platform/engine/game_object.h"
#include "ui/events/event_trigger_listener.h"

void VelDrag::Awake() {
    if (!MoveTarget) {
        if (auto* rt = GetGameObject()->GetComponent<engine::RectTransform>()) MoveTarget = engine::Ref<engine::RectTransform>(rt);
    }
    EventTriggerListener* listener = EventTriggerListener::Get(GetGameObject());
    if (!listener) return;
    // The listener is a separate object, so its callbacks hold a checked reference and do nothing
    // once this control is destroyed.
    engine::Ref<VelDrag> self(this);
    listener->onDrag = [self](engine::GameObject*, engine::PointerEventData* d) {
        if (self && d) self->OnDrag(*d);
    };
    listener->onDragBegin = [self](engine::GameObject*, engine::PointerEventData* d) {
        if (self && d) self->OnBeginDrag(*d);
    };
    listener->onDragEnd = [self](engine::GameObject*, engine::PointerEventData* d) {
        if (self && d) self->OnEndDrag(*d);
    };
    listener->onClick = [self](engine::GameObject*, engine::PointerEventData*) {
        if (self) self->OnClickListen();
    };
}

float VelDrag::TouchAngle() const {
    const engine::Vector2 p = MoveTarget ? MoveTarget->AnchoredPosition() : engine::Vector2{};
    return FrameWork::MathEx::AngleXY({0, 0}, p);
}

void VelDrag::OnBeginDrag(engine::PointerEventData&) {
    touching_ = true;
    if (MoveTarget) DragBeginPos = MoveTarget->AnchoredPosition();
    if (!OnDragBegin.IsNone()) OnDragBegin();
}

void VelDrag::OnDrag(engine::PointerEventData& eventData) {
    engine::RectTransform* target = MoveTarget.Get();
    if (!target) return;  // destroyed mid-drag: nothing to move
    const engine::Vector2 current = target->AnchoredPosition();
    engine::Vector2 proposed{current.x + eventData.delta.x, current.y + eventData.delta.y};
    if (current == proposed) return;
    // Past the limit the point is pulled back along the same direction: from (0, 0) with limit
    // 100, (120, 160) is 200 away and becomes (60, 80).
    if (engine::Vector2::Distance(proposed, DragBeginPos) > LimitDistance) {
        const float radian = FrameWork::MathEx::RadianUni(DragBeginPos, proposed);
        const engine::Vector2 step = FrameWork::MathEx::ForwardXY(LimitDistance, radian);
        proposed = {DragBeginPos.x + step.x, DragBeginPos.y + step.y};
    }
    // The box is applied last and so wins over the circle. If a lower bound exceeds its upper one,
    // this form gives the upper.
    proposed.x = std::min(std::max(proposed.x, LimitLeftRight.x), LimitLeftRight.y);
    proposed.y = std::min(std::max(proposed.y, LimitTopBottom.x), LimitTopBottom.y);
    target->SetAnchoredPosition(proposed);
    engine::Ref<VelDrag> self(this);
    if (!OnDragMoveEx.IsNone()) OnDragMoveEx(eventData.delta.x, eventData.delta.y, proposed.x, proposed.y);
    if (self && !OnDragMove.IsNone()) OnDragMove();
}

void VelDrag::OnEndDrag(engine::PointerEventData&) {
    touching_ = false;
    engine::Ref<VelDrag> self(this);
    // The handler runs before the reset, so it still sees the dropped position and DragBeginPos.
    // It may destroy this control, hence the check after it.
    if (!OnDragEnd.IsNone()) OnDragEnd();
    if (!self) return;
    if (DragEndResetPos) {
        if (engine::RectTransform* target = MoveTarget.Get()) target->SetAnchoredPosition(DragBeginPos);
    }
    DragBeginPos = {0, 0};
}

void VelDrag::OnClickListen() {
    if (!OnClick.IsNone()) OnClick();
}
