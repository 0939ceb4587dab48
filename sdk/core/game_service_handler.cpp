#include "sdk/core/game_service_handler.h"

#include <algorithm>

#include "core/failures.h"
#include "platform/engine/system_info.h"
#include "platform/engine/json_read.h"
#include "sdk/adapters/i_channel.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/tool_sdk.h"
#include "sdk/core/kest_network.h"
#include "sdk/core/kest_network_bean.h"
#include "sdk/core/kest_pay_info.h"
#include "sdk/core/kest_sdk.h"
#include "sdk/core/kest_sdk_cache.h"
#include "sdk/core/kest_sdk_code.h"
#include "sdk/core/kest_sdk_urls.h"

namespace KestSpace {
namespace {

using Dict = KestUtils::Dict;
using Code = KestSDKCode;

constexpr const char* kNoList = "PLEASE_GET_SERVER_LIST_FIRST";

}  // namespace

const std::vector<int>& GameServiceHandler::Codes() {
    static const std::vector<int> codes{Code::Login_Game_Server_Suc,     Code::Login_Game_Server_Fail,
                                        Code::Get_Game_Notices_Suc,      Code::Get_Game_Notices_Fail,
                                        Code::Report_Game_Role_Info_Suc, Code::Report_Game_Role_Info_Fail,
                                        Code::Report_Recent_Server_Suc,  Code::Report_Recent_Server_Fail};
    return codes;
}

GameServiceHandler::GameServiceHandler(ChannelSource channel) : _channel(std::move(channel)) {
    KestListenerHandler::Instance().SetInterceptor(KestListenerHandler::Interceptor::Bind(this, &GameServiceHandler::Intercept),
                                                   Codes());
}

GameServiceHandler::~GameServiceHandler() {
    KestListenerHandler::Instance().RemoveInterceptor(KestListenerHandler::Interceptor::Bind(this, &GameServiceHandler::Intercept));
}

GameServiceHandler::Dict GameServiceHandler::Extension() {
    Dict out = Dict::object();
    IChannel* ch = _channel ? _channel() : nullptr;
    if (!ch) return out;
    // A channel that gives no extension values has none to forward: the game-server login must
    // still work on it.
    if (auto ext = ch->GetSDKExtension())
        for (auto it = ext->begin(); it != ext->end(); ++it) out[it.key()] = it.value();
    return out;
}

// ---- game-server login ----

void GameServiceHandler::LoginServer(const std::string& serverId) {
    if (!KestSDKCache::IsChannelLogin()) {
        Log::w("登录服务器失败，未进行渠道登录");
        KestListenerHandler::Fail(Code::Login_Game_Server_Fail, "NEED_LOGIN", "NEED_LOGIN");
        return;
    }
    KestSDKCache::server_id = serverId;
    const Dict ext = Extension();
    Dict bi = Dict::object();
    bi["channel_id"] = KestSDKCache::channel_id;
    bi["phone_device"] = KestUtils::GetDeviceId();
    bi["phone_name"] = engine::SystemInfo::deviceModel();
    bi["phone_memory"] = std::to_string(engine::SystemInfo::systemMemorySize());
    auto text = [](const core::NullableString& t) { return t ? Dict(*t) : Dict(nullptr); };
    bi["phone_os_vsn"] = text(ToolSDK::GetInstance().GetOSVersion());
    bi["phone_os"] = "Android";
    bi["phone_operator"] = text(ToolSDK::GetInstance().GetCarrierType());
    bi["phone_network"] = text(ToolSDK::GetInstance().GetNetworkType());
    bi["platform_user_id"] = KestSDKCache::kest_uid;
    bi["server_id"] = KestSDKCache::server_id;
    bi["channel_uid"] = KestSDKCache::channel_uid;
    Dict params = Dict::object();
    params["server_id"] = serverId;
    params["kest_uid"] = KestSDKCache::kest_uid;
    params["crc"] = KestSDKCache::crc;
    params["fangchenmi_flag"] = KestSDKCache::fangchenmi_flag;
    params["sdk_extension"] = KestUtils::GetDataLoginServer(&ext).dump();
    params["bi_params"] = bi.dump();
    KestNetwork::Instance()->DoPost(
        KestSDKUrls::Login_Game_Server_Url, params,
        [this](const std::string& text) {
            try {
                const KestNetworkBean bean = KestNetworkBean::Parse(text);
                if (!bean.IsSuccess()) {
                    KestListenerHandler::Instance().OnResult(Code::Login_Game_Server_Fail, bean.GetMsg());
                    return;
                }
                if (!bean.GetData()) throw core::FormatException("the login reply has no data object");
                Dict data = *bean.GetData();
                DealLoginUrl(data);
                KestListenerHandler::Instance().OnResult(Code::Login_Game_Server_Suc, data.dump());
            } catch (const std::exception& e) {
                Log::w(e.what());
                Log::w("game-server login reply: " + KestNetwork::ForLog(text));
                KestListenerHandler::Fail(Code::Login_Game_Server_Fail, "LOGIN_FAIL", "LOGIN_FAIL");
            }
            ReportLogin();
        },
        [](const std::string& msg) {
            Log::w("OnServerListFail" + msg);
            KestListenerHandler::Fail(Code::Login_Game_Server_Fail, "LOGIN_FAIL", msg);
        },
        true, true);
}

void GameServiceHandler::ReportLogin() {
    try {
        Dict params = Dict::object();
        params["channel_id"] = KestSDKCache::channel_id;
        params["server_id"] = KestSDKCache::server_id;
        params["kest_uid"] = KestSDKCache::kest_uid;
        KestNetwork::Instance()->DoPost(
            KestSDKUrls::Report_User_Login_Url, params,
            [](const std::string& reply) { Log::w("cur server login report suc:" + reply); },
            [](const std::string& msg) { Log::w("cur server login report fail:" + msg); }, false, true);
    } catch (const std::exception& e) {
        Log::w(e.what());
    }
}

void GameServiceHandler::DealLoginUrl(Dict& data) {
    if (!data.contains("game_login_params")) return;
    std::string url = KestUtils::TextOf(data.at("game_login_url"));
    Dict params = data.at("game_login_params");
    if (!params.is_object()) throw core::FormatException("\"game_login_params\" is not an object");
    const Dict ext = Extension();
    const Dict toGameServer = KestUtils::GetDataToGameServer(&ext);
    for (const auto& [name, value] : toGameServer.items()) {
        if (params.contains(name)) {
            Log::w("尝试将" + name + "拼接到game_login_url中，但该key已存在！");
            continue;
        }
        params[name] = value;
    }
    if (!params.empty()) {
        if (url.find('?') == std::string::npos) url += "?";
        else if (url.back() != '?' && url.back() != '&') url += "&";  // after the address's own query
        std::string pairs;
        for (const auto& [name, value] : params.items()) {
            if (!pairs.empty()) pairs += "&";
            pairs += KestUtils::UrlEncode(name) + "=" + KestUtils::UrlEncode(KestUtils::TextOf(value));
        }
        url += pairs;
    }
    data["game_login_url"] = url;
    data.erase("game_login_params");
}

// ---- notices ----

void GameServiceHandler::GetGameNotices(const std::string& langCode) {
    Dict params = Dict::object();
    params["lang_code"] = langCode;
    KestNetwork::Instance()->DoPost(
        KestSDKUrls::Get_Maintenance_Notice_Url, params,
        [](const std::string& text) {
            const KestNetworkBean bean = KestNetworkBean::Parse(text);
            if (!bean.IsSuccess()) {
                KestListenerHandler::Fail(Code::Get_Game_Notices_Fail, "GET_GAME_NOTICE_FAILED", bean.GetMsg());
                return;
            }
            KestListenerHandler::Instance().OnResult(Code::Get_Game_Notices_Suc,
                                                     bean.GetData() ? bean.GetData()->dump() : std::string("null"));
        },
        [](const std::string& msg) { KestListenerHandler::Fail(Code::Get_Game_Notices_Fail, "GET_GAME_NOTICE_FAILED", msg); }, false, true);
}

// ---- role report ----

void GameServiceHandler::ReportRoleInfo(const KestRoleInfo& roleInfo) {
    switch (roleInfo.ReportType) {
        case KestRoleInfo::CREATE_ROLE:
        case KestRoleInfo::ENTER_GAME:
        case KestRoleInfo::LEVEL_UP:
        case KestRoleInfo::REFRESH_INFO: break;
        default: return;
    }
    Dict params = Dict::object();
    params["channel_id"] = KestSDK::GetChannelId();
    params["kest_uid"] = KestSDKCache::kest_uid;
    params["first_server_id"] = KestSDKCache::first_server_id.empty() ? KestSDKCache::server_id : KestSDKCache::first_server_id;
    params["role_id"] = roleInfo.RoleId.value_or("");
    params["role_name"] = roleInfo.RoleName.value_or("");
    params["role_level"] = roleInfo.RoleLevel.value_or("");
    params["game_server_id"] = KestSDKCache::GetGameServerId(roleInfo.ServerId.value_or(""));
    params["server_id"] = KestSDKCache::server_id;
    params["server_name"] = roleInfo.ServerName.value_or("");
    params["time"] = std::to_string(KestUtils::GetTimestamp());
    params["extra"] = roleInfo.Extra.value_or("");
    KestNetwork::Instance()->DoPost(
        KestSDKUrls::Report_Role_Info_Url, params, [](const std::string&) {},
        [](const std::string& msg) { Log::w("Report role info failed: " + msg); }, false, true);
}

// ---- recent-server report ----

void GameServiceHandler::ReportRecentLoginServer(const std::string& serverId) {
    try {
        const std::string& listText = KestSDKCache::server_list;
        if (listText.empty()) {
            Log::w("serverListStr is null");
            KestListenerHandler::Fail(Code::Report_Recent_Server_Fail, kNoList, "Please get serverList first");
            return;
        }
        const Dict list = engine::TryParseJson<Dict>(listText);
        if (!list.is_object() || !list.contains("server_list") || !list["server_list"].is_array()) {
            Log::w("serverListData is null");
            KestListenerHandler::Fail(Code::Report_Recent_Server_Fail, kNoList, "Please get serverList first");
            return;
        }
        const Dict& servers = list["server_list"];
        const bool known = std::any_of(servers.begin(), servers.end(), [&](const Dict& s) {
            return s.is_object() && s.contains("server_id") && KestUtils::TextOf(s["server_id"]) == serverId;
        });
        if (!known) {
            Log::w("serverId not in serverList");
            KestListenerHandler::Fail(Code::Report_Recent_Server_Fail, kNoList, "Please get serverList first");
            return;
        }
    } catch (const std::exception& e) {
        Log::w(e.what());
        KestListenerHandler::Fail(Code::Report_Recent_Server_Fail, "REPORT_RECENT_SERVER_FAILED", e.what());
        return;
    }
    Dict params = Dict::object();
    params["channel_id"] = KestSDKCache::channel_id;
    params["server_id"] = serverId;
    params["kest_uid"] = KestSDKCache::kest_uid;
    KestNetwork::Instance()->DoPost(
        KestSDKUrls::Report_User_Login_Url, params,
        [](const std::string& reply) {
            Log::w("cur server login report suc:" + reply);
            KestListenerHandler::Instance().OnResult(Code::Report_Recent_Server_Suc, Dict(reply).dump());
        },
        [](const std::string& msg) {
            Log::w("cur server login report fail:" + msg);
            KestListenerHandler::Fail(Code::Report_Recent_Server_Fail, "REPORT_RECENT_SERVER_FAILED", msg);
        },
        false, true);
}

}  // namespace KestSpace
