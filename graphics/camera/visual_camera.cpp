#include "graphics/camera/visual_camera.h"

#include <cmath>
#include <limits>
#include <typeinfo>

#include "core/log.h"
#include "graphics/camera/graphics_manager.h"
#include "platform/engine/game_object.h"

namespace FrameWork::Graphic {

using engine::Quaternion;
using engine::Vector3;

namespace {

// The first component of `go` (component order) implementing I, with the behaviour it is.
template <class I>
I* FirstStage(engine::GameObject* go, engine::Ref<engine::Behaviour>& ref) {
    for (int i = 0; i < go->ComponentCount(); ++i)
        if (auto* s = dynamic_cast<I*>(go->ComponentAt(i))) {
            ref = engine::Ref<engine::Behaviour>(dynamic_cast<engine::Behaviour*>(go->ComponentAt(i)));
            return s;
        }
    ref = nullptr;
    return nullptr;
}

template <class I>
void DestroyStages(engine::GameObject* go) {
    if (!go) return;
    for (int i = 0; i < go->ComponentCount(); ++i)
        if (dynamic_cast<I*>(go->ComponentAt(i))) engine::Destroy(go->ComponentAt(i));
}

// A component whose product with 1, plus or minus zeros, is the component itself, bit for bit.
bool KeptByIdentity(float v) { return std::fabs(v) > 0 && std::fabs(v) <= std::numeric_limits<float>::max(); }

// raw * correction. While no stage turned the view (the identity correction) the product is `raw`
// itself, bit for bit, when every component is finite and non-zero; only then is it not worked
// out (a zero could come out with the other sign, a NaN or an infinity could spread).
Quaternion CorrectedBy(Quaternion raw, Quaternion correction) {
    if (correction.x == 0 && correction.y == 0 && correction.z == 0 && correction.w == 1 && KeptByIdentity(raw.x) &&
        KeptByIdentity(raw.y) && KeptByIdentity(raw.z) && KeptByIdentity(raw.w))
        return raw;
    return raw * correction;
}

// A transform's world pose, read straight from its fields when it has no parent (where the world
// pose is the local one, as Transform::Position and Rotation answer it).
Vector3 WorldPosition(const engine::Transform& t) { return t.Parent() ? t.Position() : t.LocalPosition(); }
Quaternion WorldRotation(const engine::Transform& t) { return t.Parent() ? t.Rotation() : t.LocalRotation(); }

Vector3 NormalizedOrZero(Vector3 v) {
    const float m = v.Magnitude();
    return m > 1e-5f ? v / m : Vector3::Zero();
}

}  // namespace

Quaternion CameraLookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = NormalizedOrZero(forward);
    if (f.SqrMagnitude() == 0) return Quaternion::Identity();
    Vector3 r = Vector3::Cross(up, f);
    if (r.SqrMagnitude() < 1e-12f) return CameraFromToRotation(Vector3::Forward(), f);
    r = r.Normalized();
    const Vector3 u = Vector3::Cross(f, r);
    // The rotation matrix with columns r, u, f, as a quaternion.
    const float m00 = r.x, m01 = u.x, m02 = f.x, m10 = r.y, m11 = u.y, m12 = f.y, m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Quaternion::Normalize(q);
}

Quaternion CameraFromToRotation(Vector3 from, Vector3 to) {
    const Vector3 a = NormalizedOrZero(from), b = NormalizedOrZero(to);
    const float d = Vector3::Dot(a, b);
    if (d >= 1 - 1e-6f) return Quaternion::Identity();
    if (d <= -1 + 1e-6f) {
        Vector3 axis = Vector3::Cross(Vector3::Right(), a);
        if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Up(), a);
        return Quaternion::AngleAxis(180, axis.Normalized());
    }
    const Vector3 c = Vector3::Cross(a, b);
    return Quaternion::Normalize({c.x, c.y, c.z, 1 + d});
}

namespace {

// The work of the two simple stages, shared by their MutateWhenValid and the camera state's update,
// which runs them in line when the stages are exactly these classes.

// HardLockToTarget: the validity check and the work, with each reference read once.
[[gnu::always_inline]] inline bool LockToFollow(HardLockToTarget& s) {
    if (!s.Enabled()) return false;
    VisualCameraExtension* e = s.extension();
    engine::Transform* follow = e ? e->FollowTarget() : nullptr;
    if (!follow) return false;
    e->RawPosition = follow->Position();
    return true;
}

// HardLookAt's turn: the rotation looking from `position` at `point` with `up`, into `orientation`;
// left as it is when the point is too near.
[[gnu::always_inline]] inline void TurnToPoint(Vector3 point, Vector3 position, Vector3 up, Quaternion& orientation) {
    const Vector3 dir = point - position;
    // |dir| > 1e-4 and |normalised dir × up| < 1e-4, compared as squares (no square roots).
    const float d2 = dir.SqrMagnitude();
    if (!(d2 > 1e-8f)) return;
    if (Vector3::Cross(dir, up).SqrMagnitude() < 1e-8f * d2)
        orientation = CameraFromToRotation(Vector3::Forward(), dir);
    else
        orientation = CameraLookRotation(dir, up);
}

// HardLookAt.
[[gnu::always_inline]] inline bool LookAtPoint(HardLookAt& s) {
    if (!s.Enabled()) return false;
    VisualCameraExtension* e = s.extension();
    if (!e || !e->LookAtTarget()) return false;
    if (!e->HasLookAt()) return true;  // valid, with no point to turn to
    TurnToPoint(e->ReferenceLookAt, e->CorrectedPosition(), e->ReferenceUp, e->RawOrientation);
    return true;
}

}  // namespace

// ---- VisualCamera ----

void VisualCamera::SetInterpolation(float value) {
    if (value < 0) value = 0;
    if (interpolation_ == value) return;
    interpolation_ = value;
    if (OnInterpolationChanged) OnInterpolationChanged(value);
}

void VisualCamera::SetLevel(float value) {
    if (level_ == value) return;
    level_ = value;
    if (GraphicsManager::IsInit()) GraphicsManager::Instance()->RefreshCurrentVisualCamera();
    if (OnLevelChanged) OnLevelChanged(value);
}

void VisualCamera::SetSolo(bool value) {
    if (solo_ == value) return;
    solo_ = value;
    if (GraphicsManager::IsInit()) GraphicsManager::Instance()->RefreshCurrentVisualCamera();
    if (OnSoloChanged) OnSoloChanged(value);
}

// The cached references are read once each call (the header); they are looked up again only when missing.
engine::Camera* VisualCamera::CrrentCamera() {
    if (engine::Camera* c = currentCam_.Get()) return c;
    currentCam_ = engine::Ref<engine::Camera>(GetComponent<engine::Camera>());
    return currentCam_.Get();
}

VisualCameraExtension* VisualCamera::FindExtension() {
    extension_ = engine::Ref<VisualCameraExtension>(GetComponent<VisualCameraExtension>());
    return extension_.Get();
}

void VisualCamera::Awake() {
    if (GetGameObject()->CompareTag("MainCamera")) {
        QuarnCore::Log::Error(kMainCameraTagError);
        engine::Destroy(this);
    }
}

void VisualCamera::OnEnable() {
    if (IsDestroyPending() || !CrrentCamera()) return;
    engine::Ref<VisualCamera> self(this);
    GraphicsManager::Request(core::Delegate<void()>([self] {
        VisualCamera* v = self.Get();
        if (!v || !GraphicsManager::Instance()) return;
        GraphicsManager::Instance()->RegisterVisualCamera(v);
        if (engine::Camera* c = v->CrrentCamera()) c->SetEnabled(false);
    }));
}

void VisualCamera::OnDisable() {
    if (CrrentCamera() && GraphicsManager::IsInit()) GraphicsManager::Instance()->UnregisterVisualCamera(this);
}

// ---- VisualCameraExtension ----

VisualCamera* VisualCameraExtension::FindTarget() {
    target_ = engine::Ref<VisualCamera>(GetComponent<VisualCamera>());
    return target_.Get();
}

engine::Camera* VisualCameraExtension::Lens() {
    VisualCamera* t = Target();
    return t ? t->CrrentCamera() : nullptr;
}

void VisualCameraExtension::Awake() {
    Target();
    engine::GameObject* go = GetGameObject();
    body_ = FirstStage<IVisualCameraBodyComponent>(go, bodyRef_);
    aim_ = FirstStage<IVisualCameraAimComponent>(go, aimRef_);
    noise_ = FirstStage<IVisualCameraNoiseComponent>(go, noiseRef_);
    // typeid of the most derived class: a subclass may override the work, and then goes the virtual way.
    lockBody_ = body_ && typeid(*body_) == typeid(HardLockToTarget) ? static_cast<HardLockToTarget*>(body_) : nullptr;
    lookAtAim_ = aim_ && typeid(*aim_) == typeid(HardLookAt) ? static_cast<HardLookAt*>(aim_) : nullptr;
}

void VisualCameraExtension::Start() {
    auto find = [](const std::string& path) -> engine::Transform* {
        engine::GameObject* go = path.empty() ? nullptr : engine::GameObject::Find(path);
        return go ? go->GetTransform() : nullptr;
    };
    if (!m_Follow) SetFollowTarget(find(m_FollowPath));
    if (!m_LookAt) SetLookAtTarget(find(m_LookAtPath));
}

void VisualCameraExtension::OnDestroy() { ClearAllSubComponets(GetGameObject()); }

void VisualCameraExtension::UpdateExtension(float deltaTime) {
    if (!Target()) return;
    engine::Transform* t = GetTransform();
    engine::Transform* look = m_LookAt.Get();
    const Vector3 lookAt = look ? WorldPosition(*look) : Vector3::Zero();
    ReferenceLookAt = lookAt;
    OrientationCorrection = Quaternion::Identity();
    PositionCorrection = Vector3::Zero();
    const Vector3 startPosition = WorldPosition(*t);
    const Quaternion startOrientation = WorldRotation(*t);
    RawPosition = startPosition;
    RawOrientation = startOrientation;
    // While only the simple stages run, in line and on this state, the raw pose is also kept in
    // these locals (the fields are written too), so that it is not read back from the fields; any
    // other stage, or a simple one working on another object's state, runs through its own call and
    // the fields are read after it.
    bool inLine = true;
    Vector3 rawPosition = startPosition;
    Quaternion rawOrientation = startOrientation;
    if (body_ && bodyRef_.Get()) {
        if (!lockBody_) {
            body_->MutateWhenValid(deltaTime);
            inLine = false;
        } else if (lockBody_->Enabled()) {  // HardLockToTarget: nothing while disabled
            if (lockBody_->extension() != this) {
                LockToFollow(*lockBody_);
                inLine = false;
            } else if (engine::Transform* follow = m_Follow.Get()) {
                RawPosition = rawPosition = WorldPosition(*follow);
            }
        }
    }
    if (aim_ && aimRef_.Get()) {
        if (!lookAtAim_) {
            aim_->MutateWhenValid(deltaTime);
            inLine = false;
        } else if (!lookAtAim_->Enabled()) {
            // HardLookAt: nothing while disabled
        } else if (!inLine || lookAtAim_->extension() != this) {
            LookAtPoint(*lookAtAim_);
            inLine = false;
        } else if (look && HasLookAt()) {
            // HardLookAt on this state: the look-at target and point are the ones read above (the
            // hard lock changes neither); the position correction is still zero.
            TurnToPoint(lookAt, rawPosition + Vector3::Zero(), ReferenceUp, rawOrientation);
            RawOrientation = rawOrientation;
        }
    }
    if (noise_ && noiseRef_.Get()) {
        noise_->MutateWhenValid(deltaTime);
        inLine = false;
    }
    // CorrectedOrientation() and CorrectedPosition(); the corrections are still the identity and zero
    // when only the simple stages ran.
    const Quaternion q = inLine ? CorrectedBy(rawOrientation, Quaternion::Identity())
                                : CorrectedBy(RawOrientation, OrientationCorrection);
    const Vector3 p = inLine ? rawPosition + Vector3::Zero() : CorrectedPosition();
    // A pose the stages left as it was is not written again (a write marks every pose changed).
    if (!(q == startOrientation)) t->SetRotation(q);
    if (!(p == startPosition)) t->SetPosition(p);
}

void VisualCameraExtension::ClearAllBodyComponets(engine::GameObject* go) { DestroyStages<IVisualCameraBodyComponent>(go); }
void VisualCameraExtension::ClearAllAimComponets(engine::GameObject* go) { DestroyStages<IVisualCameraAimComponent>(go); }
void VisualCameraExtension::ClearAllNoiseComponets(engine::GameObject* go) { DestroyStages<IVisualCameraNoiseComponent>(go); }
void VisualCameraExtension::ClearAllSubComponets(engine::GameObject* go) {
    ClearAllBodyComponets(go);
    ClearAllAimComponets(go);
    ClearAllNoiseComponets(go);
}

// ---- stages ----

VisualCameraExtension* VisualCameraComponentBase::FindExtension() {
    extension_ = engine::Ref<VisualCameraExtension>(GetComponent<VisualCameraExtension>());
    return extension_.Get();
}

bool HardLockToTarget::IsValid() { return Enabled() && FollowTarget() != nullptr; }

void HardLockToTarget::MutateCameraState(float deltaTime) { HardLockToTarget::MutateWhenValid(deltaTime); }

bool HardLockToTarget::MutateWhenValid(float) { return LockToFollow(*this); }

bool SameAsFollowObject::IsValid() { return Enabled() && FollowTarget() != nullptr; }

void SameAsFollowObject::MutateCameraState(float deltaTime) { SameAsFollowObject::MutateWhenValid(deltaTime); }

bool SameAsFollowObject::MutateWhenValid(float) {
    if (!Enabled()) return false;
    VisualCameraExtension* e = extension();
    engine::Transform* follow = e ? e->FollowTarget() : nullptr;
    if (!follow) return false;
    e->RawOrientation = follow->Rotation();
    return true;
}

bool HardLookAt::IsValid() { return Enabled() && LookAtTarget() != nullptr; }

void HardLookAt::MutateCameraState(float deltaTime) { HardLookAt::MutateWhenValid(deltaTime); }

bool HardLookAt::MutateWhenValid(float) { return LookAtPoint(*this); }

// ---- VisualCameraAnimHandler ----

void VisualCameraAnimHandler::OnEnable() {
    _visualCamera = engine::Ref<VisualCamera>(GetComponent<VisualCamera>());
    VisualCamera* v = _visualCamera.Get();
    if (!v) return;
    Interpolation = v->Interpolation();
    Level = v->Level();
    Solo = v->Solo();
    v->OnInterpolationChanged += core::Delegate<void(float)>::Bind(this, &VisualCameraAnimHandler::OnInterpolation);
    v->OnLevelChanged += core::Delegate<void(float)>::Bind(this, &VisualCameraAnimHandler::OnLevel);
    v->OnSoloChanged += core::Delegate<void(bool)>::Bind(this, &VisualCameraAnimHandler::OnSolo);
}

void VisualCameraAnimHandler::Update() {
    VisualCamera* v = _visualCamera.Get();
    if (!v) return;
    v->SetInterpolation(Interpolation);
    v->SetLevel(Level);
    v->SetSolo(Solo);
}

void VisualCameraAnimHandler::OnDisable() {
    VisualCamera* v = _visualCamera.Get();
    if (!v) return;
    v->OnInterpolationChanged -= core::Delegate<void(float)>::Bind(this, &VisualCameraAnimHandler::OnInterpolation);
    v->OnLevelChanged -= core::Delegate<void(float)>::Bind(this, &VisualCameraAnimHandler::OnLevel);
    v->OnSoloChanged -= core::Delegate<void(bool)>::Bind(this, &VisualCameraAnimHandler::OnSolo);
}

}  // namespace FrameWork::Graphic
