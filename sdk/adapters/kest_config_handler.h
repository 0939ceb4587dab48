// KestConfigHandler: the SDK's configuration handler: user and application information, the
// language, the channel ids and the account deletion. Its interceptor sees every code and delivers
// 2601, 2602, 1701 and 1702 unchanged, nothing else.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "sdk/core/kest_handlers.h"
#include "sdk/core/kest_listener_handler.h"

namespace KestSpace {

class KestConfigHandler : public IKestConfiguration {
public:
    static KestConfigHandler& Instance();
    void RegisterInterceptor();
    KestListenerHandler::Interception Intercept(const KestResult& r);

    std::map<std::string, std::string> GetUserInfo() const override;  // {"kest_uid", "channel_uid"}
    // Raises 1701 with the application information JSON; a failure raises 1702 with error
    // (5000, "GET_DATA_ERROR") and the failure's message.
    void GetAppInfo() override;
    void SetLanguage(const std::string& language) override;
    std::string GetLanguage() const override;
    // The channel's ids (the SDK core's channel; empty before start-up).
    std::string GetChannelId(const std::string& channel) override;
    std::string GetSubChannelId(const std::string& channel) override;

    // Without a logged-in user: 2602 with error (5000, "NEED_LOGIN") and data "NEED_LOGIN".
    // Otherwise a form POST to Delete_Account_Url with the loading view and the common parameters
    // (KestNetwork), or DeleteAccountRequest when set (tests); the reply goes to OnDeleteAccountReply.
    void DeleteAccount() override;
    // ok: 2601 "DELETE_ACCOUNT_SUC", then the user cache is cleared; else the SDK warning
    // "delete account fail: <message>" and 2602 with (5000, "DELETE_ACCOUNT_FAIL").
    void OnDeleteAccountReply(bool ok, const std::string& message);
    static inline std::function<void()> DeleteAccountRequest;

    static inline const char* kHotVersionKey = "kest-local-hot-version";
};

}  // namespace KestSpace
