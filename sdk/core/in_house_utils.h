// InHouseUtils: for in-house builds only (nothing in the framework calls it). It renumbers server
// entries as "re-<n>-<server_id>" and, from "local_server_list.json" in the patch cache folder,
// overrides their order and login addresses. Main thread only.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "sdk/adapters/kest_utils.h"

namespace KestSpace {

class InHouseUtils {
public:
    using Dict = KestUtils::Dict;

    static inline std::string CACHE_SERVER_LIST;
    static inline std::string serverId;
    static inline std::map<std::string, std::string> ipsDic;  // renumbered server id → address

    // "<persistent data>/KestGamePatch/"
    static std::string GetCacheDir();
    // The server list (JSON text of a list) renumbered, or replaced by the local list when the
    // cache folder holds one.
    static std::string InHouseServerList(const std::string& server_list);
    // With local entries: the n-th local entry whose "game_server_id" matches a server entry's
    // becomes "re-<n>-<that server's server_id>" (the last match wins) and its "ip" the address of
    // that id; the result is the local list. Without: the n-th server entry is renumbered. A second
    // local entry with the same renumbered id keeps the first one's address (warning).
    static std::string ProcessServerList(std::optional<Dict> localList, std::optional<Dict> originList);
    // Sets "game_login_url" to the address of `serverId` when one is known.
    static Dict& DealLoginUrl(Dict& data);
    // The server's own id: the third part of "re-<n>-<id>" (the id itself when not renumbered).
    static std::string GetRealServerId(const std::string& id);
};

}  // namespace KestSpace
