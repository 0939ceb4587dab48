#include "sdk/adapters/tools_android.h"

#include <charconv>

#include "core/failures.h"
#include "platform/engine/console.h"
#include "platform/engine/device_facts.h"
#include "platform/engine/system_info.h"
#include "sdk/core/kest_pay_info.h"

using native_sdk::JavaKind;
using native_sdk::JavaResult;
using native_sdk::JavaType;
using native_sdk::NativeSdk;

namespace {
constexpr const char* kAndroidTag = "ToolsAndroid: ";
using OJson = nlohmann::ordered_json;

std::string JsonText(const OJson& j) { return j.dump(-1, ' ', false, OJson::error_handler_t::replace); }
}  // namespace

ToolsAndroid::ToolsAndroid() {
    std::string error;
    jo = NativeSdk::CurrentActivity(error);
    if (!jo) engine::Console::LogWarning(kAndroidTag + error);
}

std::optional<JavaResult> ToolsAndroid::CallNative(const char* method, const std::vector<Arg>& args, JavaKind result,
                                                   const char* what) {
    JavaResult r = NativeSdk::CallMethod(jo, method, args, JavaType{result, {}});
    if (r.ok) return r;
    engine::Console::LogError(std::string(kAndroidTag) + what + " failed: " + r.error);
    return std::nullopt;
}

void ToolsAndroid::Plugin(const char* className, const char* method, std::vector<std::string> texts) {
    CallNative(NativeSdk::kCallPluginFunc, {Arg::Text(className), Arg::Text(method), Arg::Texts(std::move(texts))},
               JavaKind::Void, method);
}

core::NullableString ToolsAndroid::PluginText(const char* className, const char* method, std::vector<std::string> texts) {
    auto r = CallNative(NativeSdk::kCallPluginFuncWithReturn,
                        {Arg::Text(className), Arg::Text(method), Arg::Texts(std::move(texts))}, JavaKind::Text, method);
    return r ? r->text : core::NullableString();
}

// ---- audio ----
void ToolsAndroid::StartRecord(const std::string& serverHost, const std::string& quality, int duration) {
    Plugin(kAudioClass, "startRecordVideo", {serverHost, quality, std::to_string(duration)});
}
void ToolsAndroid::StopRecord() { Plugin(kAudioClass, "stopRecordVideo"); }
void ToolsAndroid::CancelRecord() { Plugin(kAudioClass, "cancelRecordVideo"); }
void ToolsAndroid::PlayVideo(const std::string& voiceUrl) { Plugin(kAudioClass, "startPlayVideo", {voiceUrl}); }
void ToolsAndroid::StopPlayingVideo() { Plugin(kAudioClass, "stopPlayVideo"); }

// ---- push ----
void ToolsAndroid::AddNotify(const std::string& content, int delay, const std::string& jobId) {
    Plugin(kPushClass, "addNotify", {content, std::to_string(delay), jobId});
}
void ToolsAndroid::CleanAllNotify() { Plugin(kPushClass, "cleanAllNotify"); }
void ToolsAndroid::RemoveNotify(const std::string& jobId) { Plugin(kPushClass, "removeNotify", {jobId}); }
void ToolsAndroid::UDPPush(const std::string& serverHost, const std::string& serverPort, const std::string& userId) {
    Plugin(kPushClass, "UDPPush", {serverHost, serverPort, userId});
}

// ---- screen ----
void ToolsAndroid::SetCenterUrl(const std::string& centerUrl) { Plugin(kNotchClass, "setCenterURl", {centerUrl}); }
void ToolsAndroid::GetNotchScreen() { Plugin(kNotchClass, "getNotchScreen"); }
void ToolsAndroid::OpenNotchScreen() { Plugin(kNotchClass, "openNotchScreen"); }
void ToolsAndroid::GetDeviceInfo() { Plugin(kNotchClass, "getDeviceInfo"); }

// ---- utilities ----
core::NullableString ToolsAndroid::GetCarrierType() { return PluginText(kToolsClass, "getCarrierType"); }
core::NullableString ToolsAndroid::GetNetworkType() { return PluginText(kToolsClass, "getNetworkType"); }
core::NullableString ToolsAndroid::GetMemory() { return PluginText(kToolsClass, "getMemory"); }
core::NullableString ToolsAndroid::GetUSS() { return PluginText(kToolsClass, "getUSS"); }
core::NullableString ToolsAndroid::GetOSVersion() { return PluginText(kToolsClass, "getOSVersion"); }
void ToolsAndroid::GetBatteryInfo() { Plugin(kToolsClass, "getBatteryInfo"); }
void ToolsAndroid::DownloadAndInstallApk(const std::string& version, const std::string& url) {
    Plugin(kToolsClass, "downloadAndInstallApk", {version, url});
}
void ToolsAndroid::LaunchSettings() { Plugin(kToolsClass, "launchSettings"); }
bool ToolsAndroid::IsRoot() { return PluginText(kToolsClass, "isRoot") == std::string("true"); }

bool ToolsAndroid::CheckPermission(const std::string& permission) {
    auto r = CallNative("checkPermission", {Arg::Text(permission)}, JavaKind::Bool, "checkPermission");
    return r && r->flag;
}

void ToolsAndroid::RequestPermissions(const ToolTexts& other, const ToolTexts& must, const core::NullableString& reasonMsg,
                                      const core::NullableString& positiveMsg, const core::NullableString& negativeMsg,
                                      const core::NullableString& settingsMsg) {
    OJson j = OJson::object();
    j["mustPermissions"] = must ? OJson(*must) : OJson::array();
    j["otherPermissions"] = other ? OJson(*other) : OJson(nullptr);
    j["reasonMsg"] = reasonMsg.value_or(kReasonMsg);
    j["positiveMsg"] = positiveMsg.value_or(kPositiveMsg);
    j["negativeMsg"] = negativeMsg.value_or(kNegativeMsg);
    j["settingsMsg"] = settingsMsg.value_or(kSettingsMsg);
    CallNative("requestPermissions", {Arg::Text(JsonText(j))}, JavaKind::Void, "requestPermissions");
}

WebViewManager ToolsAndroid::ShowWebview(const WebViewManager::Config& config) {
    // The handle may outlive these tools: its callbacks hold the activity, not the tools.
    auto call = [activity = jo](const char* method, std::vector<Arg> args) {
        JavaResult r = NativeSdk::CallMethod(activity, method, args, JavaType{JavaKind::Void, {}});
        if (!r.ok) engine::Console::LogError(std::string(kAndroidTag) + method + " failed: " + r.error);
    };
    WebViewManager view([call](const std::string& json) { call("setWebViewConfig", {Arg::Text(json)}); },
                        [call] { call("createWebView", {}); });
    view.SetConfig(config);
    return view;
}

// ---- crash reports ----
void ToolsAndroid::Bugly_SetDeviceId(const std::string& deviceId) { Plugin(kBuglyClass, "buglySetDeviceId", {deviceId}); }
void ToolsAndroid::Bugly_SetDeviceModel(const std::string& deviceModel) {
    Plugin(kBuglyClass, "buglySetDeviceModel", {deviceModel});
}
void ToolsAndroid::Bugly_SetUserSceneTag(const std::string& userSceneTag) {
    Plugin(kBuglyClass, "buglySetUserSceneTag", {userSceneTag});
}
void ToolsAndroid::Bugly_SetUserData(const std::string& userData) { Plugin(kBuglyClass, "buglySetUserData", {userData}); }
void ToolsAndroid::Bugly_SetUid(const std::string& uid) {
    Bugly_SetDeviceId(engine::DeviceFacts::deviceUniqueIdentifier());
    Bugly_SetDeviceModel(engine::SystemInfo::deviceModel());
    Plugin(kBuglyClass, "buglySetUid", {uid});
}
void ToolsAndroid::Bugly_ReportException(const std::string& exceptionType, const std::string& data) {
    Plugin(kBuglyClass, "buglyReportException", {exceptionType, data});
}
void ToolsAndroid::Bugly_ReportLog(const std::string& tag, const std::string& logLevel, const std::string& data) {
    Plugin(kBuglyClass, "buglyReportLog", {tag, logLevel, data});
}
void ToolsAndroid::Crashlytics_SetUId(const std::string& uid) { Plugin(kCrashlyticsClass, "crashlyticsSetUid", {uid}); }
void ToolsAndroid::Crashlytics_ReportLog(const std::string& data) { Plugin(kCrashlyticsClass, "crashlyticsReportLog", {data}); }
void ToolsAndroid::Crashlytics_ReportException(const std::string& exceptionType, const std::string& data) {
    Plugin(kCrashlyticsClass, "crashlyticsReportException", {exceptionType, data});
}

// ---- role reports ----
void ToolsAndroid::HTP_Report(const KestSpace::KestRoleInfo& r) {
    Plugin(kHtpClass, "htpReport",
           {std::to_string(r.ReportType), r.RoleId.value_or(""), r.RoleName.value_or(""), "", r.ServerName.value_or(""),
            r.ServerId.value_or(""), r.Extra.value_or("")});
}
void ToolsAndroid::HTP_Logout() { Plugin(kHtpClass, "htpLogout"); }

// ---- the version code ----
int ToolsAndroid::GetVersionCode() {
    JavaResult pm = NativeSdk::CallMethod(jo, "getPackageManager", {}, JavaType{JavaKind::Object, NativeSdk::kPackageManagerClass});
    if (!pm.ok) engine::Console::LogError(std::string(kAndroidTag) + "getPackageManager failed: " + pm.error);
    core::NullableString name;
    if (auto n = CallNative("getPackageName", {}, JavaKind::Text, "getPackageName")) name = n->text;
    const native_sdk::JavaObject manager = pm.ok ? pm.object : native_sdk::JavaObject{};
    JavaResult info = NativeSdk::CallMethod(manager, "getPackageInfo", {Arg::Text(name.value_or("")), Arg::Int(0)},
                                            JavaType{JavaKind::Object, NativeSdk::kPackageInfoClass});
    if (!info.ok) throw core::InvalidOperationException(info.error);
    JavaResult code = NativeSdk::GetIntField(info.object, "versionCode");
    if (!code.ok) throw core::InvalidOperationException(code.error);
    return code.number;
}

// ---- advertisements ----
void ToolsAndroid::PreloadRewardedAD(const std::string& adId) { Plugin(kADClass, "preloadRewardedAD", {adId}); }
void ToolsAndroid::ShowRewardedAD(const std::string& adId) { Plugin(kADClass, "showRewardedAD", {adId}); }
void ToolsAndroid::PreloadInterstitialAD(const std::string& adId) { Plugin(kADClass, "preloadInterstitialAD", {adId}); }
void ToolsAndroid::ShowInterstitialAD(const std::string& adId) { Plugin(kADClass, "showInterstitialAD", {adId}); }

KestADStatus ToolsAndroid::GetADStatus(const std::string& adId) {
    const core::NullableString answer = PluginText(kADClass, "_getAdStatus", {adId});
    if (!answer) throw core::FormatException("the advertisement status is missing");
    // A decimal integer, with an optional sign and surrounding blanks.
    std::string_view t = *answer;
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    int value = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size())
        throw core::FormatException("the advertisement status \"" + *answer + "\" is not a decimal integer");
    return static_cast<KestADStatus>(value);
}

// ---- native events ----
void ToolsAndroid::Event(const std::string& eventName, const ToolProps& properties) {
    Plugin(kEventClass, "event", {eventName, JsonText(properties)});
}
