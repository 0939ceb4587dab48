// Clouds that dissolve in and out in an endless cycle. Each DissolveCloud registers with the
// DissolveCloudManager when created and leaves it when destroyed; the manager's hidden persistent
// updater (the object "DissolveCloudSurpport") advances every registered cloud once a frame:
//   enabled, appearing:    v = curve(mDeltaTime) × mMaxVal; v ≥ mMaxVal ends the phase, else
//                          mDeltaTime += frame / costTime and "_UVClip" = v;
//   enabled, disappearing: v ≤ mMinVal ends the phase, else mDeltaTime −= frame / costTime, "_UVClip" = v;
//   a phase end disables the cloud and flips mIsAppear;
//   disabled:              it waits mAppearDelayTime (appearing) or mDisappearDelayTime, then enables.
// Each enable sets costTime = mCostTime × mMaxVal / (mMaxVal − mMinVal) (mCostTime when the range
// is empty, so the step stays finite).
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/curve.h"
#include "platform/engine/object.h"

class DissolveCloud : public engine::Behaviour {
public:
    static constexpr const char* kClipProperty = "_UVClip";
    std::shared_ptr<engine::Material> mCloudMat;
    engine::AnimationCurve mAnimationCurve;
    float mCostTime = 1;
    float mAppearDelayTime = 0, mDisappearDelayTime = 0;
    float mMaxVal = 1, mMinVal = 0;
    float mDeltaTime = 0;
    bool mIsAppear = true;
    float costTime = 0;
    float delayDeltaTime = 0;

    // One frame of the cycle (the manager's updater calls it with the frame time).
    void UpdateCloud(float deltaTime);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
};

class DissolveCloudSurpport : public engine::Behaviour {
protected:
    void Update() override;
};

class DissolveCloudManager {
public:
    static constexpr const char* kUpdaterName = "DissolveCloudSurpport";
    // The one manager; every access makes sure its updater object exists.
    static DissolveCloudManager& Instance();
    void AddCloud(DissolveCloud* cloud);  // missing or already present: nothing
    void RemoveCloud(DissolveCloud* cloud);
    const std::vector<engine::Ref<DissolveCloud>>& DissolveClouds() const { return dissolveClouds; }
    void UpdateClouds(float deltaTime);

    std::vector<engine::Ref<DissolveCloud>> dissolveClouds;

private:
    friend class DissolveCloud;
    static DissolveCloudManager& Plain();  // the manager without making its updater
    engine::Ref<DissolveCloudSurpport> updater_;
};
