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

class IChannel {
public:
    virtual ~IChannel() = default;
    virtual void InitSDK() = 0;
    virtual void Login() = 0;                            // later 111 (login JSON) or 112
    virtual std::string GetKestSDKParam(const std::string& name) = 0;
    virtual void SetLoginExtension(const std::string& json) = 0;
    virtual bool Logout() = 0;                           // false: not supported; else 161/162 later
    virtual bool SwitchLogin() = 0;                      // false: not supported; else 171/172 later
    virtual std::optional<std::map<std::string, std::string>> GetSDKExtension() = 0;
    virtual void DealProductList(const std::string& json) = 0;  // store answer later as 1505
    virtual void Pay(const KestPayInfo& payInfo, const std::string& productDic) = 0;  // 121 or 122
    virtual void NotifyNative(int code, const std::string& data) = 0;
};

// The Android channel over the native SDK: every operation is a call of the same name in lower
// camel case ("unityInitKest" for InitSDK, "notifyNative" with code and data).
class KestSDKAndroid : public IChannel {
public:
    KestSDKAndroid();
    bool CheckChannelNative();  // the native SDK answers; logs "KestMixSDK Version: <version>"
    void InitSDK() override;
    void Login() override;
    std::string GetKestSDKParam(const std::string& name) override;
    void SetLoginExtension(const std::string& json) override;
    bool Logout() override;
    bool SwitchLogin() override;
    std::optional<std::map<std::string, std::string>> GetSDKExtension() override;
    void DealProductList(const std::string& json) override;
    void Pay(const KestPayInfo& payInfo, const std::string& productDic) override;
    void NotifyNative(int code, const std::string& data) override;
    // The key of the JSON file "KestConfig.txt" in the persistent data folder; empty when absent.
    std::string GetDebugConfig(const std::string& key);
};

// The fallback channel without native code: it answers locally through KestSDKBridge.OnPCResult
// and, with suggestion dialogs enabled, shows the SDK dialog "提示" with the error message for 102,
// 112 and 122.
class KestSDKDefault : public IChannel, public KestListenerHandler::IEvent {
public:
    KestSDKDefault();  // dialogs as the SDK settings say (KestConfigScriptable::showSuggestionDialog)
    explicit KestSDKDefault(bool suggestionDialogs);
    ~KestSDKDefault() override;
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
    void OnEvent(const KestResult& result) override;

private:
    bool registered_ = false;
};

}  // namespace KestSpace
