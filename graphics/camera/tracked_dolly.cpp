/*
 * Each update settles a position on the path, turns it into a camera pose, and damps both against
 * values kept from the update before. The auto-dolly, when on, first overwrites m_PathPosition
 * from the follow target. The position is then damped along the path, evaluated, offset and damped
 * again in space, and the rotation comes last. The m_Previous fields carry the damped results from
 * one update to the next, so a jump without easing needs a negative time step. The cart keeps no
 * such history and sets its transform straight from the path.
 */
#include "graphics/camera/tracked_dolly.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"

namespace FrameWork::Graphic {

namespace {

using V = EngineVectorExtensions;

// An Euler angle of 0..360 as -180..180.
float DollyEuler180(float a) { return a > 180 ? a - 360 : a; }

}  // namespace

// A live reference wins over the name. While neither gives a path, the search runs again on each
// call and the answer is null.
GEVPathBase* PathReference::Get() {
    if (!path_.Get() && !name_.empty()) {
        // Looked up until found; a path destroyed after that stays gone.
        if (engine::GameObject* go = engine::GameObject::Find(name_)) {
            if (GEVPathBase* p = go->GetComponent<GEVPathBase>()) {
                path_ = engine::Ref<GEVPathBase>(p);
                // Cleared only once the component is found, so an object that has no path
                // component yet is tried again on the next call.
                name_.clear();
            }
        }
    }
    return path_.Get();
}

// ---- TrackedDolly ----

bool TrackedDolly::IsValid() { return Enabled() && m_Path.Get() != nullptr; }

// Pitch, yaw and roll match the x, y and z of the Euler angles they damp. The no-roll modes build
// their rotation from a direction and an up vector, so they leave no roll of the source to ease.
Vector3 TrackedDolly::AngularDamping() const {
    switch (m_CameraUp) {
        case CameraUpMode::PathNoRoll:
        case CameraUpMode::FollowTargetNoRoll: return {m_PitchDamping, m_YawDamping, 0};
        case CameraUpMode::Default: return Vector3::Zero();
        default: return {m_PitchDamping, m_YawDamping, m_RollDamping};
    }
}

Quaternion TrackedDolly::GetTargetOrientationAtPathPoint(Quaternion pathOrientation, Vector3 up) {
    VisualCameraExtension* e = extension();
    engine::Transform* follow = FollowTarget();
    switch (m_CameraUp) {
        case CameraUpMode::Path: return pathOrientation;
        case CameraUpMode::PathNoRoll: return CameraLookRotation(pathOrientation * Vector3::Forward(), up);
        case CameraUpMode::FollowTarget:
            if (follow) return follow->Rotation();
            break;
        case CameraUpMode::FollowTargetNoRoll:
            if (follow) return CameraLookRotation(follow->Rotation() * Vector3::Forward(), up);
            break;
        default: break;
    }
    // Reached in the default mode, and in the follow modes without a follow target: the camera
    // keeps its viewing direction and is set upright to `up`.
    const Quaternion current = e ? e->RawOrientation : (GetTransform() ? GetTransform()->Rotation() : Quaternion::Identity());
    return CameraLookRotation(current * Vector3::Forward(), up);
}

void TrackedDolly::MutateCameraState(float deltaTime) {
    VisualCameraExtension* e = extension();
    if (!e) return;
    // The flag is set only when a path is there, so updates spent waiting for one do not use up
    // the snap.
    if (!hasRun_ && IsValid()) {
        // The first update has no previous frame to damp from.
        hasRun_ = true;
        deltaTime = -1;
    }
    if (deltaTime < 0) {
        m_PreviousPathPosition = m_PathPosition;
        m_PreviousCameraPosition = e->RawPosition;
    }
    if (!IsValid()) return;
    GEVPathBase* path = m_Path.Get();
    const bool distance = m_PositionUnits == PositionUnits::Distance;

    engine::Transform* follow = e->FollowTarget();
    // A target position that is not finite skips the search, and m_PathPosition keeps its last
    // value.
    if (m_AutoDolly.m_Enabled && follow && V::IsFinite(follow->Position())) {
        float start = m_PreviousPathPosition;
        // The search works in path units, so a distance is converted before it and the result is
        // converted back after it.
        if (distance) start = path->GetPathPositionFromDistance(start);
        // The search starts from the segment of the last place on the path (a place kept outside
        // the path's range after a seam crossing names the same segment).
        start = path->NormalizePos(start);
        // A snap searches the whole path (-1), since the last place may be far from the target.
        // Later searches stay local, so the camera does not leap to a distant stretch that happens
        // to pass nearer.
        const int radius = deltaTime < 0 || m_AutoDolly.m_SearchRadius <= 0 ? -1 : m_AutoDolly.m_SearchRadius;
        float p = path->FindClosestPoint(follow->Position(), static_cast<int>(std::floor(start)), radius,
                                         m_AutoDolly.m_SearchResolution);
        if (distance) p = path->GetPathDistanceFromPosition(p);
        m_PathPosition = p + m_AutoDolly.m_PositionOffset;
    }

    float next = m_PathPosition;
    if (deltaTime >= 0) {
        const float length = path->MaxUnit(m_PositionUnits);
        if (length > 0) {
            // Both ends are normalised before they are compared. On a loop of length 10, previous
            // 9.5 and next 0.5 differ by 9, more than half, so previous becomes -0.5 and the
            // camera rides 1 forward instead of 9 back.
            float previous = path->NormalizeUnit(m_PreviousPathPosition, m_PositionUnits);
            next = path->NormalizeUnit(next, m_PositionUnits);
            // Across a looped path's seam the short way.
            if (path->Looped() && std::fabs(next - previous) > length / 2) previous += previous < next ? length : -length;
            m_PreviousPathPosition = previous;
        }
        next = m_PreviousPathPosition - Damper::Damp(m_PreviousPathPosition - next, m_ZDamping, deltaTime);
    }
    m_PreviousPathPosition = next;

    // The pose is evaluated in path units, while m_PreviousPathPosition stays in the chosen units
    // for the next update.
    const float at = distance ? path->GetPathPositionFromDistance(next) : next;
    Vector3 camera;
    Quaternion pathOrientation;
    path->EvaluatePose(at, camera, pathOrientation);
    camera += (pathOrientation * Vector3::Right()) * m_PathOffset.x;
    camera += (pathOrientation * Vector3::Up()) * m_PathOffset.y;
    camera += (pathOrientation * Vector3::Forward()) * m_PathOffset.z;

    if (deltaTime >= 0) {
        // Across the path and along its up axis each with its own damping.
        const Vector3 d = m_PreviousCameraPosition - camera;
        // The gap is split by the path's up axis: with up (0, 1, 0), a gap of (3, 4, 0) gives (0,
        // 4, 0) to the Y damping and (3, 0, 0) to the X damping.
        const Vector3 up = pathOrientation * Vector3::Up();
        const Vector3 along = up * Vector3::Dot(d, up);
        const Vector3 across = d - along;
        camera = m_PreviousCameraPosition - (Damper::Damp(across, m_XDamping, deltaTime) + Damper::Damp(along, m_YDamping, deltaTime));
    }
    m_PreviousCameraPosition = camera;
    e->RawPosition = camera;

    Quaternion r = GetTargetOrientationAtPathPoint(pathOrientation, e->ReferenceUp);
    if (deltaTime >= 0) {
        // The turn is measured in the previous camera's frame. An angle of 350 becomes -10, so the
        // damping eases 10 degrees one way rather than 350 the other.
        const Vector3 euler = (Quaternion::Inverse(m_PreviousOrientation) * r).EulerAngles();
        const Vector3 relative{DollyEuler180(euler.x), DollyEuler180(euler.y), DollyEuler180(euler.z)};
        r = m_PreviousOrientation * Quaternion::Euler(Damper::Damp(relative, AngularDamping(), deltaTime));
    }
    m_PreviousOrientation = r;
    e->RawOrientation = r;
    // The aim stage runs after the body stage and may take this up vector for its own turn.
    e->ReferenceUp = r * Vector3::Up();
}

// ---- DollyCart ----

void DollyCart::SetCartPosition(float distanceAlongPath) {
    GEVPathBase* path = m_Path.Get();
    if (!path) return;
    // The normalised value is written back, so the next step starts from a position in the path's
    // range.
    m_Position = path->NormalizeUnit(distanceAlongPath, m_PositionUnits);
    engine::Transform* t = GetTransform();
    if (!t) return;
    Vector3 position;
    Quaternion orientation;
    path->EvaluatePose(path->ToPathUnits(m_Position, m_PositionUnits), position, orientation);
    t->SetPosition(position);
    t->SetRotation(orientation);
}

// A speed of 3 and a frame of 0.02 s move the cart by 0.06 units. The mode test lets just one of
// the two callbacks advance it; otherwise it would move twice.
void DollyCart::Update() {
    if (m_UpdateMethod != UpdateMethod::Update) return;
    m_Position += m_Speed * engine::Time::DeltaTime();
    SetCartPosition(m_Position);
}

void DollyCart::FixedUpdate() {
    if (m_UpdateMethod != UpdateMethod::FixedUpdate) return;
    m_Position += m_Speed * engine::Time::FixedDeltaTime();
    SetCartPosition(m_Position);
}

}  // namespace FrameWork::Graphic
