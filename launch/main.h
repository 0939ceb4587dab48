// Main: the game's application component on the object "Main". It derives from the framework's
// application root (timers, global event hub, connection tick), exposes the version strings, and
// runs the four start-up loads (main_start_loads.cpp) that fill the configuration store, the word
// filter, the chunk cache handed to the Lua host and the protocol-descriptor cache.
//
// Start-up bundles (bundle mode; each file is the bundle path plus the bundle suffix, resolved by
// PathManager::URL, so a hot-fixed copy is used only when its md5 matches its manifest entry):
//   "version/hotversion"                    the text asset "hotversion": "x|<hot version>|<bundle hot version>"
//   "configbyte/configbyte_bundle"          one text asset a table, named by the table
//   "luascriptsbyte/luascriptsbyte_bundle"  one text asset a script, named by its last name part
//   "pbdata/pbdata_bundle"                  one serialized FileDescriptorSet a descriptor name
// Every bundle is opened synchronously, read whole and unloaded at once with its assets.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "config/row_type.h"
#include "core/async_combiner.h"
#include "core/call_back.h"
#include "core/qn_application.h"
#include "core/type_of.h"
#include "core/value.h"
#include "launch/main_services.h"
#include "platform/engine/object.h"

namespace engine {
class AssetBundle;
class GameObject;
class Transform;
}

// The game's event names that Main dispatches on its global event hub.
enum class eName { OnEscClicked = 1 };
enum class eNameUI { OnUserLoginOut = 21, OpenUIMask = 155, CloseUIMask = 156 };
QN_ENUM(eName, OnEscClicked)
QN_ENUM(eNameUI, OnUserLoginOut, OpenUIMask, CloseUIMask)

class Main : public FrameWork::QNApplication {
public:
    using BytesCache = std::unordered_map<std::string, core::Bytes>;

    static constexpr const char* kVersionBundle = "version/hotversion";
    static constexpr const char* kVersionAsset = "hotversion";
    static constexpr const char* kConfigBundle = "configbyte/configbyte_bundle";
    static constexpr const char* kLuaBundle = "luascriptsbyte/luascriptsbyte_bundle";
    static constexpr const char* kProtoBundle = "pbdata/pbdata_bundle";

    // The one instance: set by the creation step, missing once it is destroyed.
    static inline engine::Ref<Main> Inst;

    // ---- per-frame input relays, installed by the scripts (none by default) ----
    using GlobalClick = QuarnCore::CallBack<float, float, float>;
    // The first frame of a touch: its screen position, z = 0.
    static inline GlobalClick GlobalClickHandler;
    // The first frame without touches after a touch.
    static inline QuarnCore::CallBack<> GlobalStandbyHandler;
    // Every frame with a touch: the name of the UI element the event system has selected, or "".
    static inline QuarnCore::CallBack<std::string> SelectSystemCurrent;
    // For the scripts; no framework code calls it.
    static inline QuarnCore::CallBack<std::string> AndroidBackInput;
    // What Main needs of the floors above it (filled by their hooks files).
    static MainServices& Services();
    // Stands for the animator controllers' own table load ("AnimationConfig" in the data-folder
    // mode) until they are built; installed by whoever provides it.
    static inline QuarnCore::CallBack<> RoleAnimatorControllerInit;

    std::string FullVersion = "0.0.1";
    std::string AssetBundleHotVersion = "0.0.1";
    uint32_t HotVersion = 1;
    // Lua chunks by script name while the start-up runs; handed to the Lua host, then none.
    std::optional<BytesCache> LuaBytesCache;
    // Protocol descriptors by name; none until LoadProtoAB.
    std::optional<BytesCache> protoDataCache;

    bool IsLoginSucceed = false;
    float EscDeltaTime = 0;
    float EscWaitTime = 0.5f;
    std::string DeviceName;
    // Public for the scripts; no framework code reads or writes it.
    engine::Ref<engine::GameObject> ShowMediaPrefab;
    // A touch was seen in an earlier frame and has not ended yet.
    bool isTouched = false;
    // Cache of VideoShowRoot.
    engine::Ref<engine::Transform> _VideoShowRoot;

    const std::optional<BytesCache>& ProtoDataCache() const { return protoDataCache; }
    // The engine's time scale; writing clamps it to [0.2, 5].
    static float GameSpeed();
    static void SetGameSpeed(float value);
    // Dispatch eNameUI::OpenUIMask / CloseUIMask on Main::Inst's global event, without arguments.
    static void OpenUIMask();
    static void CloseUIMask();
    void InitNet() {}
    // "UIRoot/VideoLayer"'s transform, found on first read and cached; none without it.
    engine::Transform* VideoShowRoot();
    // Has the Lua host run the test window's statement; only inside the engine's editor.
    static void OpenTestView();
    static constexpr const char* kTestViewStatement =
        " UIManager:GetInstance():OpenWindow(_G.ConfigManager.ui_cfg.TaskBrowserView.Name)";

    // ---- Init and the frame (main_init.cpp) ----
    // The set-up of the first frame: frame rate, resource mode, update paths, md5 manifest, the
    // type registries, the time scale clamped, the device facts, the audio manager, the loading
    // hooks, the loading window at 0.5, the "World" pool, then the resource manager's Init whose
    // completion runs OnGameStart.
    void Init() override;
    // The UI controls' loading hooks and the shader look-ups.
    void AddFunc();
    // Debug mode: one info line a device fact.
    void PrintSystemInfo();
    // Music and sound volumes from the player preferences.
    void InitAudio();
    // The loading window's target progress (a fraction); nothing without a window.
    static void SetLoadingProgress(float progress);
    static constexpr float kInitProgress = 0.5f;
    static constexpr float kCompleteProgress = 0.8f;

    // ---- the bootstrap (main_bootstrap.cpp) ----
    // A new combiner, the four loads in order, then the completion added and the combiner
    // refreshed: the completion runs at once when every load has finished, else after the last
    // handle, exactly once. The completion: InitModel, InitAudio, the video player template, the
    // loading window at 0.8, the game audio model, the common effects, then OnStartOver.
    void OnGameStart();
    // Every class of Main's code module that derives from ModelBase, in the module's type order:
    // made (or found) in the registry and registered (Reg).
    void InitModel();
    // The chunk cache handed to the Lua host, which then starts the game; the cache becomes none.
    void OnStartOver();
    // The application's own version string.
    static std::string GetFullVersion();
    uint32_t GetHotVersion() const { return HotVersion; }
    const std::string& GetVersion() const { return FullVersion; }

    // ---- release, logout, focus and pause (main_release.cpp) ----
    // The focus and pause relay, installed by the scripts: (1, has focus) when the application
    // gains or loses focus, (2, paused) when it is paused or resumed; nothing while none is installed.
    static inline QuarnCore::CallBack<int, bool> GameFocusAndPauseState;
    // For the scripts: ReleaseGame.
    void LoginOut();
    // Debug mode: "ReleaseGame" at info level; then the root's (nothing) and ReleaseData.
    void ReleaseGame() override;
    // Gives the game state back for the next login, in this order: the pools "UIPool" and "World"
    // emptied (still registered), eNameUI::OnUserLoginOut on the global event, the model registry
    // disposed, time scale 1, every timer removed, video and common effects disposed, then the
    // models registered anew, the audio volumes, the game audio and the common effects set up again.
    // The Lua host, the connections, the caches and the versions stay as they are.
    void ReleaseData();

    // ---- the start-up loads (each given the start-up combiner; main_start_loads.cpp) ----
    // Bundle mode: one handle; "hotversion" read and parsed. Other mode: FullVersion becomes the
    // application's version, no handle.
    void InitVersion(const std::shared_ptr<AsyncCombiner>& combiner);
    // Every configuration table into the store (bundle mode: one handle and one pass over the
    // configuration bundle; other mode: one handle a known table of the data folder).
    void InitAllCfgs(const std::shared_ptr<AsyncCombiner>& combiner);
    // One handle; the text resource GetConfigPath(cfgName); callback(text) when it arrives. A table
    // that can't be loaded logs one error and skips the callback; the handle finishes in every case.
    void InitCommonCfgToText(const std::string& cfgName, const std::shared_ptr<AsyncCombiner>& combiner,
                             QuarnCore::CallBack<std::string> callback);
    void _ImportConfig(const std::string& path, QuarnCore::ConfigType type, bool allowBinary, QuarnCore::CallBack<> call);
    void _ImportBattleConfig(QuarnCore::ConfigType baseType, QuarnCore::ConfigType targetType, const std::string& path,
                             QuarnCore::CallBack<> call, bool allowBinary);
    // Sets the Lua host active (creating it), then fills LuaBytesCache (bundle mode); no handle.
    void LoadLuaAB(const std::shared_ptr<AsyncCombiner>& combiner);
    // Fills protoDataCache from the descriptor bundle or the data folder's "/Resources/PBData".
    void LoadProtoAB(const std::shared_ptr<AsyncCombiner>& combiner);

    // "x|1234|abc" -> HotVersion 1234, AssetBundleHotVersion "abc", FullVersion
    // "v<app version>.r<SDK update version>.1234". A text with fewer than three fields or a field 1
    // that is not an unsigned 32-bit number logs one error and changes nothing.
    void ParseHotVersion(std::string_view text);

    // The bundle suffix of the loader settings ("" without settings).
    static std::string BundleSuffix();

protected:
    // Creation step: the root's, then Inst.
    void Awake() override;
    // First frame: the root's (Init), then "Main start" in debug mode.
    void Start() override;
    // Per-frame step: the root's, then the Escape key, the touches and the editor tools.
    void Update() override;
    void OnDestroy() override;
    // The engine's focus and pause changes, relayed to GameFocusAndPauseState.
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;

private:
    // Opens a start-up bundle from PathManager::URL(path + suffix); none (one error logged) when
    // it can't be opened.
    static engine::AssetBundle* OpenStartupBundle(const std::string& bundlePath);
    // Adds every text asset of `bundle` to `cache` by name; a name already present is reported
    // "Lua脚本同名:" + name and the new bytes are dropped. With `descriptors`, bytes that are not a
    // serialized FileDescriptorSet are logged by name and skipped.
    static void FillCache(engine::AssetBundle& bundle, BytesCache& cache, bool descriptors);
    static void AddUnique(BytesCache& cache, const std::string& name, core::Bytes bytes);
    void InitAllCfgsFromBundle(const std::shared_ptr<AsyncCombiner>& combiner);
    void InitAllCfgsFromFolder(const std::shared_ptr<AsyncCombiner>& combiner);
};
