/*
 * Turns a clamped value and a handle size into the handle's anchors, and pointer movement back
 * into a value. Writes of the value go through Set, which stores, redraws and then notifies, while
 * SetSize only stores and redraws. A drag needs OnBeginDrag first: it records where the handle was
 * gripped, and OnDrag subtracts that offset so the handle does not jump to the pointer.
 */
#include "platform/engine/scrollbar.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/rect_transform_utility.h"
#include "platform/engine/transform.h"

namespace engine {

float Scrollbar::value() const {
    // Rounds to one of steps_ evenly spaced stops, both ends included: with 5 steps, 0.3 × 4 = 1.2
    // rounds to 1 and gives 0.25, while value_ itself keeps 0.3.
    if (steps_ > 1) return std::round(value_ * static_cast<float>(steps_ - 1)) / static_cast<float>(steps_ - 1);
    return value_;
}

void Scrollbar::Set(float v, bool notify) {
    const float before = value();
    value_ = std::clamp(v, 0.0f, 1.0f);
    UpdateVisuals();
    // Stepped values are compared, so a drag that stays within one step raises nothing.
    if (notify && value() != before) onValueChanged.Invoke(this, value());
}

void Scrollbar::SetSize(float s) {
    size_ = std::clamp(s, 0.0f, 1.0f);
    UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int n) {
    steps_ = std::max(n, 0);
    Set(value_, true);
}

void Scrollbar::UpdateVisuals() {
    RectTransform* handle = handleRect.Get();
    if (!handle) return;
    Vector2 anchorMin{0, 0}, anchorMax{1, 1};
    // The handle travels over what its size leaves free: value 0.25 and size 0.2 give anchors 0.2
    // to 0.4, or 0.6 to 0.8 when reversed.
    const float movement = value() * (1 - size_);
    const int a = axis();
    float& lo = a == 0 ? anchorMin.x : anchorMin.y;
    float& hi = a == 0 ? anchorMax.x : anchorMax.y;
    if (reversed()) {
        lo = 1 - movement - size_;
        hi = 1 - movement;
    } else {
        lo = movement;
        hi = movement + size_;
    }
    handle->SetAnchorMin(anchorMin);
    handle->SetAnchorMax(anchorMax);
}

void Scrollbar::OnBeginDrag(PointerEventData& eventData) {
    grab_offset_ = {0, 0};
    RectTransform* handle = handleRect.Get();
    if (!handle) return;
    Vector2 local;
    if (RectTransformUtility::ScreenPointToLocalPointInRectangle(handle, eventData.position, eventData.pressEventCamera(),
                                                                 local))
        grab_offset_ = local - handle->GetRect().Center();
}

void Scrollbar::OnDrag(PointerEventData& eventData) {
    RectTransform* handle = handleRect.Get();
    Transform* parent = handle ? handle->GetTransform()->Parent() : nullptr;
    RectTransform* area = parent ? parent->GetGameObject()->GetComponent<RectTransform>() : nullptr;
    if (!area) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(area, eventData.position, eventData.pressEventCamera(),
                                                                  local))
        return;
    const Rect r = area->GetRect();
    const Vector2 handleSize = Vector2{r.width, r.height} * size_;
    // Goes from the pointer to the handle's low corner, relative to the area's own: undo the grip,
    // then step back half a handle.
    const Vector2 corner = local - grab_offset_ - r.Position() - handleSize / 2;
    const int a = axis();
    const float remaining = (a == 0 ? r.width : r.height) * (1 - size_);
    // A full-length handle has no room to travel, and the division below needs a positive length.
    if (remaining <= 0) return;
    const float along = (a == 0 ? corner.x : corner.y) / remaining;
    SetValue(reversed() ? 1 - along : along);
}

}  // namespace engine
