// The engine's scrollbar: a value in [0, 1] shown as a handle `size` long (a fraction of the bar)
// that sits at value × (1 − size) along the bar; dragging the handle sets the value.
#pragma once

#include "platform/engine/event_system.h"
#include "platform/engine/listener_list.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_behaviour.h"

namespace engine {

class Scrollbar final : public UIBehaviour, public IBeginDragHandler, public IDragHandler {
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Ref<RectTransform> handleRect;  // placed by anchors inside its parent's rectangle
    Direction direction = Direction::LeftToRight;
    ListenerList<float> onValueChanged;  // raised when the value changes through SetValue or a drag

    float value() const;  // stepped when numberOfSteps > 1
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float size() const { return size_; }
    void SetSize(float s);  // clamped to [0, 1]
    int numberOfSteps() const { return steps_; }
    void SetNumberOfSteps(int n);  // 0 or 1: continuous

    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;

protected:
    void OnEnable() override { UpdateVisuals(); }

private:
    int axis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }
    bool reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
    void Set(float v, bool notify);
    void UpdateVisuals();

    float value_ = 0, size_ = 0.2f;
    int steps_ = 0;
    Vector2 grab_offset_;  // the pointer from the handle's centre when the drag began
};

}  // namespace engine
