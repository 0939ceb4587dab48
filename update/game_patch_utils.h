// GamePatchUtils: the folders of the patch flow.
#pragma once

#include <string>

class GamePatchUtils {
public:
    // "<persistent data>/KestGamePatch", made when missing, with forward slashes.
    static std::string GetCacheDir();
};
