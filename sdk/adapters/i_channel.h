// IChannel: the channel adapter (the native store or the publisher's SDK) the handlers use; the
// outcomes of its operations arrive later as SDK results. KestSDKAndroid goes to the native SDK
// (platform/native_sdk); KestSDKDefault answers locally through the bridge.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "sdk/core/kest_listener_handler.h"

namespace KestSpace {

struct KestPayInfo;
struct KestRoleInfo;

class IChannel {
public:
    using TextMap = std::map<std::string, std::string>;
    virtual ~IChannel() = default;
    virtual bool CheckChannelNative() = 0;                // whether the channel's native code answers
    virtual std::string GetInitUrl() = 0;                 // the init server (test channels)
    virtual std::string GetKestCenterDomain() = 0;
    virtual std::string GetKestRoleDomain() = 0;
    virtual void InitSDK() = 0;                           // later 101 or 102
    virtual void Login() = 0;                            // later 111 (login JSON) or 112
    virtual std::string GetKestSDKParam(const std::string& name) = 0;
    virtual void SetLoginExtension(const std::string& json) = 0;
    virtual bool Logout() = 0;                           // false: not supported; else 161/162 later
    virtual bool SwitchLogin() = 0;                      // false: not supported; else 171/172 later
    virtual std::optional<std::map<std::string, std::string>> GetSDKExtension() = 0;
    virtual void DealProductList(const std::string& json) = 0;  // store answer later as 1505
    virtual void Pay(const KestPayInfo& payInfo, const std::string& productDic) = 0;  // 121 or 122
    virtual void NotifyNative(int code, const std::string& data) = 0;
    virtual void ReportRoleInfoToChannel(const KestRoleInfo& roleInfo) = 0;
    virtual bool Exit() = 0;
    virtual std::string GetChannelId() = 0;
    virtual std::string GetSubChannelId() = 0;
    virtual std::string ExtendFunc(const std::string& funcName, const TextMap& map) = 0;
    virtual std::string GetDebugConfig(const std::string& key) = 0;
    // Without an extra-data service the channel's own SDK may answer 2201/2202: whether it will.
    virtual bool RequestInitExtraData() { return false; }
};

// The Android channel over the native SDK: every operation is a call of the same name in lower
// camel case ("unityInitKest" for InitSDK, "notifyNative" with code and data).
class KestSDKAndroid : public IChannel {
public:
    KestSDKAndroid();
    // The native SDK answers "getInstance" (its script's "native", default true); logs
    // "KestMixSDK Version: <version>", or the error when it does not answer.
    bool CheckChannelNative() override;
    // The channel facts are the native SDK's parameters "initUrl", "centerDomain", "roleDomain",
    // "channelId" (default "100"), "subChannelId".
    std::string GetInitUrl() override;
    std::string GetKestCenterDomain() override;
    std::string GetKestRoleDomain() override;
    void InitSDK() override;  // "unityInitKest" with the debug switch
    void Login() override;
    std::string GetKestSDKParam(const std::string& name) override;
    void SetLoginExtension(const std::string& json) override;
    bool Logout() override;
    bool SwitchLogin() override;
    std::optional<std::map<std::string, std::string>> GetSDKExtension() override;
    void DealProductList(const std::string& json) override;
    void Pay(const KestPayInfo& payInfo, const std::string& productDic) override;
    void NotifyNative(int code, const std::string& data) override;
    void ReportRoleInfoToChannel(const KestRoleInfo& roleInfo) override;
    bool Exit() override;
    std::string GetChannelId() override;
    std::string GetSubChannelId() override;
    std::string ExtendFunc(const std::string& funcName, const TextMap& map) override;
    // The key of the JSON file "KestConfig.txt" in the persistent data folder; empty when absent.
    std::string GetDebugConfig(const std::string& key) override;
    bool RequestInitExtraData() override;  // "getInitExtraData" of the native SDK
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
    std::string GetInitUrl() override;
    std::string GetKestCenterDomain() override { return GetInitUrl(); }
    std::string GetKestRoleDomain() override { return GetInitUrl(); }
    void InitSDK() override;
    void Login() override;
    std::string GetKestSDKParam(const std::string& name) override;
    void SetLoginExtension(const std::string&) override {}
    bool Logout() override { return false; }
    bool SwitchLogin() override { return false; }
    std::optional<std::map<std::string, std::string>> GetSDKExtension() override { return std::nullopt; }
    void DealProductList(const std::string& json) override;
    void Pay(const KestPayInfo& payInfo, const std::string& productDic) override;
    void NotifyNative(int, const std::string&) override {}
    void ReportRoleInfoToChannel(const KestRoleInfo&) override {}
    bool Exit() override;
    std::string GetChannelId() override;
    std::string GetSubChannelId() override { return ""; }
    std::string ExtendFunc(const std::string&, const TextMap&) override { return "{}"; }
    std::string GetDebugConfig(const std::string&) override { return ""; }
    void OnEvent(const KestResult& result) override;

private:
    bool registered_ = false;
};

}  // namespace KestSpace
