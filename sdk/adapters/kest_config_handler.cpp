#include "sdk/adapters/kest_config_handler.h"

#include <nlohmann/json.hpp>

#include "platform/engine/application.h"
#include "platform/engine/application_identity.h"
#include "platform/engine/system_info.h"
#include "sdk/adapters/kest_localization_manager.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/kest_utils.h"
#include "sdk/adapters/tool_sdk.h"
#include "sdk/core/kest_prefs_access.h"
#include "sdk/adapters/i_channel.h"
#include "sdk/core/kest_network.h"
#include "sdk/core/kest_network_bean.h"
#include "sdk/core/kest_sdk.h"
#include "sdk/core/kest_sdk_cache.h"
#include "sdk/core/kest_sdk_urls.h"
#include "sdk/core/kest_sdk_code.h"

namespace KestSpace {

KestConfigHandler& KestConfigHandler::Instance() {
    static KestConfigHandler h;
    return h;
}

void KestConfigHandler::RegisterInterceptor() {
    KestListenerHandler::Instance().SetInterceptor(KestListenerHandler::Interceptor::Bind(this, &KestConfigHandler::Intercept));
}

KestListenerHandler::Interception KestConfigHandler::Intercept(const KestResult& r) {
    switch (r.code) {
        case KestSDKCode::Delete_Account_Suc:
        case KestSDKCode::Delete_Account_Fail:
        case KestSDKCode::Get_App_Info_Suc:
        case KestSDKCode::Get_App_Info_Fail: return {true, r};
        default: return {false, r};
    }
}

std::map<std::string, std::string> KestConfigHandler::GetUserInfo() const {
    return {{"kest_uid", KestSDKCache::kest_uid}, {"channel_uid", KestSDKCache::channel_uid}};
}

void KestConfigHandler::GetAppInfo() {
    auto& h = KestListenerHandler::Instance();
    try {
        ToolSDK& tools = ToolSDK::GetInstance();
        auto text = [](const core::NullableString& t) { return t ? nlohmann::ordered_json(*t) : nlohmann::ordered_json(nullptr); };
        nlohmann::ordered_json info{
            {"device_id", KestUtils::GetDeviceId()},
            {"device_name", engine::SystemInfo::deviceModel()},
            {"device_type", std::string(engine::SystemInfo::DeviceTypeName(engine::SystemInfo::deviceType()))},
            {"device_model", engine::SystemInfo::deviceModel()},
            {"package_name", engine::ApplicationIdentity::Identifier()},
            {"app_name", engine::ApplicationIdentity::ProductName()},
            {"app_version", engine::Application::Version()},
            {"app_hot_update_version", KestPrefsAccess::Get(kHotVersionKey, "")},
            {"channel_id", KestSDKCache::channel_id},
            {"carrier_type", text(tools.GetCarrierType())},
            {"network_type", text(tools.GetNetworkType())},
            {"app_versionCode", std::to_string(tools.GetVersionCode())},
            {"is_root", tools.IsRoot() ? "1" : "0"},
            {"is_jailbreak", tools.IsJailbreak() ? "1" : "0"}};
        h.OnResult(KestSDKCode::Get_App_Info_Suc, info.dump());
    } catch (const std::exception& e) {
        Log::e(e);
        KestListenerHandler::Fail(KestSDKCode::Get_App_Info_Fail, "GET_DATA_ERROR", e.what());
    }
}

void KestConfigHandler::SetLanguage(const std::string& language) { KestLocalizationManager::GetInstance()->SetLanguage(language); }
std::string KestConfigHandler::GetLanguage() const { return KestLocalizationManager::GetLanguage(); }

void KestConfigHandler::DeleteAccount() {
    if (!KestSDKCache::IsChannelLogin()) {
        KestListenerHandler::Fail(KestSDKCode::Delete_Account_Fail, "NEED_LOGIN", "NEED_LOGIN");
        return;
    }
    if (DeleteAccountRequest) {
        DeleteAccountRequest();
        return;
    }
    KestUtils::Dict params = KestUtils::Dict::object();
    KestNetwork::Instance()->DoPost(
        KestSDKUrls::Delete_Account_Url, params,
        [this](const std::string& text) {
            const KestNetworkBean bean = KestNetworkBean::Parse(text);
            OnDeleteAccountReply(bean.IsSuccess(), bean.GetMsg());
        },
        [this](const std::string& msg) { OnDeleteAccountReply(false, msg); }, true, true);
}

std::string KestConfigHandler::GetChannelId(const std::string&) {
    IChannel* ch = KestSDK::Channel();
    return ch ? ch->GetChannelId().value_or("") : "";
}

std::string KestConfigHandler::GetSubChannelId(const std::string&) {
    IChannel* ch = KestSDK::Channel();
    return ch ? ch->GetSubChannelId().value_or("") : "";
}

void KestConfigHandler::OnDeleteAccountReply(bool ok, const std::string& message) {
    auto& h = KestListenerHandler::Instance();
    if (ok) {
        h.OnResult(KestSDKCode::Delete_Account_Suc, std::string("DELETE_ACCOUNT_SUC"));
        KestSDKCache::ClearUserInfoCache();
        return;
    }
    Log::w("delete account fail: " + message);
    KestListenerHandler::Fail(KestSDKCode::Delete_Account_Fail, "DELETE_ACCOUNT_FAIL", "DELETE_ACCOUNT_FAIL");
}

}  // namespace KestSpace
