/*
 * Compares the content's anchored position with both ends of the view and reports changes of the
 * two readings. InitState opens the gate for LateUpdate, which stays silent before it.
 */
#include "ui/scroll/simple_scroll_rect.h"

#include "platform/engine/game_object.h"

using namespace engine;

void SimpleScrollRect::Awake() { _rt = Ref<RectTransform>(GetComponent<RectTransform>()); }

bool SimpleScrollRect::AtTop() const {
    const Vector2 at = content->AnchoredPosition();
    if (horizontal) return at.x >= -mThreshold;
    return at.y <= mThreshold;
}

bool SimpleScrollRect::AtDown() const {
    const Vector2 at = content->AnchoredPosition();
    const Rect view = _rt ? _rt->GetRect() : Rect{};
    const Rect c = content->GetRect();
    // A 1000 wide content in a 400 wide view counts as at its end from x = -598 with the threshold
    // 2. Content smaller than the view can be at both ends at once.
    if (horizontal) return at.x <= view.width - c.width + mThreshold;
    return at.y >= c.height - view.height - mThreshold;
}

void SimpleScrollRect::InitState() {
    IsInitTopDownState = true;
    if ((horizontal && vertical) || !content) return;
    if (AtTop()) IsReachTop = true;
    if (AtDown()) IsReachDown = true;
    if (!mRechTopEvent.IsNone()) mRechTopEvent(IsReachTop);
    if (!mRechDownEvent.IsNone()) mRechDownEvent(IsReachDown);
}

void SimpleScrollRect::LateUpdate() {
    ScrollRect::LateUpdate();
    if (!IsInitTopDownState || (horizontal && vertical) || !content) return;
    // A mark changes only while its event has a listener.
    auto mark = [](bool now, bool& flag, SimpleRectReachTopEvent& ev) {
        // Without a listener the old mark stays, so one added later still hears of the change on
        // the next frame.
        if (now == flag || ev.IsNone()) return;
        flag = now;
        ev(now);
    };
    mark(AtTop(), IsReachTop, mRechTopEvent);
    mark(AtDown(), IsReachDown, mRechDownEvent);
}
