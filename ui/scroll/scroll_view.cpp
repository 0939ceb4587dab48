/*
 * Turns pointer and wheel input into a target scale and lets the shown scale catch up with it once
 * per frame. The input handlers only change scaleZoom and call set_isScrolling, which arms
 * needScale; LateUpdate does the visible work and ends the zoom. The points list decides who owns
 * the base class's drag: its front pointer does, and any later one only contributes to a pinch.
 */
#include "ui/scroll/scroll_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"

using namespace engine;

// std::clamp requires minScale <= maxScale, so setScaleRange must receive its bounds in that
// order.
float ScrollView::ClampZoom(float z) const { return std::clamp(z, minScale, maxScale); }

bool ScrollView::TakesPart(const PointerEventData& d) const {
    return std::find(points.begin(), points.end(), &d) != points.end();
}

void ScrollView::set_isScrolling(bool on) {
    if (on == _isScrolling) return;
    // The flag changes before the callbacks run, so a callback that sets the same value again
    // returns at once instead of recursing.
    _isScrolling = on;
    if (on) {
        if (OnScaleBegin) OnScaleBegin(scaleZoom);
        needScale = true;  // a zoom runs whether or not anyone listens for its start
    } else if (OnScaleEnd) {
        OnScaleEnd(scaleZoom);
    }
}

void ScrollView::setScale(float scale) {
    scaleZoom = ClampZoom(scale);
    set_isScrolling(true);
}

void ScrollView::setScaleRange(float offX, float offY, float min, float max) {
    scaleOffX = offX;
    scaleOffY = offY;
    minScale = min;
    maxScale = max;
    enableScale = true;
}

void ScrollView::setScaleSpeed(float invSpeed, float invFactor, float invFactorMobile) {
    scaleInvSpeed = invSpeed;
    ScaleInvFactor = invFactor;
    ScaleInvFactorMobile = invFactorMobile;
}

bool ScrollView::toggleScale() {
    bool toMax;
    if (isNearMaxScale()) {
        scaleZoom = std::min(minScale, maxScale);
        toMax = false;
    } else {
        scaleZoom = std::max(minScale, maxScale);
        toMax = true;
    }
    set_isScrolling(true);
    return toMax;
}

void ScrollView::OnBeginDrag(PointerEventData& eventData) {
    if (points.size() > 2 || TakesPart(eventData)) return;
    points.push_back(&eventData);
    if (points.size() == 1) {
        ScrollRect::OnBeginDrag(eventData);
        touchType = TouchType::Move;
    } else {
        touchType = TouchType::Scale;
    }
}

void ScrollView::OnDrag(PointerEventData& eventData) {
    if (!TakesPart(eventData)) return;
    if (touchType != TouchType::Scale) {
        ScrollRect::OnDrag(eventData);
        return;
    }
    // Scale is set only when a second or third pointer joins, so a pointer that takes part here
    // implies at least two entries. With presses 200 apart, fingers now 300 apart and a factor of
    // 1000, this drag event adds 0.1 to scaleZoom.
    const float d0 = Vector2::Distance(points[0]->pressPosition, points[1]->pressPosition);
    const float d = Vector2::Distance(points[0]->position, points[1]->position);
    if (d0 > 0) {
        scaleZoom = ClampZoom(scaleZoom - (d0 - d) / ScaleInvFactorMobile);
        set_isScrolling(true);
    } else {
        // Both fingers pressed on one spot: no pinch. The first pointer's drag ends here, as
        // its own end will no longer reach the scroll view.
        ScrollRect::OnEndDrag(*points[0]);
        points.clear();
    }
}

void ScrollView::OnEndDrag(PointerEventData& eventData) {
    if (!TakesPart(eventData)) return;
    if (points.front() == &eventData) {
        ScrollRect::OnEndDrag(eventData);
        // Drops the movement the base drag left behind, so the content does not glide on after a
        // pinch.
        if (touchType == TouchType::Scale) StopMovement();
    }
    std::erase(points, &eventData);
    if (points.size() == 1) {
        touchType = TouchType::Move;
        // The base drag starts afresh with the remaining pointer, whether that is the first one or
        // a later one.
        ScrollRect::OnBeginDrag(*points[0]);
    } else {
        touchType = TouchType::Click;
    }
}

void ScrollView::OnPointerClick(PointerEventData& eventData) {
    // touchType stays Move or Scale until OnEndDrag, so a click arriving during a drag is dropped.
    if (touchType == TouchType::Click && OnClickCallBack) OnClickCallBack(eventData.position);
}

void ScrollView::OnScroll(PointerEventData& eventData) {
    // A wheel step of y = 1 with the factor 100 raises the target by 0.01.
    scaleZoom = ClampZoom(scaleZoom - (eventData.scrollDelta.x - eventData.scrollDelta.y) / ScaleInvFactor);
    set_isScrolling(true);
}

void ScrollView::OnDisable() {
    ScrollRect::OnDisable();
    // The list holds borrowed pointers to event data, so none may stay behind once the drags are
    // cut off.
    points.clear();
}

void ScrollView::LateUpdate() {
    ScrollRect::LateUpdate();
    if (!enableScale || !needScale || !content) return;
    Transform* t = content->GetTransform();
    float s = t->LocalScale().x;
    // Covers a share of the remaining gap: at speed 6 and 60 frames per second, a tenth per frame.
    // The clamp to 1 keeps a long frame from overshooting.
    s += (scaleZoom - s) * std::clamp(scaleInvSpeed * Time::DeltaTime(), 0.0f, 1.0f);
    // The tolerance is relative to the scales; the tiny floor keeps it above zero when both are 0.
    const float tol = std::max(1e-6f * std::max(std::fabs(scaleZoom), std::fabs(s)),
                               8 * std::numeric_limits<float>::denorm_min());
    if (std::fabs(scaleZoom - s) < tol) needScale = false;
    t->SetLocalScale({s, s, 1});
    const Rect r = content->GetRect();
    // Content 1000 wide at scale 1.5 with scaleOffX 720 may move 390 either way. The absolute
    // value keeps the bounds valid for std::clamp when the scaled content is smaller than the
    // offset.
    const float bx = std::fabs((s * r.width - scaleOffX) / 2);
    const float by = std::fabs((s * r.height - scaleOffY) / 2);
    Vector3 p = t->LocalPosition();
    p.x = std::clamp(p.x, -bx, bx);
    p.y = std::clamp(p.y, -by, by);
    t->SetLocalPosition(p);
    screenPoint = {p.x, p.y};
    if (_isScrolling) {
        if (OnScale) OnScale(s);
        // The zoom ends near its target whether or not anyone listens for its end.
        if (_isScrolling && std::fabs(s - scaleZoom) < 0.05f) set_isScrolling(false);
    }
}
