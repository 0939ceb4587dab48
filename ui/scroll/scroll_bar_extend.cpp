/*
 * Links a scrollbar and a scroll view through their value-changed events, connected in Awake and
 * set to a zero position in Start. Content moves become a bar value from 0 to 1, and bar moves
 * become a content position. Since each side's update can trigger the other's handler, the stored
 * last values and the dead zones also stop the echo.
 */
#include "ui/scroll/scroll_bar_extend.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"

using namespace engine;

void ScrollBarExtend::Awake() {
    if (!scrollbar || !scrollRect) return;
    // Clear drops handlers added earlier by others too, so any further listener has to be added
    // after this Awake.
    scrollbar->onValueChanged.Clear();
    scrollbar->onValueChanged.Add([this](float v) { OnScrollbarValueChanged(v); });
    scrollRect->onValueChanged.Clear();
    scrollRect->onValueChanged.Add([this](Vector2 v) { OnScrollRectValueChanged(v); });
}

void ScrollBarExtend::Start() {
    if (!scrollbar || !scrollRect || !scrollRect->content) return;
    Transform* c = scrollRect->content->GetTransform();
    contentPos = c->LocalPosition();
    scrollbar->SetValue(0);
    c->SetLocalPosition({0, 0, 0});
    curScrollRectContentPos = 0;
    lastContentPos = 0;
}

bool ScrollBarExtend::Vertical() const { return scrollRect->vertical; }

float ScrollBarExtend::ScrollLength() const {
    RectTransform* view = scrollRect->viewRect();
    const Rect c = scrollRect->content->GetRect();
    const Rect v = view ? view->GetRect() : Rect{};
    return Vertical() ? c.height - v.height : c.width - v.width;
}

void ScrollBarExtend::OnScrollRectValueChanged(Vector2) {
    if (!scrollbar || !scrollRect || !scrollRect->content) return;
    if (!scrollbar->GetGameObject()->ActiveInHierarchy()) return;
    const Vector3 p = scrollRect->content->GetTransform()->LocalPosition();
    curScrollRectContentPos = Vertical() ? p.y : -p.x;
    curScrollRectContentLength = ScrollLength();
    if (std::fabs(curScrollRectContentPos - lastContentPos) < checkContentPos) return;
    // Content 1000 high in a 400 viewport gives a length of 600, so position 150 sets the bar to
    // 0.25. Content that fits gives 0 instead of dividing by zero or less.
    const float v = curScrollRectContentLength > 0 ? curScrollRectContentPos / curScrollRectContentLength : 0;
    curScrollbarValue = std::clamp(v, 0.0f, 1.0f);
    scrollbar->SetValue(curScrollbarValue);
}

void ScrollBarExtend::OnScrollbarValueChanged(float value) {
    if (!scrollRect || !scrollRect->content) return;
    // The ends skip the dead zone to stay reachable: 0.97 to 1 is a step of only 0.03, yet it
    // moves the content.
    if (value != 0 && value != 1 && std::fabs(value - lastScrollbarValue) < checkScrollbarValue) return;
    const float distance = ScrollLength() * value;
    if (Vertical()) contentPos.y = distance;
    else contentPos.x = -distance;
    // The distance, on both axes, so that the content's dead zone compares like with like.
    lastContentPos = distance;
    // lastContentPos is already updated, so a content event raised by this move sees a difference
    // near 0 and stops there.
    scrollRect->content->GetTransform()->SetLocalPosition(contentPos);
    lastScrollbarValue = value;
}
