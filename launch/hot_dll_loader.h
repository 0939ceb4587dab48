// HotDllLoader: the code modules of the launch. When the hot update is done (or off), the loading
// window calls LoadHotDll: the modules of the bundle "bytes/bytes_bundle" are checked against the
// signed module manifest, "BattleSystem" is loaded as code and registered in both type registries,
// every other module is given to the loader as supplementary metadata, and the completion runs
// before the bundle is unloaded. Without a usable bundle, LoadLocalDll registers the "BattleSystem"
// module linked into the application, in FrameWork::Runtime only.
//
// Trust: a module of the bundle runs only when the module manifest (the file "bytes/module_manifest"
// beside the bundle, located through PathManager::URL like the bundle) verifies with the Ed25519
// public key of CodeModuleSettings, and lists every module of the bundle by name with the SHA-256
// of its bytes. Otherwise every module of the bundle is refused, each refusal is an error line
// naming the module, and the launch goes on through LoadLocalDll.
//
// Modules load once per process: a later call reuses a module already loaded from the same bytes
// and never registers a module in a registry that lists it already; the completion runs on every
// call.
#pragma once

#include <functional>
#include <string>

#include "core/call_back.h"

// Settings of the code modules (set by the application at start).
struct CodeModuleSettings {
    // The Ed25519 public key that signs module manifests: 64 lower-case hexadecimal digits. Empty:
    // every module of a bundle is refused.
    std::string publicKey;
    // The manifest's path relative to the bundle folder (located through PathManager::URL).
    std::string manifestPath = "bytes/module_manifest";

    // Sets publicKey from a key file of the application (64 hexadecimal digits, blanks around them
    // ignored). False, leaving the key as it was, when the file can't be read or holds no such key.
    // The file belongs to the installed application, never to the folders the hot update writes.
    bool ReadPublicKey(const std::string& path);
};

class HotDllLoader {
public:
    static constexpr const char* kBundlePath = "bytes/bytes_bundle";
    static constexpr const char* kBattleSystem = "BattleSystem";

    static CodeModuleSettings& Settings();

    // Whether the SDK relay reports the hot update as open (its IsDynamicUpdateOpen). The SDK
    // relay installs it; while none is installed the hot update counts as closed.
    static std::function<bool()> IsDynamicUpdateOpen;

    // Loads the modules of the bundle, or falls back to LoadLocalDll; invokes `acton` when done.
    static void LoadHotDll(QuarnCore::CallBack<> acton);
    // Registers the linked-in "BattleSystem" module in FrameWork::Runtime; invokes `acton` when it
    // is not none.
    static void LoadLocalDll(QuarnCore::CallBack<> acton);
};
