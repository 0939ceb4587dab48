#include "update/game_patch_utils.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/engine/application.h"
#include "platform/engine/console.h"

namespace {

std::string FolderBelowPersistent(const char* name) {
    std::string dir = engine::Application::PersistentDataPath() + "/" + name + "/";
    std::replace(dir.begin(), dir.end(), '\\', '/');
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) engine::Console::LogError("GamePatchUtils: can't make " + dir + ": " + ec.message());
    return dir;
}

}  // namespace

std::string GamePatchUtils::GetCacheDir() { return FolderBelowPersistent(CACHE_DIR); }

std::string GamePatchUtils::GetDownloadDir() { return FolderBelowPersistent(DOWNLOAD_DIR); }
