/*
 * Makes materials from shader names and switches their shader, resolving the name through
 * ShaderBridge; a material keeps the found shader's name, not a pointer to it.
 */
#include "launch/common_model.h"

#include "core/log.h"
#include "platform/engine/asset.h"
#include "resource/bridge/shader_bridge.h"

void ShaderModel::CreateMaterial(const std::string& matName, const std::string& shaderName,
                                 QuarnCore::CallBack<std::shared_ptr<engine::Material>> callBack) {
    if (callBack.IsNone() || shaderName.empty()) return;
    engine::Shader* shader = FrameWork::ShaderBridge::Find(shaderName);
    if (!shader) {
        QuarnCore::Log::Error("shader查找失败>>>>>>", shaderName);
        return;
    }
    auto material = std::make_shared<engine::Material>();
    material->shaderName = shader->Name();
    material->SetName(matName);
    // Only the callback receives the material; unless it keeps a copy of the pointer, the material
    // is released when this method returns.
    callBack(material);
}

void ShaderModel::SetMaterialShader(engine::Material* material, const std::string& shaderName) {
    if (shaderName.empty() || !material || material->IsDestroyed()) return;
    engine::Shader* shader = FrameWork::ShaderBridge::Find(shaderName);
    // An unknown shader clears the previous name instead of leaving it in place.
    material->shaderName = shader ? shader->Name() : std::string();
}

void ShaderModel::ClearMatRef(engine::Material* material) {
    if (material && !material->IsDestroyed()) engine::DestroyImmediate(material);
}
