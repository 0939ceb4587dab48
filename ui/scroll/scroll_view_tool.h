// ScrollViewTool: 0.1 s after it starts, enables the looping scroll view on its object exactly when
// the content (its first child) is taller than the view (heights of the size deltas). A view whose
// height is 0 or less (a rect stretched by its anchors) counts the screen height in units of a 720-wide reference on top.
//
// Main thread only.
#pragma once

#include "core/type_of.h"
#include "platform/engine/component.h"

class ScrollViewTool : public engine::Behaviour {
public:
    // The height the content was compared with at the last check.
    float ComparedHeight() const { return compared_; }
    void Check();  // the check itself (run by the delay)

protected:
    void Start() override;

private:
    float compared_ = 0;
};

QN_TYPE(ScrollViewTool, engine::Behaviour)
