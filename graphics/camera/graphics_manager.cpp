#include "graphics/camera/graphics_manager.h"

#include "platform/engine/asset.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render_texture.h"

namespace FrameWork::Graphic {
namespace {
engine::Ref<GraphicsManager>& Current() {
    static engine::Ref<GraphicsManager> r;
    return r;
}
}  // namespace

GraphicsManager* GraphicsManager::Existing() {
    if (!Current()) Current() = engine::Ref<GraphicsManager>(engine::FindObjectOfType<GraphicsManager>(true));
    return Current().Get();
}

GraphicsManager* GraphicsManager::Instance() {
    if (GraphicsManager* m = Existing()) return m;
    engine::GameObject* go = engine::GameObject::Create("GraphicsManager");
    engine::DontDestroyOnLoad(go);
    return go->AddComponent<GraphicsManager>();
}

void GraphicsManager::Awake() {
    if (!Current()) Current() = engine::Ref<GraphicsManager>(this);
}

void BlurRender::Init() {
    if (material_) return;
    if (const engine::Shader* shader = engine::Shader::Find(kShaderName)) {
        material_ = std::make_shared<engine::Material>(*shader);
    } else {
        material_ = std::make_shared<engine::Material>();
        material_->shaderName = kShaderName;
    }
    material_->SetName(kMaterialName);
}

engine::RenderTexture* BlurRender::TempTarget(int width, int height) {
    if (!temp_) {
        temp_ = std::make_shared<engine::RenderTexture>(width, height, 0);
        temp_->Create();
    }
    return temp_.get();
}

void BlurRender::Dispose() {
    if (temp_) {
        temp_->Release();
        temp_.reset();
    }
    if (material_) {
        engine::DestroyImmediate(material_.get());
        material_.reset();
    }
}

}  // namespace FrameWork::Graphic
