#include "update/game_patch_utils.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/engine/application.h"
#include "platform/engine/console.h"

std::string GamePatchUtils::GetCacheDir() {
    std::string dir = engine::Application::PersistentDataPath() + "/KestGamePatch";
    std::replace(dir.begin(), dir.end(), '\\', '/');
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) engine::Console::LogError("GamePatchUtils: can't make " + dir + ": " + ec.message());
    return dir;
}
