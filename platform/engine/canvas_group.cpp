#include "platform/engine/canvas_group.h"

#include <cmath>

namespace engine {

void CanvasGroup::SetAlpha(float alpha) {
    if (std::isnan(alpha)) alpha = 0;
    alpha_ = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha);
}

}  // namespace engine
