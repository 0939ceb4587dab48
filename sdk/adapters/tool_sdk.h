// ToolSDK: the one front through which the game and the SDK reach device services: local
// notifications and the UDP push channel, voice recording and playback, the notch and device
// information, device queries, permissions, package update, the two crash-report services, HTP role
// reports, advertisements, native events and web views. Device calls go to one ITools chosen once on
// first use: ToolsAndroid when the native channel SDK answers (KestUtils::HasNative), ToolsDefault
// otherwise. Analytics calls go to ShuShuSDK. Answers of device services arrive as SDK results with
// the codes below (ToolSDKHandler lets them reach the game).
// Main thread only; the first use belongs on the main thread.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sdk/adapters/i_tools.h"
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

    using Props = nlohmann::ordered_json;  // a property set: a JSON object, or null for none

    static ToolSDK& GetInstance();  // made, and Init run, on first use
    // Chooses the implementation: a ToolsAndroid first (without an activity it only warns), replaced
    // by a ToolsDefault when the native channel SDK does not answer. Run once by GetInstance; a run
    // of its own starts afresh (tests, after the native SDK's script changed).
    void Init();
    ITools& Tools() { return *toolSDK; }  // the implementation in use

    // ---- audio ----
    // quality as text: Low "1", Middle "2", any other value "3".
    void StartRecord(const std::string& serverHost, VoiceQuality quality, int duration);
    void StopRecord() { toolSDK->StopRecord(); }
    void CancelRecord() { toolSDK->CancelRecord(); }
    void PlayVideo(const std::string& voiceUrl) { toolSDK->PlayVideo(voiceUrl); }
    void StopPlayingVideo() { toolSDK->StopPlayingVideo(); }

    // ---- push ----
    void GetPushToken() { toolSDK->GetPushToken(); }  // the token comes as result 600
    void AddNotify(const std::string& content, int delay, const std::string& jobId) { toolSDK->AddNotify(content, delay, jobId); }
    void CleanAllNotify() { toolSDK->CleanAllNotify(); }
    void RemoveNotify(const std::string& jobId) { toolSDK->RemoveNotify(jobId); }
    void UDPPush(const std::string& serverHost, const std::string& serverPort, const std::string& userId) {
        toolSDK->UDPPush(serverHost, serverPort, userId);
    }

    // ---- screen ----
    void SetCenterUrl(const std::string& centerUrl) { toolSDK->SetCenterUrl(centerUrl); }
    // The answer is result 700: "-1" or empty (no description) or a JSON object with
    // "hasNotchScreen", "notchWight" and "notchLocation".
    void GetNotchScreen() { toolSDK->GetNotchScreen(); }
    void OpenNotchScreen() { toolSDK->OpenNotchScreen(); }
    void GetDeviceInfo() { toolSDK->GetDeviceInfo(); }  // answer: 701

    // ---- device queries ----
    core::NullableString GetCarrierType() { return toolSDK->GetCarrierType(); }
    core::NullableString GetNetworkType() { return toolSDK->GetNetworkType(); }
    core::NullableString GetMemory() { return toolSDK->GetMemory(); }
    core::NullableString GetUSS() { return toolSDK->GetUSS(); }
    void GetBatteryInfo() { toolSDK->GetBatteryInfo(); }
    void DownloadAndInstallApk(const std::string& version, const std::string& url) { toolSDK->DownloadAndInstallApk(version, url); }
    core::NullableString GetOSVersion() { return toolSDK->GetOSVersion(); }
    bool CheckPermission(const std::string& permission) { return toolSDK->CheckPermission(permission); }
    void RequestPermissions(const ToolTexts& other, const ToolTexts& must, const core::NullableString& reasonMsg = {},
                            const core::NullableString& positiveMsg = {}, const core::NullableString& negativeMsg = {},
                            const core::NullableString& settingsMsg = {}) {
        toolSDK->RequestPermissions(other, must, reasonMsg, positiveMsg, negativeMsg, settingsMsg);
    }
    // A handle whose configuration is handed over at once; the page shows when the caller calls Create().
    WebViewManager ShowWebview(const WebViewManager::Config& config) { return toolSDK->ShowWebview(config); }
    void LaunchSettings() { toolSDK->LaunchSettings(); }
    bool IsRoot() { return toolSDK->IsRoot(); }
    bool IsJailbreak() { return toolSDK->IsJailbreak(); }
    int GetVersionCode() { return toolSDK->GetVersionCode(); }

    // ---- crash reports ----
    void Bugly_SetDeviceId(const std::string& v) { toolSDK->Bugly_SetDeviceId(v); }
    void Bugly_SetDeviceModel(const std::string& v) { toolSDK->Bugly_SetDeviceModel(v); }
    void Bugly_SetUserSceneTag(const std::string& v) { toolSDK->Bugly_SetUserSceneTag(v); }
    void Bugly_SetUserData(const std::string& v) { toolSDK->Bugly_SetUserData(v); }
    void Bugly_SetUid(const std::string& v) { toolSDK->Bugly_SetUid(v); }
    void Bugly_ReportException(const std::string& type, const std::string& data) { toolSDK->Bugly_ReportException(type, data); }
    void Bugly_ReportLog(const std::string& tag, const std::string& level, const std::string& data) {
        toolSDK->Bugly_ReportLog(tag, level, data);
    }
    void Crashlytics_SetUId(const std::string& uid) { toolSDK->Crashlytics_SetUId(uid); }
    void Crashlytics_ReportLog(const std::string& data) { toolSDK->Crashlytics_ReportLog(data); }
    void Crashlytics_ReportException(const std::string& type, const std::string& data) {
        toolSDK->Crashlytics_ReportException(type, data);
    }

    // ---- role reports, advertisements, native events ----
    void HTP_Report(const KestSpace::KestRoleInfo& roleInfo) { toolSDK->HTP_Report(roleInfo); }
    void HTP_Logout() { toolSDK->HTP_Logout(); }
    void PreloadRewardedAD(const std::string& adId) { toolSDK->PreloadRewardedAD(adId); }
    void ShowRewardedAD(const std::string& adId) { toolSDK->ShowRewardedAD(adId); }
    void PreloadInterstitialAD(const std::string& adId) { toolSDK->PreloadInterstitialAD(adId); }
    void ShowInterstitialAD(const std::string& adId) { toolSDK->ShowInterstitialAD(adId); }
    KestADStatus GetADStatus(const std::string& adId) { return toolSDK->GetADStatus(adId); }
    // A null property set goes as an empty one.
    void Event(const std::string& eventName, const Props& properties = nullptr);

    // ---- analytics (ShuShuSDK) ----
    // events: the analytics client's automatic events (analytics::AutoTrack flags; all: 243).
    void SetShushuConfig(const std::string& appId, const std::string& serverUrl, bool enableLog, unsigned events);
    void GameStepInfo(const std::string& step, const Props& properties = nullptr);  // StepTrack
    void ShushuDataSetID(const std::string& id);
    std::string ShushuDataGetDistinctId();
    void ShushuData_track(const std::string& eventName, const Props& properties = nullptr);
    void ShushuDataFlush();
    void ShushuData_user(const Props& properties);
    void ShushuData_SuperProperties(const Props& properties);
    // The event "sdk_step" with the one property "step" (as text).
    void SdkTrack(int step);

private:
    ToolSDK() = default;
    std::shared_ptr<ITools> toolSDK;
};
