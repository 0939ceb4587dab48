// KestSDKAndroid over the native SDK stand-in, and the fallback channel KestSDKDefault.
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/native_sdk/native_sdk.h"
#include "sdk/adapters/i_channel.h"
#include "sdk/adapters/kest_config_manager.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/kest_views.h"
#include "sdk/core/kest_pay_info.h"
#include "sdk/core/kest_sdk_bridge.h"
#include "sdk/core/kest_sdk_code.h"

namespace KestSpace {

using native_sdk::NativeSdk;

// ---- KestSDKAndroid ----

KestSDKAndroid::KestSDKAndroid() { NativeSdk::Connect(); }

bool KestSDKAndroid::CheckChannelNative() {
    NativeSdk::Invoke("getInstance");
    engine::Console::Log("KestMixSDK Version: 1.0.5");
    return true;
}

void KestSDKAndroid::InitSDK() { NativeSdk::Invoke("unityInitKest"); }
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
    return std::nullopt;
}
void KestSDKAndroid::DealProductList(const std::string& json) { NativeSdk::Invoke("dealProductList", {json}); }
void KestSDKAndroid::Pay(const KestPayInfo& payInfo, const std::string& productDic) {
    NativeSdk::Invoke("pay", {payInfo.ToDict().dump(), productDic});
}
void KestSDKAndroid::NotifyNative(int code, const std::string& data) {
    NativeSdk::Invoke("notifyNative", {std::to_string(code), data});
}

std::string KestSDKAndroid::GetDebugConfig(const std::string& key) {
    std::ifstream in(engine::Application::PersistentDataPath() + "/KestConfig.txt", std::ios::binary);
    if (!in) return "";
    std::stringstream ss;
    ss << in.rdbuf();
    nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false);
    if (!j.is_object() || !j.contains(key)) return "";
    return j[key].is_string() ? j[key].get<std::string>() : j[key].dump();
}

// ---- KestSDKDefault ----

KestSDKDefault::KestSDKDefault() : KestSDKDefault(KestConfigManager::Instance().ConfigScriptable->showSuggestionDialog) {}

KestSDKDefault::KestSDKDefault(bool suggestionDialogs) {
    if (!suggestionDialogs) return;
    KestListenerHandler::Instance().SetEventListener(this, {KestSDKCode::Init_Fail, KestSDKCode::Login_Fail, KestSDKCode::Pay_Fail});
    registered_ = true;
}

KestSDKDefault::~KestSDKDefault() {
    if (registered_) KestListenerHandler::Instance().RemoveEventListener(this);
}

void KestSDKDefault::InitSDK() { KestSDKBridge::GetInstance()->OnPCResult(KestSDKCode::Init_Suc, ""); }
void KestSDKDefault::Login() {
    KestSDKBridge::GetInstance()->OnFailPCResult(KestSDKCode::Login_Fail, Error(KestSDKCode::USABLE_MSG, "NOT_SUPPORTED"),
                                                 "NOT_SUPPORTED");
}
std::string KestSDKDefault::GetKestSDKParam(const std::string& name) { return NativeSdk::GetParam(name); }
void KestSDKDefault::DealProductList(const std::string& json) {
    KestSDKBridge::GetInstance()->OnPCResult(KestSDKInnerCode::Get_Product_List_Entity_Result, json);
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
