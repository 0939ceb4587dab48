// UI canvases: the component that draws a UI subtree in a sorting order of its own, and the
// raycaster that lets pointer input hit the graphics of a canvas.
#pragma once

#include "platform/engine/component.h"

namespace engine {

class Canvas : public Behaviour {
public:
    Canvas() = default;

    // Whether this canvas sorts by its own order instead of its parent canvas's.
    bool OverrideSorting() const { return override_sorting_; }
    void SetOverrideSorting(bool on) { override_sorting_ = on; }
    // Draw order among canvases: higher draws above.
    int SortingOrder() const { return sorting_order_; }
    void SetSortingOrder(int order) { sorting_order_ = order; }

private:
    bool override_sorting_ = false;
    int sorting_order_ = 0;
};

class GraphicRaycaster : public Behaviour {
public:
    GraphicRaycaster() = default;

    // Whether graphics that face away from the camera are left out of hits.
    bool IgnoreReversedGraphics() const { return ignore_reversed_graphics_; }
    void SetIgnoreReversedGraphics(bool on) { ignore_reversed_graphics_ = on; }

private:
    bool ignore_reversed_graphics_ = true;
};

}  // namespace engine
