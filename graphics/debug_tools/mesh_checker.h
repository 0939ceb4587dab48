// MeshChecker: swaps every material of its object's mesh or skinned-mesh renderer for one checker
// material (shader "FrameworkTools/ModelChecker") whose view mode can be switched; disabling it
// gives the renderer its materials back. ActiveStateTracker: reports with a Lua stack trace when
// its object is switched off (watch id 200000001 only).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/renderers.h"

namespace FrameWork::Utility {

class MeshChecker : public engine::Behaviour {
public:
    static constexpr const char* kShaderName = "FrameworkTools/ModelChecker";

    // The checker material's float "_checkType" (and texture "_MainTex"); nothing before set-up.
    void SetViewType(int viewType);
    void SetViewType(int viewType, std::shared_ptr<engine::Texture2D> t2d);

    engine::Shader* _ckShader = nullptr;  // found by name; shaders live as long as their bundle
    std::shared_ptr<engine::Material> cMaterial;
    engine::Ref<engine::Renderer> _renderer;
    std::vector<std::shared_ptr<engine::Material>> orginalMaterials, checkMaterials;

protected:
    void Update() override;
    void OnDisable() override;
};

}  // namespace FrameWork::Utility

class ActiveStateTracker : public engine::Behaviour {
public:
    static constexpr std::uint32_t kReportedId = 200000001;
    std::uint32_t id = 0;
    bool lastActiveState = false;

protected:
    void Awake() override;
    void OnDisable() override;
};
