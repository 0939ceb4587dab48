// GameUtility's services from the launch floor: the launcher as the host of its delays and HTTP
// routine, and the battle texts of battle_language_cfg.
#include "config/config_manager.h"
#include "launch/global_config.h"
#include "launch/launcher.h"
#include "script_helpers/game_utility.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    GameUtility::Hooks().launcherHost = []() -> engine::Behaviour* { return Launcher::Inst; };
    GameUtility::Hooks().battleText = [](int id) -> std::optional<std::string> {
        auto row = QuarnCore::ConfigManager::Instance().GetConfigFromDic<battle_language_cfg>(id);
        if (!row) return std::nullopt;
        return row->CN;
    };
    return true;
}();

}  // namespace
