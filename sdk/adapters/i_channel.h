// IChannel: the distribution channel as the SDK core sees it. Every operation is synchronous: it
// starts the channel's work or reads a value; outcomes (init, login, payment, logout, exit) arrive
// later as SDK results. KestSDKAndroid forwards each operation to the activity of the publisher's
// native SDK through the native bridge (platform/native_sdk); KestSDKDefault simulates a channel
// when there is no native SDK. Main thread only.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/nullable_string.h"
#include "platform/native_sdk/native_sdk.h"
#include "sdk/core/kest_listener_handler.h"

namespace KestSpace {

struct KestPayInfo;
struct KestRoleInfo;

class IChannel {
public:
    using TextMap = std::map<std::string, std::string>;
    using Dict = nlohmann::ordered_json;
    virtual ~IChannel() = default;
    virtual bool CheckChannelNative() = 0;                       // the native SDK is present
    virtual core::NullableString GetInitUrl() = 0;               // the SDK's init URL
    virtual core::NullableString GetKestCenterDomain() = 0;      // base URL of the central service
    virtual core::NullableString GetKestRoleDomain() = 0;        // base URL of the role service
    virtual void InitSDK() = 0;                                  // later 101 or 102
    virtual void Login() = 0;                                    // later 111 (login JSON) or 112
    virtual void SetLoginExtension(const std::string& data) = 0;
    virtual std::optional<Dict> GetSDKExtension() = 0;           // a JSON object, or none
    virtual void Pay(const KestPayInfo& payInfo, const Dict& productDic) = 0;  // later 121 or 122
    virtual void ReportRoleInfoToChannel(const KestRoleInfo& roleInfo) = 0;
    virtual bool Logout() = 0;       // false: the channel does not handle it; else 161/162 later
    virtual bool SwitchLogin() = 0;  // false: the channel does not handle it; else 171/172 later
    virtual bool Exit() = 0;         // false: the core shows its own exit dialog
    virtual core::NullableString GetChannelId() = 0;
    virtual core::NullableString GetSubChannelId() = 0;
    virtual core::NullableString ExtendFunc(const std::string& funcName, const TextMap& map) = 0;
    virtual void NotifyNative(int code, const std::string& data) = 0;  // every result the core dispatches
    virtual void DealProductList(const std::string& data) = 0;  // {"product_list": [...]}; store answer later as 1505
    virtual core::NullableString GetKestSDKParam(const std::string& key) = 0;
    // The key's value in the developer override file "KestConfig.txt" (a JSON object) of the
    // persistent data folder, as text; empty text for no file, no object, a missing key or a null
    // value. Any failure writes "debug configuration is unavailable" to the console (information).
    virtual std::string GetDebugConfig(const std::string& key) = 0;
    // Without an extra-data service the channel's own SDK may answer 2201/2202: whether it will.
    virtual bool RequestInitExtraData() { return false; }
};

// The Android channel. `jo` is the engine's current activity, taken at construction (a warning on
// the console and null when there is none). Each operation is one call of the activity method of
// the native SDK's contract, resolved by name and by the descriptor of its arguments and expected
// result (native_sdk.h lists them): InitSDK "engineInitKest", Login "login", SetLoginExtension
// "setLoginExtension", Pay "pay" (encodePayParams), ReportRoleInfoToChannel "submitExtraData"
// (encodeGameData), DealProductList "dealProductList", and the text look-ups of the same names in
// lower camel case; NotifyNative "notifyNative" (int, String) expecting String. Logout, SwitchLogin
// and Exit ask their "isSupport..." guard afresh each time and call the method only when it answers
// true. A call that fails (no activity, no method of that descriptor, an exception on the Java side)
// is written to the engine console as an error and gives the type's default: null text, false,
// nothing. Nothing is raised.
class KestSDKAndroid : public IChannel {
public:
    KestSDKAndroid();
    // The class "com.kest.mixsdk.KestMixSDK": its static "getInstance", then "getKestSDKVersion";
    // writes "KestMixSDK Version: <version>" to the SDK log (info) and answers true. Any failure
    // writes its message to the SDK log (error) and answers false.
    bool CheckChannelNative() override;
    core::NullableString GetInitUrl() override;
    core::NullableString GetKestCenterDomain() override;
    core::NullableString GetKestRoleDomain() override;
    void InitSDK() override;
    void Login() override;
    void SetLoginExtension(const std::string& data) override;
    // The answer of "getSDKExtension" read as JSON: a JSON object, else none (null, bad text, any
    // other value).
    std::optional<Dict> GetSDKExtension() override;
    void Pay(const KestPayInfo& payInfo, const Dict& productDic) override;
    void ReportRoleInfoToChannel(const KestRoleInfo& roleInfo) override;
    bool Logout() override;
    bool SwitchLogin() override;
    bool Exit() override;
    core::NullableString GetChannelId() override;
    core::NullableString GetSubChannelId() override;
    // "extendFunc" with the name and the map's JSON text.
    core::NullableString ExtendFunc(const std::string& funcName, const TextMap& map) override;
    void NotifyNative(int code, const std::string& data) override;
    void DealProductList(const std::string& data) override;
    core::NullableString GetKestSDKParam(const std::string& key) override;
    std::string GetDebugConfig(const std::string& key) override;
    bool RequestInitExtraData() override;  // "getInitExtraData" of the native SDK

private:
    using Arg = native_sdk::JavaArg;
    // The call forms: none on failure (logged).
    std::optional<native_sdk::JavaResult> CallNative(const char* method, const std::vector<Arg>& args,
                                                     native_sdk::JavaKind result);
    void Call(const char* method, const std::vector<Arg>& args = {});
    core::NullableString CallText(const char* method, const std::vector<Arg>& args = {});
    bool CallBool(const char* method);
    // The guard, then the method when the guard answers true.
    bool Guarded(const char* guard, const char* method);

    native_sdk::JavaObject jo;
};

// The channel of the builds without native channel code (the editor, desktop and test builds, the
// headless client whose SDK script says "native": false). It simulates a channel and posts every
// outcome on the SDK result channel with the codes a native channel posts (default_sdk_imp.h):
// init and login go through the in-house account screens, a payment is confirmed in the view's
// panel (the SDK's debug mode) or in the confirmation dialog and posts 121 at once, before the pay
// callback's reply; role reports, logout and exit are answered locally. The simulation holds in
// every build: the servers verify orders. With suggestion dialogs enabled it shows the SDK dialog
// "提示" with the error message and one middle button "确定" for 102, 112 and 122.
class KestSDKDefault : public IChannel, public KestListenerHandler::IEvent {
public:
    static constexpr const char* kEnvironmentMismatch =
        "当前运行环境与配置不符（如在编辑器下配置正式渠道号运行），请在正确的环境下运行。";

    KestSDKDefault();  // dialogs as the SDK settings say (KestConfigScriptable::enableSuggestionDialogs)
    explicit KestSDKDefault(bool suggestionDialogs);
    ~KestSDKDefault() override;
    bool CheckChannelNative() override { return true; }
    // "<domain>/api/p<channelId>/init/o_system/" of the SDK settings, then the system tag ("pc"
    // before the SDK core initialised, "android" after).
    core::NullableString GetInitUrl() override;
    // No central or role service: the environment-mismatch line (with the operation's name) in the
    // SDK log, then core::NotSupportedException.
    core::NullableString GetKestCenterDomain() override;
    core::NullableString GetKestRoleDomain() override;
    // The account system's init (101 or 102 later); in a web build also the page bridge.
    void InitSDK() override;
    void Login() override;  // the account screens; 111 or 112 later
    void SetLoginExtension(const std::string&) override {}
    std::optional<Dict> GetSDKExtension() override { return Dict::object(); }
    // The view's Pay; a product row it refuses is one SDK error line and posts nothing.
    void Pay(const KestPayInfo& payInfo, const Dict& productDic) override;
    // "您正在进行数据提交，数据内容：" and the role line on the console; 1601.
    void ReportRoleInfoToChannel(const KestRoleInfo& roleInfo) override;
    // The logout dialog; its left button deletes "QN_AUTO_LOGIN" and posts 161. True.
    bool Logout() override;
    bool SwitchLogin() override { return false; }
    bool Exit() override;  // the exit dialog; its left button quits. True.
    core::NullableString GetChannelId() override;  // the SDK settings' channel id
    core::NullableString GetSubChannelId() override { return std::string("SubChannelId"); }
    // KestSDKDefaultExtend's answer as 151; none.
    core::NullableString ExtendFunc(const std::string& funcName, const TextMap& map) override;
    void NotifyNative(int, const std::string&) override {}
    // Without a store there are no store entries: the store's answer is "[]" (1505), so that the
    // game gets the product list as a native channel's store leaves it.
    void DealProductList(const std::string& data) override;
    // The value of that key among the SDK settings' channel arguments; empty text without one.
    core::NullableString GetKestSDKParam(const std::string& key) override;
    std::string GetDebugConfig(const std::string& key) override;
    void OnEvent(const KestResult& result) override;

    // The page bridge of a web build: KestJsBridge::Init, and each coded message of the page to
    // the result channel (KestSDKBridge::OnWebResult).
    static void InstallWebBridge();

private:
    bool registered_ = false;
};

}  // namespace KestSpace
