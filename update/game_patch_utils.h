// GamePatchUtils: the folders of the update flows, in "/" form with a trailing "/".
#pragma once

#include <string>

class GamePatchUtils {
public:
    static constexpr const char* CACHE_DIR = "KestGamePatch";
    static constexpr const char* DOWNLOAD_DIR = "KestGameDownload";

    // The patch directory "<persistent data>/KestGamePatch/", made when missing (shared by the
    // patch flows and the resource-zip flow).
    static std::string GetCacheDir();
    // The download directory "<persistent data>/KestGameDownload/", made when missing.
    static std::string GetDownloadDir();
};
