/*
 * Moves the content by drags, wheel steps, scrollbar values and a per-frame update. These paths
 * share view_bounds_ and content_bounds_, which UpdateBounds must refresh before CalculateOffset
 * or a normalized position is worked out from them. Drags and the wheel write through
 * SetContentAnchoredPosition, which respects the axis switches; scrollbar values go through
 * SetNormalizedPositionAxis, which sets the local position directly. LateUpdate then applies
 * spring and inertia, compares the result with the state saved by UpdatePrevData, and on a change
 * updates the scrollbars and notifies listeners.
 */
#include "platform/engine/scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/game_object.h"
#include "platform/engine/component_lookup.h"
#include "platform/engine/rect_transform_utility.h"
#include "platform/engine/scrollbar.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"

namespace engine {

namespace {

// Axis 0 is x and any other value is y. The reference form lets the per-axis loops write into a
// vector.
float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.Get()) return v;
    return detail::RectTransformOf(GetGameObject());
}

float ScrollRect::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float deltaTime) {
    // The floor keeps omega finite when the spring time is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // The polynomial approximates e^x, so this factor is close to e^-x without calling exp. From 0
    // toward 100 at rest, with smoothTime 0.1 and deltaTime 0.02: omega is 20, x is 0.4 and the
    // factor about 0.67, which gives an output of about 6.2 and a velocity of about 536.
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // never overshoot the target
    if ((target - current > 0.0f) == (output > target)) {
        // Reached when the step passed the target, and also when it started on the target and did
        // not rise above it. The output now equals the target, so the velocity becomes 0.
        output = target;
        currentVelocity = deltaTime > 0 ? (output - target) / deltaTime : 0;
    }
    return output;
}

float ScrollRect::RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    const float sign = overStretching < 0 ? -1.0f : 1.0f;
    // The result grows with the stretch but stays below viewSize, and keeps the sign of the
    // stretch. A stretch of 100 in a view of 200 gives (1 - 1 / 1.275) × 200, about 43.
    return (1 - (1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1))) * viewSize * sign;
}

void ScrollRect::OnEnable() {
    LinkScrollbars();
    // Forces the next LateUpdate with a content to update the scrollbars and raise onValueChanged,
    // even if nothing has moved since the last one.
    has_prev_ = false;
}

void ScrollRect::OnDisable() {
    UnlinkScrollbars();
    dragging_ = false;
    velocity_ = {0, 0};
}

void ScrollRect::LinkScrollbars() {
    // Drops the earlier listeners first, so that linking again does not make one scrollbar value
    // move the content twice.
    UnlinkScrollbars();
    if (Scrollbar* h = horizontalScrollbar.Get()) {
        linked_h_ = h;
        h_listener_ = h->onValueChanged.Add([this](float v) { SetNormalizedPositionAxis(v, 0); });
    }
    if (Scrollbar* v = verticalScrollbar.Get()) {
        linked_v_ = v;
        v_listener_ = v->onValueChanged.Add([this](float x) { SetNormalizedPositionAxis(x, 1); });
    }
}

void ScrollRect::UnlinkScrollbars() {
    if (linked_h_ && horizontalScrollbar.Get() == linked_h_) linked_h_->onValueChanged.Remove(h_listener_);
    if (linked_v_ && verticalScrollbar.Get() == linked_v_) linked_v_->onValueChanged.Remove(v_listener_);
    linked_h_ = linked_v_ = nullptr;
}

ScrollRect::Bounds ScrollRect::GetContentBounds() const {
    RectTransform* view = viewRect();
    RectTransform* c = content.Get();
    if (!view || !c) return {};
    const Transform* ct = c->GetTransform();
    const Transform* vt = view->GetTransform();
    // The shortcut holds only for an unrotated, unscaled direct child of the view, where local
    // position plus rectangle already is the rectangle in view space. In other cases the four
    // corners are converted and boxed, so a rotated content is measured by its enclosing upright
    // rectangle.
    if (ct && ct->Parent() == vt && ct->LocalRotation() == Quaternion::Identity() && ct->LocalScale() == Vector3::One()) {
        // a content hanging plainly under the view: its rectangle moved by its local position,
        // without the round trip of its corners through world space
        const Rect r = c->GetRect();
        const Vector3 lp = ct->LocalPosition();
        return {{lp.x + r.XMin(), lp.y + r.YMin()}, {lp.x + r.XMax(), lp.y + r.YMax()}};
    }
    Vector3 corners[4];
    c->GetWorldCorners(corners);
    Bounds b;
    // Starts inside out, so that the first corner replaces both limits.
    b.min = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    b.max = {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (const Vector3& w : corners) {
        const Vector3 p = vt->InverseTransformPoint(w);
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    return b;
}

void ScrollRect::UpdateBounds() {
    RectTransform* view = viewRect();
    if (!view) return;
    const Rect r = view->GetRect();
    view_bounds_ = {{r.XMin(), r.YMin()}, {r.XMax(), r.YMax()}};
    content_bounds_ = GetContentBounds();
    RectTransform* c = content.Get();
    if (!c) return;
    // A content smaller than the view counts as the view's size, grown around its pivot.
    const Vector2 pivot = c->Pivot();
    for (int axis = 0; axis < 2; ++axis) {
        const float excess = At(view_bounds_.size(), axis) - At(content_bounds_.size(), axis);
        if (excess > 0) {
            // The pivot splits the missing length between the two edges. With a view 300 high, a
            // content 100 high and pivot y 1, the excess is 200 and the shift 200: the bottom edge
            // drops by 200 and the top edge stays put.
            const float shift = excess * At(pivot, axis);
            At(content_bounds_.min, axis) -= shift;
            At(content_bounds_.max, axis) += excess - shift;
        }
    }
}

// Answers for a move that has not been made: `delta` is added to the stored content bounds, which
// must match the content's current position. For a view from 0 to 100 and a content from 0 to 250,
// a delta of 30 puts the left edge at 30 and the offset is -30.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Vector2 min = content_bounds_.min + delta;
    Vector2 max = content_bounds_.max + delta;
    if (horizontal) {
        if (min.x > view_bounds_.min.x) offset.x = view_bounds_.min.x - min.x;
        else if (max.x < view_bounds_.max.x) offset.x = view_bounds_.max.x - max.x;
    }
    if (vertical) {
        if (max.y < view_bounds_.max.y) offset.y = view_bounds_.max.y - max.y;
        else if (min.y > view_bounds_.min.y) offset.y = view_bounds_.min.y - min.y;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = content.Get();
    if (!c) return;
    const Vector2 now = c->AnchoredPosition();
    // A locked axis keeps its present coordinate whatever the caller computed, so callers may pass
    // both.
    if (!horizontal) position.x = now.x;
    if (!vertical) position.y = now.y;
    if (position != now) {
        c->SetAnchoredPosition(position);
        UpdateBounds();
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    // Pressing already stops a running fling, before any drag has begun.
    velocity_ = {0, 0};
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left || !IsActiveAndEnabled() || !content) return;
    UpdateBounds();
    pointer_start_ = {0, 0};
    RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), eventData.position, eventData.pressEventCamera(),
                                                             pointer_start_);
    // The pointer and content starts belong together: OnDrag measures from this pair instead of
    // adding up small steps, so rounding does not build up during a drag.
    content_start_ = content->AnchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!dragging_ || eventData.button != PointerEventData::InputButton::Left || !IsActiveAndEnabled() || !content) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), eventData.position,
                                                                  eventData.pressEventCamera(), local))
        return;
    UpdateBounds();
    Vector2 position = content_start_ + (local - pointer_start_);
    // The stored bounds describe the content where it is now, so the wanted position is turned
    // into a move from there, not from the start of the drag.
    const Vector2 offset = CalculateOffset(position - content->AnchoredPosition());
    position += offset;
    // The offset has already put the content on the edge; subtracting the rubber delta lets part
    // of the excess show again. Dragged 100 past the edge of a view of 200, the offset is -100 and
    // the content ends about 43 past it. Clamped skips this and stays on the edge.
    if (movementType == MovementType::Elastic) {
        if (offset.x != 0) position.x -= RubberDelta(offset.x, view_bounds_.size().x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, view_bounds_.size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    if (!IsActiveAndEnabled() || !content) return;
    UpdateBounds();
    Vector2 delta = eventData.scrollDelta;
    delta.y *= -1;  // the wheel's down moves the content up
    // A view that scrolls along one axis takes the larger of the two wheel deltas, so a sideways
    // wheel also works on a vertical list. A delta of (3, -1) becomes (3, 1) after the flip and
    // then (0, 3).
    if (vertical && !horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vector2 position = content->AnchoredPosition() + delta * scrollSensitivity;
    // Only Clamped is held here. An elastic view may pass the edge and is pulled back by
    // LateUpdate.
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->AnchoredPosition());
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    UpdateBounds();
    const float dt = Time::UnscaledDeltaTime();
    const Vector2 offset = CalculateOffset({0, 0});
    if (!dragging_ && (offset != Vector2{0, 0} || velocity_ != Vector2{0, 0})) {
        Vector2 position = c->AnchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            float& v = At(velocity_, axis);
            if (movementType == MovementType::Elastic && At(offset, axis) != 0) {
                float speed = v;
                const float from = At(position, axis);
                // The offset is the remaining way to the edge, so adding it to the present
                // coordinate gives the spring its target.
                At(position, axis) = SmoothDamp(from, from + At(offset, axis), speed, elasticity, dt);
                if (std::fabs(speed) < 1) speed = 0;
                v = speed;
            } else if (inertia) {
                // Raising the rate to the power dt makes the velocity loss independent of how time
                // is cut into frames: at 0.135 a velocity of 1000 falls to 135 after one frame of
                // 1 s or two of 0.5 s, apart from rounding.
                v *= std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1) v = 0;
                At(position, axis) += v * dt;
            } else {
                v = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            // Must run before the new position is written, while both the bounds and the anchored
            // position still describe the old place.
            position += CalculateOffset(position - c->AnchoredPosition());
        }
        SetContentAnchoredPosition(position);
    }
    // The dt test prevents a division by zero on a frame without elapsed time. The blend smooths
    // uneven pointer steps: with dt 0.02 the weight is 0.2, so a drag at 500 units per second
    // lifts a velocity of 0 to 100 in the first frame.
    if (dragging_ && inertia && dt > 0) {
        const Vector2 moved = (c->AnchoredPosition() - prev_position_) / dt;
        velocity_ = Vector2::Lerp(velocity_, moved, dt * 10);
    }
    if (!has_prev_ || view_bounds_ != prev_view_bounds_ || content_bounds_ != prev_content_bounds_ ||
        c->AnchoredPosition() != prev_position_) {
        UpdateScrollbars(offset);
        const Vector2 normalized = normalizedPosition();
        // Saved before the listeners run, so content moved by a listener counts as a change in the
        // next LateUpdate and is reported then.
        UpdatePrevData();
        onValueChanged.Invoke(this, normalized);
    }
}

void ScrollRect::UpdatePrevData() {
    RectTransform* c = content.Get();
    prev_position_ = c ? c->AnchoredPosition() : Vector2{};
    prev_view_bounds_ = view_bounds_;
    prev_content_bounds_ = content_bounds_;
    has_prev_ = true;
}

void ScrollRect::UpdateScrollbars(Vector2 offset) {
    // Picks up scrollbars that were assigned or replaced after the component was enabled.
    if (horizontalScrollbar.Get() != linked_h_ || verticalScrollbar.Get() != linked_v_) LinkScrollbars();
    for (int axis = 0; axis < 2; ++axis) {
        Scrollbar* bar = axis == 0 ? horizontalScrollbar.Get() : verticalScrollbar.Get();
        if (!bar) continue;
        const float contentSize = At(content_bounds_.size(), axis);
        const float viewSize = At(view_bounds_.size(), axis);
        // The handle shows the visible share of the content and shrinks while it is pulled past an
        // edge: a view of 200 over a content of 800 gives 0.25, and with an offset of 40 it gives
        // 0.2. An empty content fills the bar.
        bar->SetSize(contentSize > 0 ? std::clamp((viewSize - std::fabs(At(offset, axis))) / contentSize, 0.0f, 1.0f) : 1);
        // Set without notification, because the bar's listener would otherwise send the value back
        // into SetNormalizedPositionAxis.
        bar->SetValueWithoutNotify(axis == 0 ? horizontalNormalizedPosition() : verticalNormalizedPosition());
    }
}

float ScrollRect::horizontalNormalizedPosition() {
    UpdateBounds();
    const float hidden = content_bounds_.size().x - view_bounds_.size().x;
    if (hidden <= 0) return view_bounds_.min.x > content_bounds_.min.x ? 1.0f : 0.0f;
    // The part hidden to the left divided by all that is hidden. For a view from 0 to 200 and a
    // content from -150 to 450 this is 150 / 400 = 0.375. It is not clamped: a content pulled past
    // an edge reads below 0 or above 1.
    return (view_bounds_.min.x - content_bounds_.min.x) / hidden;
}

float ScrollRect::verticalNormalizedPosition() {
    UpdateBounds();
    const float hidden = content_bounds_.size().y - view_bounds_.size().y;
    if (hidden <= 0) return view_bounds_.min.y > content_bounds_.min.y ? 1.0f : 0.0f;
    return (view_bounds_.min.y - content_bounds_.min.y) / hidden;
}

Vector2 ScrollRect::normalizedPosition() { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }

void ScrollRect::SetNormalizedPosition(Vector2 v) {
    SetNormalizedPositionAxis(v.x, 0);
    SetNormalizedPositionAxis(v.y, 1);
}

void ScrollRect::SetNormalizedPositionAxis(float value, int axis) {
    RectTransform* c = content.Get();
    if (!c) return;
    UpdateBounds();
    const float hidden = At(content_bounds_.size(), axis) - At(view_bounds_.size(), axis);
    // Inverts the normalized position: with the view starting at 0, 400 hidden and a value of
    // 0.375, the content's lower edge must lie at -150. The coordinate is then shifted by the
    // distance from the present edge to that one.
    const float contentMin = At(view_bounds_.min, axis) - value * hidden;
    Vector3 local = c->GetTransform()->LocalPosition();
    float& coord = axis == 0 ? local.x : local.y;
    const float target = coord + contentMin - At(content_bounds_.min, axis);
    // Differences of up to 0.01 count as rounding and leave position and velocity alone. A real
    // jump clears the velocity on this axis, so that an old fling does not carry on from the new
    // place.
    if (std::fabs(coord - target) > 0.01f) {
        coord = target;
        c->GetTransform()->SetLocalPosition(local);
        At(velocity_, axis) = 0;
        UpdateBounds();
    }
}

}  // namespace engine
