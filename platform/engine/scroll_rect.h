// The engine's scroll view: a content rectangle moved behind a viewport by drags, the wheel and
// its own inertia, held inside the viewport (elastic, clamped) or left free (unrestricted).
//
// Bounds: the viewport's rectangle in its own space (viewBounds) and the content's rectangle in
// the viewport's space (contentBounds); a content smaller than the view along an axis counts as
// the view's size there, grown around the content's pivot. The offset of a move is the shift
// that brings the content's edges back to the view's (0 where they already cover it).
//
// LateUpdate, each frame, with dt = the frame's unscaled delta:
//   not dragging, with an offset or a velocity, per axis it scrolls:
//     Elastic with an offset: the position springs toward the held place (a critically damped
//       spring of time `elasticity`), the spring's speed becomes the velocity (0 below 1);
//     else with inertia: velocity ×= decelerationRate^dt (0 below 1), position += velocity × dt;
//     else velocity = 0;
//     Clamped: the position is then held inside;
//   dragging with inertia: velocity = lerp(velocity, moved / dt, dt × 10);
//   then, when the bounds or the content's position changed since the last late update, the
//   scrollbars follow and onValueChanged(normalizedPosition) is raised.
// A drag (through the event system) moves the content with the pointer from where the drag began;
// past the view's edges an elastic view lets it follow less and less (rubber band).
// Fixed frame deltas therefore make a fling exactly reproducible.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/event_system.h"
#include "platform/engine/listener_list.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_behaviour.h"

namespace engine {

class Scrollbar;

class ScrollRect : public UIBehaviour,
                         public IInitializePotentialDragHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler,
                         public IScrollHandler {
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // none: the scroll view's own rectangle
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    float scrollSensitivity = 1;
    Ref<Scrollbar> horizontalScrollbar;
    Ref<Scrollbar> verticalScrollbar;
    ListenerList<Vector2> onValueChanged;  // raised from LateUpdate with normalizedPosition

    Vector2 velocity() const { return velocity_; }
    void set_velocity(Vector2 v) { velocity_ = v; }
    // 0 shows the content's left (bottom) edge, 1 its right (top) edge; a content no larger than
    // the view reads 0, or 1 when the view reaches below (left of) the content's edge.
    Vector2 normalizedPosition();
    void SetNormalizedPosition(Vector2 v);
    float horizontalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPositionAxis(v, 0); }
    float verticalNormalizedPosition();
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPositionAxis(v, 1); }
    void StopMovement() { velocity_ = {0, 0}; }
    bool dragging() const { return dragging_; }
    RectTransform* viewRect() const;

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

    // The spring of the elastic return: moves `current` toward `target` over about `smoothTime`
    // seconds, updating `currentVelocity`.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float deltaTime);
    // How far a drag `overStretching` past an edge of a view `viewSize` long is shown.
    static float RubberDelta(float overStretching, float viewSize);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Bounds {
        Vector2 min, max;
        Vector2 size() const { return max - min; }
        bool operator==(const Bounds&) const = default;
    };
    void SetNormalizedPositionAxis(float value, int axis);
    void UpdateBounds();
    Bounds GetContentBounds() const;
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 position);
    void UpdateScrollbars(Vector2 offset);
    void UpdatePrevData();
    void LinkScrollbars();
    void UnlinkScrollbars();

    Bounds view_bounds_, content_bounds_, prev_view_bounds_, prev_content_bounds_;
    Vector2 velocity_;
    Vector2 pointer_start_;          // the pointer in the view's space when the drag began
    Vector2 content_start_;          // the content's anchored position then
    Vector2 prev_position_;
    bool dragging_ = false;
    bool has_prev_ = false;
    Scrollbar* linked_h_ = nullptr;  // the scrollbars whose value listeners are ours
    Scrollbar* linked_v_ = nullptr;
    int h_listener_ = 0, v_listener_ = 0;
};

}  // namespace engine
