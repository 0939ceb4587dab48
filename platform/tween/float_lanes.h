// Inside the tween library: the flat lists that UpdateAll moves running float tweens from (see
// tweener.h), and the float tween made from a getter and a setter whose types are known where it
// is made (tween::To with lambdas or function objects). A run of lanes of one kind of setter and
// one ease is worked out field by field in one loop, then their setters are called one by one, in
// the list's order; the values, their order and every check after a setter call are the same as
// for any other float tween.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/tween/tween_track.h"
#include "platform/tween/tweener.h"

namespace tween::detail {

// Moves lanes i, i + 1, … below n that this same loop moves and whose step does not end their
// pass; answers the first lane it left alone. `drop` is set when a setter stopped a tween or handed
// it to a sequence.
using LaneRun = std::size_t (*)(std::size_t i, std::size_t n, float scaledStep, float unscaledStep, bool& drop);

// What a lane keeps of its setter, as its loop reads it: a copy of a small typed setter (see
// LaneHoldsSetter), a typed setter inside its tween, or a setter through std::function (null: none).
union LaneSetter {
    void* typed = nullptr;
    const std::function<void(float)>* function;
    alignas(void*) unsigned char copy[sizeof(void*)];
};

// A lane's mode bits.
constexpr std::uint32_t kLaneUnscaled = 1;   // moves by the unscaled step
constexpr std::uint32_t kLaneBackwards = 2;  // a Yoyo pass of odd number: eases 1 − fraction

// What a frame reads of the float tweens, by the same index as the list of live tweens, one array
// a field. Lane i is on the quick path (running a pass, its tween's elapsed time is elapsed[i])
// exactly while run[i] is not null; the other fields are then those its tween had when it was armed.
struct FloatLanes {
    std::vector<float> elapsed, pass, start, end;
    std::vector<std::uint32_t> mode;  // kLaneUnscaled | kLaneBackwards
    std::vector<LaneSetter> setter;
    std::vector<LaneRun> run;  // the loop that moves the lane; null off the quick path

    std::size_t size() const { return run.size(); }
    void Add() { Each([](auto& v) { v.emplace_back(); }); }
    void Move(std::size_t to, std::size_t from) { Each([=](auto& v) { v[to] = v[from]; }); }
    void Resize(std::size_t n) { Each([=](auto& v) { v.resize(n); }); }
    void Clear() { Each([](auto& v) { v.clear(); }); }

private:
    template <class F>
    void Each(F f) {
        f(elapsed), f(pass), f(start), f(end), f(mode), f(setter), f(run);
    }
};

inline FloatLanes g_floatLanes;
// Grows whenever a lane changes other than by its loop's step (armed, taken off the quick path) and
// as every UpdateAll begins: what a loop worked out ahead for later lanes holds while it stands.
inline std::uint32_t g_laneEpoch = 0;

// A float tween's target as its lane holds it.
struct FloatTargetInfo {
    float start = 0, end = 0;
    const LaneRun* runs = nullptr;  // by ease: the loops of its kind of setter
    LaneSetter setter;
};

// Whether live tween i is no longer active or was taken by a sequence (after its setter ran).
bool LeftAfterSetter(std::size_t i);

constexpr int kEaseCount = static_cast<int>(Ease::OutBack) + 1;

// The eased fraction of t (Evaluate). The polynomial eases work out every branch and pick one, so
// that a loop over lanes of one of them vectorises; the values are those of the branches.
template <Ease E>
[[gnu::always_inline]] inline float EaseOf(float t) {
    constexpr float kPi = 3.14159265f;
    if constexpr (E == Ease::InSine || E == Ease::OutSine || E == Ease::InOutSine) {
        if (t <= 0) return 0;
        if (t >= 1) return 1;
        if constexpr (E == Ease::InSine) return 1 - std::cos(t * kPi / 2);
        else if constexpr (E == Ease::OutSine) return std::sin(t * kPi / 2);
        else return -(std::cos(kPi * t) - 1) / 2;
    } else {
        float v = t;
        if constexpr (E == Ease::InQuad) v = t * t;
        else if constexpr (E == Ease::OutQuad) v = 1 - (1 - t) * (1 - t);
        else if constexpr (E == Ease::InOutQuad) {
            const float u = -2 * t + 2;
            const float low = 2 * t * t, high = 1 - u * u / 2;
            v = t < 0.5f ? low : high;
        } else if constexpr (E == Ease::InCubic) v = t * t * t;
        else if constexpr (E == Ease::OutCubic) {
            const float u = 1 - t;
            v = 1 - u * u * u;
        } else if constexpr (E == Ease::InOutCubic) {
            const float u = -2 * t + 2;
            const float low = 4 * t * t * t, high = 1 - u * u * u / 2;
            v = t < 0.5f ? low : high;
        } else if constexpr (E == Ease::OutBack) {
            constexpr float c1 = 1.70158f, c3 = c1 + 1;
            const float u = t - 1;
            v = 1 + c3 * u * u * u + c1 * u * u;
        }
        return t <= 0 ? 0.0f : (t >= 1 ? 1.0f : v);
    }
}

// Evaluate's body, inlined where it is called.
[[gnu::always_inline]] inline float EvaluateInline(Ease ease, float t) {
    switch (ease) {
#define QN_EASE_OF(e) \
    case Ease::e: return EaseOf<Ease::e>(t);
        QN_EASE_OF(Linear)
        QN_EASE_OF(InSine)
        QN_EASE_OF(OutSine)
        QN_EASE_OF(InOutSine)
        QN_EASE_OF(InQuad)
        QN_EASE_OF(OutQuad)
        QN_EASE_OF(InOutQuad)
        QN_EASE_OF(InCubic)
        QN_EASE_OF(OutCubic)
        QN_EASE_OF(InOutCubic)
        QN_EASE_OF(OutBack)
#undef QN_EASE_OF
    }
    return t <= 0 ? 0.0f : (t >= 1 ? 1.0f : t);
}

// How each kind of lane calls its setter (Call), and what it fetches early for a lane `kAhead`
// places on (Ahead).
constexpr std::size_t kAhead = 16;

// A setter small enough to sit in its lane, trivially copied, called through a const reference: a
// copy of it called is the setter called (a lambda holding a pointer or a reference). Its lanes
// then read nothing from the tween.
template <class S>
inline constexpr bool LaneHoldsSetter = sizeof(S) <= sizeof(void*) && alignof(S) <= alignof(void*) &&
                                        std::is_trivially_copyable_v<S> && std::is_trivially_destructible_v<S> &&
                                        std::is_invocable_v<const S&, float>;

template <class S>
struct HeldSetter {
    static void Call(const LaneSetter& s, float v) {
        // Called from a copy on the stack: a setter that starts tweens may move the lanes.
        const S set = *std::launder(reinterpret_cast<const S*>(s.copy));
        set(v);
    }
    static void Ahead(const LaneSetter&) {}
};
template <class S>
struct TypedSetter {
    static void Call(const LaneSetter& s, float v) { (*static_cast<S*>(s.typed))(v); }  // as Apply calls it
    static void Ahead(const LaneSetter&) {}
};
struct FunctionSetter {
    static void Call(const LaneSetter& s, float v) {
        if (s.function) (*s.function)(v);
    }
    static void Ahead(const LaneSetter& s) {
        const char* ahead = reinterpret_cast<const char*>(s.function);
        __builtin_prefetch(ahead);
        __builtin_prefetch(ahead + sizeof(std::function<void(float)>) - 1);
    }
};

// Lanes worked out ahead of their setters at most this many at a time.
constexpr std::size_t kLaneBlock = 128;

// A loop over lanes may take its selects as picks between values worked out for every lane (the
// values are the same; without traps enabled no floating-point status is looked at): g++ then
// vectorises it. Clang assumes this by default.
#if defined(__GNUC__) && !defined(__clang__)
#define QN_LANES_NO_TRAPS [[gnu::optimize("no-trapping-math")]]
#else
#define QN_LANES_NO_TRAPS
#endif
// The same loop for processors with 256-bit vectors, chosen at run time (g_wideLanes). Neither
// form fuses a multiply and an add, so both give the same values.
#if defined(__x86_64__) && defined(__GNUC__)
#define QN_LANES_WIDE [[gnu::target("avx2")]]
inline bool WideLanesSupported() {
    __builtin_cpu_init();  // may run before the constructors that set up the processor's features
    return __builtin_cpu_supports("avx2");
}
#else
#define QN_LANES_WIDE
inline bool WideLanesSupported() { return false; }
#endif
inline bool g_wideLanes = WideLanesSupported();

// Advance's steps for lanes i … i + m − 1 of one ease, which a block's loop then keeps: the new
// elapsed times, the values to set, and whether each step stays inside its pass. In two loops (the
// eased fractions, then the values) so that each one's selects stay simple enough to vectorise.
template <Ease E>
[[gnu::always_inline]] inline void WorkOutLanes(std::size_t i, std::size_t m, float scaledStep, float unscaledStep,
                                                float* __restrict elapsed, float* __restrict value,
                                                std::uint32_t* __restrict within) {
    const FloatLanes& lanes = g_floatLanes;
    const float* __restrict was = lanes.elapsed.data() + i;
    const float* __restrict pass = lanes.pass.data() + i;
    const float* __restrict start = lanes.start.data() + i;
    const float* __restrict end = lanes.end.data() + i;
    const std::uint32_t* __restrict mode = lanes.mode.data() + i;
    for (std::size_t j = 0; j < m; ++j) {
        const std::uint32_t bits = mode[j];
        const float p = pass[j];
        const float e = was[j] + ((bits & kLaneUnscaled) ? unscaledStep : scaledStep);
        const float f = e / p;
        value[j] = EaseOf<E>((bits & kLaneBackwards) ? 1 - f : f);
        elapsed[j] = e;
        within[j] = e < p;
    }
    for (std::size_t j = 0; j < m; ++j) {
        const float v = value[j], a = start[j], z = end[j];
        const float between = a + (z - a) * v;
        value[j] = v == 1 ? z : v == 0 ? a : between;
    }
}
template <Ease E>
QN_LANES_NO_TRAPS void WorkOutNarrow(std::size_t i, std::size_t m, float scaledStep, float unscaledStep, float* elapsed,
                                     float* value, std::uint32_t* within) {
    WorkOutLanes<E>(i, m, scaledStep, unscaledStep, elapsed, value, within);
}
template <Ease E>
QN_LANES_NO_TRAPS QN_LANES_WIDE void WorkOutWide(std::size_t i, std::size_t m, float scaledStep, float unscaledStep,
                                                 float* elapsed, float* value, std::uint32_t* within) {
    WorkOutLanes<E>(i, m, scaledStep, unscaledStep, elapsed, value, within);
}

// The loop of lanes whose setters Setter calls and whose ease is E: a block of such lanes is worked
// out first (WorkOutLanes), then each lane's elapsed time is kept and its setter called, in order.
// A setter that changes any lane (or runs a pass of UpdateAll) ends the loop after it: the lanes
// after it are looked at again.
template <class Setter, Ease E>
std::size_t RunLanes(std::size_t i, std::size_t n, float scaledStep, float unscaledStep, bool& drop) {
    constexpr LaneRun self = &RunLanes<Setter, E>;
    FloatLanes& lanes = g_floatLanes;
    while (i < n) {
        // A block from i; it ends before the first lane that another loop moves.
        const std::size_t m = std::min(n - i, kLaneBlock);
        float elapsed[kLaneBlock], value[kLaneBlock];
        std::uint32_t within[kLaneBlock];
        (g_wideLanes ? WorkOutWide<E> : WorkOutNarrow<E>)(i, m, scaledStep, unscaledStep, elapsed, value, within);
        const std::uint32_t epoch = g_laneEpoch;
#pragma GCC unroll 4
        for (std::size_t j = 0; j < m; ++j) {
            const std::size_t at = i + j;
            // Another loop's lane, or a step that ends a pass (the general path's).
            if (!within[j] || lanes.run[at] != self) return at;
            if (at + kAhead < n) Setter::Ahead(lanes.setter[at + kAhead]);
            lanes.elapsed[at] = elapsed[j];
            Setter::Call(lanes.setter[at], value[j]);
            if (g_laneEpoch != epoch) {
                if (lanes.run[at] != self) drop = drop || LeftAfterSetter(at);  // its setter changed it
                return at + 1;
            }
        }
        i += m;
    }
    return i;
}

// The loops of one kind of setter, by ease.
template <class Setter>
inline constexpr LaneRun kLaneRuns[kEaseCount] = {
    &RunLanes<Setter, Ease::Linear>,    &RunLanes<Setter, Ease::InSine>,     &RunLanes<Setter, Ease::OutSine>,
    &RunLanes<Setter, Ease::InOutSine>, &RunLanes<Setter, Ease::InQuad>,     &RunLanes<Setter, Ease::OutQuad>,
    &RunLanes<Setter, Ease::InOutQuad>, &RunLanes<Setter, Ease::InCubic>,    &RunLanes<Setter, Ease::OutCubic>,
    &RunLanes<Setter, Ease::InOutCubic>, &RunLanes<Setter, Ease::OutBack>,
};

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
        if constexpr (LaneHoldsSetter<S>) {
            target.runs = kLaneRuns<HeldSetter<S>>;
            std::memcpy(target.setter.copy, static_cast<const void*>(&set_), sizeof(S));
        } else {
            target.runs = kLaneRuns<TypedSetter<S>>;
            target.setter.typed = const_cast<S*>(&set_);  // the tween's own setter, called as Apply calls it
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
