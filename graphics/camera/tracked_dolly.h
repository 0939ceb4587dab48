// Riding a camera path. TrackedDolly is a body stage that stands the virtual camera on a path at a
// path position, with an offset in the path's frame, damping along and across the path, an up mode
// for the camera's rotation and an auto-dolly that follows the path point nearest the follow
// target. DollyCart moves its own object along a path at a constant speed.
#pragma once

#include <string>

#include "graphics/camera/camera_path.h"
#include "graphics/camera/visual_camera.h"

namespace FrameWork::Graphic {

// A path given by reference or by the scene path of its object (looked up when first needed).
class PathReference {
public:
    GEVPathBase* Get();
    void Set(GEVPathBase* path) {
        path_ = engine::Ref<GEVPathBase>(path);
        name_.clear();
    }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Name() const { return name_; }

private:
    engine::Ref<GEVPathBase> path_;
    std::string name_;
};

class TrackedDolly final : public VisualCameraComponentBase, public IVisualCameraBodyComponent {
public:
    using PositionUnits = GEVPathBase::PositionUnits;
    enum class CameraUpMode : int { Default = 0, Path = 1, PathNoRoll = 2, FollowTarget = 3, FollowTargetNoRoll = 4 };

    struct AutoDolly {
        bool m_Enabled = false;
        // Added to the nearest path point, in the position units.
        float m_PositionOffset = 0;
        // Segments searched each way from the last place (0 or less: the whole path).
        int m_SearchRadius = 2;
        int m_SearchResolution = 5;
    };

    PathReference m_Path;
    float m_PathPosition = 0;
    PositionUnits m_PositionUnits = PositionUnits::PathUnits;
    // x right, y up, z forward in the path's frame.
    Vector3 m_PathOffset;
    float m_XDamping = 0, m_YDamping = 0, m_ZDamping = 1;
    CameraUpMode m_CameraUp = CameraUpMode::Default;
    float m_PitchDamping = 0, m_YawDamping = 0, m_RollDamping = 0;
    AutoDolly m_AutoDolly;

    float m_PreviousPathPosition = 0;
    Quaternion m_PreviousOrientation = Quaternion::Identity();
    Vector3 m_PreviousCameraPosition;

    bool IsValid() override;
    void MutateCameraState(float deltaTime) override;
    Vector3 AngularDamping() const;
    Quaternion GetTargetOrientationAtPathPoint(Quaternion pathOrientation, Vector3 up);

private:
    bool hasRun_ = false;
};

class DollyCart : public engine::Behaviour {
public:
    using PositionUnits = GEVPathBase::PositionUnits;
    enum class UpdateMethod : int { Update = 0, FixedUpdate = 1 };

    PathReference m_Path;
    UpdateMethod m_UpdateMethod = UpdateMethod::Update;
    PositionUnits m_PositionUnits = PositionUnits::Distance;
    float m_Speed = 0;  // position units a second
    float m_Position = 0;

    // The cart to `distanceAlongPath` (in its units, normalised), posed on the path there.
    void SetCartPosition(float distanceAlongPath);

protected:
    void Update() override;
    void FixedUpdate() override;
};

}  // namespace FrameWork::Graphic
