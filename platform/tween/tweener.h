// Tweens of the tween library: a value moved from where it is to an end value over a duration.
// Tweens advance once per frame by the frame's scaled time (times the settings' timeScale), driven
// by a hidden engine object "[Tweens]" made with the first tween; destroying that object (as
// Engine::Reset does) kills every tween.
//
// A tween's life: made (active, not started); after its delay, its first update reads the start
// value and every update then applies start + (end − start) × ease(elapsed / duration); the last
// update applies the end value exactly, completes the tween and calls its completion callback
// once. A duration of 0 or less completes at the first update. A killed or completed tween never
// touches its value again; Kill(true) first jumps to the end and completes (callback included).
// The default ease is linear. A tween on a transform that is destroyed stops silently (killed).
//
// A tween may loop (SetLoops): each pass replays the duration, from the start again (Restart) or
// back and forth (Yoyo); the completion comes after the last pass (never, for -1). A tween set to
// unscaled time (SetUpdate(true)) moves by the frame's real length, ignoring the time scales.
// OnStart is called once, as the first update begins it; OnUpdate after every update that applied
// a value. Sequences (sequence.h) drive the tweens given to them instead of the frame.
//
// Float tweens through a setter that are running a pass (started, no delay left, eased by the
// enumeration, no update callback, not in a sequence) are moved by UpdateAll from a flat list of
// what a frame reads of them, in the same order and with the same values as any other tween;
// changing one of their settings returns it to the general path for one frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/curve.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "platform/engine/value_types.h"

namespace tween {

enum class Ease {
    Linear = 0,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    OutBack,
};
// The eased fraction of t in [0, 1]; 0 and 1 map to themselves.
float Evaluate(Ease ease, float t);

using TweenCallback = std::function<void()>;

enum class LoopType { Restart, Yoyo };

class Sequence;
namespace detail {
struct FloatTargetInfo;
}

class Tweener {
public:
    virtual ~Tweener() = default;
    float Duration() const { return duration_; }
    float Elapsed() const;
    bool IsComplete() const { return complete_; }
    bool IsActive() const { return !complete_ && !killed_; }
    bool IsPlaying() const { return IsActive() && started_; }
    // Stops the tween; with complete, the value first jumps to its end and the tween completes.
    void Kill(bool complete = false);
    // Jumps to the end and completes (calls the completion callback); nothing once inactive.
    void Complete();

    // Settings, each returning the tween so that they chain.
    Tweener& SetEase(Ease e) {
        Unlane();
        ease_ = e;
        curve_.reset();
        return *this;
    }
    // Eases by a curve: the fraction t is read as the curve's value at its first key's time +
    // t × its span of key times. The end of the tween still applies the end value exactly.
    Tweener& SetEase(const engine::AnimationCurve& curve);
    // `loops` passes (-1: endless; 0 and 1: one pass).
    Tweener& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tweener& SetUpdate(bool unscaledTime) {
        Unlane();
        unscaled_ = unscaledTime;
        return *this;
    }
    Tweener& OnStart(TweenCallback cb) { on_start_ = std::move(cb); return *this; }
    Tweener& OnUpdate(TweenCallback cb) {
        Unlane();
        on_update_ = std::move(cb);
        return *this;
    }
    int Loops() const { return loops_; }
    LoopType GetLoopType() const { return loop_type_; }
    bool IsUnscaled() const { return unscaled_; }
    bool HasEaseCurve() const { return curve_ != nullptr; }
    int CompletedLoops() const { return completed_loops_; }
    // Delay + every pass; a single pass for an endless tween.
    float FullDuration() const;
    bool InSequence() const { return in_sequence_; }
    Tweener& SetDelay(float seconds) {
        Unlane();
        delay_ = seconds;
        return *this;
    }
    // Null leaves the tween without a completion callback.
    Tweener& OnComplete(TweenCallback cb) { on_complete_ = std::move(cb); return *this; }
    Ease GetEase() const { return ease_; }
    float Delay() const { return delay_; }
    bool HasOnComplete() const { return static_cast<bool>(on_complete_); }

    // Moves the tween on by `delta` seconds.
    void Advance(float delta);

protected:
    explicit Tweener(float duration) : duration_(duration) {}
    virtual bool Begin() = 0;                // reads the start value; false: the target is gone
    virtual bool Apply(float fraction) = 0;  // eased 0..1, exactly 1 at the end; false: gone
    virtual void OnKilled() {}               // after Kill marked the tween
    // A float tween through a setter: its start and end values and its setter.
    virtual bool FloatTarget(detail::FloatTargetInfo& /*target*/) const { return false; }
    void SetDurationValue(float d) { duration_ = d; }

private:
    friend class Sequence;
    friend struct TweenList;
    // Leaves the flat list's quick path, taking back the elapsed time it moved.
    void Unlane();
    void Finish();
    bool StartOnce();
    float Eased(float f) const;

    float duration_;
    float elapsed_ = 0, waited_ = 0, delay_ = 0;
    Ease ease_ = Ease::Linear;
    std::shared_ptr<const engine::AnimationCurve> curve_;
    int loops_ = 1;
    int completed_loops_ = 0;
    LoopType loop_type_ = LoopType::Restart;
    bool unscaled_ = false;
    bool in_sequence_ = false;
    bool started_ = false, complete_ = false, killed_ = false;
    int lane_ = -1;  // place in the list UpdateAll moves; -1 off it
    TweenCallback on_complete_, on_start_, on_update_;
};

using ColorGetter = std::function<engine::Color()>;
using ColorSetter = std::function<void(engine::Color)>;

// A colour tween toward `endValue`; starts with the next frame's update.
std::shared_ptr<Tweener> ToColor(ColorGetter getter, ColorSetter setter, engine::Color endValue, float duration);

// Tweens of any float or vector reached through a getter (read at the start) and a setter.
std::shared_ptr<Tweener> To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration);
std::shared_ptr<Tweener> To(std::function<engine::Vector2()> getter, std::function<void(engine::Vector2)> setter,
                            engine::Vector2 endValue, float duration);
std::shared_ptr<Tweener> To(std::function<engine::Vector3()> getter, std::function<void(engine::Vector3)> setter,
                            engine::Vector3 endValue, float duration);

// Shakes the world position around where it stands at the tween's start and ends back there.
// The shake visits round(vibrato × duration) points (at least 2, the last the start itself), moving
// in straight lines between them. Point k of n lies, per axis, at strength × fade × (s_k × (1 − q) +
// q × u): s_k alternates +1, −1, …; u is a draw from `random` in [−1, 1); q = randomness / 180
// (clamped to [0, 1]); fade = (n − k) / n with fadeOut, else 1. The draws (three a point, x, y, z)
// are taken when the shake is made; null `random` takes the library's own source (see SeedShakes).
std::shared_ptr<Tweener> DOShakePosition(engine::Transform* t, float duration, engine::Vector3 strength, int vibrato = 10,
                                         float randomness = 90, bool fadeOut = true, engine::RandomSource* random = nullptr);
// The library's random source for shakes given none (seeded 1 at start; SeedShakes re-seeds it).
void SeedShakes(std::uint64_t seed);

// ---- transform tweens (the value of the transform at the tween's start toward the end value) ----
// Snapping rounds every tweened component to the nearest whole number (halves to even).

std::shared_ptr<Tweener> DOMove(engine::Transform* t, engine::Vector3 end, float duration, bool snapping = false);
std::shared_ptr<Tweener> DOMoveX(engine::Transform* t, float end, float duration, bool snapping = false);
std::shared_ptr<Tweener> DOMoveY(engine::Transform* t, float end, float duration, bool snapping = false);
std::shared_ptr<Tweener> DOMoveZ(engine::Transform* t, float end, float duration, bool snapping = false);
std::shared_ptr<Tweener> DOLocalMove(engine::Transform* t, engine::Vector3 end, float duration, bool snapping = false);
std::shared_ptr<Tweener> DOLocalMoveX(engine::Transform* t, float end, float duration, bool snapping = false);
std::shared_ptr<Tweener> DOLocalMoveY(engine::Transform* t, float end, float duration, bool snapping = false);
std::shared_ptr<Tweener> DOScale(engine::Transform* t, engine::Vector3 end, float duration);
// The world rotation, spherically interpolated toward `end`.
std::shared_ptr<Tweener> DORotateQuaternion(engine::Transform* t, engine::Quaternion end, float duration);
// The local Euler angles toward `end` (degrees), each axis the shortest way (never more than half
// a turn per axis); the end value is set exactly.
std::shared_ptr<Tweener> DOLocalRotate(engine::Transform* t, engine::Vector3 end, float duration);
// A rectangle's anchored position and size delta.
std::shared_ptr<Tweener> DOAnchorPos(engine::RectTransform* r, engine::Vector2 end, float duration, bool snapping = false);
std::shared_ptr<Tweener> DOSizeDelta(engine::RectTransform* r, engine::Vector2 end, float duration, bool snapping = false);
// One axis of the anchored position; the other axis keeps whatever value it has at each update.
std::shared_ptr<Tweener> DOAnchorPosX(engine::RectTransform* r, float end, float duration, bool snapping = false);
std::shared_ptr<Tweener> DOAnchorPosY(engine::RectTransform* r, float end, float duration, bool snapping = false);

// ---- paths ----
// The world position along a Catmull-Rom curve from the transform's position at the tween's start
// through `waypoints` (world points), at an even speed: each segment is measured by `resolution`
// points (at least 1), and the tween's fraction is spread over the measured length. The curve's
// ends take mirrored control points, so the curve passes every waypoint and ends on the last.
std::shared_ptr<Tweener> DOPath(engine::Transform* t, std::vector<engine::Vector3> waypoints, float duration,
                                int resolution = 10);
// The Catmull-Rom point between p1 (s = 0) and p2 (s = 1), with p0 and p3 the neighbours.
engine::Vector3 CatmullRom(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2, engine::Vector3 p3, float s);

// A path prepared on a scene object: its waypoints, world points.
class TweenPath final : public engine::Behaviour {
public:
    std::vector<engine::Vector3> wps;
};

// Advances every active tween (what the hidden object does each frame: `delta` the scaled frame time
// × the settings' scale, `unscaledDelta` the frame's real length, for tweens on unscaled time);
// drops the finished ones and those a sequence took. Tweens started during this pass begin with the
// next one.
void UpdateAll(float delta, float unscaledDelta);
inline void UpdateAll(float delta) { UpdateAll(delta, delta); }
void KillAll();
int ActiveCount();

namespace detail {
// For tests: whether UpdateAll may move float tweens from its flat list (on by default; off, every
// tween takes the general path).
void SetFloatLanes(bool on);
// For tests: whether the flat list's arithmetic may use 256-bit vectors where the processor has
// them (on by default); the values are the same either way.
void SetWideLanes(bool on);
}  // namespace detail

}  // namespace tween

// The typed form of To (lambdas and function objects).
#include "platform/tween/float_lanes.h"
