// CommonEffect: the one service through which scripts change how roles and scene objects look. A
// singleton made on first use; Init clears its tables and loads the data asset (CommonEffectSO)
// asynchronously; Dispose clears everything, releases the data asset and drops the singleton, so
// the next Instance is a new object.
//
// - Ghost fade: the global keyword "_CONTROLLIGHT" and the two global intensities; chosen roles,
//   effects or focus objects are kept bright through "_ExcludeControlLight" in property blocks.
// - Shader swaps (invisible, transparent): the renderer's own material instance takes the shader
//   named "<shader><suffix>" from the resource manager's shader table; undoing destroys the
//   instance and gives back the recorded material.
// - Material swaps (frozen, stone): the data asset's material becomes the shared one; undoing
//   gives back the recorded material and destroys nothing.
// - Selection outline: a copy of each source material, made once, with the "_Highlight" shader
//   and the keyword "SECONDOUTLINE" while selected.
// - Dissolve start: the role's EffectScript_DissolveDirection with a data asset found by the
//   role's name.
//
// The target's renderers are every renderer of the kind on the object and below it, inactive ones
// included, in hierarchy order, gathered into reused scratch lists; a missing target or a renderer
// without a shared material is skipped. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/curve.h"
#include "platform/engine/material_block.h"
#include "platform/engine/value_types.h"
#include "resource/h_res.h"

namespace engine {
class GameObject;
class Transform;
class Renderer;
class MeshRenderer;
class SkinnedMeshRenderer;
}  // namespace engine

namespace DavodoVorovo {

enum class DissolveType : std::int32_t { eNone = -1, eBattle = 0, eStroy = 1 };

// The common-effect data asset, read from its JSON data (effect_data_assets.cpp). Keys that are
// absent keep the defaults below; a key of the wrong form refuses the whole asset.
class CommonEffectSO : public engine::ScriptableObject {
public:
    static constexpr const char* kTypeName = "CommonEffectSO";
    static void Register();  // once; the engine then makes assets of kTypeName as this class

    engine::AnimationCurve mAnimationCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    float FadeInTime = 0.5f;
    float HoldTime = 0.3f;
    float FadeOutTime = 0.5f;
    float ControlIntensity = 0.3f;
    float EffectControlIntensity = 0.3f;
    engine::Color OwnSideColor;
    engine::Color EnemySideColor;
    float LineWidth = 0;
    float LineWidthBoss = 0;
    float LineIndensity = 0;
    float LineIndensityBoss = 0;
    float OffsetZ = 0;
    engine::Color OutsideBattleColor;
    float OutsideBattleLineWidth = 0;
    float OutsideBattleLineIndensity = 0;
    float VisibleIndensity = 0;
    std::shared_ptr<engine::Material> FrozenMat;  // owned by the asset
    std::shared_ptr<engine::Material> StoneMat;

    bool FromJson(const std::string& json) override;
    std::string ReadFailure() const override { return failure_; }

private:
    std::string failure_;
};

class CommonEffect {
public:
    static constexpr const char* kDataPath = "ScriptableConfig/CommonEffectData";
    static constexpr const char* kLoadFailed = " 加载失败！！！";
    static constexpr const char* kNoData = "ScriptableConfig/CommonEffectData异常";

    using Action = std::function<void()>;

    static CommonEffect* Instance();

    void Init();
    void ReInit();
    void Clear();
    void Dispose();

    // ---- ghost fade and bright exclusion ----
    void SetGhostFadeState(bool enable);
    void UpdateGhostFadeIntensity(float value);
    void SetRoleBright(engine::GameObject* target, bool bright, bool unused = false);
    void SetEffectBright(engine::GameObject* target, bool bright);
    void SetFucosBright(engine::GameObject* target, bool bright);

    // ---- swaps ----
    void CacheRoleSharedMaterials(engine::GameObject* target);
    void StartRoleInvisibleEffect(engine::GameObject* target);
    void UpdateRoleVisibleIndensity(engine::GameObject* target, float alpha, float r, float g, float b);
    void StopRoleInvisibleEffect(engine::GameObject* target);
    void StartRoleTransparentEffect(engine::Transform* target, float alpha);
    void UpdateRoleTransparent(engine::Transform* target, float alpha);
    void StopRoleTransparentEffect(engine::Transform* target);
    void StartRoleFrozenEffect(engine::GameObject* target);
    void StopRoleFrozenEffect(engine::GameObject* target);
    void StartRoleStoneEffect(engine::GameObject* target);
    void StopRoleStoneEffect(engine::GameObject* target);

    // ---- selection outline ----
    void CacheSelectObjSharedMaterials(engine::GameObject* target);
    void CacheSelectObjSharedMaterials(engine::Transform* target);
    void CacheSelectObjSharedMaterialsTemplateM(engine::GameObject* target);
    void CacheSelectObjSharedMaterialsTemplateS(engine::GameObject* target);
    void SetSelectState(engine::GameObject* target, bool enable, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                        std::uint8_t a);
    void SetSelectState(engine::Transform* target, bool enable, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                        std::uint8_t a);
    void SetSelectStateTemplateM(engine::GameObject* target, bool enable, std::uint8_t r, std::uint8_t g,
                                 std::uint8_t b, std::uint8_t a);
    void SetSelectStateTemplateS(engine::GameObject* target, bool enable, std::uint8_t r, std::uint8_t g,
                                 std::uint8_t b, std::uint8_t a);

    // ---- dissolve ----
    void StartDissolveEffect(DissolveType type, engine::GameObject* target, bool appear, Action complete);
    void StartDissolveEffectLua(DissolveType type, engine::Transform* target, bool appear, const std::string& templatePath,
                                Action complete, Action loaded);
    void StopDissolveEffect(engine::SkinnedMeshRenderer* renderer);
    void RestoreRoleSharedMaterial(engine::SkinnedMeshRenderer* renderer);
    // The data asset's path for a type and a name (empty for a type without data); the name loses
    // every "prf_".
    static std::string DissolveDataPath(DissolveType type, std::string name);

    // The "<shader><suffix>" shader of the renderer's shared material; none when the shader name
    // already holds the suffix or the table has no such shader.
    std::shared_ptr<engine::Shader> GetNewShader(engine::Renderer* renderer, const std::string& suffix);

    // ---- read access ----
    const std::map<std::string, std::shared_ptr<engine::Material>>& RoleSharedMatDics() const { return roleSharedMatDics_; }
    const std::map<engine::Material*, std::shared_ptr<engine::Material>>& SelectObjSharedMatDics() const {
        return selectObjSharedMatDics_;
    }
    const std::map<engine::Material*, std::shared_ptr<engine::Material>>& SelectObjNewMatDics() const {
        return selectObjNewMatDics_;
    }
    const std::map<engine::Renderer*, std::shared_ptr<engine::Material>>& ChangeMatSharedMatDics() const {
        return changeMatSharedMatDics_;
    }
    const engine::Color32& SelectColor() const { return mSelectColor; }
    const engine::Color& InvisibleColor() const { return mInvisibleColor; }
    const engine::Color& OtherColor() const { return mOtherColor; }
    bool HasPropertyBlock() const { return mMatPropertyBlock != nullptr; }

    const std::string mSelectShaderNameSuffix = "_Highlight";
    const std::string mInvisibleShaderNameSuffix = "_Invisible";
    const std::string mTransNoOutlineShaderNameSuffix = "_TransNoOutline";
    const std::string mCommonEffectDataPath = kDataPath;
    const std::string mDissolveDataPath = "ScriptableConfig/DissolveCfg";
    const std::string _dissolveSuffix = "_dissolve_cfg";
    const std::string mStoryDissolveDataPath = "ScriptableConfig/StoryDissolveCfg";
    const std::string _storyDissolveSuffix = "_story_dissolve_cfg";

    std::shared_ptr<CommonEffectSO> EffData;  // none until the data asset has arrived
    int initCount = 0;

private:
    void CollectSkinned(engine::GameObject* target);
    void CollectMesh(engine::GameObject* target);
    void CollectAll(engine::GameObject* target);
    void ClearScratch();
    void ShaderSwap(engine::GameObject* target, const std::string& suffix, float alpha);
    void MaterialSwap(engine::GameObject* target, const std::shared_ptr<engine::Material>& material);
    void Restore(engine::GameObject* target, bool destroy);
    void UpdateColor(engine::GameObject* target, const engine::Color& color);
    void SetBright(std::vector<engine::Renderer*>& list, bool bright);
    void CacheSelect(std::vector<engine::Renderer*>& list);
    void SelectOn(std::vector<engine::Renderer*>& list, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
    void SelectOff(std::vector<engine::Renderer*>& list);
    void DestroyOutlineCopies();
    void StartDissolve(DissolveType type, engine::GameObject* target, bool appear, std::string name, Action complete,
                       Action loaded);

    std::map<std::string, std::shared_ptr<engine::Material>> roleSharedMatDics_;
    std::map<engine::Material*, std::shared_ptr<engine::Material>> selectObjSharedMatDics_;  // copy → source
    std::map<engine::Material*, std::shared_ptr<engine::Material>> selectObjNewMatDics_;     // source → copy
    std::map<engine::Renderer*, std::shared_ptr<engine::Material>> changeMatSharedMatDics_;
    std::vector<engine::Renderer*> tempRendererList;
    std::vector<engine::MeshRenderer*> tempMeshRendererList;
    std::vector<engine::SkinnedMeshRenderer*> tempSkinnedMeshRendererList;
    std::vector<engine::Renderer*> tempCast_;  // the mesh or skinned list seen as renderers
    std::shared_ptr<ResourceLoad::ResRef> mCommonEffectDataRef;
    std::unique_ptr<engine::MaterialPropertyBlock> mMatPropertyBlock;
    engine::Color32 mSelectColor;
    engine::Color mInvisibleColor = engine::Color::White();
    engine::Color mOtherColor = engine::Color::White();

    static inline int generation_ = 0;  // a load answered after a later Init or Dispose is dropped
    static inline std::unique_ptr<CommonEffect> mInstance;
};

}  // namespace DavodoVorovo
