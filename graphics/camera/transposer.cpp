/*
 * Each update picks a reference frame from the binding mode, eases the previous frame towards it,
 * eases a tracked point towards the follow target, and stands the camera at the offset from that
 * point in that frame. The tracked point and the frame live in the m_Previous fields and hold
 * damped values, so any lag left over is worked on again in the next update. A negative time step
 * skips the easing. The history has to be prepared before tracking starts, and a target pose that
 * is not finite must be turned away before either.
 */
#include "graphics/camera/transposer.h"

#include <cmath>

#include "platform/engine/console.h"
#include "platform/engine/game_object.h"

namespace FrameWork::Graphic {

namespace {

using V = EngineVectorExtensions;

// An Euler angle of 0..360 as -180..180.
float EulerSigned180(float a) { return a > 180 ? a - 360 : a; }

}  // namespace

// In the chase mode an offset of (2, 3, 5) becomes (0, 3, -5); the other modes use it unchanged.
Vector3 Transposer::EffectiveOffset() const {
    Vector3 o = m_FollowOffset;
    if (m_BindingMode == BindingMode::SimpleFollowWithWorldUp) {
        o.x = 0;
        o.z = -std::fabs(o.z);
    }
    return o;
}

Vector3 Transposer::Damping() const {
    if (m_BindingMode == BindingMode::SimpleFollowWithWorldUp) return {0, m_YDamping, m_ZDamping};
    return {m_XDamping, m_YDamping, m_ZDamping};
}

// The modes left to the default have a frame that is fixed or taken from the camera's own place,
// so no angle of the target needs easing.
Vector3 Transposer::AngularDamping() const {
    switch (m_BindingMode) {
        case BindingMode::LockToTargetNoRoll: return {m_PitchDamping, m_YawDamping, 0};
        case BindingMode::LockToTargetWithWorldUp: return {0, m_YawDamping, 0};
        case BindingMode::LockToTarget: return {m_PitchDamping, m_YawDamping, m_RollDamping};
        default: return Vector3::Zero();
    }
}

bool Transposer::IsValid() { return Enabled() && FollowTarget() != nullptr; }

void Transposer::OnValidate() { m_FollowOffset = EffectiveOffset(); }

// The correction multiplies from the left, so it acts in world space on the already rotated up
// axis.
Quaternion Transposer::Uppify(Quaternion q, Vector3 up) {
    return CameraFromToRotation(q * Vector3::Up(), up) * q;
}

Quaternion Transposer::GetReferenceOrientation(Vector3 worldUp) {
    engine::Transform* follow = FollowTarget();
    if (!follow) return Quaternion::Identity();
    switch (m_BindingMode) {
        case BindingMode::LockToTargetOnAssign: return m_targetOrientationOnAssign;
        case BindingMode::LockToTargetWithWorldUp: return Uppify(follow->Rotation(), worldUp);
        case BindingMode::LockToTargetNoRoll: return CameraLookRotation(follow->Rotation() * Vector3::Forward(), worldUp);
        case BindingMode::LockToTarget: return follow->Rotation();
        case BindingMode::SimpleFollowWithWorldUp: {
            VisualCameraExtension* e = extension();
            // The chase frame comes from the line between camera and target, not from the target's
            // rotation, so a target turning on the spot does not swing the camera round.
            const Vector3 d = follow->Position() - (e ? e->RawPosition : GetTransform()->Position());
            if (V::AlmostZero(d)) return Quaternion::Identity();
            // Uppify takes out the pitch of the look direction. A camera at (0, 3, -10) looking at
            // the origin looks downwards, yet the frame comes out level, facing +z, so the height
            // in the offset is not tilted.
            return Uppify(CameraLookRotation(d, worldUp), worldUp);
        }
        default: return Quaternion::Identity();
    }
}

void Transposer::InitPrevFrameStateInfo(float deltaTime) {
    engine::Transform* follow = FollowTarget();
    // The rotation is recorded on a snap or a change of target, and LockToTargetOnAssign keeps
    // using it until the next one.
    if (deltaTime < 0 || follow != m_previousTarget.Get()) {
        m_previousTarget = engine::Ref<engine::Transform>(follow);
        m_targetOrientationOnAssign = follow ? follow->Rotation() : Quaternion::Identity();
    }
    // Must follow the block above, because GetReferenceOrientation may return the rotation just
    // recorded. A mere change of target leaves the previous frame alone, so the camera eases over
    // to the new one.
    if (deltaTime < 0) {
        VisualCameraExtension* e = extension();
        m_PreviousReferenceOrientation = GetReferenceOrientation(e ? e->ReferenceUp : Vector3::Up());
    }
}

void Transposer::TrackTarget(float deltaTime, Vector3 up, Vector3 desiredCameraOffset, Vector3& targetPosition,
                             Quaternion& targetOrientation) {
    Quaternion r = GetReferenceOrientation(up);
    if (deltaTime >= 0) {
        // The turn is taken relative to the previous frame and brought into -180..180, so that 350
        // is damped as -10.
        const Vector3 e = (Quaternion::Inverse(m_PreviousReferenceOrientation) * r).EulerAngles();
        const Vector3 rel{EulerSigned180(e.x), EulerSigned180(e.y), EulerSigned180(e.z)};
        const Vector3 damped = Damper::Damp(rel, AngularDamping(), deltaTime);
        r = m_PreviousReferenceOrientation * Quaternion::Euler(damped);
    }
    m_PreviousReferenceOrientation = r;

    engine::Transform* follow = FollowTarget();
    // Without a target the tracked point stays where it is, as the difference comes out zero.
    const Vector3 at = follow ? follow->Position() : m_PreviousTargetPosition;
    Vector3 delta = at - m_PreviousTargetPosition;
    if (deltaTime >= 0) {
        VisualCameraExtension* e = extension();
        // Damping works along and across the line from the target to the camera.
        const Quaternion frame = V::AlmostZero(desiredCameraOffset)
                                     ? (e ? e->RawOrientation : Quaternion::Identity())
                                     : CameraLookRotation(r * V::NormalizedOrZero(desiredCameraOffset), up);
        // The move is damped in the frame's axes and turned back to world space. With offset (0,
        // 0, -10), an identity reference and up (0, 1, 0), a sideways move of 2 lies wholly on the
        // frame's x axis and meets the X damping alone.
        delta = frame * Damper::Damp(Quaternion::Inverse(frame) * delta, Damping(), deltaTime);
    }
    m_PreviousTargetPosition += delta;
    targetPosition = m_PreviousTargetPosition;
    targetOrientation = r;
}

// Writes none of the damping history, so it can be asked between updates without disturbing the
// motion.
Vector3 Transposer::GeTargetCameraPosition(Vector3 worldUp) {
    if (!IsValid()) return Vector3::Zero();
    return FollowTarget()->Position() + GetReferenceOrientation(worldUp) * EffectiveOffset();
}

std::string Transposer::CameraName() { return GetGameObject() ? GetGameObject()->Name() : std::string(); }

// `follow` must not be null. The flag is cleared by the first finite pose, so a later bad spell
// warns again.
bool Transposer::FollowPoseIsFinite(engine::Transform* follow) {
    if (V::IsFinite(follow->Position()) && EngineQuaternionExtensions::IsFinite(follow->Rotation())) {
        warnedBadTarget_ = false;
        return true;
    }
    if (!warnedBadTarget_)
        engine::Console::LogWarning(CameraName() + ": the follow target's position is not a finite number; the "
                                                   "camera keeps its place this frame");
    warnedBadTarget_ = true;
    return false;
}

float Transposer::FirstStepSnaps(float deltaTime) {
    if (!hasRun_ && IsValid()) {
        hasRun_ = true;
        return -1;
    }
    return deltaTime;
}

void Transposer::MutateCameraState(float deltaTime) {
    VisualCameraExtension* e = extension();
    engine::Transform* follow = e ? e->FollowTarget() : nullptr;
    // Comes before anything is stored: a NaN added to m_PreviousTargetPosition would stay there
    // for good. It also keeps a bad first frame from using up the snap.
    if (follow && !FollowPoseIsFinite(follow)) return;
    deltaTime = FirstStepSnaps(deltaTime);
    InitPrevFrameStateInfo(deltaTime);
    if (!e || !IsValid()) return;
    const Vector3 offset = EffectiveOffset();
    Vector3 pos;
    Quaternion orient;
    TrackTarget(deltaTime, e->ReferenceUp, offset, pos, orient);
    // The offset is turned by the damped frame, so the camera swings round the tracked point as
    // the frame eases.
    e->RawPosition = pos + orient * offset;
    e->ReferenceUp = orient * Vector3::Up();
}

}  // namespace FrameWork::Graphic
