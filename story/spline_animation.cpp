/*
 * Moves an object along a spline frame by frame, with an ease curve, keys that can pause it and an
 * end callback. Play stores the settings and starts the run; Update then calls Step, which
 * advances t_, checks the keys, places the object and calls Stop when the run is over. Placement
 * uses the curve parameter t_, while keys are compared with progress_, a fraction of length worked
 * out from time. keys_ and infos_ run in parallel, so one index serves both.
 */
#include "story/spline_animation.h"

#include <algorithm>

#include "core/number_format.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "story/do_dynamic_path.h"

using engine::Quaternion;
using engine::Vector3;

std::string SplineAnimKeyInfo::ToString() const {
    namespace nf = QuarnCore::NumberFormat;
    return animationName + ", (" + nf::FormatFloat(direction.x) + ", " + nf::FormatFloat(direction.y) + ", " +
           nf::FormatFloat(direction.z) + "), " + nf::FormatFloat(delayTime);
}

void SplineAnimation::Awake() {
    // Without a path, a spline assigned elsewhere is kept; with one, a failed lookup leaves spline
    // null.
    if (!splinePath) return;
    engine::Transform* t = FindStoryPath(GetTransform(), *splinePath);
    spline = t ? t->GetComponent<Spline>() : nullptr;
}

void SplineAnimation::Start() {
    if (!easeCurve || easeCurve->Length() == 0)
        easeCurve = std::make_shared<engine::AnimationCurve>(engine::AnimationCurve::Linear(0, 1, 1, 1));
}

// Drops the end callback without calling it, unlike Stop.
void SplineAnimation::OnDestroy() {
    spline.Reset();
    easeCurve.reset();
    keys_.clear();
    infos_.clear();
    onEnd_.Clear();
}

void SplineAnimation::Play(Spline* s, SplineWalkerMode m, Vector3 offset, bool reverse, bool applyLineDrrection,
                           bool lockUpDirection, float value, bool valueIsTime, EndCallback OnPlayEnd, float run,
                           std::shared_ptr<engine::AnimationCurve> EaseCure) {
    spline = s;
    mode = m;
    offsetPos = offset;
    reverse_ = reverse;
    ApplyLineDirection = applyLineDrrection;
    lockUPDirection = lockUpDirection;
    Play(value, valueIsTime, std::move(OnPlayEnd), run, std::move(EaseCure));
}

void SplineAnimation::Play(float value, bool valueIsTime, EndCallback OnPlayEnd, float run,
                           std::shared_ptr<engine::AnimationCurve> EaseCure) {
    // A value of zero or less keeps the earlier speed or duration.
    if (value > 0) {
        if (valueIsTime) {
            animationTime = value;
            isTimeAnimation = true;
        } else {
            velocity = value;
        }
    }
    onEnd_ = std::move(OnPlayEnd);
    runAnimTime = run;
    if (EaseCure) easeCurve = std::move(EaseCure);
    // With no spline the settings above are still stored, but nothing starts.
    if (!spline) return;
    t_ = progress_ = reverse_ ? 1.0f : 0.0f;
    playing_ = true;
}

void SplineAnimation::Stop() {
    playing_ = false;
    keyIndex_ = -1;
    t_ = progress_ = usedTime_ = totalTime_ = 0;
    if (onEnd_) {
        // The callback is moved out and cleared before the call, so it runs once and may itself
        // call Play with a new callback that is not wiped afterwards.
        EndCallback end = std::move(onEnd_);
        onEnd_.Clear();
        end(GetGameObject());
    }
}

void SplineAnimation::runAnimationOneFrame() {
    if (paused_ && playing_ && spline) Step(engine::Time::DeltaTime());
}

void SplineAnimation::Update() {
    if (spline && playing_ && !paused_) Step(engine::Time::DeltaTime());
}

void SplineAnimation::Step(float dt) {
    Spline* s = spline.Get();
    if (!s || !playing_) return;
    // The step that uses up the delay does not move the object, and its leftover time is dropped:
    // with 0.1 left and dt 0.25, movement resumes on the next step.
    if (delay_ > 0) {
        delay_ -= dt;
        return;
    }
    totalTime_ += dt;
    const float length = s->length();
    if (isTimeAnimation) {
        if (animationTime <= 0) animationTime = 0.01f;
        velocity = length / animationTime;
    }
    // The curve scales speed, not position, and is read at the t_ from before this step.
    const float factor = easeCurve && easeCurve->Length() > 0 ? easeCurve->Evaluate(t_) : 1.0f;
    const float old = t_;
    if (!reverse_) {
        t_ = s->GetProgressAtSpeed(t_, factor * velocity, dt, 1);
        if (t_ >= 1) {
            if (mode == SplineWalkerMode::Loop) {
                t_ -= 1;
            } else if (mode == SplineWalkerMode::PingPong) {
                reverse_ = true;
                // Reflects the overshoot back onto the path: 1.03 becomes 0.97.
                t_ = 2 - t_;
                usedTime_ = 0;
            } else {
                t_ = 1;
            }
        }
        if (t_ > old) {
            usedTime_ += dt;
            // Leaves out the ease factor: length 10, velocity 2 and 1.5 seconds used give 0.3, or
            // 0.7 in reverse.
            progress_ = length > 0 ? usedTime_ * velocity / length : 1;
        }
    } else {
        t_ = s->GetProgressAtSpeed(t_, factor * velocity, dt, -1);
        if (t_ <= 0) {
            if (mode == SplineWalkerMode::Loop) {
                t_ += 1;
            } else if (mode == SplineWalkerMode::PingPong) {
                reverse_ = false;
                t_ = -t_;
                usedTime_ = 0;
            } else {
                t_ = 0;
            }
        }
        if (t_ < old) {
            usedTime_ += dt;
            progress_ = length > 0 ? 1 - usedTime_ * velocity / length : 0;
        }
    }
    Keys();
    Place();
    // Loop and PingPong don't end here; they need runAnimTime or a call to Stop. Place has to come
    // first, since Stop sets t_ to 0. Delays don't count towards totalTime_.
    const bool onceEnded = mode == SplineWalkerMode::Once && (reverse_ ? t_ <= 0 : t_ >= 1);
    if (onceEnded || (runAnimTime > 0 && totalTime_ >= runAnimTime)) Stop();
}

void SplineAnimation::Keys() {
    const int n = static_cast<int>(keys_.size());
    if (keyIndex_ >= n) return;
    int taken = -1;
    if (!reverse_) {
        // The last match wins, so a step that passes several keys fires just the highest index:
        // from -1, keys 0.2 and 0.3 at progress 0.35 fire index 1. This relies on keys being added
        // in ascending order.
        for (int i = keyIndex_ + 1; i < n; ++i)
            if (keys_[i] <= progress_) taken = i;
    } else if (keyIndex_ >= 1) {
        for (int i = keyIndex_ - 1; i >= 0; --i)
            if (keys_[i] >= progress_) taken = i;
    }
    if (taken < 0) return;
    keyIndex_ = taken;
    const SplineAnimKeyInfo& info = infos_[static_cast<std::size_t>(taken)];
    delay_ = info.delayTime;
    engine::Console::Log("index = " + std::to_string(taken) + " , _infoList = " + info.ToString());
    if (onSplineAnimKeyInfo) onSplineAnimKeyInfo(GetGameObject(), info);
}

void SplineAnimation::Place() {
    Spline* s = spline.Get();
    engine::Transform* tr = GetTransform();
    if (!s || !tr) return;
    const Vector3 point = s->GetPoint(t_);
    Vector3 offset = offsetPos;
    if (ApplyLineDirection) {
        Vector3 dir = s->GetDirection(t_);
        if (reverse_) dir = -dir;
        Quaternion look;
        if (!SplineLookRotation(dir, look)) look = tr->Rotation();  // standing still: keeps its turn
        // Takes just the heading from the path and keeps the object's own x and z angles; the
        // offset below still turns by the full look rotation.
        if (lockUPDirection) {
            Vector3 e = tr->EulerAngles();
            e.y = look.EulerAngles().y;
            tr->SetEulerAngles(e);
        } else {
            tr->SetRotation(look);
        }
        offset = look * offsetPos;
    }
    tr->SetPosition(point + offset);
}

void SplineAnimation::AddKey(float key, SplineAnimKeyInfo info) {
    // Duplicates are found by exact float equality, and the first entry stays.
    if (ContainsKey(key)) return;
    keys_.push_back(key);
    infos_.push_back(std::move(info));
}

bool SplineAnimation::ContainsKey(float key) const { return std::find(keys_.begin(), keys_.end(), key) != keys_.end(); }

void SplineAnimation::DeleteKey(float key) {
    const auto it = std::find(keys_.begin(), keys_.end(), key);
    if (it == keys_.end()) return;
    // The index is taken before erase invalidates the iterator, so the matching info can go too.
    const auto index = it - keys_.begin();
    keys_.erase(it);
    infos_.erase(infos_.begin() + index);
}

void SplineAnimation::ClearKey() {
    keys_.clear();
    infos_.clear();
}
