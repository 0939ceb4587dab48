// The orbital body stage: the follow stage with a heading about the up axis, driven by an input
// axis and recentred toward the target's own heading after a pause in input. It reports the part
// of the camera's move that came from heading changes (PositionDampingBypass) so that aiming does
// not damp it.
#pragma once

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/delegate.h"
#include "graphics/camera/transposer.h"
#include "platform/engine/physics_bodies.h"

namespace FrameWork::Graphic {

// A value moved by an input axis with acceleration, deceleration and a range.
struct AxisState {
    static constexpr float Epsilon = 1e-4f;
    // Without wrap-around, speed falls off over the last tenth of the range at either end.
    static constexpr float kSlowdownShare = 0.1f;

    float Value = 0;
    float m_MaxSpeed = 300;
    float m_AccelTime = 2;
    float m_DecelTime = 1;
    std::string m_InputAxisName = "Mouse X";
    float m_InputAxisValue = 0;
    bool m_InvertAxis = true;
    float mCurrentSpeed = 0;
    float mMinValue = 0, mMaxValue = 0;
    bool mWrapAround = false;
    // Set by Update when the input read was not a finite number (that frame changed nothing).
    bool mInputRejected = false;

    // True when there was input this step.
    bool Update(float deltaTime);
    float GetMaxSpeed() const;
    void Validate();
    void SetThresholds(float minValue, float maxValue, bool wrapAround) {
        mMinValue = minValue;
        mMaxValue = maxValue;
        mWrapAround = wrapAround;
    }
};

class OrbitalTransposer final : public Transposer {
public:
    // "Not set" for the legacy settings.
    static constexpr float kUnset = std::numeric_limits<float>::max();
    static constexpr float kHeadingFilterSizePerStrength = 5;

    enum class HeadingDefinition : int { PositionDelta = 0, Velocity = 1, TargetForward = 2, WorldForward = 3 };

    struct Heading {
        HeadingDefinition m_HeadingDefinition = HeadingDefinition::TargetForward;
        int m_VelocityFilterStrength = 4;
        float m_HeadingBias = 0;
    };

    struct Recentering {
        bool m_enabled = true;
        float m_RecenterWaitTime = 1;
        float m_RecenteringTime = 2;
        int m_LegacyHeadingDefinition = -1;
        int m_LegacyVelocityFilterStrength = -1;
    };

    // A decaying, weighted history of the target's horizontal velocity.
    class HeadingTracker {
    public:
        explicit HeadingTracker(int filterSize);
        int FilterSize() const { return static_cast<int>(mHistory.size()); }
        void Add(Vector3 velocity);
        void PopBottom();
        void DecayHistory();
        Vector3 GetReliableHeading();
        void ClearHistory();
        // The weight left after `time` seconds: one exponent for every tracker, set by the most
        // recently built one.
        static float Decay(float time) { return std::exp(mDecayExponent * time); }
        static float DecayExponent() { return mDecayExponent; }

    private:
        struct Item {
            Vector3 velocity;
            float weight = 0;
            float time = 0;
        };
        std::vector<Item> mHistory;
        int mTop = 0, mBottom = 0, mCount = 0;
        Vector3 mHeadingSum;
        float mWeightSum = 0;
        float mWeightTime = 0;
        Vector3 mLastGoodHeading;
        static inline float mDecayExponent = 0;
    };

    OrbitalTransposer();

    Heading m_Heading;
    Recentering m_RecenterToTargetHeading;
    AxisState m_XAxis;
    float m_LegacyRadius = kUnset;
    float m_LegacyHeightOffset = kUnset;
    float m_LegacyHeadingBias = kUnset;

    // The heading for this update, from (stage, deltaTime, up); the default runs UpdateHeading
    // on the stage's own axis.
    core::Delegate<float(OrbitalTransposer*, float, Vector3)> HeadingUpdater;

    float mLastHeadingAxisInputTime = 0;
    float mHeadingRecenteringVelocity = 0;
    Vector3 mLastTargetPosition;
    std::optional<HeadingTracker> mHeadingTracker;  // built on first use
    engine::Ref<engine::Rigidbody> mTargetRigidBody;
    engine::Ref<engine::Transform> PreviousTarget;
    Quaternion mHeadingPrevFrame;
    Vector3 mOffsetPrevFrame;

    float UpdateHeading(float deltaTime, Vector3 up, AxisState& axis);
    float GetTargetHeading(float currentHeading, Quaternion targetOrientation);
    void MutateCameraState(float deltaTime) override;
    void OnValidate() override;

    // "/" before each name from the root down to the object; empty for none.
    static std::string GetFullName(engine::GameObject* current);

protected:
    void OnEnable() override;

private:
    bool warnedBadAxis_ = false;
};

}  // namespace FrameWork::Graphic
