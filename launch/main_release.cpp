// Main's release (logout and the launcher's reset) and its focus and pause relay.
#include "core/log.h"
#include "core/timer_manager.h"
#include "launch/launcher.h"
#include "launch/main.h"
#include "launch/single_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "resource/pool/f_pool_manager.h"

namespace {

bool Debugging() { return Launcher::Inst && Launcher::Inst->AppSetting_DEBUG; }

// The launcher's restart releases the running game and destroys its root object (at the end of the
// frame), so that the next loading window launches a new Main.
[[maybe_unused]] const bool registered = [] {
    Launcher::Services().releaseGame = [] {
        Main* main = Main::Inst.Get();
        if (main == nullptr) return;
        main->ReleaseGame();
        engine::Destroy(main->GetGameObject());
    };
    return true;
}();

constexpr int kFocusKind = 1;
constexpr int kPauseKind = 2;

}  // namespace

void Main::LoginOut() { ReleaseGame(); }

void Main::ReleaseGame() {
    if (Debugging()) QuarnCore::Log::Info("ReleaseGame");
    FrameWork::QNApplication::ReleaseGame();
    ReleaseData();
}

void Main::ReleaseData() {
    // 1. The pools lose their resting objects and stay registered.
    FrameWork::FPoolManager* pools = FrameWork::FPoolManager::Instance();
    if (pools) {
        pools->CleanPool("UIPool");
        pools->CleanPool("World");
    }
    // 2. The UI (and Lua listeners by name) learn of the logout.
    if (GlobalEvent) GlobalEvent->DispatchEvent(eNameUI::OnUserLoginOut, {});
    // 3. Every model disposed; the next request makes a new registry.
    if (SingleManager* models = SingleManager::Instance()) models->Dispose();
    // 4. Normal speed, whatever GameSpeed was.
    engine::Time::SetTimeScale(1.0f);
    // 5. Every timer removed; the root stays their source.
    QuarnCore::TimerManager::Dispose();
    // 6, 7. Video closed, common effects dropped.
    MainServices& services = Services();
    if (services.disposeVideo) services.disposeVideo();
    if (services.disposeCommonEffect) services.disposeCommonEffect();
    // 8-11. Set up again for the next login, as the start-up left it.
    InitModel();
    InitAudio();
    if (services.initGameAudio) services.initGameAudio();
    if (services.initCommonEffect) services.initCommonEffect();
}

void Main::OnApplicationFocus(bool hasFocus) {
    if (!GameFocusAndPauseState.IsNone()) GameFocusAndPauseState(kFocusKind, hasFocus);
}

void Main::OnApplicationPause(bool paused) {
    if (!GameFocusAndPauseState.IsNone()) GameFocusAndPauseState(kPauseKind, paused);
}
