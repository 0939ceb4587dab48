// Components that come with role models: RolePoint names the attachment points (found by child
// name), ModifyRoleMaterial keeps a tint and a light intensity from an asset on the skinned meshes,
// RoleTimelineManager cycles the idle timelines and now and then plays a special one (RoleTimeline
// holds them), RoleEditorData marks editor roles.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/curve.h"
#include "platform/engine/object.h"
#include "platform/engine/value_types.h"

namespace engine {
class PlayableDirector;
class SkinnedMeshRenderer;
class TimelineAsset;
class Transform;
}  // namespace engine

class RolePoint : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> Point_Head, Point_Hand_L, Point_Hand_R, Point_Chest, Point_Camera, Point_Shadow,
        Point_Hp;

    // Every transform under the role (its own included) whose name is a point's field name sets that
    // point; a later match overwrites an earlier one, a point without a match keeps its value.
    void FindAll();
    bool CheckFindPoint() const;  // at least one point set
    // An error line "<object name> Point_X不能为空" for each of Point_Head, Point_Chest, Point_Hp,
    // Point_Shadow that is missing; then Point_Hp and Point_Shadow, when present, get the identity
    // world rotation and a local scale of 1.
    void CheckAndFixPoint();
};

class ModifyRoleMaterialSO : public engine::ScriptableObject {
public:
    static constexpr const char* kTypeName = "ModifyRoleMaterialSO";
    engine::Color MixColor{1, 1, 1, 1};
    float MainLightIntensity = 1;
    // {"MixColor": [r, g, b, a], "MainLightIntensity"}; false for damaged text.
    bool FromJson(const std::string& json) override;
    static void RegisterAssetType();
};

class ModifyRoleMaterial : public engine::Behaviour {
public:
    std::shared_ptr<ModifyRoleMaterialSO> data;
    std::vector<engine::Ref<engine::SkinnedMeshRenderer>> skinnedMeshRenderers;  // collected when enabled

    void Init(std::shared_ptr<ModifyRoleMaterialSO> asset) { data = std::move(asset); }
    // With an asset: "_MainLightIntensity" and "_Color" of every collected renderer's own materials.
    void ApplyChange();

    ModifyRoleMaterial() = default;
    ModifyRoleMaterial(const ModifyRoleMaterial&) = default;

protected:
    void OnEnable() override;
    void Update() override { ApplyChange(); }
};

// The role's timelines (editor data).
class RoleTimeline : public engine::Behaviour {
public:
    std::vector<std::shared_ptr<engine::TimelineAsset>> idelArr, specialArr, showArr;
};

class RoleTimelineManager : public engine::Behaviour {
public:
    engine::Ref<engine::PlayableDirector> pd;
    std::vector<std::shared_ptr<engine::TimelineAsset>> idlearr, sparr, showArr;
    int index = 0;               // plays since the last special
    int RandomPlaySpecial = 3;
    bool isRandomSpecial = true;

    void Play();  // the first show timeline
    void SetIsRandomSpecial(bool flag) { isRandomSpecial = flag; }

    // Each draw first reseeds `Random` from NowTicks() (the date-time in 100-ns ticks since the
    // year 1), then takes a whole number in [min, maxExclusive). Tests set both.
    static inline std::function<std::int64_t()> NowTicks;
    static engine::SeededRandom& Random();
    static int DrawRange(int min, int maxExclusive);

    RoleTimelineManager() = default;
    RoleTimelineManager(const RoleTimelineManager&) = default;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnStopped(engine::PlayableDirector* director);
    void PlayAsset(const std::shared_ptr<engine::TimelineAsset>& asset);
    int listener_ = -1;
};

class RoleEditorData : public engine::Behaviour {};
