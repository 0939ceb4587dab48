// LineBoxes: the hit boxes of a run of glyph vertices, one box per laid-out line. Vertices come in
// text order; one that lies left of the open box starts a new line: the open box is closed and a
// new one starts at that vertex; any other widens the open box to hold it.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/engine/value_types.h"

class LineBoxes {
public:
    // Boxes go to `out`; with `dropEmpty` a box without positive width and height is not added.
    LineBoxes(std::vector<engine::Rect>& out, bool dropEmpty) : out_(out), drop_empty_(dropEmpty) {}
    void Start(engine::Vector2 p) { x0_ = x1_ = p.x, y0_ = y1_ = p.y; }  // the open box: the point p
    void Add(engine::Vector2 p) {
        if (p.x < x0_) {
            Close();
            Start(p);
            return;
        }
        x0_ = std::min(x0_, p.x), x1_ = std::max(x1_, p.x);
        y0_ = std::min(y0_, p.y), y1_ = std::max(y1_, p.y);
    }
    void Close() {  // adds the open box (its minimum corner and size)
        if (!drop_empty_ || (x1_ - x0_ > 0 && y1_ - y0_ > 0)) out_.emplace_back(x0_, y0_, x1_ - x0_, y1_ - y0_);
    }

private:
    std::vector<engine::Rect>& out_;
    bool drop_empty_;
    float x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0;
};
