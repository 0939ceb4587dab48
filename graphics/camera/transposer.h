// The follow body stage: keeps the virtual camera at an offset from its follow target, in a frame
// chosen by the binding mode, with position damping per axis (in the frame looking along the
// offset) and angular damping of the frame.
#pragma once

#include <string>

#include "graphics/camera/camera_rig_math.h"
#include "graphics/camera/visual_camera.h"

namespace FrameWork::Graphic {

class Transposer : public VisualCameraComponentBase, public IVisualCameraBodyComponent {
public:
    enum class BindingMode : int {
        LockToTargetOnAssign = 0,
        LockToTargetWithWorldUp = 1,
        LockToTargetNoRoll = 2,
        LockToTarget = 3,
        WorldSpace = 4,
        SimpleFollowWithWorldUp = 5,
    };

    BindingMode m_BindingMode = BindingMode::LockToTargetWithWorldUp;
    Vector3 m_FollowOffset{0, 0, -10};
    float m_XDamping = 1;
    float m_YDamping = 1;
    float m_ZDamping = 1;
    float m_PitchDamping = 0;
    float m_YawDamping = 0;
    float m_RollDamping = 0;

    Vector3 m_PreviousTargetPosition;
    Quaternion m_PreviousReferenceOrientation;
    Quaternion m_targetOrientationOnAssign;
    engine::Ref<engine::Transform> m_previousTarget;

    // The offset used: in the chase mode x is 0 and the camera stays behind (z ≤ 0).
    Vector3 EffectiveOffset() const;
    // Position damping per axis; no sideways damping in the chase mode.
    Vector3 Damping() const;
    // (pitch, yaw, roll) damping of the frame that the binding mode lets turn.
    Vector3 AngularDamping() const;

    bool IsValid() override;
    void MutateCameraState(float deltaTime) override;
    // Run when a setting changes in the editor: the effective offset written back.
    virtual void OnValidate();

    Quaternion GetReferenceOrientation(Vector3 worldUp);
    // The damped target position and frame; a negative step snaps both.
    void TrackTarget(float deltaTime, Vector3 up, Vector3 desiredCameraOffset, Vector3& targetPosition,
                     Quaternion& targetOrientation);
    // Where the camera would stand undamped; the zero vector when the stage is not valid.
    Vector3 GeTargetCameraPosition(Vector3 worldUp);
    // `q` turned the shortest way so that its up axis is `up`.
    static Quaternion Uppify(Quaternion q, Vector3 up);
    void InitPrevFrameStateInfo(float deltaTime);

protected:
    // The virtual camera's name for warnings.
    std::string CameraName();
    // The follow target's pose, when it is finite; otherwise false with one warning a spell.
    bool FollowPoseIsFinite(engine::Transform* follow);
    // A negative step on the stage's first update: there is no previous frame to damp from.
    float FirstStepSnaps(float deltaTime);

private:
    bool warnedBadTarget_ = false;
    bool hasRun_ = false;
};

}  // namespace FrameWork::Graphic
