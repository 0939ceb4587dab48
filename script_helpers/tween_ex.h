// TweenEx: a colour tween of the tween library through a getter and a setter of four channels.
#pragma once

#include <memory>

#include "core/delegate.h"
#include "platform/engine/value_types.h"
#include "platform/tween/tweener.h"

class TweenEx {
public:
    // Answers red; writes green, blue and alpha through the references.
    using ColorValueGetter = core::Delegate<float(float& g, float& b, float& a)>;
    using ColorValueSetter = core::Delegate<void(float r, float g, float b, float a)>;

    // A tween from the colour the getter reports (read when the tween starts) to endValue over
    // `duration` seconds, handing the setter the current colour at every update. Starting,
    // easing and completion are the tween library's defaults.
    static std::shared_ptr<tween::Tweener> To_Color(ColorValueGetter getter, ColorValueSetter setter,
                                                    engine::Color endValue, float duration);
};
