// Virtual cameras: a scene object that says where the main camera should stand, where it should
// look and with which lens. VisualCamera holds the priority and blend settings and a disabled
// engine camera as its lens; VisualCameraExtension is its camera state, run through one body, one
// aim and one noise stage each director update; HardLockToTarget, HardLookAt and SameAsFollowObject
// are the simple stages; VisualCameraAnimHandler lets an animation drive level, solo and blend.
#pragma once

#include <string>

#include "core/delegate.h"
#include "platform/engine/camera.h"
#include "platform/engine/component.h"
#include "platform/engine/transform.h"
#include "platform/engine/value_types.h"

namespace FrameWork::Graphic {

class VisualCameraExtension;
class HardLockToTarget;
class HardLookAt;

class VisualCamera : public engine::Behaviour {
public:
    static constexpr const char* kMainCameraTagError = "*** VisualCamera不能定义Tag为MainCamera!";

    bool OverrideClearFlags = false;
    bool OverrideBackground = false;
    bool OverrideOrthographic = false;
    bool OverrideFieldOfView = true;
    bool OverrideNearPlane = true;
    bool OverrideFarPlane = true;
    bool OverrideRenderingPath = false;
    bool OverrideOcclusionCulling = false;
    bool IsAddExtension = false;

    core::MulticastDelegate<void(float)> OnInterpolationChanged, OnLevelChanged;
    core::MulticastDelegate<void(bool)> OnSoloChanged;

    float Interpolation() const { return interpolation_; }
    // Raised to at least 0; a change raises OnInterpolationChanged.
    void SetInterpolation(float value);
    float Level() const { return level_; }
    // A change refreshes the initialised director, then raises OnLevelChanged.
    void SetLevel(float value);
    bool Solo() const { return solo_; }
    void SetSolo(bool value);
    bool IgnoreInterpolationOnce() const { return ignoreInterpolationOnce_; }
    void SetIgnoreInterpolationOnce(bool value) { ignoreInterpolationOnce_ = value; }

    // The engine camera on this object: the lens holder.
    engine::Camera* CrrentCamera();
    inline VisualCameraExtension* extension();
    // Runs the extension's pipeline when IsAddExtension is set and the extension is enabled.
    inline void UpdateExtension(float deltaTime);

    // Order of registration with the director (most recent highest), its tie-break among equal
    // levels.
    std::uint64_t registerSerial = 0;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    float interpolation_ = 0;
    float level_ = 0;
    bool solo_ = false;
    bool ignoreInterpolationOnce_ = true;
    engine::Ref<engine::Camera> currentCam_;
    engine::Ref<VisualCameraExtension> extension_;
    VisualCameraExtension* FindExtension();  // looks the extension up again and keeps it
};

// The stage contract: each kind has the same two members.
class IVisualCameraStage {
public:
    virtual ~IVisualCameraStage() = default;
    virtual bool IsValid() = 0;
    // A negative time step asks the stage to reset (no damping, the previous frame forgotten).
    virtual void MutateCameraState(float deltaTime) = 0;
    // IsValid, then MutateCameraState when it holds (what the camera state's update runs); answers
    // whether the stage ran. A stage whose check and work read the same references may do both
    // with each reference read once.
    virtual bool MutateWhenValid(float deltaTime) {
        if (!IsValid()) return false;
        MutateCameraState(deltaTime);
        return true;
    }
};
class IVisualCameraBodyComponent : public virtual IVisualCameraStage {};
class IVisualCameraAimComponent : public virtual IVisualCameraStage {};
class IVisualCameraNoiseComponent : public virtual IVisualCameraStage {};

class VisualCameraExtension : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> m_LookAt;
    engine::Ref<engine::Transform> m_Follow;
    engine::Transform* LookAtTarget() const { return m_LookAt.Get(); }
    engine::Transform* FollowTarget() const { return m_Follow.Get(); }
    void SetLookAtTarget(engine::Transform* t) { m_LookAt = engine::Ref<engine::Transform>(t); }
    void SetFollowTarget(engine::Transform* t) { m_Follow = engine::Ref<engine::Transform>(t); }
    inline VisualCamera* Target();
    // Scene paths of the targets given by a scene file, looked up when the extension starts (so
    // that an object anywhere in the same file is found); an empty target only.
    std::string m_FollowPath, m_LookAtPath;

    // The world up axis until a body stage rewrites it.
    engine::Vector3 ReferenceUp{0, 1, 0};
    engine::Vector3 ReferenceLookAt;
    engine::Vector3 RawPosition;
    engine::Quaternion RawOrientation;
    engine::Vector3 PositionDampingBypass;
    engine::Vector3 PositionCorrection;
    engine::Quaternion OrientationCorrection;

    engine::Vector3 CorrectedPosition() const { return RawPosition + PositionCorrection; }
    engine::Quaternion CorrectedOrientation() const { return RawOrientation * OrientationCorrection; }
    engine::Vector3 FinalPosition() const { return CorrectedPosition(); }
    engine::Quaternion FinalOrientation() const { return CorrectedOrientation(); }
    engine::Camera* Lens();
    // False when ReferenceLookAt has a NaN or infinite component.
    bool HasLookAt() const {
        const engine::Vector3 d = ReferenceLookAt - ReferenceLookAt;
        return d.SqrMagnitude() < 9.99999944e-11f;
    }

    IVisualCameraBodyComponent* Body() const { return body_; }
    IVisualCameraAimComponent* Aim() const { return aim_; }
    IVisualCameraNoiseComponent* Noise() const { return noise_; }

    // Pre-update, body, aim, noise, then the object's pose from the corrected state. Nothing
    // without a target.
    void UpdateExtension(float deltaTime);

    // Destroy every stage of a kind on `go` (deferred while playing).
    static void ClearAllBodyComponets(engine::GameObject* go);
    static void ClearAllAimComponets(engine::GameObject* go);
    static void ClearAllNoiseComponets(engine::GameObject* go);
    static void ClearAllSubComponets(engine::GameObject* go);

protected:
    // Caches the target and the first stage of each kind on the object.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    VisualCamera* FindTarget();  // looks the virtual camera up again and keeps it
    engine::Ref<VisualCamera> target_;
    // The body and aim stages again when they are exactly the simple hard-lock and look-at classes
    // (not a subclass), so that the update runs their work without a virtual call.
    HardLockToTarget* lockBody_ = nullptr;
    HardLookAt* lookAtAim_ = nullptr;
    IVisualCameraBodyComponent* body_ = nullptr;
    IVisualCameraAimComponent* aim_ = nullptr;
    IVisualCameraNoiseComponent* noise_ = nullptr;
    engine::Ref<engine::Behaviour> bodyRef_, aimRef_, noiseRef_;  // null once a stage is gone
};

class VisualCameraComponentBase : public engine::Behaviour, public virtual IVisualCameraStage {
public:
    VisualCameraExtension* extension() {
        if (VisualCameraExtension* e = extension_.Get()) return e;
        return FindExtension();
    }
    engine::Transform* FollowTarget() { return extension() ? extension()->FollowTarget() : nullptr; }
    engine::Transform* LookAtTarget() { return extension() ? extension()->LookAtTarget() : nullptr; }

private:
    VisualCameraExtension* FindExtension();  // looks the extension up again and keeps it
    engine::Ref<VisualCameraExtension> extension_;
};

// The cached references are read once each call; they are looked up again only when missing.
VisualCameraExtension* VisualCamera::extension() {
    if (VisualCameraExtension* e = extension_.Get()) return e;
    return FindExtension();
}

void VisualCamera::UpdateExtension(float deltaTime) {
    if (!IsAddExtension) return;
    VisualCameraExtension* e = extension();
    if (e && e->Enabled()) e->UpdateExtension(deltaTime);
}

VisualCamera* VisualCameraExtension::Target() {
    if (VisualCamera* t = target_.Get()) return t;
    return FindTarget();
}

// Body: stands at the follow target.
class HardLockToTarget : public VisualCameraComponentBase, public IVisualCameraBodyComponent {
public:
    bool IsValid() override;
    void MutateCameraState(float deltaTime) override;
    bool MutateWhenValid(float deltaTime) override;
};

// Aim: turns to the look-at point (from the forward axis when the view is along the up axis).
class HardLookAt : public VisualCameraComponentBase, public IVisualCameraAimComponent {
public:
    bool IsValid() override;
    void MutateCameraState(float deltaTime) override;
    bool MutateWhenValid(float deltaTime) override;
};

// Aim: takes the follow target's rotation.
class SameAsFollowObject : public VisualCameraComponentBase, public IVisualCameraAimComponent {
public:
    bool IsValid() override;
    void MutateCameraState(float deltaTime) override;
    bool MutateWhenValid(float deltaTime) override;
};

// Copies the virtual camera's blend, level and solo into fields an animation may drive, and
// pushes them back every frame.
class VisualCameraAnimHandler : public engine::Behaviour {
public:
    float Interpolation = 0;
    float Level = 0;
    bool Solo = false;
    engine::Ref<VisualCamera> _visualCamera;

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override { _visualCamera = nullptr; }

private:
    void OnInterpolation(float v) { Interpolation = v; }
    void OnLevel(float v) { Level = v; }
    void OnSolo(bool v) { Solo = v; }
};

// The rotation whose forward axis (+z) is `forward` and whose up axis leans to `up`.
engine::Quaternion CameraLookRotation(engine::Vector3 forward, engine::Vector3 up);
// The shortest rotation taking `from` to `to`.
engine::Quaternion CameraFromToRotation(engine::Vector3 from, engine::Vector3 to);

}  // namespace FrameWork::Graphic

using FrameWork::Graphic::VisualCamera;
using FrameWork::Graphic::VisualCameraExtension;
