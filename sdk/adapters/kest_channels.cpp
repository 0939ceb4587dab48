// KestSDKAndroid over the native SDK stand-in, and the default channel KestSDKDefault.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/native_sdk/native_sdk.h"
#include "platform/engine/json_read.h"
#include "sdk/adapters/i_channel.h"
#include "sdk/adapters/default_sdk_imp.h"
#include "sdk/adapters/kest_js_bridge.h"
#include "sdk/adapters/qn_account_views.h"
#include "platform/engine/ui_controls.h"
#include "sdk/core/kest_prefs_access.h"
#include "sdk/core/kest_sdk_cache.h"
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

// Serves GetDebugConfig of both channels. The file is read again on each call, so an edit takes
// effect without a restart. An exception raised on the way, from building the path to converting
// the value, ends in the catch and becomes empty text.
std::string ReadDebugConfig(const std::string& key) {
    try {
        const std::filesystem::path path = engine::Application::PersistentDataPath() + KestUtils::GetPathChar() + "KestConfig.txt";
        std::error_code ec;
        // The error_code overload answers false instead of throwing when the file's status can't
        // be read, so that case returns empty text like a missing file, without the console line.
        if (!std::filesystem::exists(path, ec)) return "";
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        // This catches a file that exists but can't be opened. An empty file passes: inserting no
        // characters marks ss as failed, not in, and the parser then gets empty text.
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

// Without an activity the channel is still constructed with a null jo. Each later call through
// CallNative then fails on its own, writes its own error and gives its default.
KestSDKAndroid::KestSDKAndroid() {
    NativeSdk::Connect();
    std::string error;
    jo = NativeSdk::CurrentActivity(error);
    if (!jo) engine::Console::LogWarning(kTag + error);
}

// Call, CallText and CallBool all go through here, so the error line is written in one place and
// they only pick a result kind and a default. The kind is part of the method look-up: asking for
// Text where the Java method returns void finds no method.
std::optional<native_sdk::JavaResult> KestSDKAndroid::CallNative(const char* method, const std::vector<Arg>& args,
                                                                 JavaKind result) {
    // The class name stays empty because only JavaKind::Object needs one, as in
    // CheckChannelNative.
    native_sdk::JavaResult r = NativeSdk::CallMethod(jo, method, args, JavaType{result, {}});
    if (r.ok) return r;
    engine::Console::LogError(std::string("KestSDKAndroid: ") + method + " failed: " + r.error);
    return std::nullopt;
}

void KestSDKAndroid::Call(const char* method, const std::vector<Arg>& args) { CallNative(method, args, JavaKind::Void); }

core::NullableString KestSDKAndroid::CallText(const char* method, const std::vector<Arg>& args) {
    auto r = CallNative(method, args, JavaKind::Text);
    // r->text is itself nullable, so a null answer from Java and a failed call look the same to
    // the caller. Only the failure leaves an error on the console.
    return r ? r->text : core::NullableString();
}

bool KestSDKAndroid::CallBool(const char* method) {
    auto r = CallNative(method, {}, JavaKind::Bool);
    return r && r->flag;
}

// True means that the guard agreed and the method was attempted. Call returns nothing, so if
// "isSupportLogout" answers true and "logout" then fails, the result is still true and the failure
// shows only on the console.
bool KestSDKAndroid::Guarded(const char* guard, const char* method) {
    if (!CallBool(guard)) return false;
    Call(method);
    return true;
}

// Goes through the SDK's static instance instead of jo, so the check doesn't depend on an activity
// having been found.
bool KestSDKAndroid::CheckChannelNative() {
    native_sdk::JavaResult sdk =
        NativeSdk::CallStatic(NativeSdk::kMixSdkClass, "getInstance", {}, JavaType{JavaKind::Object, NativeSdk::kMixSdkClass});
    native_sdk::JavaResult version;
    if (sdk.ok) version = NativeSdk::CallMethod(sdk.object, "getKestSDKVersion", {}, JavaType{JavaKind::Text, {}});
    if (!sdk.ok || !version.ok) {
        // The message is taken from the step that failed: after a failed getInstance the version
        // was never asked for and version.error says nothing.
        Log::e(sdk.ok ? version.error : sdk.error);
        return false;
    }
    // A null version text still counts as a present SDK and is logged as "null".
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
    // Text that parses to something else, such as [1] or 5, is turned away here, so callers can
    // look up keys without checking the type.
    if (!j.is_object()) return std::nullopt;
    return j;
}

void KestSDKAndroid::Pay(const KestPayInfo& payInfo, const Dict& productDic) {
    std::string payJson;
    // Encoding reads the product row and can throw. The exception stops here, so the core sees no
    // failure, but "pay" isn't called and no 121 or 122 follows from this call.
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
    // The replace handler turns invalid UTF-8 in a name or value into the replacement character,
    // where dump would otherwise throw. The text is compact and in key order, as the map is
    // sorted: b=2 and a=1 give {"a":"1","b":"2"}.
    return CallText("extendFunc", {Arg::Text(funcName), Arg::Text(j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace))});
}

// The method's signature returns String; the answer is dropped.
void KestSDKAndroid::NotifyNative(int code, const std::string& data) { CallText("notifyNative", {Arg::Int(code), Arg::Text(data)}); }

void KestSDKAndroid::DealProductList(const std::string& data) { Call("dealProductList", {Arg::Text(data)}); }
core::NullableString KestSDKAndroid::GetKestSDKParam(const std::string& key) { return CallText("getKestSDKParam", {Arg::Text(key)}); }
std::string KestSDKAndroid::GetDebugConfig(const std::string& key) { return ReadDebugConfig(key); }

// The outcome of Invoke isn't examined here: true only tells the caller to expect 2201 or 2202
// later.
bool KestSDKAndroid::RequestInitExtraData() {
    NativeSdk::Invoke(NativeSdk::kGetInitExtraData);
    return true;
}

// ---- KestSDKDefault ----

KestSDKDefault::KestSDKDefault() : KestSDKDefault(KestConfigManager::Instance().ConfigScriptable->enableSuggestionDialogs) {}

// The three failure codes are the only ones registered, so OnEvent can treat each result it gets
// as an error to show. Without suggestion dialogs nothing is registered.
KestSDKDefault::KestSDKDefault(bool suggestionDialogs) {
    if (!suggestionDialogs) return;
    KestListenerHandler::Instance().SetEventListener(this, {KestSDKCode::Init_Fail, KestSDKCode::Login_Fail, KestSDKCode::Pay_Fail});
    registered_ = true;
}

// The handler was given this object's address, so the entry must go before the object does, or a
// later failure result would reach a destroyed listener.
KestSDKDefault::~KestSDKDefault() {
    if (registered_) KestListenerHandler::Instance().RemoveEventListener(this);
}

core::NullableString KestSDKDefault::GetInitUrl() {
    const auto& c = *KestConfigManager::Instance().ConfigScriptable;
    // With domain "D", channelId "7" and the tag "pc" this gives "D/api/p7/init/o_system/pc". The
    // slash after the domain is added here, so the setting should not end in one.
    return c.domain + "/api/p" + c.channelId + "/init/o_system/" + KestGlobal::GetSysTemTag();
}

core::NullableString KestSDKDefault::GetKestCenterDomain() {
    // Logged before the throw, so the mismatch is on record even if a caller swallows the
    // exception.
    Log::e(std::string(kEnvironmentMismatch) + "GetKestCenterDomain");
    throw core::NotSupportedException("The default channel has no central service.");
}

core::NullableString KestSDKDefault::GetKestRoleDomain() {
    Log::e(std::string(kEnvironmentMismatch) + "GetKestRoleDomain");
    throw core::NotSupportedException("The default channel has no role service.");
}

core::NullableString KestSDKDefault::GetChannelId() { return KestConfigManager::Instance().ConfigScriptable->channelId; }
std::string KestSDKDefault::GetDebugConfig(const std::string& key) { return ReadDebugConfig(key); }

// Among entries with the same key the first one wins. A missing key gives empty text, not null,
// unlike KestSDKAndroid, where a failed look-up is null.
core::NullableString KestSDKDefault::GetKestSDKParam(const std::string& key) {
    for (const auto& a : KestConfigManager::Instance().ConfigScriptable->channelArgs)
        if (a.key == key) return a.value;
    return std::string();
}

void KestSDKDefault::InitSDK() {
    DefaultSDKImp::Init();
    KestUtils::IsPureMiniGame([] { InstallWebBridge(); });
}

void KestSDKDefault::InstallWebBridge() {
    KestJsBridge::Init();
    // The lambda captures nothing and looks the bridge up for each message, so it doesn't depend
    // on the lifetime of a channel object.
    KestJsBridge::SetWithCodesMsgCallback([](const KestResult& result) { KestSDKBridge::GetInstance()->OnWebResult(result); });
}

void KestSDKDefault::Login() { DefaultSDKImp::Login(); }

void KestSDKDefault::Pay(const KestPayInfo& payInfo, const Dict& productDic) {
    try {
        // Creating the view is inside the try as well, so its exceptions are logged like a refused
        // row. A price of "600" is accepted and shown as 6, while "12.5" is no integer text and is
        // refused.
        DefaultSDKImp::Instance().Pay(payInfo, productDic);
    } catch (const std::exception& e) {
        Log::e(std::string("KestSDKDefault: the payment can't start: ") + e.what());
    }
}

void KestSDKDefault::ReportRoleInfoToChannel(const KestRoleInfo& roleInfo) {
    engine::Console::Log("您正在进行数据提交，数据内容：" + DefaultSDKImp::RoleLine(roleInfo));
    KestSDKBridge::GetInstance()->OnPCResult(KestSDKCode::Report_Game_Role_Info_Suc, std::string("提交游戏数据成功！"));
}

namespace {

// The SDK dialog with a left and a right button (the middle one hidden).
void ShowTwoButtonDialog(const std::string& title, const std::string& msg, const std::string& left,
                         const std::string& right, std::function<void()> onLeft) {
    KestDialog& d = KestDialog::Instance();
    d.SetAll(title, msg, left, right);
    // Visibility is set outright instead of relying on what an earlier use of the dialog left,
    // such as the single button of OnEvent. A button the view lacks is skipped.
    for (engine::Button* b : {d.leftBtn.Get(), d.rightBtn.Get()})
        if (b) b->GetGameObject()->SetActive(true);
    if (engine::Button* b = d.middleBtn.Get()) b->GetGameObject()->SetActive(false);
    // Only the left button has an action. The null callbacks mean that choosing to stay posts no
    // result.
    d.SetCallback(std::move(onLeft), nullptr, nullptr);
    d.Show();
}

}  // namespace

// Returns before the player has chosen, so true means only that the dialog was opened. A player
// who stays causes no 161 and no 162.
bool KestSDKDefault::Logout() {
    ShowTwoButtonDialog("EXIT_TITTLE", "确定要登出当前账号吗？", "去意已决", "留下看看", [] {
        // Deleted before 161 goes out, so a listener that opens the login straight away finds no
        // auto-login entry.
        KestPrefsAccess::Delete(QNSDKSpace::QNLoginView::kAutoLoginKey);
        KestSDKBridge::GetInstance()->OnPCResult(KestSDKCode::Logout_Suc, std::string("LOGOUT_SUC"));
    });
    return true;
}

// True keeps the core from showing its own exit dialog on top of this one.
bool KestSDKDefault::Exit() {
    ShowTwoButtonDialog("退出", "游戏很好玩，为什么要走呢？", "去意已决", "留下看看", [] { KestUtils::Exit(); });
    return true;
}

core::NullableString KestSDKDefault::ExtendFunc(const std::string& funcName, const TextMap& map) {
    return KestSDKDefaultExtend::ExtendFunc(funcName, map);
}

void KestSDKDefault::DealProductList(const std::string&) {
    KestSDKBridge::GetInstance()->OnPCResult(KestSDKInnerCode::Get_Product_List_Entity_Result, std::string("[]"));
}

void KestSDKDefault::OnEvent(const KestResult& result) {
    KestDialog& d = KestDialog::Instance();
    d.SetAll("提示", result.errRes.errMsg.value_or(""), "确定");
    // Logout and Exit give the same dialog a left-button action. Clearing the callbacks keeps a
    // press on an error message from logging out or quitting.
    d.SetCallback(nullptr, nullptr, nullptr);
    d.Show();
}

}  // namespace KestSpace
