// SplineAnimation: moves its own object along a Spline, by a speed (units per second) or over a
// time, the speed scaled by an ease curve read at the progress parameter, in one of the walker
// modes, optionally turning the object along the path (with the up direction locked: heading only),
// and firing keyed callbacks at fractions of the travelled length; a key may hold the object for
// a delay. A fresh component starts reversed: a Play before any other setting runs from the
// spline's end to its start.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/call_back.h"
#include "platform/engine/component.h"
#include "platform/engine/curve.h"
#include "platform/engine/object.h"
#include "platform/engine/value_types.h"
#include "story/spline.h"

namespace engine {
class GameObject;
}

struct SplineAnimKeyInfo {
    std::string animationName;
    engine::Vector3 direction;
    float delayTime = 0;
    // "animationName, (x, y, z), delayTime"
    std::string ToString() const;
};

class SplineAnimation : public engine::Behaviour {
public:
    using EndCallback = QuarnCore::CallBack<engine::GameObject*>;
    using KeyCallback = QuarnCore::CallBack<engine::GameObject*, SplineAnimKeyInfo>;

    // ---- settings ----
    engine::Ref<Spline> spline;
    float velocity = 1;
    bool ApplyLineDirection = false;
    bool lockUPDirection = false;
    SplineWalkerMode mode = SplineWalkerMode::Once;
    std::shared_ptr<engine::AnimationCurve> easeCurve;
    bool isTimeAnimation = false;
    float animationTime = 0;
    float runAnimTime = 0;
    engine::Vector3 offsetPos;

    KeyCallback onSplineAnimKeyInfo;
    // A template's path to the object holding the spline ("" this one), resolved when it wakes.
    std::optional<std::string> splinePath;

    // ---- playing ----
    void Play(Spline* spline, SplineWalkerMode mode, engine::Vector3 offsetPos, bool reverse, bool applyLineDrrection,
              bool lockUpDirection, float value = 0, bool valueIsTime = false, EndCallback OnPlayEnd = nullptr,
              float runAnimTime = 0, std::shared_ptr<engine::AnimationCurve> EaseCure = nullptr);
    void Play(float value = 0, bool valueIsTime = false, EndCallback OnPlayEnd = nullptr, float runAnimTime = 0,
              std::shared_ptr<engine::AnimationCurve> EaseCure = nullptr);
    void Stop();
    void Pause() { paused_ = true; }
    void Continue() { paused_ = false; }
    // While paused: one step by this frame's time.
    void runAnimationOneFrame();

    // ---- keys (fractions of the travelled length) ----
    void AddKey(float key, SplineAnimKeyInfo info);
    bool ContainsKey(float key) const;
    void DeleteKey(float key);
    void ClearKey();

    // ---- read-only state ----
    bool isPlaying() const { return playing_; }
    bool isPause() const { return paused_; }
    bool isReverse() const { return reverse_; }
    void set_isReverse(bool value) { reverse_ = value; }
    float T() const { return t_; }
    float Progress() const { return progress_; }
    float usedTime() const { return usedTime_; }
    float totalTime() const { return totalTime_; }
    float delay() const { return delay_; }
    int keyIndex() const { return keyIndex_; }
    const std::vector<float>& keyList() const { return keys_; }
    const std::vector<SplineAnimKeyInfo>& InfoList() const { return infos_; }

    SplineAnimation() = default;
    SplineAnimation(const SplineAnimation&) = default;

    // One step by `deltaTime` (what each frame runs while playing and not paused).
    void Step(float deltaTime);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Keys();
    void Place();

    bool reverse_ = true;
    bool playing_ = false, paused_ = false;
    float delay_ = 0;
    float t_ = 0, progress_ = 0, usedTime_ = 0, totalTime_ = 0;
    int keyIndex_ = -1;
    EndCallback onEnd_;
    std::vector<float> keys_;
    std::vector<SplineAnimKeyInfo> infos_;
};
