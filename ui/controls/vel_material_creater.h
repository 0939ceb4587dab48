// VelMaterialCreater: materials made from shader names for the UI effects. Shaders come from
// CustomGetShaderFunc when it is installed (the start-up installs the resource manager's look-up
// outside the editor), else from the engine's loaded and built-in shaders.
#pragma once

#include <memory>
#include <string>

#include "core/delegate.h"
#include "platform/engine/asset.h"

class VelMaterialCreater {
public:
    static inline core::Delegate<std::shared_ptr<engine::Shader>(const std::string& name)> CustomGetShaderFunc;

    // The hook's shader when the hook is installed, else the engine's shader of that name; none
    // when there is none.
    static std::shared_ptr<engine::Shader> GetShader(const std::string& name);
    // A new material named `materialName` drawn with GetShader(shaderName); none without a shader.
    static std::shared_ptr<engine::Material> CreateMaterial(const std::string& materialName, const std::string& shaderName);
    static std::shared_ptr<engine::Material> CreateMaterial(const std::string& materialName, const engine::Shader* shader);
    // CreateMaterial(shaderName, shaderName): the material takes the shader's name.
    static std::shared_ptr<engine::Material> CreateMaterial(const std::string& shaderName);
};
