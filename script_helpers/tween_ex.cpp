#include "script_helpers/tween_ex.h"

std::shared_ptr<tween::Tweener> TweenEx::To_Color(ColorValueGetter getter, ColorValueSetter setter,
                                                  engine::Color endValue, float duration) {
    return tween::ToColor(
        [getter]() {
            engine::Color c;
            if (!getter.IsNone()) c.r = getter(c.g, c.b, c.a);
            return c;
        },
        [setter](engine::Color c) {
            if (!setter.IsNone()) setter(c.r, c.g, c.b, c.a);
        },
        endValue, duration);
}
