/*
 * Keeps the dissolve cycle as a two-state machine in which a cloud's own enabled flag is the
 * state: enabled means animating, disabled means waiting. Awake registers the cloud through
 * Instance, which also makes the updater; the updater's Update hands the frame time to
 * UpdateClouds, which calls UpdateCloud on each live cloud. Since the tick comes from outside the
 * cloud, a disabled cloud still counts its delay and can enable itself again.
 */
#include "graphics/scene/dissolve_cloud.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/hide_flags.h"
#include "platform/engine/time.h"

void DissolveCloud::Awake() { DissolveCloudManager::Instance().AddCloud(this); }

void DissolveCloud::OnDestroy() { DissolveCloudManager::Plain().RemoveCloud(this); }  // no new updater while tearing down

void DissolveCloud::OnEnable() {
    const float range = mMaxVal - mMinVal;
    // With mCostTime 2, mMaxVal 1 and mMinVal 0.2 this gives 2 × 1 / 0.8 = 2.5.
    costTime = range != 0 ? mCostTime * mMaxVal / range : mCostTime;
}

void DissolveCloud::UpdateCloud(float dt) {
    if (Enabled()) {
        // Sampled before the step, so the value that ends a phase is not written to the material.
        const float v = mAnimationCurve.Evaluate(mDeltaTime) * mMaxVal;
        const float step = costTime > 0 ? dt / costTime : 1e6f;  // no duration: the phase ends at once
        bool ended = false;
        if (mIsAppear) {
            if (v >= mMaxVal) ended = true;
            else mDeltaTime += step;
        } else {
            if (v <= mMinVal) ended = true;
            else mDeltaTime -= step;
        }
        if (!ended) {
            mDeltaTime = std::clamp(mDeltaTime, -1e6f, 1e6f);
            if (mCloudMat) mCloudMat->SetFloat(kClipProperty, v);
            return;
        }
        SetEnabled(false);
        // mDeltaTime is not reset: the opposite phase runs back from where this one stopped.
        mIsAppear = !mIsAppear;
        return;
    }
    delayDeltaTime += dt;
    if (delayDeltaTime >= (mIsAppear ? mAppearDelayTime : mDisappearDelayTime)) {
        SetEnabled(true);
        delayDeltaTime = 0;
    }
}

void DissolveCloudSurpport::Update() { DissolveCloudManager::Instance().UpdateClouds(engine::Time::DeltaTime()); }

DissolveCloudManager& DissolveCloudManager::Plain() {
    static DissolveCloudManager manager;
    return manager;
}

DissolveCloudManager& DissolveCloudManager::Instance() {
    DissolveCloudManager& manager = Plain();
    if (!manager.updater_) {
        engine::GameObject* go = engine::GameObject::Create(kUpdaterName);
        engine::DontDestroyOnLoad(go);
        engine::SetHideFlags(go, engine::HideFlags::HideInHierarchy);
        manager.updater_ = go->AddComponent<DissolveCloudSurpport>();
    }
    return manager;
}

void DissolveCloudManager::AddCloud(DissolveCloud* cloud) {
    if (!cloud || cloud->IsDestroyed()) return;
    // Entries whose cloud is gone are dropped first, so the duplicate check meets live ones.
    std::erase_if(dissolveClouds, [](const engine::Ref<DissolveCloud>& c) { return !c; });
    for (const auto& c : dissolveClouds)
        if (c.Get() == cloud) return;
    dissolveClouds.emplace_back(cloud);
}

void DissolveCloudManager::RemoveCloud(DissolveCloud* cloud) {
    std::erase_if(dissolveClouds, [cloud](const engine::Ref<DissolveCloud>& c) { return !c || c.Raw() == cloud; });
}

void DissolveCloudManager::UpdateClouds(float dt) {
    if (dissolveClouds.empty()) return;
    const std::vector<engine::Ref<DissolveCloud>> clouds = dissolveClouds;  // a cloud may leave meanwhile
    for (const auto& c : clouds)
        if (DissolveCloud* cloud = c.Get()) cloud->UpdateCloud(dt);
}
