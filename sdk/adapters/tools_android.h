// ToolsAndroid: the device tools over the native SDK. Every operation is one call on the engine's
// current activity: a direct method ("checkPermission", "requestPermissions", "setWebViewConfig",
// "createWebView", the package manager's version code), or one of the two dispatch methods
// "callPluginFunc" / "callPluginFuncWithReturn" that route to a named plug-in class of the native
// SDK with an array of texts (numbers as their decimal text). A bridge failure (no activity, no such
// method, an exception on the native side) is written to the engine console as an error and the call
// yields nothing: null text, false. The native side posts the asynchronous answers as SDK results.
// Answered here without a call: GetPushToken (empty; the token comes as result 600) and
// IsJailbreak (false). Main thread only.
#pragma once

#include "platform/native_sdk/native_sdk.h"
#include "sdk/adapters/i_tools.h"

class ToolsAndroid : public ITools {
public:
    static constexpr const char* kNotchClass = "com.kest.mixsdk.plugin.KestQNNotch";
    static constexpr const char* kAudioClass = "com.kest.mixsdk.plugin.KestQNAudio";
    static constexpr const char* kPushClass = "com.kest.mixsdk.plugin.KestQNPush";
    static constexpr const char* kToolsClass = "com.kest.mixsdk.utils.KestTools";
    static constexpr const char* kBuglyClass = "com.kest.mixsdk.bugly.BuglyManager";
    static constexpr const char* kCrashlyticsClass = "com.kest.mixsdk.crashlytics.CrashlyticsManager";
    static constexpr const char* kHtpClass = "com.kest.mixsdk.htp.HtpManager";
    static constexpr const char* kADClass = "com.kest.mixsdk.plugin.KestAD";
    static constexpr const char* kEventClass = "com.kest.mixsdk.plugin.KestEvent";
    // The texts of RequestPermissions that replace a null argument.
    static constexpr const char* kReasonMsg = "我们需要这些权限才能正常执行";
    static constexpr const char* kPositiveMsg = "我已明白";
    static constexpr const char* kNegativeMsg = "取消";
    static constexpr const char* kSettingsMsg = "您需要去应用程序设置当中手动开启权限";

    // Takes the engine's current activity; without one a console warning, and every call fails.
    ToolsAndroid();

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

    core::NullableString GetCarrierType() override;
    core::NullableString GetNetworkType() override;
    core::NullableString GetMemory() override;
    core::NullableString GetUSS() override;
    void GetBatteryInfo() override;
    void DownloadAndInstallApk(const std::string& version, const std::string& url) override;
    core::NullableString GetOSVersion() override;
    bool CheckPermission(const std::string& permission) override;
    // One JSON object: "mustPermissions" (must, [] when null), "otherPermissions" (other, null when
    // null), then the four texts, each replaced by its default only when null.
    void RequestPermissions(const ToolTexts& other, const ToolTexts& must, const core::NullableString& reasonMsg,
                            const core::NullableString& positiveMsg, const core::NullableString& negativeMsg,
                            const core::NullableString& settingsMsg) override;
    // The handle's configuration goes to "setWebViewConfig" at once, its show to "createWebView".
    WebViewManager ShowWebview(const WebViewManager::Config& config) override;
    void LaunchSettings() override;
    bool IsRoot() override;  // exactly the answer "true"
    bool IsJailbreak() override { return false; }

    void Bugly_SetDeviceId(const std::string& deviceId) override;
    void Bugly_SetDeviceModel(const std::string& deviceModel) override;
    void Bugly_SetUserSceneTag(const std::string& userSceneTag) override;
    void Bugly_SetUserData(const std::string& userData) override;
    // The engine's device id and model first, then the uid.
    void Bugly_SetUid(const std::string& uid) override;
    void Bugly_ReportException(const std::string& exceptionType, const std::string& data) override;
    void Bugly_ReportLog(const std::string& tag, const std::string& logLevel, const std::string& data) override;
    void Crashlytics_SetUId(const std::string& uid) override;
    void Crashlytics_ReportLog(const std::string& data) override;
    void Crashlytics_ReportException(const std::string& exceptionType, const std::string& data) override;

    // Seven texts: ReportType, RoleId, RoleName, "", ServerName, ServerId, Extra (a null text as "").
    void HTP_Report(const KestSpace::KestRoleInfo& roleInfo) override;
    void HTP_Logout() override;

    // The package information's "versionCode" of the activity's own package. A package manager or
    // name that is not obtained makes the next call fail; that failure (core::InvalidOperationException
    // with the bridge's text) reaches the caller.
    int GetVersionCode() override;

    void PreloadRewardedAD(const std::string& adId) override;
    void ShowRewardedAD(const std::string& adId) override;
    void PreloadInterstitialAD(const std::string& adId) override;
    void ShowInterstitialAD(const std::string& adId) override;
    // The answer as a decimal integer; a failed call or an answer of another form is refused with
    // core::FormatException.
    KestADStatus GetADStatus(const std::string& adId) override;

    // "event" with the name and the properties' JSON text.
    void Event(const std::string& eventName, const ToolProps& properties) override;

private:
    using Arg = native_sdk::JavaArg;
    std::optional<native_sdk::JavaResult> CallNative(const char* method, const std::vector<Arg>& args,
                                                     native_sdk::JavaKind result, const char* what);
    void Plugin(const char* className, const char* method, std::vector<std::string> texts = {});
    core::NullableString PluginText(const char* className, const char* method, std::vector<std::string> texts = {});

    native_sdk::JavaObject jo;
};
