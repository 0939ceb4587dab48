// ScrollBarExtend: keeps an engine scrollbar and an engine scroll view in step both ways, with a
// dead zone on each side: content moves of less than checkContentPos pixels do not move the bar,
// bar changes of less than checkScrollbarValue do not move the content (0 and 1 always do).
// The scroll distance is the content's local y for a vertical view and minus its local x for a
// horizontal one; lastContentPos always holds the distance the bar last set.
//
// Main thread only.
#pragma once

#include "core/delegate.h"
#include "core/type_of.h"
#include "platform/engine/component.h"
#include "platform/engine/scroll_rect.h"
#include "platform/engine/scrollbar.h"

class ScrollBarExtend : public engine::Behaviour {
public:
    engine::Ref<engine::Scrollbar> scrollbar;
    engine::Ref<engine::ScrollRect> scrollRect;
    static constexpr float checkContentPos = 2.0f;
    static constexpr float checkScrollbarValue = 0.05f;
    engine::Vector3 contentPos;
    core::Delegate<void()> contentPosChangedCallback;  // never called
    float curScrollRectContentPos = 0, curScrollRectContentLength = 0, curScrollbarValue = 0;
    float lastContentPos = 0, lastScrollbarValue = 0;

    void OnScrollRectValueChanged(engine::Vector2 value);
    void OnScrollbarValueChanged(float value);

protected:
    void Awake() override;
    void Start() override;

private:
    bool Vertical() const;
    float ScrollLength() const;  // content minus viewport along the scroll axis
};

QN_TYPE(ScrollBarExtend, engine::Behaviour)
