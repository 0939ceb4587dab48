#include "sdk/adapters/shu_shu_sdk.h"

#include <chrono>

#include "platform/engine/device_facts.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/shu_shu_const_configuration.h"
#include "sdk/adapters/tool_sdk.h"
#include "sdk/core/kest_sdk_cache.h"
#include "sdk/core/kest_sdk_code.h"

namespace KestSpace {

ShuShuSDK& ShuShuSDK::GetInstance() {
    static ShuShuSDK s;
    return s;
}

void ShuShuSDK::RegisterInterceptor() {
    KestListenerHandler::Instance().SetInterceptor(KestListenerHandler::Interceptor::Bind(this, &ShuShuSDK::Intercept));
}

KestListenerHandler::Interception ShuShuSDK::Intercept(const KestResult& r) {
    if (!mInited) return {false, r};
    std::string step;
    if (r.code == KestSDKCode::Login_Suc_To_Game || r.code == KestSDKCode::Logout_Suc) {
        InnerTrack(r.code);
    } else if (r.code == KestSDKCode::Get_Hot_Update_Info_Suc) {
        hotUpdateProgressSent_ = false;
        step = ShuShuConstConfiguration::GetTrackingStep(r.code);
    } else if (r.code == KestSDKCode::Hot_Update_Ing) {
        if (!hotUpdateProgressSent_) {
            step = ShuShuConstConfiguration::GetTrackingStep(r.code);
            hotUpdateProgressSent_ = true;
        }
    } else {
        step = ShuShuConstConfiguration::GetTrackingStep(r.code);
    }
    if (step.empty()) return {false, r};
    try {
        nlohmann::ordered_json props = nlohmann::ordered_json::object();
        if (KestSDKCode::IsFailCode(r.code)) props["extend_data"] = r.ToString();
        ToolSDK::GetInstance().GameStepInfo(step, props);
    } catch (const std::exception& e) {
        Log::e("KestSDK内部打点报错，code=" + std::to_string(r.code) + " step=" + step);
        Log::e(e);
    }
    return {false, r};
}

void ShuShuSDK::InnerTrack(int code) {
    try {
        const long long now =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
        ToolSDK::GetInstance().ShushuData_track("client_login_sdk_logs",
                                                {{"platform_user_id", KestSDKCache::kest_uid},
                                                 {"channel_user_id", KestSDKCache::channel_uid},
                                                 {"user_type", 1},
                                                 {"channel_id", KestSDKCache::channel_id},
                                                 {"phone_device", engine::DeviceFacts::deviceUniqueIdentifier()},
                                                 {"record_time", now},
                                                 {"log_type", code == KestSDKCode::Logout_Suc ? 1 : 0}});
    } catch (const std::exception& e) {
        Log::e("KestSDK 登出成功 内部打点报错");
        Log::e(e);
    }
}

void ShuShuSDK::Configure(std::string appId, std::string serverUrl, bool enableLog, std::vector<std::string> autoTrack) {
    appId_ = std::move(appId);
    serverUrl_ = std::move(serverUrl);
    enableLog_ = enableLog;
    autoTrack_ = std::move(autoTrack);
    mInited = true;
}

void ShuShuSDK::Track(std::string eventName, nlohmann::ordered_json properties) {
    events_.push_back(Event{std::move(eventName), std::move(properties)});
}

void ShuShuSDK::StepTrack(const std::string& step, const nlohmann::ordered_json& dict) {
    if (!mInited || step.find_first_not_of(" \t\r\n") == std::string::npos) return;
    nlohmann::ordered_json props = dict.is_object() ? dict : nlohmann::ordered_json::object();
    props["step"] = step;
    Track("app_step", std::move(props));
}

void ShuShuSDK::UserSet(const nlohmann::ordered_json& properties) {
    if (!mInited || !properties.is_object()) return;
    for (const auto& [k, v] : properties.items()) userProperties_[k] = v;
}

void ShuShuSDK::ShushuData_SuperProperties(const nlohmann::ordered_json& properties) {
    if (!mInited || !properties.is_object()) return;
    superProperties_ = properties;
}

void ShuShuSDK::SetAccountID(const std::string& id) {
    if (mInited) accountId_ = id;
}

std::string ShuShuSDK::GetAccountID() const { return accountId_; }

void ShuShuSDK::Flush() {
    if (mInited) ++flushes_;
}

void ShuShuSDK::Reset() {
    userProperties_ = nlohmann::ordered_json::object();
    superProperties_ = nlohmann::ordered_json::object();
    accountId_.clear();
    flushes_ = 0;
    events_.clear();
    appId_.clear();
    serverUrl_.clear();
    enableLog_ = false;
    autoTrack_.clear();
    hotUpdateProgressSent_ = false;
    mInited = false;
}

}  // namespace KestSpace
