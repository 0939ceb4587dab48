// The screen composer aim stage: turns the virtual camera so that the look-at target sits at a
// chosen screen position. Inside the dead zone the camera does not turn, inside the soft zone it
// turns with damping, and the soft zone's edge (the hard limit) is never crossed. A predictor can
// aim at where the target is going.
//
// Screen values are fractions of the screen; vertical ones count from the top (a ScreenY of 0.7
// puts the target in the lower part of the picture).
#pragma once

#include "graphics/camera/camera_rig_math.h"
#include "graphics/camera/visual_camera.h"

namespace FrameWork::Graphic {

class Composer final : public VisualCameraComponentBase, public IVisualCameraAimComponent {
public:
    // A target this many degrees inside the view's top or bottom edge stays reachable.
    static constexpr float kVerticalReachMargin = 1;

    Vector3 m_TrackedObjectOffset;
    float m_LookaheadTime = 0;
    float m_LookaheadSmoothing = 10;
    float m_HorizontalDamping = 0.5f;
    float m_VerticalDamping = 0.5f;
    float m_ScreenX = 0.5f, m_ScreenY = 0.5f;
    float m_DeadZoneWidth = 0.1f, m_DeadZoneHeight = 0.1f;
    float m_SoftZoneWidth = 0.8f, m_SoftZoneHeight = 0.8f;
    float m_BiasX = 0, m_BiasY = 0;

    Vector3 TrackedPoint;
    Vector3 m_CameraPosPrevFrame;
    Vector3 m_LookAtPrevFrame;
    Vector2 m_ScreenOffsetPrevFrame;
    Quaternion m_CameraOrientationPrevFrame;
    PositionPredictor m_Predictor;

    // The dead zone.
    engine::Rect SoftGuideRect() const;
    void SetSoftGuideRect(engine::Rect r);
    // The soft zone, moved by the bias; a rectangle narrower than the dead zone narrows it.
    engine::Rect HardGuideRect() const;
    void SetHardGuideRect(engine::Rect r);

    bool IsValid() override;
    void MutateCameraState(float deltaTime) override;
    // The offset look-at point (fed to the predictor); TrackedPoint is where to aim.
    virtual Vector3 GetLookAtPointAndSetTrackedPoint(Vector3 lookAt);

    // A screen rectangle as fractions of the view's angles.
    static engine::Rect ScreenToFOV(engine::Rect rect, float fov, float fovH, float aspect);
    // Turns `rig` so that the tracked point lies in `rect` (damped for a step of 0 or more).
    bool RotateToScreenBounds(engine::Rect rect, Quaternion& rig, float fov, float fovH, float deltaTime);
    // Keeps a rectangle reachable when looking almost straight up or down.
    static bool ClampVerticalBounds(engine::Rect& r, Vector3 dir, Vector3 up, float fov);

private:
    bool warnedBadTarget_ = false;
    bool hasRun_ = false;
};

}  // namespace FrameWork::Graphic
