// CommonModel and ShaderModel: two small models of the registry; ShaderModel makes materials from
// shader names (the caller owns them).
#pragma once

#include <memory>
#include <string>

#include "core/call_back.h"
#include "launch/model_base.h"
#include "launch/single_manager.h"

namespace engine {
class Material;
}

class CommonModel : public ModelBase {
public:
    static std::shared_ptr<CommonModel> Inst() { return SingleManager::Instance()->GetInstance<CommonModel>(); }
    void Dispose() override {}
};

class ShaderModel : public ModelBase {
public:
    static std::shared_ptr<ShaderModel> Inst() { return SingleManager::Instance()->GetInstance<ShaderModel>(); }
    void Init() {}
    // Nothing without a callback or with an empty shader name; a shader that ShaderBridge::Find
    // does not know logs "shader查找失败>>>>>>" + name and calls nothing; otherwise a new material
    // with that shader, named `matName`, goes to the callback.
    void CreateMaterial(const std::string& matName, const std::string& shaderName,
                        QuarnCore::CallBack<std::shared_ptr<engine::Material>> callBack);
    // With a name and a material: the material's shader becomes ShaderBridge::Find's (none when unknown).
    void SetMaterialShader(engine::Material* material, const std::string& shaderName);
    void DisposeMaterial(engine::Material* material) { ClearMatRef(material); }
    // Destroys the material when there is one.
    void ClearMatRef(engine::Material* material);
    void Dispose() override {}
};

QN_TYPE(CommonModel, ModelBase)
QN_TYPE(ShaderModel, ModelBase)
