#include "story/role_animator_controller.h"

#include "core/qn_application.h"
#include "resource/resource_manager.h"

void RoleAnimatorController::Init() {
    if (inited_) return;
    inited_ = true;
    clipIndex.emplace();
    animationConfig.reset();
    auto done = ResourceLoad::Loaded<engine::TextAsset>([](std::shared_ptr<engine::TextAsset> text,
                                                           std::shared_ptr<ResourceLoad::ResRef> ref) {
        if (text) animationConfig = text->Text();
        if (ref) ref->Release();
    });
    ResourceLoad::ResourceManager& rm = ResourceLoad::ResourceManager::Instance();
    FrameWork::QNApplication* app = FrameWork::QNApplication::Instance();
    if (app && app->UsedAssetBundle) {
        rm.LoadABText(kConfigBundle, kConfigName, std::move(done));
    } else {
        const std::string path = app ? app->GetConfigPath(kConfigName) : std::string("Config/") + kConfigName;
        rm.LoadText(path, std::move(done));
    }
}

void RoleAnimatorController::ResetForTests() {
    inited_ = false;
    clipIndex.reset();
    animationConfig.reset();
}

void AnimationEvents::OnAnimationEvent(const std::string& text, int value) {
    if (!LuaOnAnimationEvents.IsNone()) LuaOnAnimationEvents(text, value);
}
