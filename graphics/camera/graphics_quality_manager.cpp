#include "graphics/camera/graphics_quality_manager.h"

#include "core/log.h"
#include "launch/launcher.h"
#include "platform/engine/asset.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"

namespace FrameWork::Graphic {
namespace {
engine::Ref<GraphicsQualityManager>& Current() {
    static engine::Ref<GraphicsQualityManager> r;
    return r;
}
}  // namespace

GraphicsQualityManager* GraphicsQualityManager::Existing() {
    if (!Current()) Current() = engine::Ref<GraphicsQualityManager>(engine::FindObjectOfType<GraphicsQualityManager>(true));
    return Current().Get();
}

GraphicsQualityManager* GraphicsQualityManager::Instance() {
    if (GraphicsQualityManager* m = Existing()) return m;
    engine::GameObject* go = engine::GameObject::Create("GraphicsQualityManager");
    engine::DontDestroyOnLoad(go);
    return go->AddComponent<GraphicsQualityManager>();
}

void GraphicsQualityManager::Awake() {
    if (!Current()) Current() = engine::Ref<GraphicsQualityManager>(this);
}

void GraphicsQualityManager::UpdateCurrentResolution() {
    default_width_ = engine::Screen::Width();
    default_height_ = engine::Screen::Height();
    if (Launcher::Inst && Launcher::Inst->AppSetting_DEBUG)
        QuarnCore::Log::Debug("GraphicsQualityManager default resolution ", default_width_, "x", default_height_);
}

EQualityLevel GraphicsQualityManager::GetModelLevel() {
    return engine::Shader::GlobalMaximumLOD() == 230 ? EQualityLevel::High : EQualityLevel::Low;
}

void GraphicsQualityManager::InstallLauncherService() {
    Launcher::Services().updateCurrentResolution = [] { Instance()->UpdateCurrentResolution(); };
}

}  // namespace FrameWork::Graphic
