// Inside the tween library: the flat list that UpdateAll moves running float tweens from (see
// tweener.h), and the float tween made from a getter and a setter whose types are known where it
// is made (tween::To with lambdas or function objects). The list calls such a setter directly, in a
// loop made for its type, instead of through std::function; the values, their order and every
// check after a setter call are the same as for any other float tween.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/tween/tween_track.h"
#include "platform/tween/tweener.h"

namespace tween::detail {

// Moves lanes i, i + 1, … below n that carry this same typed setter and whose step does not end
// their pass; answers the first lane it left alone. `drop` is set when a setter stopped a tween
// or handed it to a sequence.
using LaneRun = std::size_t (*)(std::size_t i, std::size_t n, float scaledStep, float unscaledStep, bool& drop);

// What a frame reads of a float tween running a pass, beside its place in the list of live tweens.
struct FloatLane {
    float elapsed = 0, pass = 0, start = 0, end = 0;
    const std::function<void(float)>* set = nullptr;  // a setter through std::function (or none)
    LaneRun run = nullptr;  // a typed setter's loop while quick (then `set` is null), else null
    union {
        void* setter = nullptr;  // that typed setter, inside its tween, or
        alignas(void*) unsigned char setterCopy[sizeof(void*)];  // a copy of it (see LaneHoldsSetter)
    };
    Ease ease = Ease::Linear;
    bool quick = false;  // moved here; the tween's own elapsed time is this one's
    bool unscaled = false, backwards = false;
};

// A float tween's target as its lane holds it.
struct FloatTargetInfo {
    float start = 0, end = 0;
    const std::function<void(float)>* set = nullptr;
    LaneRun run = nullptr;
    union {
        void* setter = nullptr;
        alignas(void*) unsigned char setterCopy[sizeof(void*)];
    };
};

// By the same index as the list of live tweens.
inline std::vector<FloatLane> g_floatLanes;

// Whether live tween i is no longer active or was taken by a sequence (after its setter ran).
bool LeftAfterSetter(std::size_t i);

// Evaluate's body, inlined into the loops over the flat list.
[[gnu::always_inline]] inline float EvaluateInline(Ease ease, float t) {
    constexpr float kPi = 3.14159265f;
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - (-2 * t + 2) * (-2 * t + 2) / 2;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: { const float u = 1 - t; return 1 - u * u * u; }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            const float u = -2 * t + 2;
            return 1 - u * u * u / 2;
        }
        case Ease::OutBack: {
            constexpr float c1 = 1.70158f, c3 = c1 + 1;
            const float u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

// The value a lane's step to elapsed time `e` (inside its pass) applies; `e` is written back.
[[gnu::always_inline]] inline float LaneStep(FloatLane& lane, float e) {
    const float f = e / lane.pass;
    const float v = EvaluateInline(lane.ease, lane.backwards ? 1 - f : f);
    lane.elapsed = e;
    return v == 1 ? lane.end : v == 0 ? lane.start : lane.start + (lane.end - lane.start) * v;
}

template <class S>
std::size_t RunTypedLanes(std::size_t i, std::size_t n, float scaledStep, float unscaledStep, bool& drop) {
    for (; i < n; ++i) {
        // By index: a setter may start tweens, which grows the list. A lane leaving the quick path
        // loses its run.
        FloatLane& lane = g_floatLanes[i];
        if (lane.run != &RunTypedLanes<S>) break;
        const float e = lane.elapsed + (lane.unscaled ? unscaledStep : scaledStep);
        if (!(e < lane.pass)) break;  // the step that ends a pass takes the general path
        S& set = *static_cast<S*>(lane.setter);
        set(LaneStep(lane, e));
        if (g_floatLanes[i].run != &RunTypedLanes<S>) drop = drop || LeftAfterSetter(i);  // its setter changed it
    }
    return i;
}

// A setter small enough to sit in its lane, trivially copied, called through a const reference: a
// copy of it called is the setter called (a lambda holding a pointer or a reference). Its lanes
// then read nothing from the tween.
template <class S>
inline constexpr bool LaneHoldsSetter = sizeof(S) <= sizeof(void*) && alignof(S) <= alignof(void*) &&
                                        std::is_trivially_copyable_v<S> && std::is_trivially_destructible_v<S> &&
                                        std::is_invocable_v<const S&, float>;

template <class S>
std::size_t RunHeldLanes(std::size_t i, std::size_t n, float scaledStep, float unscaledStep, bool& drop);

// RunHeldLanes over the lanes of one ease, known where the loop is made.
template <class S, Ease E>
std::size_t RunHeldLanesOf(std::size_t i, std::size_t n, float scaledStep, float unscaledStep, bool& drop) {
    for (; i < n; ++i) {
        FloatLane& lane = g_floatLanes[i];
        if (lane.run != &RunHeldLanes<S> || lane.ease != E) break;
        const float e = lane.elapsed + (lane.unscaled ? unscaledStep : scaledStep);
        if (!(e < lane.pass)) break;
        // LaneStep with the ease known.
        const float f = e / lane.pass;
        const float v = EvaluateInline(E, lane.backwards ? 1 - f : f);
        lane.elapsed = e;
        const float value = v == 1 ? lane.end : v == 0 ? lane.start : lane.start + (lane.end - lane.start) * v;
        // Called from a copy on the stack: a setter that starts tweens may move the lanes.
        const S set = *std::launder(reinterpret_cast<const S*>(lane.setterCopy));
        set(value);
        if (g_floatLanes[i].run != &RunHeldLanes<S>) drop = drop || LeftAfterSetter(i);  // its setter changed it
    }
    return i;
}

// RunTypedLanes for lanes holding a copy of their setter: each run of lanes of one ease in a loop
// made for that ease.
template <class S>
std::size_t RunHeldLanes(std::size_t i, std::size_t n, float scaledStep, float unscaledStep, bool& drop) {
    while (i < n) {
        const FloatLane& lane = g_floatLanes[i];
        if (lane.run != &RunHeldLanes<S>) break;
        std::size_t next = i;
        switch (lane.ease) {
#define QN_HELD_LANES_OF(e) \
    case Ease::e: next = RunHeldLanesOf<S, Ease::e>(i, n, scaledStep, unscaledStep, drop); break;
            QN_HELD_LANES_OF(Linear)
            QN_HELD_LANES_OF(InSine)
            QN_HELD_LANES_OF(OutSine)
            QN_HELD_LANES_OF(InOutSine)
            QN_HELD_LANES_OF(InQuad)
            QN_HELD_LANES_OF(OutQuad)
            QN_HELD_LANES_OF(InOutQuad)
            QN_HELD_LANES_OF(InCubic)
            QN_HELD_LANES_OF(OutCubic)
            QN_HELD_LANES_OF(InOutCubic)
            QN_HELD_LANES_OF(OutBack)
#undef QN_HELD_LANES_OF
        }
        if (next == i) break;  // this lane's step ends its pass (or an ease past the list)
        i = next;
    }
    return i;
}

// A float tween through a getter and a setter of known types.
template <class G, class S>
class TypedFloatTweener final : public Tweener {
public:
    TypedFloatTweener(G g, S s, float end, float duration)
        : Tweener(duration), get_(std::move(g)), set_(std::move(s)), end_(end) {}

protected:
    bool Begin() override {
        start_ = get_();
        return true;
    }
    bool Apply(float f) override {
        set_(f == 1 ? end_ : f == 0 ? start_ : start_ + (end_ - start_) * f);
        return true;
    }
    bool FloatTarget(FloatTargetInfo& target) const override {
        target.start = start_;
        target.end = end_;
        target.set = nullptr;
        if constexpr (LaneHoldsSetter<S>) {
            target.run = &RunHeldLanes<S>;
            std::memcpy(target.setterCopy, static_cast<const void*>(&set_), sizeof(S));
        } else {
            target.run = &RunTypedLanes<S>;
            target.setter = const_cast<S*>(&set_);  // the tween's own setter, called as Apply calls it
        }
        return true;
    }

private:
    G get_;
    S set_;
    float start_ = 0, end_;
};

template <class F>
struct IsStdFunction : std::false_type {};
template <class R, class... A>
struct IsStdFunction<std::function<R(A...)>> : std::true_type {};

}  // namespace tween::detail

namespace tween {

// To of a float through a getter and a setter given as lambdas or function objects: the same tween
// as the std::function form, moved each frame without type erasure.
template <class G, class S>
    requires(!detail::IsStdFunction<std::decay_t<G>>::value && !detail::IsStdFunction<std::decay_t<S>>::value &&
             std::is_same_v<std::invoke_result_t<std::decay_t<G>&>, float> && std::is_invocable_v<std::decay_t<S>&, float> &&
             !std::is_invocable_v<std::decay_t<S>&, engine::Vector2> && !std::is_invocable_v<std::decay_t<S>&, engine::Vector3>)
std::shared_ptr<Tweener> To(G&& getter, S&& setter, float endValue, float duration) {
    return detail::Track(std::make_shared<detail::TypedFloatTweener<std::decay_t<G>, std::decay_t<S>>>(
        std::forward<G>(getter), std::forward<S>(setter), endValue, duration));
}

}  // namespace tween
