// Tweens of values through a getter and a setter, and position shakes.
#include <algorithm>
#include <cmath>
#include <type_traits>

#include "platform/tween/tween_track.h"
#include "platform/tween/tweener.h"

namespace tween {

using engine::Vector2;
using engine::Vector3;

namespace {

// Extrapolates when f lies outside 0..1, so an ease that overshoots carries the value past its
// end.
inline float LerpValue(float a, float b, float f) { return a + (b - a) * f; }
inline Vector2 LerpValue(Vector2 a, Vector2 b, float f) { return {LerpValue(a.x, b.x, f), LerpValue(a.y, b.y, f)}; }
inline Vector3 LerpValue(Vector3 a, Vector3 b, float f) {
    return {LerpValue(a.x, b.x, f), LerpValue(a.y, b.y, f), LerpValue(a.z, b.z, f)};
}

// Holds copies of the two functions and knows no target object, so Begin and Apply can't report a
// lost one; whatever the functions capture must outlive the tween.
template <class V>
class ValueTweener final : public Tweener {
public:
    ValueTweener(std::function<V()> g, std::function<void(V)> s, V end, float duration)
        : Tweener(duration), get_(std::move(g)), set_(std::move(s)), end_(end) {}

protected:
    bool Begin() override {
        // With no getter, the start stays at the value-initialized V, zero for a float.
        if (get_) start_ = get_();
        return true;
    }
    bool Apply(float f) override {
        // The ends bypass the interpolation because its rounding can miss them: from 1e8 to 1, the
        // float difference rounds to -1e8, so f = 1 would give 0.
        if (set_) set_(f == 1 ? end_ : f == 0 ? start_ : LerpValue(start_, end_, f));
        return true;
    }
    bool FloatTarget(detail::FloatTargetInfo& target) const override {
        if constexpr (std::is_same_v<V, float>) {
            target.start = start_;
            target.end = end_;
            target.runs = detail::kLaneRuns<detail::FunctionSetter>;
            // Points into this tween, so it is valid only while the tween lives; null stands for
            // an empty setter.
            target.setter.function = set_ ? &set_ : nullptr;
            return true;
        } else {
            (void)target;
            return false;
        }
    }

private:
    std::function<V()> get_;
    std::function<void(V)> set_;
    V start_{}, end_;
};

engine::SeededRandom& LibraryRandom() {
    // Made on first use and shared by every shake given no source, so the order in which those
    // shakes are made decides their draws.
    static engine::SeededRandom r(1);
    return r;
}

// Precomputes offsets from the start position; n segments need n + 1 points, with zero offsets at
// both ends.
class ShakeTweener final : public Tweener {
public:
    ShakeTweener(engine::Transform* t, float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut,
                 engine::RandomSource& random)
        : Tweener(duration), t_(t) {
        // An infinite, NaN or non-positive duration counts as 0 here, which leaves the minimum of
        // two segments.
        const float span = std::isfinite(duration) && duration > 0 ? duration : 0.0f;
        const float want = std::round(static_cast<float>(std::max(0, vibrato)) * span);
        // Clamped while still a float, so a huge product can't overflow the cast to int. Vibrato
        // 10 over 0.5 s gives n = 5: six points, four of them drawn.
        const int n = static_cast<int>(std::clamp(want, 2.0f, 10000.0f));
        const float q = std::clamp(std::isfinite(randomness) ? randomness : 0.0f, 0.0f, 180.0f) / 180;
        points_.reserve(static_cast<std::size_t>(n) + 1);
        points_.push_back({});
        for (int k = 1; k < n; ++k) {
            const float fade = fadeOut ? static_cast<float>(n - k) / static_cast<float>(n) : 1.0f;
            const float sign = (k % 2 == 1) ? 1.0f : -1.0f;
            // Separate declarators fix the draw order x, y, z, so a seed reproduces the same
            // shake. With n = 5, randomness 90 and strength 1, a draw of 0.2 at k = 1 gives 0.8 ×
            // (0.5 + 0.5 × 0.2) = 0.48.
            const float ux = random.Range(-1.0f, 1.0f), uy = random.Range(-1.0f, 1.0f), uz = random.Range(-1.0f, 1.0f);
            points_.push_back({strength.x * fade * (sign * (1 - q) + q * ux), strength.y * fade * (sign * (1 - q) + q * uy),
                               strength.z * fade * (sign * (1 - q) + q * uz)});
        }
        points_.push_back({});  // back where it started
    }
    const std::vector<Vector3>& Points() const { return points_; }

protected:
    bool Begin() override {
        engine::Transform* t = t_.Get();
        if (!t) return false;
        start_ = t->Position();
        return true;
    }
    bool Apply(float f) override {
        engine::Transform* t = t_.Get();
        if (!t) return false;
        const int segments = static_cast<int>(points_.size()) - 1;
        if (f >= 1 || f <= 0) {
            t->SetPosition(start_);
            return true;
        }
        const float at = f * static_cast<float>(segments);
        // The product can round up to `segments` for f just below 1; the min keeps i + 1 inside
        // the list. With 5 segments, f = 0.5 gives 2.5: halfway from point 2 to point 3.
        const int i = std::min(segments - 1, static_cast<int>(at));
        t->SetPosition(start_ + LerpValue(points_[static_cast<std::size_t>(i)], points_[static_cast<std::size_t>(i) + 1], at - static_cast<float>(i)));
        return true;
    }

private:
    engine::Ref<engine::Transform> t_;
    std::vector<Vector3> points_;
    Vector3 start_;
};

}  // namespace

std::shared_ptr<Tweener> To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration) {
    return detail::Track(std::make_shared<ValueTweener<float>>(std::move(getter), std::move(setter), endValue, duration));
}
std::shared_ptr<Tweener> To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue, float duration) {
    return detail::Track(std::make_shared<ValueTweener<Vector2>>(std::move(getter), std::move(setter), endValue, duration));
}
std::shared_ptr<Tweener> To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue, float duration) {
    return detail::Track(std::make_shared<ValueTweener<Vector3>>(std::move(getter), std::move(setter), endValue, duration));
}

std::shared_ptr<Tweener> DOShakePosition(engine::Transform* t, float duration, Vector3 strength, int vibrato, float randomness,
                                         bool fadeOut, engine::RandomSource* random) {
    // The source is used only while the constructor runs, so a caller's `random` need not outlive
    // this call.
    engine::RandomSource& r = random ? *random : LibraryRandom();
    return detail::Track(std::make_shared<ShakeTweener>(t, duration, strength, vibrato, randomness, fadeOut, r));
}

// Affects only shakes made afterwards, since existing ones already hold their points.
void SeedShakes(std::uint64_t seed) { LibraryRandom().Seed(seed); }

}  // namespace tween
