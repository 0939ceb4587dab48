// Launcher: the launch flags that the rest of the framework reads before and after the game starts.
#pragma once

#include <string>

// The launcher behaviour of the start-up scene; it exists before the application root is created
// and lives for the whole run. Only the flags that other subsystems read are held here so far.
class Launcher {
public:
    static Launcher* Inst;   // the running launcher, or none before it is created

    bool allowBinary = false;         // binary configuration tables allowed when bundles are not in use
    bool UsedAssetBundle = false;     // the game's data comes from asset bundles
    std::string SdkUpdateVersion;     // "" at start, then the hot-update version
    bool AppSetting_DEBUG = false;    // debug output of the start-up code
};
