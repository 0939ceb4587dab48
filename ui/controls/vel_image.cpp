#include "ui/controls/vel_image.h"

#include <algorithm>

void VelImage::SetSpritePath(const std::string& path, Done done) {
    if (path == m_Path) return;
    m_Path = path;
    if (!LoadSingleVelImage.IsNone()) LoadSingleVelImage(path, this, std::move(done));
}

void VelImage::SetAtlasSprite(const std::string& path, const std::string& name, Done done) {
    if (path == m_Path) {
        if (name != spriteName) LoadSprite(name);
        return;
    }
    m_Path = path;
    if (!LoadAtlasVelImage.IsNone()) LoadAtlasVelImage(path, name, this, std::move(done));
}

void VelImage::Clear(bool isClearSprite) {
    spriteName.clear();
    if (isClearSprite) sprite.reset();
    if (mCompleteRef) mCompleteRef->Release();
    mCompleteRef.reset();
    mAtlas.Reset();
}

void VelImage::LoadSprite(const std::string& name) {
    if (!mAtlas) return;
    spriteName = name;
    sprite = mAtlas->FindSprite(name);
}

void VelImage::OnDestroy() { Clear(true); }

void VelRawImage::SetMaterialPath(const std::string& path, MatDone done) {
    if (path == m_MaterialPath) return;
    m_MaterialPath = path;
    if (!LoadVelRawImageMat.IsNone()) LoadVelRawImageMat(path, this, std::move(done));
}

void VelRawImage::SetTexturePath(const std::string& path, Done done) {
    if (path == m_CurrentPath) return;
    m_CurrentPath = path;
    if (!LoadVelRawImage.IsNone()) LoadVelRawImage(path, this, std::move(done));
}

void VelRawImage::SetAlpha(float a) {
    engine::Color c = GetColor();
    c.a = std::clamp(a, 0.0f, 1.0f);
    SetColor(c);
}

void VelRawImage::OnDestroy() {
    if (mShowMaterialRef) mShowMaterialRef->Release();
    if (mShowImageRef) mShowImageRef->Release();
    mShowMaterialRef.reset();
    mShowImageRef.reset();
    material.reset();
    texture.reset();
}

std::shared_ptr<engine::Material> VelMaterialCreater::CreateMaterial(const std::string& shaderName) {
    std::shared_ptr<engine::Shader> shader;
    if (!CustomGetShaderFunc.IsNone()) {
        shader = CustomGetShaderFunc(shaderName);
    } else if (engine::Shader* found = engine::Shader::Find(shaderName)) {
        return std::make_shared<engine::Material>(*found);
    }
    if (!shader) return nullptr;
    return std::make_shared<engine::Material>(*shader);
}
