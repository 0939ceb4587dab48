// VelDrag: lets the user drag a rect (MoveTarget, its own by default) within LimitDistance of
// where the drag began and within the box LimitLeftRight × LimitTopBottom. It takes the drag and
// click slots of its object's EventTriggerListener when it wakes.
//
// Main thread only.
#pragma once

#include "core/delegate.h"
#include "core/type_of.h"
#include "platform/engine/camera.h"
#include "platform/engine/component.h"
#include "platform/engine/event_system.h"
#include "platform/engine/ui.h"

class VelDrag : public engine::Behaviour {
public:
    core::Delegate<void(float dx, float dy, float x, float y)> OnDragMoveEx;
    core::Delegate<void()> OnDragMove, OnDragBegin, OnDragEnd, OnClick;
    bool DragEndResetPos = false;
    float LimitDistance = 100000;
    engine::Vector2 LimitTopBottom{-100000, 100000};  // lowest and highest y
    engine::Vector2 LimitLeftRight{-100000, 100000};  // lowest and highest x
    engine::Vector2 DragBeginPos;
    engine::Ref<engine::RectTransform> MoveTarget;
    engine::Ref<engine::Camera> cam;  // carried for scripts

    bool IsTouching() const { return touching_; }
    // The angle of the target's anchored position seen from the origin: 0 along +y, 90 along +x.
    float TouchAngle() const;

    void OnBeginDrag(engine::PointerEventData& eventData);
    void OnDrag(engine::PointerEventData& eventData);
    void OnEndDrag(engine::PointerEventData& eventData);
    void OnClickListen();

protected:
    void Awake() override;

private:
    bool touching_ = false;
};

QN_TYPE(VelDrag, engine::Behaviour)
