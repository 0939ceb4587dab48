// ToolsDefault: the device tools where the native SDK is missing (desktop, tests, the headless
// client with "native": false). Device queries answer with fixed or engine values; permissions,
// battery, voice recording and playback are simulated by posting the result codes the native side
// would (KestSDKBridge::OnPCResult); web pages open in the system browser; push, crash reports, HTP,
// advertisements and native events do nothing (one SDK information line per call). Notch and device
// information go to the default notch plug-in "com.kest.defaultnotch.Notch" over the native bridge,
// set up on first use; its failures are not caught and reach the caller.
//
// Recording: StartRecord posts 505 "Recording...." and starts a one-shot SDK timer of `duration`
// seconds (game time) that uploads unless _IsCancelAutoUpload is set by then; StopRecord sets the
// flag and uploads at once; CancelRecord sets it and posts 502. A timer of an earlier StartRecord is
// not cancelled by a later one: when the flag is false again as it fires, it uploads too. The upload
// sends the sample recording's bytes to the recording's server (KestNetwork::UploadFile); its reply
// becomes 500 {"url", "time"} or 501 (UploadResult).
// Playback: PlayVideo posts 503 "Start Play" once the player starts, then 506 "Complete!" 5 s
// later (game time) unless StopPlayingVideo came first (it posts 504 "Stop Play").
// Main thread only.
#pragma once

#include <memory>
#include <utility>

#include "platform/native_sdk/native_sdk.h"
#include "sdk/adapters/i_tools.h"

class ToolsDefault : public ITools, public std::enable_shared_from_this<ToolsDefault> {
public:
    static constexpr const char* kNotchPlugin = "com.kest.defaultnotch.Notch";
    static constexpr const char* kPhoneModelPath = "/phone/phone_model/get_by_code";
    static constexpr int kPlayCompleteSeconds = 5;

    // The sample recording: <data folder>/KestSDK/Resources/KestSDK/test_Audio.wav (platform separator).
    static std::string AudioFile();
    // What an upload reply posts: without "success", 501 with the reply; otherwise 500 with
    // {"url": the text after the first "~" (the start when there is none) up to, not including, the
    // last character, "time": interval}. A reply that leaves no character for the URL ("…success~")
    // gives 501 with the reply.
    static std::pair<int, std::string> UploadResult(const std::string& reply, int interval);

    void StartRecord(const std::string& serverHost, const std::string& quality, int duration) override;
    void StopRecord() override;
    void CancelRecord() override;
    void PlayVideo(const std::string& voiceUrl) override;
    void StopPlayingVideo() override;

    std::string GetPushToken() override { return ""; }
    void AddNotify(const std::string& content, int delay, const std::string& jobId) override;
    void CleanAllNotify() override;
    void RemoveNotify(const std::string& jobId) override;
    void UDPPush(const std::string& serverHost, const std::string& serverPort, const std::string& userId) override;

    void SetCenterUrl(const std::string& centerUrl) override;
    void GetNotchScreen() override;
    void OpenNotchScreen() override;
    void GetDeviceInfo() override;

    core::NullableString GetCarrierType() override { return std::string("宽带"); }
    core::NullableString GetNetworkType() override { return std::string("LAN"); }
    core::NullableString GetMemory() override;  // {"freeMemory": M, "maxMemory": M}, the engine's memory in bytes
    core::NullableString GetUSS() override { return std::string("0"); }
    void GetBatteryInfo() override;  // 800 {"level": 100, "scale": 100, "isCharging": 1}
    void DownloadAndInstallApk(const std::string& version, const std::string& url) override;
    core::NullableString GetOSVersion() override;
    bool CheckPermission(const std::string& permission) override;  // 803 {"granted": true, "permission"}; true
    // 801 {"allGranted": true, "grantedList": other then must, "deniedList": []}; the texts are
    // ignored. A null other list is refused with core::ArgumentNullException before posting.
    void RequestPermissions(const ToolTexts& other, const ToolTexts& must, const core::NullableString& reasonMsg,
                            const core::NullableString& positiveMsg, const core::NullableString& negativeMsg,
                            const core::NullableString& settingsMsg) override;
    // The handle's configuration keeps the page's "url"; its show opens it in the browser.
    WebViewManager ShowWebview(const WebViewManager::Config& config) override;
    void LaunchSettings() override;
    bool IsRoot() override { return false; }
    bool IsJailbreak() override { return false; }

    void Bugly_SetDeviceId(const std::string& deviceId) override;
    void Bugly_SetDeviceModel(const std::string& deviceModel) override;
    void Bugly_SetUserSceneTag(const std::string& userSceneTag) override;
    void Bugly_SetUserData(const std::string& userData) override;
    void Bugly_SetUid(const std::string& uid) override;
    void Bugly_ReportException(const std::string& exceptionType, const std::string& data) override;
    void Bugly_ReportLog(const std::string& tag, const std::string& logLevel, const std::string& data) override;
    void Crashlytics_SetUId(const std::string& uid) override;
    void Crashlytics_ReportLog(const std::string& data) override;
    void Crashlytics_ReportException(const std::string& exceptionType, const std::string& data) override;

    void HTP_Report(const KestSpace::KestRoleInfo& roleInfo) override;
    void HTP_Logout() override;
    int GetVersionCode() override { return 0; }

    void PreloadRewardedAD(const std::string& adId) override;
    void ShowRewardedAD(const std::string& adId) override;
    void PreloadInterstitialAD(const std::string& adId) override;
    void ShowInterstitialAD(const std::string& adId) override;
    KestADStatus GetADStatus(const std::string&) override { return KestADStatus::UNLOAD; }
    void Event(const std::string& eventName, const ToolProps& properties) override;

    const core::NullableString& Url() const { return url; }  // the page of the last configuration

private:
    static void Post(int code, std::string data);
    static void Unsupported(const char* operation);
    void Upload();
    // The default notch plug-in, set up while notchObject is null (failures thrown).
    native_sdk::JavaObject& Notch();
    void CallNotch(const char* method, std::vector<native_sdk::JavaArg> args = {});

    native_sdk::JavaObject jo;
    native_sdk::JavaObject notchObject;
    bool _IsCancelAutoUpload = false;
    std::string _ServerHost;
    int _interval = 0;
    bool _StopPlayAudio = false;
    core::NullableString url;
};
