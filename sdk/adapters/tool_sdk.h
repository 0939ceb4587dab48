// ToolSDK: the device tools of the SDK layer: local notifications, the screen notch, device queries,
// the analytics configuration and events, and the web view. Answers come back as SDK results
// (NOTCH_SUC for the notch description). The analytics are a recording stand-in: they keep what
// they were asked and send nothing. A web view goes to the native side's "setWebViewConfig" (the
// configuration's JSON) and "createWebView" (show); its close comes back as WEBVIEW_EXIT_CODE.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sdk/adapters/web_view_manager.h"

class ToolSDK {
public:
    static constexpr int PUSH_TOKEN = 600;
    static constexpr int AUDIO_RECORD_SUC = 500;
    static constexpr int AUDIO_RECORD_FAIL = 501;
    static constexpr int AUDIO_RECORD_CANCEL = 502;
    static constexpr int AUDIO_PLAY_START = 503;
    static constexpr int AUDIO_PLAY_STOP = 504;
    static constexpr int AUDIO_RECORD_START = 505;
    static constexpr int AUDIO_PLAY_COMPLETE = 506;
    static constexpr int NOTCH_SUC = 700;
    static constexpr int DEVICEINFO_SUC = 701;
    static constexpr int OPEN_NOTCH_SUC = 702;
    static constexpr int BATTERY_INFO_SUC = 800;
    static constexpr int REQUEST_PERMISSION_RESULT_SUC = 801;
    static constexpr int REQUEST_PERMISSION_RESULT_FAIL = 802;
    static constexpr int CHECK_PERMISSION_SUC = 803;
    static constexpr int CHECK_PERMISSION_FAIL = 804;
    static constexpr int AD_LOAD_SUC = 901;
    static constexpr int AD_LOAD_FAIL = 902;
    static constexpr int AD_LOADING = 903;
    static constexpr int AD_EXPIRED = 904;
    static constexpr int AD_SHOWN = 911;
    static constexpr int AD_CLICKED = 912;
    static constexpr int AD_DISMISSED = 913;
    static constexpr int AD_SHOW_FAILED = 914;
    static constexpr int AD_COMPLETE = 915;
    static constexpr int AD_EARNED = 916;
    static constexpr int WEBVIEW_EXIT_CODE = 10001;

    static ToolSDK& GetInstance();  // made and initialised on first use

    // A local notification with `content` after `delay` seconds, under `jobId`.
    void AddNotify(const std::string& content, int delay, const std::string& jobId);
    // Lets the application draw into the screen's notch area.
    void OpenNotchScreen();
    // Asks for the notch description; the answer is result 700 whose data is "-1" or empty (no
    // description) or a JSON object with "hasNotchScreen", "notchWight" and "notchLocation".
    void GetNotchScreen();
    // Asks the native side for the device information (answer: 701).
    void GetDeviceInfo();

    std::string GetOSVersion() const;    // the engine's operating-system text
    std::string GetCarrierType() const;  // "unknown" on the headless device
    // "none", "mobile" or "wifi", from the engine's network reachability.
    std::string GetNetworkType() const;
    // A newer application package: fetched from `url` and installed by the native side
    // ("downloadAndInstallApk" with the version and the address).
    void DownloadAndInstallApk(const std::string& version, const std::string& url);

    // Analytics (recorded by ShuShuSDK, nothing sent).
    void SetShushuConfig(const std::string& appId, const std::string& serverUrl, bool enableLog,
                         const std::vector<std::string>& autoTrack);
    void ShushuData_track(const std::string& eventName, const nlohmann::ordered_json& properties = nullptr);
    // A start-up step for the analytics and the SDK's step tracking.
    void GameStepInfo(const std::string& step, const nlohmann::ordered_json& properties = nullptr);

    // A web view for the configuration: a handle whose configuration callback calls the native
    // "setWebViewConfig" with the JSON text and whose show callback calls "createWebView"; the
    // configuration is handed over at once, the page shows when the caller calls Create().
    WebViewManager ShowWebview(const WebViewManager::Config& config);

private:
    ToolSDK() = default;
};
