// Launcher: the component of the launch scene that starts the client. It sets the log levels,
// measures the screen and places the UI layers (also around a notch), makes the SDK relay and the
// web-request object, clears the bundle cache when a new release is installed, starts the SDK and
// waits for its init extra data, schedules the two daily notifications, asks for the notch, shows
// the splash pictures and then adds the loading window "LauncherLoading" below its own object.
// Afterwards it stays as the host object of the client: other code reads its flags and screen
// metrics and runs routines on it; ResetGame restarts the launch.
//
// In a scene file (engine.h) the component is {"type": "Launcher", ...fields by name...}: flags and
// numbers plainly, "LogLevel" by name ("Warning"), "EngineLogLevel" as "Log", "Warning" or "Error",
// the scene references ("UIRoot", "UIScaler", "TopUIRoot", "TopUIScaler", "ModuleViewsRoot") as
// paths of scene objects ("UI/UIRoot"), found when the launcher wakes, and "configPackage" as the
// launch configuration's stored form (launch_configration.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/value.h"
#include "launch/launch_configration.h"
#include "launch/launcher_services.h"
#include "platform/engine/canvas.h"
#include "platform/engine/component.h"
#include "platform/engine/console.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "platform/engine/value_types.h"

class LauncherLoading;

// The launcher's log levels, by the names of the core log's levels.
enum class LogLevelShow { All = 0, Debug = 1, Info = 2, Warning = 3, Error = 4, Off = 5 };

class Launcher : public engine::Behaviour {
public:
    static Launcher* Inst;  // the running launcher, or none before it is created

    // ---- set in the launch scene ----
    engine::Ref<engine::Canvas> UIRoot;
    engine::Ref<engine::CanvasScaler> UIScaler;  // its reference resolution is the design size
    engine::Ref<engine::Canvas> TopUIRoot;       // holds "MatchBlack/top" and "MatchBlack/bottom"
    engine::Ref<engine::CanvasScaler> TopUIScaler;
    engine::Ref<engine::RectTransform> ModuleViewsRoot;
    engine::Vector2 screenSize;                 // the screen in design units (measured)
    bool UsedAssetBundle = false;               // assets come from bundles
    bool IsSDK = false;                         // SDK build: the loading window's content panel shows
    bool IsOnlyDynamicUpdate = false;           // copied into the relay's hot-update switch
    bool IsShowTeach = false, IsDebugTeach = false, IsOpenBattleLog = false;
    bool IsOpenRecharge = true;
    bool IsRechargeBySDK = false;
    bool ShowSplash = false, ShowHASplash = false;  // the first and the second splash picture
    bool IsRemotePackage = false;
    bool IsCheckBattleMD5 = false;
    LogLevelShow LogLevel = LogLevelShow::All;  // the core log's level, set at creation
    int ShowLogLevel = 0;                       // copy of LogLevel made at creation
    engine::LogType EngineLogLevel = engine::LogType::Log;  // the engine console's filter
    bool AppSetting_DEBUG = false;              // debug output of the whole framework
    int ServerListType = 0;
    std::string LogFilter;                      // filter text of the engine-console logger
    float gameSpeed = 1;
    float BangsWidth = 30;
    bool IsTuoGuan = false;                     // the SDK settings' inHouse, set at start
    bool IsDropSend = false, IsDropRecv = false;
    bool IsIgnoreLimit = false;
    bool allowBinary = false;                   // binary configuration tables allowed
    engine::Ref<engine::GameObject> splash, splash2;  // the current loading window's splash pictures
    std::string releaseDate;                    // the build's release, compared with the stored one
    bool IsShowSplashOver = false;              // the splash pictures are done
    engine::Ref<LauncherLoading> loadingWin;    // the current loading window
    float FovScale = 1;                         // field-of-view factor of the 3D cameras
    engine::Vector2 DefaultSize;                // the design size
    int BatteryLevel = -1, BatteryScale = -1;
    float MaxCanvasWidth = 1560;
    float Woff = 0;                             // horizontal notch inset in design units
    bool IsLeft = true;
    std::shared_ptr<engine::Object> Am;         // audio mixer
    float nol = 0;
    bool IsIos = false, IsAndriod = false, IsEditor = false;
    bool IsOverseas = false;                    // traditional-Chinese texts of the loading window
    std::string SdkUpdateVersion;               // "" at start, then the hot-update version
    bool IsArt = false;                         // adds the gesture reporter at creation
    bool IsShieldTest = false;
    std::shared_ptr<LaunchConfigrationPakcage> configPackage;
    // Whether this build honours a remote "debugLevel" that raises the log levels or switches the
    // debug flags on (off: only "error" and "off" are honoured).
    bool allowRemoteDebug = false;

    engine::Vector2 ScreenSize() const { return screenSize; }

    // The configuration object of class T of the launch configuration, or none.
    template <class T>
    T* GetConfigration() {
        return configPackage ? configPackage->GetConfigration<T>() : nullptr;
    }

    // Applies a debug-level word of the SDK's init extra data (case-blind): "all", "error",
    // "warning", "off", "open"/"debug"; true when the caller is to open the debug console.
    bool InitLogLevel(const std::string& debugLevel);

    void RefreshUIRealSize();
    void SDKUpdateUIOffset(float w, float h = 0);  // h is not used
    void UpdateUIOffset();

    // Handlers of the SDK relay's events InitExtraDataFinish and GetNotchScreen.
    void IsInitFinish(const core::Args& args);
    void OnGetNotchScreen(const core::Args& args);

    void ShowUI();
    void ResetGame();

    // Resumable routines that the launcher runs on its own object.
    engine::Routine _fade(engine::Ref<engine::Graphic> image, float alphaValue, float duration,
                          std::function<void()> onComplete);
    engine::Routine _delay(float second, std::function<void()> action);

    // What the higher layers give the launcher (launcher_services.h).
    static LauncherServices& Services();

    // Lets scene files name the component "Launcher" (idempotent).
    static void RegisterTemplateComponent();

    // The paths of the scene references, as the scene file gives them (resolved on waking).
    struct ScenePaths {
        std::string UIRoot, UIScaler, TopUIRoot, TopUIScaler, ModuleViewsRoot;
    } scenePaths;

    // The UI layers whose insets UpdateUIOffset sets, in order; "ThreeDLayer" may be absent.
    static constexpr const char* kLayers[] = {"NormalLayer", "SceneLayer",    "InfoLayer",
                                              "VideoLayer",  "GMEUIRoot",     "TopLayer",
                                              "MaskTipsLayer", "LoadingLayer", "ThreeDLayer"};
    // The daily notifications: job id, time of day, text.
    struct DailyNotification {
        const char* jobId;
        int hour;
        const char* text;
    };
    static const DailyNotification kNotifications[2];

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ResolveScenePaths();
    void FinishSplash(engine::GameObject* window, engine::Ref<engine::GameObject> root);
    void ShowContent(engine::Ref<engine::GameObject> content, engine::Ref<engine::RawImage> bg);

    bool sdkReadyDone_ = false;  // the SDK-ready steps ran in this launch
};
