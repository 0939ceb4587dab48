// Tweens of the tween library: a value moved from where it is to an end value over a duration,
// through a getter and a setter. Tweens advance once per frame by the frame's scaled time (times
// the settings' timeScale), driven by a hidden engine object "[Tweens]" made with the first
// tween; destroying that object (as Engine::Reset does) kills every tween.
//
// A tween reads its start value from the getter at its first update, then at every update hands
// the setter start + (end − start) × (elapsed / duration), linearly (the library's default ease),
// each channel alike; at the end it hands the end value exactly and completes. A duration of 0 or
// less completes at the first update. A killed or completed tween never calls the setter again.
#pragma once

#include <functional>
#include <memory>

#include "platform/engine/value_types.h"

namespace tween {

class Tweener {
public:
    virtual ~Tweener() = default;
    float Duration() const { return duration_; }
    float Elapsed() const { return elapsed_; }
    bool IsComplete() const { return complete_; }
    bool IsActive() const { return !complete_ && !killed_; }
    void Kill() { killed_ = true; }

    // Moves the tween on by `delta` seconds.
    void Advance(float delta);

protected:
    explicit Tweener(float duration) : duration_(duration) {}
    virtual void Begin() = 0;                 // reads the start value
    virtual void Apply(float fraction) = 0;  // 0..1

private:
    float duration_;
    float elapsed_ = 0;
    bool started_ = false, complete_ = false, killed_ = false;
};

using ColorGetter = std::function<engine::Color()>;
using ColorSetter = std::function<void(engine::Color)>;

// A colour tween toward `endValue`; starts with the next frame's update.
std::shared_ptr<Tweener> ToColor(ColorGetter getter, ColorSetter setter, engine::Color endValue, float duration);

// Advances every active tween (what the hidden object does each frame); drops the finished ones.
void UpdateAll(float delta);
void KillAll();
int ActiveCount();

}  // namespace tween
