// The framing body stage: moves the virtual camera, without turning it, so that the follow target
// shows at a chosen screen place and at a chosen distance (dead and soft zones on the screen, a dead
// zone in depth). When the follow target carries a target group, the stage also dollies and/or
// zooms so that the whole group fills a share of the screen.
//
// VCETargetGroup places its own object at the centre of a weighted set of targets and gives their
// bounding boxes. A target whose object is gone counts as weight 0.
#pragma once

#include <string>
#include <vector>

#include "graphics/camera/camera_rig_math.h"
#include "graphics/camera/visual_camera.h"
#include "platform/engine/render_math.h"

namespace FrameWork::Graphic {

using engine::Bounds;
using engine::Matrix4x4;

class VCETargetGroup : public engine::Behaviour {
public:
    enum class PositionMode : int { GroupCenter = 0, GroupAverage = 1 };
    enum class RotationMode : int { Manual = 0, GroupAverage = 1 };
    enum class UpdateMethod : int { Update = 0, FixedUpdate = 1, LateUpdate = 2 };

    // Below this a weight counts as none.
    static constexpr float kWeightEpsilon = 1e-4f;

    struct Target {
        engine::Ref<engine::Transform> target;
        float weight = 1;
        float radius = 0;
        // A scene path (from a template or scene file) looked up when the group starts.
        std::string path;
    };

    PositionMode m_PositionMode = PositionMode::GroupCenter;
    RotationMode m_RotationMode = RotationMode::Manual;
    UpdateMethod m_UpdateMethod = UpdateMethod::LateUpdate;
    std::vector<Target> m_Targets;
    float m_lastRadius = 0;

    bool IsEmpty() const;
    // A box around the weighted targets (each pulled toward the centre by its share of the
    // weight); its largest extent is kept as the empty box's size next time.
    Bounds BoundingBox();
    // The box of the targets seen from the frame `observer` (positions taken through its inverse).
    Bounds GetViewSpaceBoundingBox(const Matrix4x4& observer) const;
    Vector3 CalculateAveragePosition(float& averageWeight) const;
    Quaternion CalculateAverageOrientation() const;
    // The group's object to the centre (and to the average rotation when asked); nothing while
    // the group is empty.
    void UpdateTransform();
    // Negative weights and radii become 0.
    virtual void OnValidate();
    // Looks up the targets given by scene path that have no object yet.
    void ResolveTargetPaths();

protected:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    bool Counts(const Target& t) const { return t.target.Get() != nullptr && t.weight > kWeightEpsilon; }
};

class FramingTransposer final : public VisualCameraComponentBase, public IVisualCameraBodyComponent {
public:
    enum class FramingMode : int { Horizontal = 0, Vertical = 1, HorizontalAndVertical = 2, None = 3 };
    enum class AdjustmentMode : int { ZoomOnly = 0, DollyOnly = 1, DollyThenZoom = 2 };

    static constexpr float kMinimumCameraDistance = 0.01f;
    static constexpr float kMinimumGroupSize = 1e-4f;

    float m_LookaheadTime = 0;
    float m_LookaheadSmoothing = 10;
    float m_XDamping = 1, m_YDamping = 1, m_ZDamping = 1;
    float m_ScreenX = 0.5f, m_ScreenY = 0.5f;
    float m_CameraDistance = 10;
    float m_DeadZoneWidth = 0.1f, m_DeadZoneHeight = 0.1f;
    float m_DeadZoneDepth = 0;
    bool m_UnlimitedSoftZone = false;
    float m_SoftZoneWidth = 0.8f, m_SoftZoneHeight = 0.8f;
    float m_BiasX = 0, m_BiasY = 0;
    FramingMode m_GroupFramingMode = FramingMode::HorizontalAndVertical;
    AdjustmentMode m_AdjustmentMode = AdjustmentMode::DollyThenZoom;
    float m_GroupFramingSize = 0.8f;
    float m_MaxDollyIn = 5000, m_MaxDollyOut = 5000;
    float m_MinimumDistance = 1, m_MaximumDistance = 5000;
    float m_MinimumFOV = 3, m_MaximumFOV = 60;
    float m_MinimumOrthoSize = 1, m_MaximumOrthoSize = 100;

    Vector3 m_PreviousCameraPosition;
    PositionPredictor m_Predictor;
    Vector3 TrackedPoint;
    float m_prevTargetHeight = 0;
    Bounds m_LastBounds;
    Matrix4x4 m_lastBoundsMatrix = Matrix4x4::Identity();

    // The dead zone.
    engine::Rect SoftGuideRect() const;
    void SetSoftGuideRect(engine::Rect r);
    // The soft zone, moved by the bias.
    engine::Rect HardGuideRect() const;
    void SetHardGuideRect(engine::Rect r);

    bool IsValid() override;
    void MutateCameraState(float deltaTime) override;

    // The group on the follow target's object, if any.
    VCETargetGroup* TargetGroup();
    // The lens the stage reads and the group framing writes: the director's main camera, or the
    // virtual camera's own lens when no director runs.
    engine::Camera* FramingLens();
    // The depth change that fits the group (and the lens written for it).
    float AdjustCameraDepthAndLensForGroupFraming(VCETargetGroup* group, float targetZ, float deltaTime);
    float GetTargetHeight(const Bounds& b);
    // A screen rectangle (fractions, y from the top) as a rectangle at the target's depth.
    static engine::Rect ScreenToOrtho(engine::Rect rect, float orthoSize, float aspect);
    // How far the point lies outside the rectangle on each axis (z 0).
    static Vector3 OrthoOffsetToScreenBounds(Vector3 targetPos2D, engine::Rect screenRect);
    // The settings brought into range.
    virtual void OnValidate();

private:
    bool hasRun_ = false;
    bool warnedBadTarget_ = false;
};

}  // namespace FrameWork::Graphic
