// GameServiceHandler: what the game needs of the center and role services once the player is
// logged in at the SDK: the login address of a chosen game server (1401/1402), the maintenance
// notices (1301/1302), the recent-server report (2901/2902) and role milestones (no result).
//
// The login address: the server's "game_login_url" with "game_login_params" and the channel's
// "tgs_" extension values appended as URL-encoded name=value pairs (the server's value wins over
// a channel value of the same name); "?" starts the query, "&" joins pairs, also after a query the
// address already carries. A channel without extension values counts as one with none.
// Role reports go out only for CREATE_ROLE, ENTER_GAME, LEVEL_UP and REFRESH_INFO.
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sdk/adapters/kest_utils.h"
#include "sdk/core/kest_handlers.h"
#include "sdk/core/kest_listener_handler.h"

namespace KestSpace {

class IChannel;

class GameServiceHandler : public IGameService {
public:
    using Dict = KestUtils::Dict;
    using ChannelSource = std::function<IChannel*()>;

    // Registers the interceptor (1401, 1402, 1301, 1302, 1601, 1602, 2901, 2902: all delivered).
    explicit GameServiceHandler(ChannelSource channel);
    ~GameServiceHandler() override;

    void LoginServer(const std::string& serverId) override;
    void GetGameNotices(const std::string& langCode) override;
    void ReportRoleInfo(const KestRoleInfo& roleInfo) override;
    void ReportRecentLoginServer(const std::string& serverId) override;

    // Turns "game_login_url" and "game_login_params" into one address (the params removed).
    void DealLoginUrl(Dict& data);

    KestListenerHandler::Interception Intercept(const KestResult& r) { return {true, r}; }
    static const std::vector<int>& Codes();

private:
    Dict Extension();  // the channel's extension values; an empty map when it gives none
    void ReportLogin();

    ChannelSource _channel;
};

}  // namespace KestSpace
