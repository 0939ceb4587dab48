// ITools: what a device-tools implementation offers the ToolSDK facade, as nine interfaces in this
// slot order: audio (voice recording and playback), push (local notifications, the UDP channel),
// screen (notch and device information), utilities (device queries, permissions, package update,
// web view), crash reports (the two crash-report services, each with its family of operations),
// role reports (HTP), the native version code, advertisements and native events. ToolsAndroid calls
// the native SDK for each; ToolsDefault answers with fixed or engine values and simulates the rest.
// Most answers are asynchronous: SDK results with ToolSDK's codes (500-506, 600, 700-702, 800-804,
// 901-916, 10001).
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/nullable_string.h"
#include "sdk/adapters/web_view_manager.h"

namespace KestSpace {
struct KestRoleInfo;
}

enum class VoiceQuality : int { Low = 0, Middle = 1, Hight = 2 };
enum class KestADStatus : int { UNLOAD = 0, LOADING = 1, LOADERROR = 2, LOADED = 3, EXPIRED = 4 };

// A list of texts that may be missing (null), as the permission lists are.
using ToolTexts = std::optional<std::vector<std::string>>;
// A property set of native events: a JSON object, or null for none.
using ToolProps = nlohmann::ordered_json;

class IAudio {
public:
    virtual ~IAudio() = default;
    virtual void StartRecord(const std::string& serverHost, const std::string& quality, int duration) = 0;
    virtual void StopRecord() = 0;
    virtual void CancelRecord() = 0;
    virtual void PlayVideo(const std::string& voiceUrl) = 0;
    virtual void StopPlayingVideo() = 0;
};

class IPush {
public:
    virtual ~IPush() = default;
    virtual std::string GetPushToken() = 0;
    virtual void AddNotify(const std::string& content, int delay, const std::string& jobId) = 0;
    virtual void CleanAllNotify() = 0;
    virtual void RemoveNotify(const std::string& jobId) = 0;
    virtual void UDPPush(const std::string& serverHost, const std::string& serverPort, const std::string& userId) = 0;
};

class IScreen {
public:
    virtual ~IScreen() = default;
    virtual void SetCenterUrl(const std::string& centerUrl) = 0;
    virtual void GetNotchScreen() = 0;
    virtual void OpenNotchScreen() = 0;
    virtual void GetDeviceInfo() = 0;
};

class IUtil {
public:
    virtual ~IUtil() = default;
    virtual core::NullableString GetCarrierType() = 0;
    virtual core::NullableString GetNetworkType() = 0;
    virtual core::NullableString GetMemory() = 0;
    virtual core::NullableString GetUSS() = 0;
    virtual void GetBatteryInfo() = 0;
    virtual void DownloadAndInstallApk(const std::string& version, const std::string& url) = 0;
    virtual core::NullableString GetOSVersion() = 0;
    virtual bool CheckPermission(const std::string& permission) = 0;
    virtual void RequestPermissions(const ToolTexts& other, const ToolTexts& must, const core::NullableString& reasonMsg,
                                    const core::NullableString& positiveMsg, const core::NullableString& negativeMsg,
                                    const core::NullableString& settingsMsg) = 0;
    virtual WebViewManager ShowWebview(const WebViewManager::Config& config) = 0;
    virtual void LaunchSettings() = 0;
    virtual bool IsRoot() = 0;
    virtual bool IsJailbreak() = 0;
};

class ICrash {
public:
    virtual ~ICrash() = default;
    virtual void Bugly_SetDeviceId(const std::string& deviceId) = 0;
    virtual void Bugly_SetDeviceModel(const std::string& deviceModel) = 0;
    virtual void Bugly_SetUserSceneTag(const std::string& userSceneTag) = 0;
    virtual void Bugly_SetUserData(const std::string& userData) = 0;
    virtual void Bugly_SetUid(const std::string& uid) = 0;
    virtual void Bugly_ReportException(const std::string& exceptionType, const std::string& data) = 0;
    virtual void Bugly_ReportLog(const std::string& tag, const std::string& logLevel, const std::string& data) = 0;
    virtual void Crashlytics_SetUId(const std::string& uid) = 0;
    virtual void Crashlytics_ReportLog(const std::string& data) = 0;
    virtual void Crashlytics_ReportException(const std::string& exceptionType, const std::string& data) = 0;
};

class IAC {
public:
    virtual ~IAC() = default;
    virtual void HTP_Report(const KestSpace::KestRoleInfo& roleInfo) = 0;
    virtual void HTP_Logout() = 0;
};

class INativeFunction {
public:
    virtual ~INativeFunction() = default;
    virtual int GetVersionCode() = 0;
};

class IAD {
public:
    virtual ~IAD() = default;
    virtual void PreloadRewardedAD(const std::string& adId) = 0;
    virtual void ShowRewardedAD(const std::string& adId) = 0;
    virtual void PreloadInterstitialAD(const std::string& adId) = 0;
    virtual void ShowInterstitialAD(const std::string& adId) = 0;
    virtual KestADStatus GetADStatus(const std::string& adId) = 0;
};

class IEvent {
public:
    virtual ~IEvent() = default;
    // properties: a JSON object (the facade never passes null).
    virtual void Event(const std::string& eventName, const ToolProps& properties) = 0;
};

class ITools : public IAudio,
               public IPush,
               public IScreen,
               public IUtil,
               public ICrash,
               public IAC,
               public INativeFunction,
               public IAD,
               public IEvent {};
