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

// The fallback channel without native code: it answers locally through KestSDKBridge.OnPCResult
// and, with suggestion dialogs enabled, shows the SDK dialog "提示" with the error message for 102,
// 112 and 122.
class KestSDKDefault : public IChannel, public KestListenerHandler::IEvent {
public:
    KestSDKDefault();  // dialogs as the SDK settings say (KestConfigScriptable::enableSuggestionDialogs)
    explicit KestSDKDefault(bool suggestionDialogs);
    ~KestSDKDefault() override;
    bool CheckChannelNative() override { return false; }
    // The SDK settings' domain is the init server and both domains; its channel id the channel's.
    core::NullableString GetInitUrl() override;
    core::NullableString GetKestCenterDomain() override { return GetInitUrl(); }
    core::NullableString GetKestRoleDomain() override { return GetInitUrl(); }
    void InitSDK() override;
    void Login() override;
    core::NullableString GetKestSDKParam(const std::string& key) override;
    void SetLoginExtension(const std::string&) override {}
    bool Logout() override { return false; }
    bool SwitchLogin() override { return false; }
    std::optional<Dict> GetSDKExtension() override { return std::nullopt; }
    void DealProductList(const std::string& data) override;
    void Pay(const KestPayInfo& payInfo, const Dict& productDic) override;
    void NotifyNative(int, const std::string&) override {}
    void ReportRoleInfoToChannel(const KestRoleInfo&) override {}
    bool Exit() override;
    core::NullableString GetChannelId() override;
    core::NullableString GetSubChannelId() override { return std::string(); }
    core::NullableString ExtendFunc(const std::string&, const TextMap&) override { return std::string("{}"); }
    std::string GetDebugConfig(const std::string& key) override;
    void OnEvent(const KestResult& result) override;

private:
    bool registered_ = false;
};

}  // namespace KestSpace
