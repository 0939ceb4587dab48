/*
 * Publishes the application component through the static Inst when it is created, withdraws it on
 * destruction, and supplies the version and bundle suffix strings.
 */
#include "launch/main.h"

#include "core/log.h"
#include "launch/launcher.h"
#include "platform/engine/application.h"
#include "resource/resource_load_config.h"
#include "resource/resource_manager.h"

std::string Main::GetFullVersion() { return engine::Application::Version(); }

std::string Main::BundleSuffix() {
    ResourceLoad::ResourceLoadConfig* cfg = ResourceLoad::ResourceManager::Config();
    return cfg ? cfg->ASSETBUNDLE_SUFFIX_NAME : std::string();
}

void Main::Awake() {
    FrameWork::QNApplication::Awake();
    // Asked only after the root's step has run; an unregistered component leaves Inst untouched.
    if (!IsRegistered()) return;
    Inst = engine::Ref<Main>(this);
    if (Launcher::Inst && Launcher::Inst->AppSetting_DEBUG) QuarnCore::Log::Debug("Main Awake complete");
}

void Main::OnDestroy() {
    // Only the published instance clears the reference, so destroying another Main leaves it
    // valid.
    if (Inst.Raw() == this) Inst.Reset();
    FrameWork::QNApplication::OnDestroy();
}
