// KestSDKAndroid over the native SDK stand-in, and the fallback channel KestSDKDefault.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/native_sdk/native_sdk.h"
#include "platform/engine/json_read.h"
#include "sdk/adapters/i_channel.h"
#include "sdk/adapters/kest_config_manager.h"
#include "core/failures.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/kest_utils.h"
#include "sdk/adapters/kest_views.h"
#include "sdk/core/kest_pay_info.h"
#include "sdk/core/kest_sdk_bridge.h"
#include "sdk/core/kest_sdk.h"
#include "sdk/core/kest_sdk_code.h"

namespace KestSpace {

using native_sdk::NativeSdk;

// ---- the debug configuration ----

namespace {

std::string ReadDebugConfig(const std::string& key) {
    try {
        const std::filesystem::path path = engine::Application::PersistentDataPath() + KestUtils::GetPathChar() + "KestConfig.txt";
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) return "";
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        if (!in) throw core::IOException("cannot read " + path.string());
        // The file holds a JSON object; anything else is no dictionary.
        const KestUtils::Dict j = engine::ParseJson<KestUtils::Dict>(ss.str());
        const KestUtils::Dict value = KestUtils::SafetyGetDictValue(j.is_object() ? &j : nullptr, key);
        return KestUtils::TextOf(value);
    } catch (const std::exception&) {
        engine::Console::Log("debug configuration is unavailable");
        return "";
    }
}

}  // namespace

// ---- KestSDKAndroid ----

namespace {

using native_sdk::JavaKind;
using native_sdk::JavaType;

constexpr const char* kTag = "KestSDKAndroid: ";

}  // namespace

KestSDKAndroid::KestSDKAndroid() {
    NativeSdk::Connect();
    std::string error;
    jo = NativeSdk::CurrentActivity(error);
    if (!jo) engine::Console::LogWarning(kTag + error);
}

std::optional<native_sdk::JavaResult> KestSDKAndroid::CallNative(const char* method, const std::vector<Arg>& args,
                                                                 JavaKind result) {
    native_sdk::JavaResult r = NativeSdk::CallMethod(jo, method, args, JavaType{result, {}});
    if (r.ok) return r;
    engine::Console::LogError(std::string("KestSDKAndroid: ") + method + " failed: " + r.error);
    return std::nullopt;
}

void KestSDKAndroid::Call(const char* method, const std::vector<Arg>& args) { CallNative(method, args, JavaKind::Void); }

core::NullableString KestSDKAndroid::CallText(const char* method, const std::vector<Arg>& args) {
    auto r = CallNative(method, args, JavaKind::Text);
    return r ? r->text : core::NullableString();
}

bool KestSDKAndroid::CallBool(const char* method) {
    auto r = CallNative(method, {}, JavaKind::Bool);
    return r && r->flag;
}

bool KestSDKAndroid::Guarded(const char* guard, const char* method) {
    if (!CallBool(guard)) return false;
    Call(method);
    return true;
}

bool KestSDKAndroid::CheckChannelNative() {
    native_sdk::JavaResult sdk =
        NativeSdk::CallStatic(NativeSdk::kMixSdkClass, "getInstance", {}, JavaType{JavaKind::Object, NativeSdk::kMixSdkClass});
    native_sdk::JavaResult version;
    if (sdk.ok) version = NativeSdk::CallMethod(sdk.object, "getKestSDKVersion", {}, JavaType{JavaKind::Text, {}});
    if (!sdk.ok || !version.ok) {
        Log::e(sdk.ok ? version.error : sdk.error);
        return false;
    }
    Log::i("KestMixSDK Version: " + version.text.value_or("null"));
    return true;
}

core::NullableString KestSDKAndroid::GetInitUrl() { return CallText("getInitUrl"); }
core::NullableString KestSDKAndroid::GetKestCenterDomain() { return CallText("getKestCenterDomain"); }
core::NullableString KestSDKAndroid::GetKestRoleDomain() { return CallText("getKestRoleDomain"); }
void KestSDKAndroid::InitSDK() { Call(NativeSdk::kInit); }
void KestSDKAndroid::Login() { Call("login"); }
void KestSDKAndroid::SetLoginExtension(const std::string& data) { Call("setLoginExtension", {Arg::Text(data)}); }

std::optional<IChannel::Dict> KestSDKAndroid::GetSDKExtension() {
    const core::NullableString text = CallText("getSDKExtension");
    if (!text) return std::nullopt;
    Dict j = engine::TryParseJson<Dict>(*text);
    if (!j.is_object()) return std::nullopt;
    return j;
}

void KestSDKAndroid::Pay(const KestPayInfo& payInfo, const Dict& productDic) {
    std::string payJson;
    try {
        payJson = KestUtils::encodePayParams(payInfo, productDic);
    } catch (const std::exception& e) {
        engine::Console::LogError(std::string("KestSDKAndroid: pay failed: ") + e.what());
        return;
    }
    Call("pay", {Arg::Text(std::move(payJson))});
}

void KestSDKAndroid::ReportRoleInfoToChannel(const KestRoleInfo& roleInfo) {
    Call(NativeSdk::kSubmitExtraData, {Arg::Text(KestUtils::encodeGameData(roleInfo))});
}

bool KestSDKAndroid::Logout() { return Guarded("isSupportLogout", "logout"); }
bool KestSDKAndroid::SwitchLogin() { return Guarded("isSupportSwitchLogin", "switchLogin"); }
bool KestSDKAndroid::Exit() { return Guarded("isSupportExit", "exit"); }
core::NullableString KestSDKAndroid::GetChannelId() { return CallText("getChannelId"); }
core::NullableString KestSDKAndroid::GetSubChannelId() { return CallText("getSubChannelId"); }

core::NullableString KestSDKAndroid::ExtendFunc(const std::string& funcName, const TextMap& map) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (const auto& [k, v] : map) j[k] = v;
    return CallText("extendFunc", {Arg::Text(funcName), Arg::Text(j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace))});
}

// The method's signature returns String; the answer is dropped.
void KestSDKAndroid::NotifyNative(int code, const std::string& data) { CallText("notifyNative", {Arg::Int(code), Arg::Text(data)}); }

void KestSDKAndroid::DealProductList(const std::string& data) { Call("dealProductList", {Arg::Text(data)}); }
core::NullableString KestSDKAndroid::GetKestSDKParam(const std::string& key) { return CallText("getKestSDKParam", {Arg::Text(key)}); }
std::string KestSDKAndroid::GetDebugConfig(const std::string& key) { return ReadDebugConfig(key); }

bool KestSDKAndroid::RequestInitExtraData() {
    NativeSdk::Invoke(NativeSdk::kGetInitExtraData);
    return true;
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

core::NullableString KestSDKDefault::GetInitUrl() { return KestConfigManager::Instance().ConfigScriptable->domain; }
core::NullableString KestSDKDefault::GetChannelId() { return KestConfigManager::Instance().ConfigScriptable->channelId; }
std::string KestSDKDefault::GetDebugConfig(const std::string& key) { return ReadDebugConfig(key); }
bool KestSDKDefault::Exit() { return false; }

void KestSDKDefault::InitSDK() { KestSDKBridge::GetInstance()->OnPCResult(KestSDKCode::Init_Suc, ""); }
void KestSDKDefault::Login() {
    KestSDKBridge::GetInstance()->OnFailPCResult(KestSDKCode::Login_Fail, Error(KestSDKCode::USABLE_MSG, "NOT_SUPPORTED"),
                                                 "NOT_SUPPORTED");
}
core::NullableString KestSDKDefault::GetKestSDKParam(const std::string& name) { return NativeSdk::GetParam(name); }
// Without a store there are no store entries: the products come back without "local".
void KestSDKDefault::DealProductList(const std::string&) {
    KestSDKBridge::GetInstance()->OnPCResult(KestSDKInnerCode::Get_Product_List_Entity_Result, std::string("[]"));
}
void KestSDKDefault::Pay(const KestPayInfo&, const Dict&) {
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
