/*
 * Clears, tests and searches the static login fields that the SDK flows share. ClearUserInfoCache
 * drops what belongs to the user, while Reset also puts back the channel, the switches and the
 * server list but leaves the stored login token alone. GetGameServerId reads the server list as
 * JSON text, so it finds something only once a flow has filled that field.
 */
#include "sdk/core/kest_sdk_cache.h"
#include "platform/engine/json_read.h"

#include <nlohmann/json.hpp>

#include "sdk/adapters/kest_log.h"
#include "sdk/core/kest_prefs_access.h"

namespace KestSpace {
namespace {

bool BlankAfterTrim(const std::string& s) { return s.find_first_not_of(" \t\r\n\v\f") == std::string::npos; }

}  // namespace

// Leaves server_list in place, so GetGameServerId still resolves ids after the user's fields are
// emptied.
void KestSDKCache::ClearUserInfoCache() {
    kest_uid.clear();
    channel_uid.clear();
    server_id.clear();
    Product_List.clear();
    kest_token.clear();
    first_server_id.clear();
    GameExtraData.clear();
    KestPrefsAccess::Delete(login_token_cache_key);
}

bool KestSDKCache::IsChannelLogin() { return !BlankAfterTrim(channel_uid) && !BlankAfterTrim(kest_uid); }

std::string KestSDKCache::GetGameServerId(const std::string& serverId) {
    try {
        nlohmann::json j = engine::ParseJson<nlohmann::json>(server_list);
        // An entry lacking "server_id" throws here, which ends the search with "" even if a later
        // entry would match.
        for (const nlohmann::json& e : j.at("server_list")) {
            const nlohmann::json& id = e.at("server_id");
            // Numbers are compared by their JSON text: both 12 and "12" match serverId "12".
            const std::string idText = id.is_string() ? id.get<std::string>() : id.dump();
            if (idText != serverId) continue;
            const nlohmann::json& g = e.at("game_server_id");
            return g.is_string() ? g.get<std::string>() : g.dump();
        }
        return "";
    } catch (const std::exception& ex) {
        Log::e("解析game_server_id时出错");
        Log::e(ex.what());
        return "";
    }
}

void KestSDKCache::Reset() {
    channel_id = "-1";
    kest_uid.clear();
    channel_uid.clear();
    kest_token.clear();
    login_token.clear();
    realname_switch = 0;
    fangchenmi_flag = 4;
    crc.clear();
    gid.clear();
    first_server_id.clear();
    server_id.clear();
    Product_List.clear();
    server_list.clear();
    cps.clear();
    GameExtraData.clear();
    datas.clear();
}

}  // namespace KestSpace
