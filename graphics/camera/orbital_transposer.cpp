/*
 * Places a camera around a followed target at an offset turned by a heading. MutateCameraState
 * drives each update: it calls UpdateHeading through HeadingUpdater, which steps the input axis,
 * asks GetTargetHeading where the target is heading and eases the axis there once input has
 * paused. GetTargetHeading smooths the target's motion through the HeadingTracker. The last target
 * position, offset and heading carry over between updates, so each is stored only after the step
 * that reads the old value. A negative deltaTime skips the input step and, with recentring on,
 * snaps the heading.
 */
#include "graphics/camera/orbital_transposer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"

namespace FrameWork::Graphic {

namespace {

using V = EngineVectorExtensions;

// The sign as the damping rules count it: 0 counts as positive.
float OrbitSign(float v) { return v >= 0 ? 1.0f : -1.0f; }

// t into 0..length by the floor-based remainder.
float OrbitRepeat(float t, float length) { return std::clamp(t - std::floor(t / length) * length, 0.0f, length); }

// Natural logarithm of 2; with it the decay exponent makes a weight fall to one half after a
// chosen number of seconds.
constexpr float kOrbitLn2 = 0.6931472f;

}  // namespace

// ---- AxisState ----

float AxisState::GetMaxSpeed() const {
    // The limit depends on the direction of travel, so the axis can leave an end at full speed but
    // not run into it. For a range of 0 to 100 the threshold is 10: at 95 and moving up, a maximum
    // of 300 becomes 150.
    const float range = mMaxValue - mMinValue;
    if (!mWrapAround && range > 0) {
        const float threshold = range * kSlowdownShare;
        if (mCurrentSpeed > 0 && (mMaxValue - Value) < threshold)
            return std::max(0.0f, m_MaxSpeed * ((mMaxValue - Value) / threshold));
        if (mCurrentSpeed < 0 && (Value - mMinValue) < threshold)
            return std::max(0.0f, m_MaxSpeed * ((Value - mMinValue) / threshold));
    }
    return m_MaxSpeed;
}

void AxisState::Validate() {
    // std::max returns its first argument when the comparison fails, so a setting that is not a
    // number becomes 0 as well.
    m_MaxSpeed = std::max(0.0f, m_MaxSpeed);
    m_AccelTime = std::max(0.0f, m_AccelTime);
    m_DecelTime = std::max(0.0f, m_DecelTime);
}

bool AxisState::Update(float deltaTime) {
    if (!m_InputAxisName.empty()) m_InputAxisValue = engine::Input::GetAxis(m_InputAxisName);
    const float input = m_InvertAxis ? -m_InputAxisValue : m_InputAxisValue;
    mInputRejected = !std::isfinite(input) || !std::isfinite(deltaTime);
    if (mInputRejected) return false;
    if (m_MaxSpeed > Epsilon) {
        const float target = m_MaxSpeed * input;
        const float diff = std::fabs(target - mCurrentSpeed);
        // Slowing down: no input, or a smaller target in the same direction. From 300 to 0 with a
        // decel time of 1 and a step of 0.1 s, 30 is taken off. The step is capped at the current
        // speed so that it cannot reverse the motion.
        if (std::fabs(target) < Epsilon ||
            (std::fabs(target) < std::fabs(mCurrentSpeed) && OrbitSign(target) == OrbitSign(mCurrentSpeed))) {
            const float step = std::min(diff / std::max(m_DecelTime, Epsilon) * deltaTime, std::fabs(mCurrentSpeed));
            mCurrentSpeed -= OrbitSign(mCurrentSpeed) * step;
        } else {
            // Speeding up or reversing. The gap to the target sets the rate: from -100 to 300 with
            // an accel time of 2, a step of 0.1 s adds 20. The cap at the target applies once the
            // signs agree.
            const float next = mCurrentSpeed + OrbitSign(target) * diff / std::max(m_AccelTime, Epsilon) * deltaTime;
            mCurrentSpeed = OrbitSign(next) == OrbitSign(target) && std::fabs(next) > std::fabs(target) ? target : next;
        }
    }
    // Taken after the speed change, because GetMaxSpeed looks at the sign of the new speed.
    const float limit = GetMaxSpeed();
    mCurrentSpeed = std::clamp(mCurrentSpeed, -limit, limit);
    Value += mCurrentSpeed * deltaTime;
    if (Value > mMaxValue || Value < mMinValue) {
        if (mWrapAround) {
            // Keeps the overshoot: in 0 to 360, 365 becomes 5 and -10 becomes 350, while exactly
            // 360 stays.
            Value = Value > mMaxValue ? mMinValue + (Value - mMaxValue) : mMaxValue + (Value - mMinValue);
        } else {
            Value = std::clamp(Value, mMinValue, mMaxValue);
            mCurrentSpeed = 0;
        }
    }
    // Reports input, not movement: an axis still coasting to a stop returns false, so the
    // recentring wait counts from the release.
    return std::fabs(input) > Epsilon;
}

// ---- HeadingTracker ----

OrbitalTransposer::HeadingTracker::HeadingTracker(int filterSize) {
    mHistory.resize(static_cast<std::size_t>(std::max(0, filterSize)));
    // A tracker of no history takes every sample as it is and needs no decay: it leaves the shared
    // exponent as it was (-ln 2 / 0 would make every other tracker's weights no number).
    if (filterSize > 0) mDecayExponent = -kOrbitLn2 / (static_cast<float>(filterSize) / kHeadingFilterSizePerStrength);
    ClearHistory();
}

// mLastGoodHeading is left alone, so the heading survives a target that stops long enough for its
// history to fade.
void OrbitalTransposer::HeadingTracker::ClearHistory() {
    mTop = mBottom = mCount = 0;
    mWeightSum = 0;
    mHeadingSum = Vector3::Zero();
}

void OrbitalTransposer::HeadingTracker::Add(Vector3 velocity) {
    const int size = FilterSize();
    if (size == 0) {
        mLastGoodHeading = velocity;
        return;
    }
    const float weight = velocity.Magnitude();
    // Written as a negated comparison so that a weight that is not a number is refused too.
    if (!(weight > V::Epsilon)) return;
    if (mCount == size) PopBottom();
    const float now = engine::Time::GameTime();
    mHistory[static_cast<std::size_t>(mTop)] = {velocity, weight, now};
    if (++mTop == size) mTop = 0;
    ++mCount;
    // Only the weight is decayed here, not the heading sum. GetTargetHeading calls DecayHistory
    // first in the same frame, which makes this factor 1 and keeps both sums in step.
    mWeightSum = weight + mWeightSum * Decay(now - mWeightTime);
    mWeightTime = now;
    mHeadingSum += velocity;
}

// Takes out what is left of the oldest sample, not what was added. With a filter strength of 4 the
// half-life is 4 s, so a weight of 2 stored 4 s ago removes 1.
void OrbitalTransposer::HeadingTracker::PopBottom() {
    if (mCount <= 0) return;
    const float now = engine::Time::GameTime();
    const Item item = mHistory[static_cast<std::size_t>(mBottom)];
    if (++mBottom == FilterSize()) mBottom = 0;
    --mCount;
    const float d = Decay(now - item.time);
    mWeightSum -= item.weight * d;
    mHeadingSum -= item.velocity * d;
    if (mWeightSum <= V::Epsilon || mCount == 0) ClearHistory();
}

void OrbitalTransposer::HeadingTracker::DecayHistory() {
    const float now = engine::Time::GameTime();
    const float d = Decay(now - mWeightTime);
    mWeightSum *= d;
    // Moving the time stamp makes the next call decay only the interval since this one.
    mWeightTime = now;
    if (mWeightSum < V::Epsilon) ClearHistory();
    else mHeadingSum = mHeadingSum * d;
}

Vector3 OrbitalTransposer::HeadingTracker::GetReliableHeading() {
    // A full history is needed before the average replaces the last good heading, except when
    // there is none yet; then a partial average is better than nothing.
    if (mWeightSum > V::Epsilon && (mCount == FilterSize() || V::AlmostZero(mLastGoodHeading))) {
        const Vector3 h = mHeadingSum / mWeightSum;
        if (!V::AlmostZero(h)) mLastGoodHeading = h.Normalized();
    }
    return mLastGoodHeading;
}

// ---- OrbitalTransposer ----

OrbitalTransposer::OrbitalTransposer() {
    // The lambda captures nothing and works on the stage it is handed, so a copied stage turns its
    // own axis.
    HeadingUpdater = core::Delegate<float(OrbitalTransposer*, float, Vector3)>(
        [](OrbitalTransposer* self, float deltaTime, Vector3 up) {
            return self->UpdateHeading(deltaTime, up, self->m_XAxis);
        });
}

void OrbitalTransposer::OnEnable() {
    // The axis is built with the range 0 to 0, in which Update would clamp every value to 0.
    // Clearing PreviousTarget makes the next update take up its target afresh.
    m_XAxis.SetThresholds(0, 360, true);
    PreviousTarget = nullptr;
    mLastTargetPosition = Vector3::Zero();
}

std::string OrbitalTransposer::GetFullName(engine::GameObject* current) {
    if (!current) return {};
    std::string path;
    for (engine::Transform* t = current->GetTransform(); t; t = t->Parent()) path = "/" + t->GetGameObject()->Name() + path;
    return path;
}

float OrbitalTransposer::GetTargetHeading(float currentHeading, Quaternion targetOrientation) {
    if (m_BindingMode == BindingMode::SimpleFollowWithWorldUp) return 0;
    engine::Transform* follow = FollowTarget();
    if (!follow) return currentHeading;
    HeadingDefinition def = m_Heading.m_HeadingDefinition;
    if (def == HeadingDefinition::Velocity && !mTargetRigidBody) {
        engine::Console::Log("Attempted to use HeadingDerivationMode.Velocity to calculate heading for " + CameraName() +
                             ". No RigidBody was present on '" + follow->GetGameObject()->Name() +
                             "'. Defaulting to position delta");
        // The fallback is written back to the setting, so the message is not repeated every
        // update.
        m_Heading.m_HeadingDefinition = def = HeadingDefinition::PositionDelta;
    }
    Vector3 v;
    switch (def) {
        case HeadingDefinition::Velocity: v = mTargetRigidBody->velocity; break;
        // Still the position of the previous update, since MutateCameraState stores the new one
        // after this call.
        case HeadingDefinition::PositionDelta: v = follow->Position() - mLastTargetPosition; break;
        case HeadingDefinition::TargetForward: v = follow->Rotation() * Vector3::Forward(); break;
        default: return 0;
    }
    const int size = m_Heading.m_VelocityFilterStrength * static_cast<int>(kHeadingFilterSizePerStrength);
    // The size is clamped as in the constructor; otherwise a negative strength would never match
    // and would rebuild the tracker each update.
    if (!mHeadingTracker || mHeadingTracker->FilterSize() != std::max(0, size))
        mHeadingTracker.emplace(size);
    mHeadingTracker->DecayHistory();
    const Vector3 up = targetOrientation * Vector3::Up();
    // Drops the part along up: with up (0, 1, 0), a motion of (3, 4, 0) leaves (3, 0, 0).
    v = v - up * Vector3::Dot(v, up);
    if (!V::AlmostZero(v) && V::IsFinite(v)) mHeadingTracker->Add(v);
    const Vector3 h = mHeadingTracker->GetReliableHeading();
    if (V::AlmostZero(h)) return currentHeading;
    return V::SignedAngle(targetOrientation * Vector3::Forward(), h, up);
}

float OrbitalTransposer::UpdateHeading(float deltaTime, Vector3 up, AxisState& axis) {
    if (deltaTime >= 0) {
        const bool input = axis.Update(deltaTime);
        if (axis.mInputRejected) {
            if (!warnedBadAxis_)
                engine::Console::LogWarning(CameraName() + ": the input axis \"" + axis.m_InputAxisName +
                                            "\" is not a finite number; the heading keeps its value this frame");
            warnedBadAxis_ = true;
        } else {
            warnedBadAxis_ = false;
        }
        if (input) {
            mLastHeadingAxisInputTime = engine::Time::GameTime();
            mHeadingRecenteringVelocity = 0;
        }
    }
    // Asked for even when recentring is off or waiting, because the call also feeds the tracker
    // and its history must be ready when recentring begins.
    const float target = GetTargetHeading(axis.Value, GetReferenceOrientation(up));
    const Recentering& rc = m_RecenterToTargetHeading;
    if (deltaTime < 0) {
        mHeadingRecenteringVelocity = 0;
        if (rc.m_enabled) axis.Value = target;
    } else if (m_BindingMode != BindingMode::SimpleFollowWithWorldUp && rc.m_enabled &&
               engine::Time::GameTime() > mLastHeadingAxisInputTime + rc.m_RecenterWaitTime) {
        const float recenterTime = rc.m_RecenteringTime / 3;
        // Also catches a recentring time of 0, which would otherwise divide by zero below.
        if (deltaTime >= recenterTime) {
            axis.Value = target;
        } else {
            // Finds the short way round: from 350 to 10 gives 20, from 10 to 350 gives 340 and
            // then -20.
            float delta = OrbitRepeat(target - axis.Value, 360);
            if (delta > 180) delta -= 360;
            if (std::fabs(delta) < V::Epsilon) {
                axis.Value = target;
                mHeadingRecenteringVelocity = 0;
            } else {
                const float scale = deltaTime / recenterTime;
                float s = OrbitSign(delta) * std::min(std::fabs(delta), std::fabs(delta) * scale);
                // Eases the start, where the velocity is the last step in degrees. With 90 to go
                // and a scale of 0.1 the full step is 9, but from rest only 0.9 is taken, then
                // 1.791. Shrinking steps pass unchanged.
                const float accel = s - mHeadingRecenteringVelocity;
                if ((s < 0 && accel < 0) || (s > 0 && accel > 0)) s = mHeadingRecenteringVelocity + s * scale;
                axis.Value += s;
                mHeadingRecenteringVelocity = s;
            }
        }
    }
    const float heading = axis.Value;
    // In the chase mode the axis is a change for this update only.
    if (m_BindingMode == BindingMode::SimpleFollowWithWorldUp) axis.Value = 0;
    return heading;
}

void OrbitalTransposer::MutateCameraState(float deltaTime) {
    VisualCameraExtension* e = extension();
    engine::Transform* follow = e ? e->FollowTarget() : nullptr;
    if (follow && !FollowPoseIsFinite(follow)) return;
    deltaTime = FirstStepSnaps(deltaTime);
    InitPrevFrameStateInfo(deltaTime);
    // Setting the last position to the new target's own makes the first position delta zero, so
    // the jump between targets is not read as motion.
    if (follow != PreviousTarget.Get()) {
        PreviousTarget = engine::Ref<engine::Transform>(follow);
        mTargetRigidBody = engine::Ref<engine::Rigidbody>(follow ? follow->GetGameObject()->GetComponent<engine::Rigidbody>() : nullptr);
        mLastTargetPosition = follow ? follow->Position() : Vector3::Zero();
        mHeadingTracker.reset();
    }
    if (!e) return;
    float heading = HeadingUpdater ? HeadingUpdater(this, deltaTime, e->ReferenceUp)
                                   : UpdateHeading(deltaTime, e->ReferenceUp, m_XAxis);
    if (!IsValid()) return;
    mLastTargetPosition = follow->Position();
    if (m_BindingMode != BindingMode::SimpleFollowWithWorldUp) heading += m_Heading.m_HeadingBias;
    const Quaternion h = Quaternion::AngleAxis(heading, e->ReferenceUp);
    const Vector3 raw = EffectiveOffset();
    Vector3 pos;
    Quaternion orient;
    TrackTarget(deltaTime, e->ReferenceUp, h * raw, pos, orient);
    e->ReferenceUp = orient * Vector3::Up();
    // The share of the move due to heading or offset changes. Turning (0, 0, -10) by 180 degrees
    // about Y gives (0, 0, 10), a difference of (0, 0, 20) before orient is applied.
    if (deltaTime >= 0) e->PositionDampingBypass = orient * (h * raw - mHeadingPrevFrame * mOffsetPrevFrame);
    e->RawPosition = pos + (orient * h) * raw;
    mHeadingPrevFrame = m_BindingMode == BindingMode::SimpleFollowWithWorldUp ? Quaternion::Identity() : h;
    mOffsetPrevFrame = raw;
}

void OrbitalTransposer::OnValidate() {
    // Runs once per stage: the legacy values are unset below, without which the divisions by 10
    // would repeat at every validation. A radius of 10 and height of 2 become the offset (0, 2,
    // -10).
    if (m_LegacyRadius != kUnset && m_LegacyHeightOffset != kUnset && m_LegacyHeadingBias != kUnset) {
        m_Heading.m_HeadingBias = m_LegacyHeadingBias;
        m_FollowOffset = {0, m_LegacyHeightOffset, -m_LegacyRadius};
        m_LegacyRadius = m_LegacyHeightOffset = m_LegacyHeadingBias = kUnset;
        m_XAxis.m_MaxSpeed /= 10;
        m_XAxis.m_AccelTime /= 10;
        m_XAxis.m_DecelTime /= 10;
        Recentering& rc = m_RecenterToTargetHeading;
        if (rc.m_LegacyHeadingDefinition != -1 && rc.m_LegacyVelocityFilterStrength != -1) {
            m_Heading.m_HeadingDefinition = static_cast<HeadingDefinition>(rc.m_LegacyHeadingDefinition);
            m_Heading.m_VelocityFilterStrength = rc.m_LegacyVelocityFilterStrength;
            rc.m_LegacyHeadingDefinition = rc.m_LegacyVelocityFilterStrength = -1;
        }
    }
    m_XAxis.Validate();
    m_RecenterToTargetHeading.m_RecenterWaitTime = std::max(0.0f, m_RecenterToTargetHeading.m_RecenterWaitTime);
    m_RecenterToTargetHeading.m_RecenteringTime = std::max(0.0f, m_RecenterToTargetHeading.m_RecenteringTime);
    Transposer::OnValidate();
}

}  // namespace FrameWork::Graphic
