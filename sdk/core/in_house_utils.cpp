#include "sdk/core/in_house_utils.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/engine/json_read.h"

namespace KestSpace {
namespace {

std::string Renumbered(std::size_t n, const std::string& id) { return "re-" + std::to_string(n) + "-" + id; }

std::optional<KestUtils::Dict> ListOf(const std::string& text) {
    KestUtils::Dict j = engine::TryParseJson<KestUtils::Dict>(text);
    if (!j.is_array()) return std::nullopt;
    return j;
}

}  // namespace

std::string InHouseUtils::GetCacheDir() {
    return engine::Application::PersistentDataPath() + KestUtils::GetPathChar() + "KestGamePatch" + KestUtils::GetPathChar();
}

std::string InHouseUtils::InHouseServerList(const std::string& server_list) {
    ipsDic.clear();
    std::optional<Dict> origin = ListOf(server_list);
    std::optional<Dict> local;
    const std::string path = GetCacheDir() + "local_server_list.json";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        engine::Console::Log("There are no 'local_server_list.json' file exists");
    } else {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string text = ss.str();
        if (text.find_first_not_of(" \t\r\n") == std::string::npos) engine::Console::Log("This file 'local_server_list.json' content are Null");
        else local = ListOf(text);
    }
    return ProcessServerList(std::move(local), std::move(origin));
}

std::string InHouseUtils::ProcessServerList(std::optional<Dict> localList, std::optional<Dict> originList) {
    std::string result;
    if (localList && !localList->empty()) {
        std::size_t n = 0;
        for (Dict& entry : *localList) {
            ++n;
            if (!entry.is_object() || !entry.contains("game_server_id")) continue;
            const std::string gid = KestUtils::TextOf(entry["game_server_id"]);
            bool matched = false;
            if (originList)
                for (const Dict& server : *originList)
                    if (server.is_object() && server.contains("game_server_id") && KestUtils::TextOf(server["game_server_id"]) == gid) {
                        entry["server_id"] = Renumbered(n, KestUtils::TextOf(server.value("server_id", Dict(""))));
                        matched = true;
                    }
            if (!matched) {
                engine::Console::LogWarning("local server " + gid + " matches no server of the list");
                continue;
            }
            const std::string id = KestUtils::TextOf(entry["server_id"]);
            if (!ipsDic.emplace(id, entry.contains("ip") ? KestUtils::TextOf(entry["ip"]) : "").second)
                engine::Console::LogWarning("local server id " + id + " appears twice; the first address is kept");
        }
        result = localList->dump();
    } else {
        Dict list = originList.value_or(Dict::array());
        std::size_t n = 0;
        for (Dict& server : list) {
            ++n;
            if (server.is_object()) server["server_id"] = Renumbered(n, KestUtils::TextOf(server.value("server_id", Dict(""))));
        }
        result = list.dump();
    }
    CACHE_SERVER_LIST = result;
    return result;
}

InHouseUtils::Dict& InHouseUtils::DealLoginUrl(Dict& data) {
    auto it = ipsDic.find(serverId);
    if (it != ipsDic.end()) data["game_login_url"] = it->second;
    return data;
}

std::string InHouseUtils::GetRealServerId(const std::string& id) {
    const std::size_t a = id.find('-');
    if (a == std::string::npos) return id;
    const std::size_t b = id.find('-', a + 1);
    if (b == std::string::npos) return id;
    return id.substr(b + 1);
}

}  // namespace KestSpace
