#include "launch/launcher_loading.h"

#include "launch/launcher.h"
#include "platform/engine/console.h"

void LauncherLoading::Awake() {
    if (!Launcher::Inst) return;
    Launcher::Inst->loadingWin = engine::Ref<LauncherLoading>(this);
    if (Launcher::Inst->AppSetting_DEBUG) engine::Console::Log("LauncherLoading Awake end");
}
