/*
 * Turns a finished drag into one of four swipe directions and reports it when that direction is
 * allowed and the drag was long enough. The begin, drag and end events are also forwarded to their
 * own callbacks. Only the press and release positions count, not the path between them.
 */
#include "ui/controls/t_swipe.h"

#include <cmath>
#include <string>

#include "core/log.h"
#include "platform/engine/game_object.h"

namespace GeneralModule::UIComponent {

namespace {

std::string Num(float v) {
    char buf[32];
    // snprintf cuts a very large value to fit the buffer, so it may be logged shortened.
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    return buf;
}

std::string Vec(engine::Vector2 v) { return "(" + Num(v.x) + ", " + Num(v.y) + ")"; }

const char* DirectionName(ESwipeDirection d) {
    switch (d) {
        case ESwipeDirection::Left: return "Left";
        case ESwipeDirection::Right: return "Right";
        case ESwipeDirection::Up: return "Up";
        case ESwipeDirection::Down: return "Down";
        case ESwipeDirection::All: return "All";
        case ESwipeDirection::None: break;
    }
    return "None";
}

}  // namespace

ESwipeDirection TSwipe::GetSwipeDirection(engine::Vector2 swipe) {
    // The longer axis decides, and a tie counts as vertical. For (30, -40), 30 > 40 fails and y is
    // negative, giving Down; a zero swipe also ends as Down.
    if (std::fabs(swipe.x) > std::fabs(swipe.y)) return swipe.x > 0 ? ESwipeDirection::Right : ESwipeDirection::Left;
    return swipe.y > 0 ? ESwipeDirection::Up : ESwipeDirection::Down;
}

bool TSwipe::IsAvalibleSwipeDirection(ESwipeDirection direction) const {
    // The directions are bit flags: one passes when it shares a bit with the allowed set.
    return (static_cast<int>(AvalibleSwipeDirections) & static_cast<int>(direction)) != 0;
}

void TSwipe::OnBeginDrag(engine::PointerEventData& eventData) {
    if (!OnBeginDragCB.IsNone()) OnBeginDragCB(&eventData);
    QuarnCore::Log::Debug("开始滑动!");
}

void TSwipe::OnDrag(engine::PointerEventData& eventData) {
    if (!OnDragCB.IsNone()) OnDragCB(&eventData);
}

void TSwipe::OnEndDrag(engine::PointerEventData& eventData) {
    // The callback below may destroy this component, so the reference is tested before any member
    // is used again.
    engine::Ref<TSwipe> self(this);
    if (!OnEndDragCB.IsNone()) OnEndDragCB(&eventData);
    if (!self) return;
    QuarnCore::Log::Debug("结束滑动!");
    const engine::Vector2 swipe{eventData.position.x - eventData.pressPosition.x, eventData.position.y - eventData.pressPosition.y};
    const float distance = swipe.Magnitude();
    QuarnCore::Log::Debug("eventData.position:" + Vec(eventData.position) + " eventData.pressPosition:" + Vec(eventData.pressPosition));
    QuarnCore::Log::Debug("swipedirection:" + Vec(swipe) + " swipedistance:" + Num(distance));
    const ESwipeDirection direction = GetSwipeDirection(swipe);
    const bool allowed = IsAvalibleSwipeDirection(direction);
    QuarnCore::Log::Debug(std::string("finalswiptedirection:") + DirectionName(direction));
    QuarnCore::Log::Debug(std::string("isavalibleswipedirection:") + (allowed ? "True" : "False"));
    // The threshold is inclusive: a swipe of (30, -40) has length 50 and passes at 50, but not at
    // 51.
    if (allowed && distance >= SwipeThredHold) {
        QuarnCore::Log::Debug("满足滑动条件!");
        // Comes last, so no member is read after a callback that might destroy this component.
        if (!SwipeCallBack.IsNone()) SwipeCallBack(direction);
    }
}

}  // namespace GeneralModule::UIComponent
