/*
 * Shifts the camera along its own axes until the follow target lies inside a screen zone and a
 * depth range, and computes the weighted centre and bounds of a target group. MutateCameraState
 * settles the depth first, then lets the group framing add a dolly and write the lens, and
 * measures the screen zones last because their size depends on both. The position it ends with is
 * where the next update starts, so state is carried between calls; a negative deltaTime discards
 * that state and snaps. The group likewise remembers the size of its last box.
 */
#include "graphics/camera/framing_transposer.h"

#include <algorithm>
#include <cmath>

#include "graphics/camera/graphics_manager.h"
#include "platform/engine/camera.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"

namespace FrameWork::Graphic {

namespace {

using V = EngineVectorExtensions;
using engine::Rect;

constexpr float kFramingDegToRad = 0.017453292f;
// The widest lens the group framing asks for when the group reaches the camera.
constexpr float kWidestFramingFov = 179;

float FramingClamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// The size is a full edge length, so callers pass twice a radius. LargestExtent gives back a half
// size, which has to be doubled again before it comes here.
Bounds CubeAt(Vector3 centre, float size) { return Bounds(centre, Vector3{size, size, size}); }

float LargestExtent(const Bounds& b) { return std::max(b.extents.x, std::max(b.extents.y, b.extents.z)); }

// The share of the hard limit along one axis: how much of the dead-zone offset the hard edge
// takes. A dead-zone offset of no size on an axis has no share there.
float HardShare(float hard, float dead) {
    // A hard offset of 0.2 with a dead offset of 0.5 gives 0.2 / 0.5001, about 0.4. The addend
    // keeps a dead offset of 0 from dividing by zero, and the test below catches the negative
    // offset that cancels it.
    const float d = dead + 1e-4f;
    return d == 0 ? 0 : hard / d;
}

}  // namespace

// ---- VCETargetGroup ----

bool VCETargetGroup::IsEmpty() const {
    for (const Target& t : m_Targets)
        if (Counts(t)) return false;
    return true;
}

// Weights 1 and 3 at x = 0 and x = 4 give a sum of 12 over 4, so x = 3, with an average weight of
// 2. When no target counts, the average weight is 0, which the box methods read as "nothing to
// enclose", and the group's own position stands in for the centre.
Vector3 VCETargetGroup::CalculateAveragePosition(float& averageWeight) const {
    Vector3 sum;
    float weights = 0;
    int n = 0;
    for (const Target& t : m_Targets) {
        if (!Counts(t)) continue;
        ++n;
        sum += t.target->Position() * t.weight;
        weights += t.weight;
    }
    if (n == 0) {
        averageWeight = 0;
        return GetTransform() ? GetTransform()->Position() : Vector3::Zero();
    }
    averageWeight = weights / static_cast<float>(n);
    return weights > kWeightEpsilon ? sum / weights : sum;
}

Quaternion VCETargetGroup::CalculateAverageOrientation() const {
    Quaternion r = Quaternion::Identity();
    for (const Target& t : m_Targets) {
        engine::Transform* tr = t.target.Get();
        if (!tr) continue;
        const Quaternion q = tr->Rotation();
        r = {r.x + q.x * t.weight, r.y + q.y * t.weight, r.z + q.z * t.weight, r.w + q.w * t.weight};
    }
    return EngineQuaternionExtensions::NormalizedOrZero(r);
}

Bounds VCETargetGroup::BoundingBox() {
    float w = 0;
    const Vector3 a = CalculateAveragePosition(w);
    // This box survives only when no target counts: the group then keeps the extent it last had
    // instead of collapsing to a point.
    Bounds b = CubeAt(a, 2 * m_lastRadius);
    if (w > kWeightEpsilon) {
        bool first = true;
        for (const Target& t : m_Targets) {
            engine::Transform* tr = t.target.Get();
            if (!tr) continue;
            // A lighter target is pulled toward the centre by its share of the weight.
            const float share = t.weight < w - kWeightEpsilon ? t.weight / w : 1;
            // With weights 1 and 3 the average is 2, so the first target gets share 0.5: its cube
            // sits halfway to the centre at half size, while the second keeps its place and size.
            // A target fading in or out by weight therefore moves the box gradually. A live target
            // of weight 0 shrinks to a point at the centre.
            const Bounds cube = CubeAt(a + (tr->Position() - a) * FramingClamp01(share), 2 * t.radius * share);
            if (first) b = cube;
            else b.Encapsulate(cube);
            first = false;
        }
    }
    m_lastRadius = LargestExtent(b);
    return b;
}

// Being const, this reads m_lastRadius but does not refresh it, so the fallback size is the one
// left by the last BoundingBox call.
Bounds VCETargetGroup::GetViewSpaceBoundingBox(const Matrix4x4& observer) const {
    const Matrix4x4 inverse = observer.Inverse();
    float w = 0;
    const Vector3 a = inverse.MultiplyPoint3x4(CalculateAveragePosition(w));
    Bounds b = CubeAt(a, 2 * m_lastRadius);
    if (w > kWeightEpsilon) {
        bool first = true;
        for (const Target& t : m_Targets) {
            engine::Transform* tr = t.target.Get();
            if (!tr) continue;
            const float share = t.weight < w - kWeightEpsilon ? t.weight / w : 1;
            const Vector3 p = inverse.MultiplyPoint3x4(tr->Position());
            const Bounds cube = CubeAt(a + (p - a) * FramingClamp01(share), 2 * t.radius);
            if (first) b = cube;
            else b.Encapsulate(cube);
            first = false;
        }
    }
    return b;
}

void VCETargetGroup::UpdateTransform() {
    if (IsEmpty()) return;
    engine::Transform* self = GetTransform();
    if (!self) return;
    if (m_PositionMode == PositionMode::GroupAverage) {
        float w = 0;
        self->SetPosition(CalculateAveragePosition(w));
    } else {
        // BoundingBox also refreshes m_lastRadius, which the averaging branch above leaves alone.
        self->SetPosition(BoundingBox().center);
    }
    if (m_RotationMode == RotationMode::GroupAverage) self->SetRotation(CalculateAverageOrientation());
}

void VCETargetGroup::OnValidate() {
    for (Target& t : m_Targets) {
        t.weight = std::max(0.0f, t.weight);
        t.radius = std::max(0.0f, t.radius);
    }
}

void VCETargetGroup::ResolveTargetPaths() {
    for (Target& t : m_Targets) {
        // A target that already has an object keeps its path. Otherwise the path is cleared below
        // even when the lookup finds nothing, so a failed lookup is not repeated.
        if (t.target.Get() || t.path.empty()) continue;
        if (engine::GameObject* go = engine::GameObject::Find(t.path)) t.target = engine::Ref<engine::Transform>(go->GetTransform());
        // Looked up once: a member destroyed later stays gone.
        t.path.clear();
    }
}

void VCETargetGroup::Start() { ResolveTargetPaths(); }

void VCETargetGroup::Update() {
    if (m_UpdateMethod == UpdateMethod::Update) UpdateTransform();
}

void VCETargetGroup::FixedUpdate() {
    if (m_UpdateMethod == UpdateMethod::FixedUpdate) UpdateTransform();
}

void VCETargetGroup::LateUpdate() {
    if (m_UpdateMethod == UpdateMethod::LateUpdate) UpdateTransform();
}

// ---- FramingTransposer ----

Rect FramingTransposer::SoftGuideRect() const { return ScreenZones::SoftGuideRect(*this); }
void FramingTransposer::SetSoftGuideRect(Rect r) { ScreenZones::SetSoftGuideRect(*this, r); }
Rect FramingTransposer::HardGuideRect() const { return ScreenZones::HardGuideRect(*this); }
void FramingTransposer::SetHardGuideRect(Rect r) { ScreenZones::SetHardGuideRect(*this, r); }

// The stage works from the camera's present orientation and never turns it, so it steps aside when
// a look-at target is set.
bool FramingTransposer::IsValid() { return Enabled() && FollowTarget() != nullptr && LookAtTarget() == nullptr; }

VCETargetGroup* FramingTransposer::TargetGroup() {
    engine::Transform* follow = FollowTarget();
    engine::GameObject* go = follow ? follow->GetGameObject() : nullptr;
    return go ? go->GetComponent<VCETargetGroup>() : nullptr;
}

engine::Camera* FramingTransposer::FramingLens() {
    if (GraphicsManager* director = GraphicsManager::Instance())
        if (engine::Camera* main = director->MainCamera()) return main;
    VisualCameraExtension* e = extension();
    return e ? e->Lens() : nullptr;
}

// Screen y runs downward and camera y upward, so top and bottom swap. With orthoSize 5, a screen y
// range of 0.2 to 0.4 becomes 1 to 3 above the view axis; the screen centre maps to 0, 0.
Rect FramingTransposer::ScreenToOrtho(Rect r, float orthoSize, float aspect) {
    const float yMax = 2 * orthoSize * ((1 - r.YMin()) - 0.5f);
    const float yMin = 2 * orthoSize * ((1 - r.YMax()) - 0.5f);
    const float xMin = 2 * orthoSize * aspect * (r.XMin() - 0.5f);
    const float xMax = 2 * orthoSize * aspect * (r.XMax() - 0.5f);
    return {xMin, yMin, xMax - xMin, yMax - yMin};
}

// The sign is the direction the camera has to move: a point at x = 3 with a right edge at 1 gives
// +2, and a camera shifted by +2 sees the point exactly on that edge. A point inside gives 0.
Vector3 FramingTransposer::OrthoOffsetToScreenBounds(Vector3 p, Rect r) {
    Vector3 d;
    if (p.x < r.XMin()) d.x = p.x - r.XMin();
    if (p.x > r.XMax()) d.x = p.x - r.XMax();
    if (p.y < r.YMin()) d.y = p.y - r.YMin();
    if (p.y > r.YMax()) d.y = p.y - r.YMax();
    return d;
}

// Gives the view height at which the group fills the wanted share. For a box 8 wide and 2 high,
// share 0.8 and aspect 2, height needs 2 / 0.8 = 2.5 and width needs 8 / 1.6 = 5, so the combined
// mode returns 5.
float FramingTransposer::GetTargetHeight(const Bounds& b) {
    const float s = std::max(m_GroupFramingSize, kMinimumGroupSize);
    engine::Camera* lens = FramingLens();
    const float aspect = lens ? lens->Aspect() : 1;
    const Vector3 size = b.Size();
    switch (m_GroupFramingMode) {
        case FramingMode::Vertical: return size.y / s;
        case FramingMode::Horizontal: return size.x / (s * aspect);
        default: return std::max(size.y / s, size.x / (s * aspect));
    }
}

float FramingTransposer::AdjustCameraDepthAndLensForGroupFraming(VCETargetGroup* group, float targetZ, float deltaTime) {
    VisualCameraExtension* e = extension();
    engine::Camera* lens = FramingLens();
    if (!e || !group || !lens) return 0;
    const Bounds b = group->BoundingBox();
    const Vector3 fwd = e->RawOrientation * Vector3::Forward();
    // The frame has the camera's orientation and stands behind the group, so the box's x and y are
    // screen directions and its z is depth. BoundingBox has to run first, as it also refreshes the
    // radius the view-space box falls back on.
    m_lastBoundsMatrix = Matrix4x4::TRS(b.center - fwd * b.extents.Magnitude(), e->RawOrientation, Vector3::One());
    m_LastBounds = group->GetViewSpaceBoundingBox(m_lastBoundsMatrix);
    float h = GetTargetHeight(m_LastBounds);
    // The wanted height is damped rather than the dolly or the lens, so both follow one smooth
    // value. A negative deltaTime takes the new height at once.
    if (deltaTime >= 0) h = m_prevTargetHeight + Damper::Damp(h - m_prevTargetHeight, m_ZDamping, deltaTime);
    m_prevTargetHeight = h;

    const bool ortho = lens->Orthographic();
    float dolly = 0;
    if (!ortho && m_AdjustmentMode != AdjustmentMode::ZoomOnly) {
        const float tanHalf = std::tan(lens->FieldOfView() / 2 * kFramingDegToRad);
        // The height is fitted at the group's near face, hence the added half depth. At a 60
        // degree field of view, h = 5 and a half depth of 1 give 5 / 1.155 + 1, about 5.33.
        float d = h / (2 * tanHalf) + m_LastBounds.extents.z;
        // The travel limits apply first and the absolute distances second, so the distances win in
        // a conflict. The inner std::max keeps each upper bound from falling below its lower one,
        // which std::clamp requires.
        d = std::clamp(d, targetZ - m_MaxDollyIn, std::max(targetZ - m_MaxDollyIn, targetZ + m_MaxDollyOut));
        d = std::clamp(d, m_MinimumDistance, std::max(m_MinimumDistance, m_MaximumDistance));
        dolly = d - targetZ;
    }
    // Distance does not change the size of things in an orthographic view, so such a lens is
    // zoomed below in every adjustment mode. The sign flips because a longer distance means moving
    // the camera backward.
    if (!ortho && m_AdjustmentMode == AdjustmentMode::DollyOnly) return -dolly;
    const float n = targetZ + dolly - m_LastBounds.extents.z;
    // If no limit cut the dolly short, this yields the field of view the lens already has;
    // otherwise the zoom makes up what the dolly could not reach.
    const float fov = n > 1e-4f ? 2 * std::atan(h / (2 * n)) * V::kRadToDeg : kWidestFramingFov;
    lens->SetFieldOfView(std::clamp(fov, m_MinimumFOV, std::max(m_MinimumFOV, m_MaximumFOV)));
    lens->SetOrthographicSize(std::clamp(h / 2, m_MinimumOrthoSize, std::max(m_MinimumOrthoSize, m_MaximumOrthoSize)));
    return -dolly;
}

void FramingTransposer::MutateCameraState(float deltaTime) {
    VisualCameraExtension* e = extension();
    if (!e) return;
    engine::Transform* follow = e->FollowTarget();
    // Tested before anything is stored: one bad position would enter the predictor and
    // m_PreviousCameraPosition and spoil later frames too. The flag limits the warning to once per
    // run of bad frames.
    if (follow && !(V::IsFinite(follow->Position()))) {
        if (!warnedBadTarget_)
            engine::Console::LogWarning((GetGameObject() ? GetGameObject()->Name() : std::string()) +
                                        ": the follow target's position is not a finite number; the camera keeps "
                                        "its place this frame");
        warnedBadTarget_ = true;
        return;
    }
    warnedBadTarget_ = false;
    if (!hasRun_ && IsValid()) {
        // The first update has no previous frame to damp from.
        hasRun_ = true;
        deltaTime = -1;
    }
    if (deltaTime < 0) {
        m_Predictor.Reset();
        m_PreviousCameraPosition = e->RawPosition + (e->RawOrientation * -Vector3::Forward()) * m_CameraDistance;
    }
    if (!IsValid()) return;
    engine::Camera* lens = FramingLens();
    if (!lens) return;

    e->ReferenceLookAt = follow->Position();
    m_Predictor.SetSmoothing(m_LookaheadSmoothing);
    m_Predictor.AddPosition(e->ReferenceLookAt);
    TrackedPoint = m_LookaheadTime > 0 ? m_Predictor.PredictPosition(m_LookaheadTime) : e->ReferenceLookAt;

    const Quaternion orient = e->RawOrientation;
    const Quaternion toLocal = Quaternion::Inverse(orient);
    const Vector3 c = toLocal * m_PreviousCameraPosition;
    const Vector3 t = toLocal * TrackedPoint;
    // Both points are in the camera's axes, so z is the distance ahead of the camera and x and y
    // are the sideways offsets.
    const float targetZ = t.z - c.z;

    const float half = m_DeadZoneDepth / 2;
    // Distance 10 with a dead-zone depth of 4 accepts 8 to 12. A target at 13 gives dz = 1, a step
    // forward; one at 7 gives -1, a step back.
    const float minD = std::max(m_CameraDistance - half, kMinimumCameraDistance);
    const float maxD = std::max(minD, m_CameraDistance + half);
    float dz = 0;
    if (targetZ > maxD) dz = targetZ - maxD;
    else if (targetZ < minD) dz = targetZ - minD;

    VCETargetGroup* group = TargetGroup();
    // The framing receives the depth left after the dead-zone step and adds its own step to it. It
    // may also write the lens, so it must run before the view size is read below.
    if (group && m_GroupFramingMode != FramingMode::None)
        dz += AdjustCameraDepthAndLensForGroupFraming(group, targetZ - dz, deltaTime);

    const float aspect = lens->Aspect();
    // Half the view height at the target's new depth: at distance 10 and a 60 degree field of
    // view, about 5.77.
    const float size = lens->Orthographic() ? lens->OrthographicSize()
                                            : (targetZ - dz) * std::tan(lens->FieldOfView() / 2 * kFramingDegToRad);
    const Rect dead = ScreenToOrtho(SoftGuideRect(), size, aspect);
    const Vector3 p2{t.x - c.x, t.y - c.y, targetZ - dz};
    Vector3 offset;
    if (deltaTime < 0) {
        const Vector2 centre = dead.Center();
        // A rectangle of no size at the dead zone's centre makes the offset the whole way to that
        // centre, so a snap centres the target instead of stopping at the zone's edge.
        offset = OrthoOffsetToScreenBounds(p2, Rect{centre.x, centre.y, 0, 0});
        offset.z = dz;
    } else {
        Vector3 o = OrthoOffsetToScreenBounds(p2, dead);
        o.z = dz;
        Vector3 hard;
        if (!m_UnlimitedSoftZone) {
            const Vector3 h = OrthoOffsetToScreenBounds(p2, ScreenToOrtho(HardGuideRect(), size, aspect));
            // The larger share scales the whole offset, depth included, and that part is applied
            // undamped so the target does not stay beyond the hard edge. With 0.5 past the dead
            // zone and 0.2 past the hard edge, about 0.2 moves at once and the other 0.3 is
            // damped.
            hard = o * std::max(HardShare(h.x, o.x), HardShare(h.y, o.y));
        }
        offset = hard + Damper::Damp(o - hard, Vector3{m_XDamping, m_YDamping, m_ZDamping}, deltaTime);
    }
    // Later updates start from this stored position, not from RawPosition, so a change made to
    // RawPosition elsewhere is picked up only when deltaTime is negative.
    m_PreviousCameraPosition = orient * (c + offset);
    e->RawPosition = m_PreviousCameraPosition;
}

void FramingTransposer::OnValidate() {
    m_DeadZoneDepth = std::max(0.0f, m_DeadZoneDepth);
    m_CameraDistance = std::max(m_CameraDistance, kMinimumCameraDistance);
    // The minimum is settled first because the maximum is then raised to it: -3 and -5 both end as
    // 0.
    m_MinimumDistance = std::max(0.0f, m_MinimumDistance);
    m_MaximumDistance = std::max(m_MinimumDistance, m_MaximumDistance);
    m_GroupFramingSize = std::max(kMinimumGroupSize, m_GroupFramingSize);
    m_MaxDollyIn = std::max(0.0f, m_MaxDollyIn);
    m_MaxDollyOut = std::max(0.0f, m_MaxDollyOut);
    m_MinimumFOV = std::max(1.0f, m_MinimumFOV);
    m_MaximumFOV = std::clamp(m_MaximumFOV, m_MinimumFOV, kWidestFramingFov);
    m_MinimumOrthoSize = std::max(0.01f, m_MinimumOrthoSize);
    m_MaximumOrthoSize = std::max(m_MinimumOrthoSize, m_MaximumOrthoSize);
}

}  // namespace FrameWork::Graphic
