// LaunchFlags: the launcher's start-up flags as the floors below launch/ read them.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace FrameWork {

struct LaunchFlags {
    bool allowBinary = false;      // binary configuration tables allowed when bundles are not in use
    bool UsedAssetBundle = false;  // the game's data comes from asset bundles
    std::string SdkUpdateVersion;  // "" at start, then the hot-update version

    // The running launcher's flags, read afresh at every call; none while there is no launcher.
    static std::optional<LaunchFlags> Current() { return Provider ? Provider() : std::nullopt; }

    // Installed by launch/ (launch/launch_hooks.cpp): the running launcher's flags, or none.
    static inline std::function<std::optional<LaunchFlags>()> Provider;
};

}  // namespace FrameWork
