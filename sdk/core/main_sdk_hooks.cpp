// The SDK relay's registration with Main: its update paths and the exit.
#include "launch/main.h"
#include "sdk/core/sdk_manager.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    MainServices& s = Main::Services();
    s.sdkUpdateResRoot = [] { return SDKManager::Inst() ? SDKManager::Inst()->SDK_UPDATE_RESROOT : std::string(); };
    s.sdkGameResUrl = [] { return SDKManager::Inst() ? SDKManager::Inst()->SDK_GAME_RES_URL : std::string(); };
    s.exitGame = [] {
        if (SDKManager* m = SDKManager::Inst()) m->ExitGame();
    };
    return true;
}();

}  // namespace
