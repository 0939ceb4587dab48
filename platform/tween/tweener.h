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
#pragma once

#include <functional>
#include <memory>
#include <vector>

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

class Tweener {
public:
    virtual ~Tweener() = default;
    float Duration() const { return duration_; }
    float Elapsed() const { return elapsed_; }
    bool IsComplete() const { return complete_; }
    bool IsActive() const { return !complete_ && !killed_; }
    bool IsPlaying() const { return IsActive() && started_; }
    // Stops the tween; with complete, the value first jumps to its end and the tween completes.
    void Kill(bool complete = false);
    // Jumps to the end and completes (calls the completion callback); nothing once inactive.
    void Complete();

    // Settings, each returning the tween so that they chain.
    Tweener& SetEase(Ease e) { ease_ = e; return *this; }
    Tweener& SetDelay(float seconds) { delay_ = seconds; return *this; }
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

private:
    void Finish();

    float duration_;
    float elapsed_ = 0, waited_ = 0, delay_ = 0;
    Ease ease_ = Ease::Linear;
    bool started_ = false, complete_ = false, killed_ = false;
    TweenCallback on_complete_;
};

using ColorGetter = std::function<engine::Color()>;
using ColorSetter = std::function<void(engine::Color)>;

// A colour tween toward `endValue`; starts with the next frame's update.
std::shared_ptr<Tweener> ToColor(ColorGetter getter, ColorSetter setter, engine::Color endValue, float duration);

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

// Advances every active tween (what the hidden object does each frame); drops the finished ones.
// Tweens started during this pass begin with the next one.
void UpdateAll(float delta);
void KillAll();
int ActiveCount();

}  // namespace tween
