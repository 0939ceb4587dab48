// UserAuthHandler: turns a login at the channel into a session of the SDK's account service. A
// login starts with the stored automatic-login token when the channel's "isAutoLogin" is "1" and
// the token's "exp" lies at least 300 s ahead (only a hint: the service decides), else with the
// channel's Login, whose 111 (login JSON) the interceptor turns into the signed channel-login POST.
// The reply fills KestSDKCache, keeps the tokens (the automatic-login one sealed, KestTokenStore),
// runs the real-name form and the play-time check the service asks for and ends in 113, which the
// game sees as 111 with the reply's data stripped of every token; every failure reaches it as 112.
//
// Interceptor (codes 111, 171, 112, 113, 161, 2401, 2402, 50101-50104):
//   111, 171 → channel-login request (not delivered)       113 → delivered as 111
//   112, 50101 with a stored token → token deleted, login again (not delivered); else as 112
//   161 → the session cleared, delivered                   2401, 2402 → delivered
//   50102, 50103, 50104 → delivered as 112 (data and error kept)
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "sdk/adapters/i_channel.h"
#include "sdk/core/kest_handlers.h"
#include "sdk/core/kest_listener_handler.h"

namespace KestSpace {

class UserAuthHandler : public IUserAuth, public std::enable_shared_from_this<UserAuthHandler> {
public:
    using ChannelSource = std::function<IChannel*()>;
    static constexpr int kExpiryMargin = 300;  // seconds a stored token must still be valid

    // The channel is looked up at each use (the core may replace it); registers the interceptor.
    explicit UserAuthHandler(ChannelSource channel);
    ~UserAuthHandler() override;

    void LoginChannel() override;
    void UnbindCharacter(const std::string& serverId, const std::string& roleId, const std::string& serverPath) override;
    bool Logout() override;
    bool SwitchLogin() override;

    // Whether the stored token is still usable (deletes it when it is empty, unreadable or expired).
    bool CheckAutoLogin();
    KestListenerHandler::Interception Intercept(const KestResult& r);
    // A login reply (channel, automatic or direct login).
    void OnChannelLoginSuc(const std::string& reply);

    // Seconds since 1970 UTC (tests set a manual clock).
    static inline std::function<int64_t()> Now;

    std::string cacheLoginData;   // the last channel login JSON sent
    std::string cacheLoginToken;  // "direct_login_token" of the last good reply

private:
    using Json = nlohmann::ordered_json;
    IChannel* Channel() const { return channel_ ? channel_() : nullptr; }
    void LoginNormal();
    void AutoLogin();
    void AutoLoginFailed(const char* line);
    void GetKestSDKUidAndToken(const std::string& loginJson);
    void SendLogin(const std::string& url, Json params);
    void OnChannelLoginFail(const std::string& msg);
    void CheckRealName(const Json& data);
    void DealFCM(const Json& data);
    void OnRealNameSuc(int flag, const std::string& crc);
    void OnRealNameFail(const std::string& msg);
    void OnRealNameClose();

    ChannelSource channel_;
    Json cleanedData_;  // the reply's data without its tokens, for 113
    std::string replyMsg_;
    KestListenerHandler::Interceptor interceptor_;
};

}  // namespace KestSpace
