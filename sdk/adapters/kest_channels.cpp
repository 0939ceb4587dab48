// KestSDKAndroid over the native SDK stand-in, and the fallback channel KestSDKDefault.
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/native_sdk/native_sdk.h"
#include "platform/engine/json_read.h"
#include "sdk/adapters/i_channel.h"
#include "sdk/adapters/kest_config_manager.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/kest_views.h"
#include "sdk/core/kest_pay_info.h"
#include "sdk/core/kest_sdk_bridge.h"
#include "sdk/core/kest_sdk.h"
#include "sdk/core/kest_sdk_code.h"

namespace KestSpace {

using native_sdk::NativeSdk;

// ---- KestSDKAndroid ----

KestSDKAndroid::KestSDKAndroid() { NativeSdk::Connect(); }

bool KestSDKAndroid::CheckChannelNative() {
    NativeSdk::Invoke("getInstance");
    if (!NativeSdk::HasNative()) {
        engine::Console::LogError("KestMixSDK not found: com.kest.mixsdk.KestMixSDK does not answer getInstance");
        return false;
    }
    engine::Console::Log("KestMixSDK Version: 1.0.5");
    return true;
}

std::string KestSDKAndroid::GetInitUrl() { return NativeSdk::GetParam("initUrl"); }
std::string KestSDKAndroid::GetKestCenterDomain() { return NativeSdk::GetParam("centerDomain"); }
std::string KestSDKAndroid::GetKestRoleDomain() { return NativeSdk::GetParam("roleDomain"); }
std::string KestSDKAndroid::GetChannelId() {
    NativeSdk::Invoke("getChannelId");
    const std::string id = NativeSdk::GetParam("channelId");
    return id.empty() ? NativeSdk::kDefaultChannelId : id;
}
std::string KestSDKAndroid::GetSubChannelId() {
    NativeSdk::Invoke("getSubChannelId");
    return NativeSdk::GetParam("subChannelId");
}
void KestSDKAndroid::ReportRoleInfoToChannel(const KestRoleInfo& roleInfo) {
    NativeSdk::Invoke("reportRoleInfoToChannel", {roleInfo.RoleId.value_or(""), std::to_string(roleInfo.ReportType)});
}
bool KestSDKAndroid::Exit() {
    NativeSdk::Invoke("exit");
    return true;
}
std::string KestSDKAndroid::ExtendFunc(const std::string& funcName, const TextMap& map) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (const auto& [k, v] : map) j[k] = v;
    NativeSdk::Invoke("extendFunc", {funcName, j.dump()});
    return "{}";
}

void KestSDKAndroid::InitSDK() { NativeSdk::Invoke(NativeSdk::kInit, {KestSDK::IsDebug ? "true" : "false"}); }
void KestSDKAndroid::Login() { NativeSdk::Invoke("login"); }

std::string KestSDKAndroid::GetKestSDKParam(const std::string& name) {
    NativeSdk::Invoke("getKestSDKParam", {name});
    return NativeSdk::GetParam(name);
}

void KestSDKAndroid::SetLoginExtension(const std::string& json) { NativeSdk::Invoke("setLoginExtension", {json}); }
bool KestSDKAndroid::Logout() {
    NativeSdk::Invoke("logout");
    return true;
}
bool KestSDKAndroid::SwitchLogin() {
    NativeSdk::Invoke("switchLogin");
    return true;
}
std::optional<std::map<std::string, std::string>> KestSDKAndroid::GetSDKExtension() {
    NativeSdk::Invoke("getSDKExtension");
    return NativeSdk::Extension();
}
void KestSDKAndroid::DealProductList(const std::string& json) { NativeSdk::Invoke("dealProductList", {json}); }
void KestSDKAndroid::Pay(const KestPayInfo& payInfo, const std::string& productDic) {
    NativeSdk::Invoke("pay", {payInfo.ToDict().dump(), productDic});
}
void KestSDKAndroid::NotifyNative(int code, const std::string& data) {
    NativeSdk::Invoke("notifyNative", {std::to_string(code), data});
}

bool KestSDKAndroid::RequestInitExtraData() {
    NativeSdk::Invoke(NativeSdk::kGetInitExtraData);
    return true;
}

std::string KestSDKAndroid::GetDebugConfig(const std::string& key) {
    std::ifstream in(engine::Application::PersistentDataPath() + "/KestConfig.txt", std::ios::binary);
    if (!in) return "";
    std::stringstream ss;
    ss << in.rdbuf();
    nlohmann::json j = engine::TryParseJson<nlohmann::json>(ss.str());
    if (!j.is_object() || !j.contains(key)) return "";
    return j[key].is_string() ? j[key].get<std::string>() : j[key].dump();
}

// ---- KestSDKDefault ----

KestSDKDefault::KestSDKDefault() : KestSDKDefault(KestConfigManager::Instance().ConfigScriptable->enableSuggestionDialogs) {}

KestSDKDefault::KestSDKDefault(bool suggestionDialogs) {
    if (!suggestionDialogs) return;
    KestListenerHandler::Instance().SetEventListener(this, {KestSDKCode::Init_Fail, KestSDKCode::Login_Fail, KestSDKCode::Pay_Fail});
    registered_ = true;
}

KestSDKDefault::~KestSDKDefault() {
    if (registered_) KestListenerHandler::Instance().RemoveEventListener(this);
}

std::string KestSDKDefault::GetInitUrl() { return KestConfigManager::Instance().ConfigScriptable->domain; }
std::string KestSDKDefault::GetChannelId() { return KestConfigManager::Instance().ConfigScriptable->channelId; }
bool KestSDKDefault::Exit() { return false; }

void KestSDKDefault::InitSDK() { KestSDKBridge::GetInstance()->OnPCResult(KestSDKCode::Init_Suc, ""); }
void KestSDKDefault::Login() {
    KestSDKBridge::GetInstance()->OnFailPCResult(KestSDKCode::Login_Fail, Error(KestSDKCode::USABLE_MSG, "NOT_SUPPORTED"),
                                                 "NOT_SUPPORTED");
}
std::string KestSDKDefault::GetKestSDKParam(const std::string& name) { return NativeSdk::GetParam(name); }
// Without a store there are no store entries: the products come back without "local".
void KestSDKDefault::DealProductList(const std::string&) {
    KestSDKBridge::GetInstance()->OnPCResult(KestSDKInnerCode::Get_Product_List_Entity_Result, std::string("[]"));
}
void KestSDKDefault::Pay(const KestPayInfo&, const std::string&) {
    KestSDKBridge::GetInstance()->OnFailPCResult(KestSDKCode::Pay_Fail, Error(KestSDKCode::USABLE_MSG, "NOT_SUPPORTED"),
                                                 "NOT_SUPPORTED");
}

void KestSDKDefault::OnEvent(const KestResult& result) {
    KestDialog& d = KestDialog::Instance();
    d.SetAll("提示", result.errRes.errMsg.value_or(""), "确定", "");
    d.SetCallback(nullptr, nullptr, nullptr);
    d.Show();
}

}  // namespace KestSpace
