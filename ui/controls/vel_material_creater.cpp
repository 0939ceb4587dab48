/*
 * Finds shaders by name and wraps them in new materials; the overloads that take names all end in
 * the one that takes a shader pointer, where a missing shader becomes a null material.
 */
#include "ui/controls/vel_material_creater.h"

std::shared_ptr<engine::Shader> VelMaterialCreater::GetShader(const std::string& name) {
    // An installed hook decides alone: when it returns null, the engine is not asked as well.
    if (!CustomGetShaderFunc.IsNone()) return CustomGetShaderFunc(name);
    engine::Shader* found = engine::Shader::Find(name);
    if (found == nullptr) return nullptr;
    // Loaded and built-in shaders live as long as their bundle or the run: a shared handle of it.
    return std::static_pointer_cast<engine::Shader>(found->shared_from_this());
}

std::shared_ptr<engine::Material> VelMaterialCreater::CreateMaterial(const std::string& materialName, const std::string& shaderName) {
    // The local handle keeps the shader alive while the material is built from the bare pointer.
    const std::shared_ptr<engine::Shader> shader = GetShader(shaderName);
    return CreateMaterial(materialName, shader.get());
}

std::shared_ptr<engine::Material> VelMaterialCreater::CreateMaterial(const std::string& materialName, const engine::Shader* shader) {
    if (shader == nullptr) return nullptr;
    auto m = std::make_shared<engine::Material>(*shader);
    m->SetName(materialName);
    return m;
}

std::shared_ptr<engine::Material> VelMaterialCreater::CreateMaterial(const std::string& shaderName) {
    return CreateMaterial(shaderName, shaderName);
}
