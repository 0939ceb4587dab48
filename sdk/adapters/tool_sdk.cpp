#include "sdk/adapters/tool_sdk.h"

#include "platform/engine/device_facts.h"
#include "platform/engine/system_info.h"
#include "platform/native_sdk/native_sdk.h"
#include "sdk/adapters/shu_shu_sdk.h"
#include "sdk/core/kest_sdk.h"

using native_sdk::NativeSdk;

namespace {
constexpr const char* kSetWebViewConfig = "setWebViewConfig";
constexpr const char* kCreateWebView = "createWebView";
}  // namespace

ToolSDK& ToolSDK::GetInstance() {
    static ToolSDK tools;
    return tools;
}

void ToolSDK::AddNotify(const std::string& content, int delay, const std::string& jobId) {
    NativeSdk::Invoke(NativeSdk::kAddNotify, {content, std::to_string(delay), jobId});
}

void ToolSDK::DownloadAndInstallApk(const std::string& version, const std::string& url) {
    NativeSdk::Invoke("downloadAndInstallApk", {version, url});
}

void ToolSDK::OpenNotchScreen() { NativeSdk::Invoke(NativeSdk::kOpenNotchScreen); }

void ToolSDK::GetNotchScreen() {
    KestSpace::KestSDK::PreInit();  // the answer is delivered as an SDK result
    NativeSdk::Invoke(NativeSdk::kGetNotchScreen);
}

void ToolSDK::GetDeviceInfo() {
    KestSpace::KestSDK::PreInit();
    NativeSdk::Invoke("getDeviceInfo");
}

std::string ToolSDK::GetOSVersion() const { return engine::SystemInfo::operatingSystem(); }
std::string ToolSDK::GetCarrierType() const { return "unknown"; }

std::string ToolSDK::GetNetworkType() const {
    switch (engine::DeviceFacts::internetReachability()) {
        case engine::NetworkReachability::NotReachable: return "none";
        case engine::NetworkReachability::ReachableViaCarrierDataNetwork: return "mobile";
        default: return "wifi";
    }
}

void ToolSDK::SetShushuConfig(const std::string& appId, const std::string& serverUrl, bool enableLog,
                              const std::vector<std::string>& autoTrack) {
    KestSpace::ShuShuSDK::GetInstance().Configure(appId, serverUrl, enableLog, autoTrack);
}

void ToolSDK::ShushuData_track(const std::string& eventName, const nlohmann::ordered_json& properties) {
    KestSpace::ShuShuSDK::GetInstance().Track(eventName, properties.is_null() ? nlohmann::ordered_json::object() : properties);
}

void ToolSDK::GameStepInfo(const std::string& step, const nlohmann::ordered_json& properties) {
    ShushuData_track(step, properties);
    NativeSdk::Invoke(NativeSdk::kSendBiStep, {step});
}

WebViewManager ToolSDK::ShowWebview(const WebViewManager::Config& config) {
    WebViewManager view([](const std::string& json) { NativeSdk::Invoke(kSetWebViewConfig, {json}); },
                        [] { NativeSdk::Invoke(kCreateWebView); });
    view.SetConfig(config);
    return view;
}
