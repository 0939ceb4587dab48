// The animated emission glow of a role and the manager the scripts drive it through.
//
// EffectMaterial collects, when created, the shared materials of the skinned renderers below it.
// Emission, when created, adds an animator when none is assigned, gets or adds an EffectMaterial,
// switches the global keyword "EMISSIONEFFECT_ON" on and records each material's
// "_EmissionBloomFactor" and "_EmissionColor"; each frame, after the animators ran, it writes
// m_fIntensity and m_emissionColor (which its animator's clips animate) into every material; when
// destroyed it writes the recorded values back, releases its controller, destroys the animator it
// added (an animator the object already had stays), clears the EffectMaterial and switches the
// keyword off. The glow therefore changes those shared materials while it lives.
//
// EffectManager binds an emission animator controller (loaded by path) to a child of an object,
// pauses and resumes it, and removes it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/animator.h"
#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/renderer.h"
#include "platform/engine/value_types.h"

namespace ResourceLoad {
class ResRef;
}

enum class EffectType { ET_EMISSION = 0 };

class EffectMaterial : public engine::Behaviour {
public:
    std::vector<std::shared_ptr<engine::Material>> gomaterial;
    std::vector<engine::Ref<engine::SkinnedMeshRenderer>> skinnedMeshRenderers;
    const std::vector<std::shared_ptr<engine::Material>>& GetMaterials() const { return gomaterial; }
    const std::vector<engine::Ref<engine::SkinnedMeshRenderer>>& GetSkinnedMeshRenderers() const { return skinnedMeshRenderers; }
    void Clear();

protected:
    void Awake() override;
};

class Emission : public engine::Behaviour {
public:
    static constexpr const char* kKeyword = "EMISSIONEFFECT_ON";
    static constexpr const char* kBloomProperty = "_EmissionBloomFactor";
    static constexpr const char* kColorProperty = "_EmissionColor";

    float m_fIntensity = 1;
    engine::Color m_emissionColor{1, 0, 0, 1};
    engine::Ref<engine::Animator> m_Animator;
    std::shared_ptr<ResourceLoad::ResRef> m_r;
    engine::Ref<EffectMaterial> m_effectMaterial;

    void PlayEmission();            // the fields into every material now
    void RecoverOrginalMaterial();  // the recorded values back
    void BindResRef(std::shared_ptr<ResourceLoad::ResRef> ref);

protected:
    void Awake() override;
    void LateUpdate() override { PlayEmission(); }  // after the animator moved the fields this frame
    void OnDestroy() override;

private:
    struct Recorded {
        std::shared_ptr<engine::Material> material;
        float bloom;
        engine::Color color;
    };
    std::vector<Recorded> recorded_;
    bool ownsAnimator_ = false;
};

class EffectManager {
public:
    static EffectManager& Instance();

    // For ET_EMISSION with a controller path: binds the emission animator to the child `name` of
    // `go` (the object itself for an empty name). Otherwise, or without that child: "Failed to play".
    void PlayEffect(EffectType type, engine::GameObject* go, const std::string& name, const std::string& controllerPath);
    // Gets or adds the Emission (an error "创建高光效果失败" when that fails) and an animator, loads the
    // controller and sets it; the resource manager is initialised first when it is not yet.
    void BlindAnimator(engine::GameObject* go, EffectType type, const std::string& controllerPath);
    void StopEffect(engine::GameObject* go, const std::string& name, EffectType type);     // animator speed 0
    void RecoverEffect(engine::GameObject* go, const std::string& name, EffectType type);  // animator speed 1
    // Switches "EMISSIONEFFECT_ON" off and destroys the child's Emission.
    void OnOrCloseEffect(engine::GameObject* go, const std::string& name, EffectType type);

private:
    static engine::GameObject* Child(engine::GameObject* go, const std::string& name);
    void Bind(engine::GameObject* go, const std::string& controllerPath);
};
