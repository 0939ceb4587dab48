/*
 * Aims the camera by working in angles: the screen zones become fractions of the view's angles,
 * and the target's pitch and yaw from the camera are compared with them. Each update rebuilds last
 * frame's aim towards last frame's target, then turns it by what the target now exceeds, first for
 * the soft zone without damping and then for the dead zone with damping. The position, tracked
 * point, orientation and screen offset stored at the end are the input of the next update, so they
 * must be saved together. A negative time step means a cut: history is dropped and the target is
 * placed at once.
 */
#include "graphics/camera/composer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/camera.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"

namespace FrameWork::Graphic {

namespace {

using V = EngineVectorExtensions;
using Q = EngineQuaternionExtensions;
using engine::Rect;

constexpr float kComposerDegToRad = 0.017453292f;

Rect ZoneFromEdges(float xMin, float yMin, float xMax, float yMax) { return {xMin, yMin, xMax - xMin, yMax - yMin}; }

// Pitch or yaw beyond lo..hi, as the turn that brings it to the nearer edge.
float BeyondRange(float angle, float lo, float hi) {
    // The result is signed and leaves the angle on the edge, not in the middle. With a range of -5
    // to 5, an angle of 12 gives 7, and turning by 7 leaves the target at 5.
    if (angle < lo) return angle - lo;
    if (angle > hi) return angle - hi;
    return 0;
}

}  // namespace

Rect Composer::SoftGuideRect() const { return ScreenZones::SoftGuideRect(*this); }
void Composer::SetSoftGuideRect(Rect r) { ScreenZones::SetSoftGuideRect(*this, r); }
// The bias moves the soft zone by a share of the room around the dead zone. With the default
// sizes, 0.8 and 0.1, a BiasX of 0.5 moves it by 0.35, so it starts at 0.45, exactly the dead
// zone's left edge.
Rect Composer::HardGuideRect() const { return ScreenZones::HardGuideRect(*this); }
void Composer::SetHardGuideRect(Rect r) { ScreenZones::SetHardGuideRect(*this, r); }

bool Composer::IsValid() { return Enabled() && LookAtTarget() != nullptr; }

// The offset is turned by the target's rotation, so it is given in the target's own axes. The
// returned point is not the predicted one; the prediction goes to TrackedPoint alone. The
// smoothing is set before the position is added, because a changed value drops the history.
// Positions are fed even with no look-ahead time, so the history is there once one is set.
Vector3 Composer::GetLookAtPointAndSetTrackedPoint(Vector3 lookAt) {
    if (engine::Transform* look = LookAtTarget()) lookAt += look->Rotation() * m_TrackedObjectOffset;
    m_Predictor.SetSmoothing(m_LookaheadSmoothing);
    m_Predictor.AddPosition(lookAt);
    TrackedPoint = m_LookaheadTime > 0 ? m_Predictor.PredictPosition(m_LookaheadTime) : lookAt;
    return lookAt;
}

Rect Composer::ScreenToFOV(Rect rect, float fov, float fovH, float aspect) {
    // The point of the screen edge un-projected through the lens's perspective is the ray whose
    // slope is the edge's place in −1..1 times the half-view's tangent (times the aspect across):
    // its angle from the forward axis, as a share of the view's angle.
    const float tanHalf = std::tan(fov / 2 * kComposerDegToRad);
    // With a fov of 60, y = 0.75 gives atan(0.5 * 0.577) = 16.1 degrees, so (30 + 16.1) / 60 =
    // 0.768. The centre stays at 0.5 and the edges at 0 and 1.
    auto vertical = [&](float y) { return (fov / 2 + std::atan((2 * y - 1) * tanHalf) * V::kRadToDeg) / fov; };
    auto horizontal = [&](float x) {
        return (fovH / 2 + std::atan((2 * x - 1) * tanHalf * aspect) * V::kRadToDeg) / fovH;
    };
    return ZoneFromEdges(horizontal(rect.XMin()), vertical(rect.YMin()), horizontal(rect.XMax()), vertical(rect.YMax()));
}

// Limits the rectangle so that the aim stops short of straight up or down by the reach margin.
// With a fov of 60 and a target 16 degrees from up, h is 31 and maxY is 1 - 15 / 60 = 0.75. The
// target may then sit at most 15 degrees below the view's centre, which leaves the camera 1 degree
// from the vertical.
bool Composer::ClampVerticalBounds(Rect& r, Vector3 dir, Vector3 up, float fov) {
    const float angle = V::Angle(dir, up);
    const float h = fov / 2 + kVerticalReachMargin;
    if (angle < h) {
        const float maxY = 1 - (h - angle) / fov;
        if (r.YMax() > maxY) {
            r = ZoneFromEdges(r.XMin(), std::min(r.YMin(), maxY), r.XMax(), std::min(r.YMax(), maxY));
            return true;
        }
    }
    if (angle > 180 - h) {
        const float minY = (angle - (180 - h)) / fov;
        if (r.YMin() < minY) {
            r = ZoneFromEdges(r.XMin(), std::max(r.YMin(), minY), r.XMax(), std::max(r.YMax(), minY));
            return true;
        }
    }
    return false;
}

// The rectangle comes by value, so the vertical clamp changes a copy and the caller's zone stays
// as it was. `rig` is the real result and is turned in place.
bool Composer::RotateToScreenBounds(Rect rect, Quaternion& rig, float fov, float fovH, float deltaTime) {
    VisualCameraExtension* e = extension();
    if (!e) return false;
    const Vector3 dir = TrackedPoint - e->CorrectedPosition();
    Vector2 rot = Q::GetCameraRotationToTarget(rig, dir, e->ReferenceUp);
    ClampVerticalBounds(rect, dir, e->ReferenceUp, fov);
    // The rectangle holds fractions of the view's angle, so subtracting 0.5 and multiplying by the
    // angle gives degrees from the forward axis: 0.75 of 60 becomes 15. Inside the range the turn
    // is 0.
    rot.x = BeyondRange(rot.x, (rect.YMin() - 0.5f) * fov, (rect.YMax() - 0.5f) * fov);
    rot.y = BeyondRange(rot.y, (rect.XMin() - 0.5f) * fovH, (rect.XMax() - 0.5f) * fovH);
    if (deltaTime >= 0) {
        rot.x = Damper::Damp(rot.x, m_VerticalDamping, deltaTime);
        rot.y = Damper::Damp(rot.y, m_HorizontalDamping, deltaTime);
    }
    rig = Q::ApplyCameraRotation(rig, rot, e->ReferenceUp);
    return false;
}

void Composer::MutateCameraState(float deltaTime) {
    // Comes before the early returns, so a cut clears the history even in a frame that does not
    // aim.
    if (deltaTime < 0) m_Predictor.Reset();
    VisualCameraExtension* e = extension();
    engine::Transform* look = e ? e->LookAtTarget() : nullptr;
    if (!e || !look || !Enabled()) return;
    if (!e->HasLookAt() || !Q::IsFinite(look->Rotation())) {
        // The flag keeps this to one warning per run of bad frames; the first good frame clears
        // it. The stored previous-frame values are not touched on this path.
        if (!warnedBadTarget_)
            engine::Console::LogWarning((GetGameObject() ? GetGameObject()->Name() : std::string()) +
                                        ": the look-at target's position is not a finite number; the camera keeps "
                                        "its aim this frame");
        warnedBadTarget_ = true;
        return;
    }
    warnedBadTarget_ = false;
    engine::Camera* lens = e->Lens();
    if (!lens) return;
    if (!hasRun_) {
        // The first update has no previous frame to restore: it places the target at once.
        hasRun_ = true;
        deltaTime = -1;
        m_Predictor.Reset();
    }
    e->ReferenceLookAt = GetLookAtPointAndSetTrackedPoint(e->ReferenceLookAt);
    const Vector3 up = e->ReferenceUp;
    const float d = (TrackedPoint - e->CorrectedPosition()).Magnitude();
    // The direction to the target has no usable length here, and the orthographic branch divides
    // by d. Last frame's aim is held, except on a cut, where the raw orientation is left as it
    // came in.
    if (d < V::Epsilon) {
        if (deltaTime >= 0) e->RawOrientation = m_CameraOrientationPrevFrame;
        return;
    }
    const float aspect = lens->Aspect();
    float fov, fovH;
    if (lens->Orthographic()) {
        // An orthographic view has no angle of its own, so the one it covers at the target's
        // distance is used: size 5 at distance 10 gives 2 * atan(0.5), about 53 degrees.
        fov = 2 * std::atan(lens->OrthographicSize() / d) * V::kRadToDeg;
        fovH = 2 * std::atan(aspect * lens->OrthographicSize() / d) * V::kRadToDeg;
    } else {
        fov = lens->FieldOfView();
        const double half = static_cast<double>(fov) / 2 * 3.14159265358979323846 / 180;
        // The aspect scales the tangent, not the angle: a fov of 60 at 16:9 gives about 91.5
        // degrees across, not 106.7.
        fovH = static_cast<float>(2 * std::atan(std::tan(half) * static_cast<double>(aspect)) * 180 / 3.14159265358979323846);
    }
    Quaternion rig = e->RawOrientation;
    const Rect dead = ScreenToFOV(SoftGuideRect(), fov, fovH, aspect);
    if (deltaTime < 0) {
        const Vector2 c = dead.Center();
        // A rectangle of no size leaves no tolerance, so the undamped turn puts the target at the
        // dead zone's centre.
        RotateToScreenBounds(Rect(c.x, c.y, 0, 0), rig, fov, fovH, -1);
    } else {
        // Looking along last frame's direction and undoing the stored offset gives back last
        // frame's framing. The bypass is added to the old camera position, so that part of the
        // movement does not show up as a turn to be damped.
        const Vector3 dir = m_LookAtPrevFrame - (m_CameraPosPrevFrame + e->PositionDampingBypass);
        if (V::AlmostZero(dir))
            rig = CameraLookRotation(m_CameraOrientationPrevFrame * Vector3::Forward(), up);
        else
            rig = Q::ApplyCameraRotation(CameraLookRotation(dir, up), -m_ScreenOffsetPrevFrame, up);
        // The hard limit goes first and undamped; the damped turn towards the dead zone then
        // starts from an aim already brought to that limit.
        RotateToScreenBounds(ScreenToFOV(HardGuideRect(), fov, fovH, aspect), rig, fov, fovH, -1);
        RotateToScreenBounds(dead, rig, fov, fovH, deltaTime);
    }
    m_CameraPosPrevFrame = e->CorrectedPosition();
    m_LookAtPrevFrame = TrackedPoint;
    m_CameraOrientationPrevFrame = Q::NormalizedOrZero(rig);
    // Measured from the normalised orientation and tracked point stored just above, so these
    // assignments must keep their order.
    m_ScreenOffsetPrevFrame =
        Q::GetCameraRotationToTarget(m_CameraOrientationPrevFrame, m_LookAtPrevFrame - e->CorrectedPosition(), up);
    e->RawOrientation = m_CameraOrientationPrevFrame;
}

}  // namespace FrameWork::Graphic
