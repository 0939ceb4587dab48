// ServerInfoHandler: the game's questions about game servers and the player's roles, answered from
// the center service (server lists and states) and the role service (roles, recent logins).
//
//   GetRecentServerAndRole   2301 {"server_list", "role_info_list", "recent_login_server_list"} / 2302
//   GetServerList(roles)     1201 {"server_list", "rnd_num", "role_info_list", "recent_login_server_list"} / 1202
//   GetServer(id, others)    2001 (the reply's data) / 2002; at most five ids are asked for
//   GetServerCharNum(ids)    2501 (each member of the reply's data parsed as JSON) / 2502; the last
//                            answer is kept 60 s for the same id list
//
// Role-service failures fall back to the role caches in the stored preferences: "roleInfoCacheA"
// (recent roles) and "roleInfoCacheB" (user info), each followed by the SDK user id. The inner codes
// 50301/50402 never reach the game; 50302 is delivered as 2302, 50401 as 1202. 1201 and 2301 leave
// their data in KestSDKCache::server_list on the way (the game-service flows look servers up there).
//
// Every call keeps its own result: overlapping calls of the same question do not share a buffer.
// A reply that can't be read (a header-form row of another length than the header, a list that is
// no array) ends in the question's failure once, with the reply logged (secrets hidden).
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sdk/adapters/kest_utils.h"
#include "sdk/core/kest_handlers.h"
#include "sdk/core/kest_listener_handler.h"

namespace KestSpace {

class ServerInfoHandler : public IServerInfo {
public:
    using Dict = KestUtils::Dict;
    static constexpr int64_t kCharNumCacheMs = 60000;

    // Registers the interceptor (1201, 2301, 2302, 1202, 2501, 2502, 2001, 2002, 50301, 50302, 50401,
    // 50402).
    ServerInfoHandler();
    ~ServerInfoHandler() override;

    void GetRecentServerAndRole() override;
    void GetServerList(bool getRoleInfo) override;
    void GetServer(const std::string& serverId, const std::vector<core::NullableString>& otherIds) override;
    void GetServerCharNum(const std::vector<core::NullableString>& serverIds) override;
    void DeleteRoleInfoCache() override;

    // The reply data's "server_list" as JSON text: unchanged without "server_header"; with it, each
    // row (a list of values in header order) becomes an object of header name → value. A row of
    // another length than the header, or a list that is no array, throws core::FormatException.
    static std::string DealServerList(const Dict& data);

    KestListenerHandler::Interception Intercept(const KestResult& r);
    static const std::vector<int>& Codes();

    // Milliseconds since 1970 for the role-count cache (KestUtils::GetTimestamp unless set; tests).
    static inline std::function<int64_t()> Clock;

    std::string server_list;  // JSON text of the last reshaped server list

private:
    void ContinueRecent(const std::string& text);
    void ContinueServerList(bool getRoleInfo, Dict backResult);
    void FinishServerList(const std::string& text, Dict backResult);
    static int64_t Now();

    std::vector<std::string> _cachedServerIds;
    std::string _serverCharNumCache;  // the cached 2501 text for _cachedServerIds ("" when none)
    int64_t _lastSavingTime = 0;
};

}  // namespace KestSpace
