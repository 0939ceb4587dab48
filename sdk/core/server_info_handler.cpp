#include "sdk/core/server_info_handler.h"

#include <algorithm>

#include "core/failures.h"
#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/engine/json_read.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/core/kest_network.h"
#include "sdk/core/kest_network_bean.h"
#include "sdk/core/kest_sdk_cache.h"
#include "sdk/core/kest_sdk_code.h"
#include "sdk/core/kest_sdk_urls.h"

namespace KestSpace {
namespace {

using Dict = KestUtils::Dict;
using Code = KestSDKCode;
using Inner = KestSDKInnerCode;

constexpr const char* kRecentFail = "GET_RECENT_SERVER_AND_ROLE_FAIL";
constexpr const char* kListFail = "GET_SERVERLIST_FAIL";
constexpr const char* kCharNumFail = "GET_CHARNUM_OF_SERVER_FAIL";

void Succeed(int code, const std::string& data) { KestListenerHandler::Instance().OnResult(code, data); }

std::string Join(const std::vector<std::string>& ids) {
    std::string s;
    for (const std::string& id : ids) {
        if (!s.empty()) s += ",";
        s += id;
    }
    return s;
}

// The reply's data object; a reply without one can't be read.
const Dict& DataOf(const KestNetworkBean& bean) {
    if (!bean.GetData()) throw core::FormatException("the reply has no data object");
    return *bean.GetData();
}

const Dict& ListAt(const Dict& data, const char* key) {
    const Dict& v = data.at(key);
    if (!v.is_array()) throw core::FormatException(std::string("\"") + key + "\" is not a list");
    return v;
}

// Logs a reply that could not be read, without its secrets.
void LogBadReply(const std::string& what, const std::string& reply) {
    Log::w(what + " reply: " + KestNetwork::ForLog(reply));
}

}  // namespace

const std::vector<int>& ServerInfoHandler::Codes() {
    static const std::vector<int> codes{Code::Get_Server_List_Suc,         Code::Get_Recent_Server_And_Role_Suc,
                                        Code::Get_Recent_Server_And_Role_Fail, Code::Get_Server_List_Fail,
                                        Code::Get_CharNum_Of_Server_Suc,    Code::Get_CharNum_Of_Server_Fail,
                                        Code::Refresh_Server_Info_Suc,      Code::Refresh_Server_Info_Fail,
                                        Inner::Get_Recent_Roles_Fail,       Inner::Get_Recent_Server_Fail,
                                        Inner::Get_Server_List_Fail,        Inner::Get_Roles_List_Fail};
    return codes;
}

ServerInfoHandler::ServerInfoHandler() {
    KestListenerHandler::Instance().SetInterceptor(KestListenerHandler::Interceptor::Bind(this, &ServerInfoHandler::Intercept),
                                                   Codes());
}

ServerInfoHandler::~ServerInfoHandler() {
    KestListenerHandler::Instance().RemoveInterceptor(KestListenerHandler::Interceptor::Bind(this, &ServerInfoHandler::Intercept));
}

int64_t ServerInfoHandler::Now() { return Clock ? Clock() : KestUtils::GetTimestamp(); }

KestListenerHandler::Interception ServerInfoHandler::Intercept(const KestResult& r) {
    switch (r.code) {
        case Code::Get_Server_List_Suc:
        case Code::Get_Recent_Server_And_Role_Suc: KestSDKCache::server_list = r.DataText(); return {true, r};
        case Inner::Get_Recent_Roles_Fail:
        case Inner::Get_Roles_List_Fail: return {false, r};
        case Inner::Get_Recent_Server_Fail: {
            KestResult out = r;
            out.code = Code::Get_Recent_Server_And_Role_Fail;
            return {true, out};
        }
        case Inner::Get_Server_List_Fail: {
            KestResult out = r;
            out.code = Code::Get_Server_List_Fail;
            return {true, out};
        }
        default: return {true, r};
    }
}

// ---- recent servers and roles ----

void ServerInfoHandler::GetRecentServerAndRole() {
    if (!KestSDKCache::IsChannelLogin()) {
        KestListenerHandler::Fail(Code::Get_Recent_Server_And_Role_Fail, "NEED_LOGIN", "NEED_LOGIN");
        return;
    }
    Dict params = Dict::object();
    params["kest_uid"] = KestSDKCache::kest_uid;
    params["channel_id"] = KestSDKCache::channel_id;
    params["kest_token"] = KestSDKCache::kest_token;
    // Falls back to role cache A; false when there is none (2302 raised).
    auto fromCache = [](const char* none, const char* cached) {
        const std::string cache = KestUtils::GetRoleInfoCacheA();
        if (cache.empty()) {
            Log::w(none);
            KestListenerHandler::Fail(Code::Get_Recent_Server_And_Role_Fail, kRecentFail, kRecentFail);
            return std::string();
        }
        Log::w(cached);
        return cache;
    };
    KestNetwork::Instance()->DoPost(
        KestSDKUrls::Get_Lately_Login_Url, params,
        [this, fromCache](const std::string& text) {
            if (KestNetworkBean::Parse(text).IsSuccess()) {
                KestUtils::SetRoleInfoCacheA(text);
                ContinueRecent(text);
                return;
            }
            Log::w("从网络获取角色信息失败");
            KestListenerHandler::Fail(Inner::Get_Recent_Roles_Fail, kRecentFail, kRecentFail);
            const std::string cache = fromCache("从网络获取角色信息失败，本地没有缓存", "从网络获取角色信息失败，使用缓存数据");
            if (!cache.empty()) ContinueRecent(cache);
        },
        [this, fromCache](const std::string& msg) {
            engine::Console::Log(msg);
            KestListenerHandler::Fail(Inner::Get_Recent_Roles_Fail, kRecentFail, kRecentFail);
            const std::string cache = fromCache("从网络获取角色信息失败，本地没有缓存1", "从网络获取角色信息失败，使用缓存数据1");
            if (!cache.empty()) ContinueRecent(cache);
        },
        false, true);
}

void ServerInfoHandler::ContinueRecent(const std::string& text) {
    auto fail = [] { KestListenerHandler::Fail(Inner::Get_Recent_Server_Fail, kRecentFail, kRecentFail); };
    Dict roles, recent;
    try {
        const KestNetworkBean bean = KestNetworkBean::Parse(text);
        const Dict& data = DataOf(bean);
        if (data.contains("first_server_id")) KestSDKCache::first_server_id = KestUtils::TextOf(data["first_server_id"]);
        roles = ListAt(data, "role_info_list");
        recent = ListAt(data, "recent_login_server_list");
        for (const Dict& id : recent)
            if (!id.is_string()) throw core::InvalidCastException("a recent server id is not a text");
    } catch (const std::exception& e) {
        Log::w(std::string("获取最近登录区服信息失败 message:") + e.what());
        LogBadReply("recent roles", text);
        fail();
        return;
    }
    if (recent.empty()) {
        Dict result = Dict::object();
        result["server_list"] = Dict::array();
        result["role_info_list"] = Dict::array();
        result["recent_login_server_list"] = Dict::array();
        Succeed(Code::Get_Recent_Server_And_Role_Suc, result.dump());
        return;
    }
    std::vector<std::string> reversed;
    for (auto it = recent.rbegin(); it != recent.rend(); ++it) reversed.push_back(it->get<std::string>());
    Dict params = Dict::object();
    params["server_id"] = Join(reversed);
    params["version"] = engine::Application::Version();
    KestNetwork::Instance()->DoPost(
        KestSDKUrls::Get_Server_Status_Url, params,
        [roles, recent, fail](const std::string& reply) {
            try {
                const KestNetworkBean bean = KestNetworkBean::Parse(reply);
                if (!bean.IsSuccess()) {
                    Log::w("OnGetRecentServerInfoSuc NotSuccess");
                    fail();
                    return;
                }
                const Dict& servers = ListAt(DataOf(bean), "server_list");
                std::vector<std::string> ids;
                for (const Dict& s : servers) ids.push_back(KestUtils::TextOf(s.at("server_id")));
                auto known = [&ids](const std::string& id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
                Dict keptRoles = Dict::array(), keptRecent = Dict::array();
                for (const Dict& role : roles)
                    if (known(KestUtils::TextOf(role.at("server_id")))) keptRoles.push_back(role);
                for (const Dict& id : recent)
                    if (known(id.get<std::string>())) keptRecent.push_back(id);
                Dict result = Dict::object();
                result["server_list"] = servers;
                result["role_info_list"] = keptRoles;
                result["recent_login_server_list"] = keptRecent;
                Succeed(Code::Get_Recent_Server_And_Role_Suc, result.dump());
            } catch (const std::exception& e) {
                Log::w(std::string("获取最近登录区服信息失败 message:") + e.what());
                LogBadReply("server states", reply);
                fail();
            }
        },
        [fail](const std::string& msg) {
            Log::w("OnGetRecentServerInfoFail-->" + msg);
            fail();
        },
        false, true);
}

// ---- the server list ----

std::string ServerInfoHandler::DealServerList(const Dict& data) {
    const Dict& list = data.at("server_list");
    if (!data.contains("server_header")) return list.dump();
    const Dict& header = data.at("server_header");
    if (!header.is_array()) throw core::FormatException("\"server_header\" is not a list");
    if (!list.is_array()) throw core::FormatException("\"server_list\" is not a list");
    Dict out = Dict::array();
    for (const Dict& row : list) {
        // A row of another length than the header would shift or drop columns without a word.
        if (!row.is_array() || row.size() != header.size())
            throw core::FormatException("a row of \"server_list\" does not match \"server_header\"");
        Dict entry = Dict::object();
        for (std::size_t i = 0; i < row.size(); ++i) entry[KestUtils::TextOf(header[i])] = row[i];
        out.push_back(std::move(entry));
    }
    return out.dump();
}

void ServerInfoHandler::GetServerList(bool getRoleInfo) {
    if (!KestSDKCache::IsChannelLogin()) {
        KestListenerHandler::Fail(Code::Get_Server_List_Fail, "NEED_LOGIN", "NEED_LOGIN");
        return;
    }
    Dict params = Dict::object();
    params["version"] = engine::Application::Version();
    KestNetwork::Instance()->DoPost(
        KestSDKUrls::Get_Server_List_Url, params,
        [this, getRoleInfo](const std::string& text) {
            Dict backResult = Dict::object();  // this call's own result
            const KestNetworkBean bean = KestNetworkBean::Parse(text);
            if (!bean.IsSuccess()) {
                KestListenerHandler::Fail(Inner::Get_Server_List_Fail, kListFail, bean.GetMsg());
                return;
            }
            try {
                const Dict& data = DataOf(bean);
                const std::string list = DealServerList(data);
                Dict parsed = engine::ParseJson<Dict>(list);
                if (!parsed.is_array()) throw core::FormatException("\"server_list\" is not a list");
                server_list = list;
                backResult["server_list"] = std::move(parsed);
                backResult["rnd_num"] = data.at("rnd_num");
            } catch (const std::exception& e) {
                Log::w(e.what());
                LogBadReply("server list", text);
                KestListenerHandler::Fail(Inner::Get_Server_List_Fail, kListFail, kListFail);
                return;
            }
            ContinueServerList(getRoleInfo, std::move(backResult));
        },
        [](const std::string& msg) {
            Log::w("OnServerListFail" + msg);
            KestListenerHandler::Fail(Inner::Get_Server_List_Fail, kListFail, msg);
        },
        true, true);
}

void ServerInfoHandler::ContinueServerList(bool getRoleInfo, Dict backResult) {
    if (!getRoleInfo) {
        backResult["role_info_list"] = Dict::object();
        backResult["recent_login_server_list"] = Dict::object();
        Succeed(Code::Get_Server_List_Suc, backResult.dump());
        return;
    }
    Dict params = Dict::object();
    params["channel_id"] = KestSDKCache::channel_id;
    params["kest_uid"] = KestSDKCache::kest_uid;
    KestNetwork::Instance()->DoPost(
        KestSDKUrls::Get_User_Info_Url, params,
        [this, backResult](const std::string& text) {
            const KestNetworkBean bean = KestNetworkBean::Parse(text);
            if (bean.IsSuccess()) {
                KestUtils::SetRoleInfoCacheB(text);
                FinishServerList(text, backResult);
                return;
            }
            Log::w("从网络获取角色信息失败2");
            Log::w("获取角色信息失败 message:" + bean.GetMsg());
            KestListenerHandler::Fail(Inner::Get_Roles_List_Fail, kListFail, bean.GetMsg());
            const std::string cache = KestUtils::GetRoleInfoCacheB();
            if (cache.empty()) {
                Log::w("从网络获取角色信息失败，本地没有缓存2");
                KestListenerHandler::Fail(Code::Get_Server_List_Fail, kListFail, kListFail);
                return;
            }
            Log::w("从网络获取角色信息失败，本地有缓存2");
            FinishServerList(cache, backResult);
        },
        [this, backResult](const std::string& msg) {
            Log::w("OnGetUserInfoFail data = " + msg);
            KestListenerHandler::Fail(Inner::Get_Roles_List_Fail, kListFail, msg);
            const std::string cache = KestUtils::GetRoleInfoCacheB();
            if (cache.empty()) {
                KestListenerHandler::Fail(Code::Get_Server_List_Fail, kListFail, kListFail);
                return;
            }
            FinishServerList(cache, backResult);
        },
        false, true);
}

void ServerInfoHandler::FinishServerList(const std::string& text, Dict backResult) {
    try {
        const KestNetworkBean bean = KestNetworkBean::Parse(text);
        const Dict& data = DataOf(bean);
        backResult["role_info_list"] = data.contains("role_info_list") ? data["role_info_list"] : Dict::object();
        backResult["recent_login_server_list"] =
            data.contains("recent_login_server_list") ? data["recent_login_server_list"] : Dict::object();
        if (data.contains("first_server_id")) KestSDKCache::first_server_id = KestUtils::TextOf(data["first_server_id"]);
    } catch (const std::exception& e) {
        Log::w(e.what());
        LogBadReply("user info", text);
        KestListenerHandler::Fail(Code::Get_Server_List_Fail, kListFail, kListFail);
        return;
    }
    Succeed(Code::Get_Server_List_Suc, backResult.dump());
}

// ---- single servers ----

void ServerInfoHandler::GetServer(const std::string& serverId, const std::vector<core::NullableString>& otherIds) {
    std::string ids = serverId;
    for (std::size_t i = 0; i < otherIds.size(); ++i) {
        ids += "," + otherIds[i].value_or("");
        if (i == 3) {
            Log::w("查询服务器数量过多");
            break;
        }
    }
    Dict params = Dict::object();
    params["server_id"] = ids;
    params["version"] = engine::Application::Version();
    KestNetwork::Instance()->DoPost(
        KestSDKUrls::Get_Server_Status_Url, params,
        [](const std::string& text) {
            const KestNetworkBean bean = KestNetworkBean::Parse(text);
            if (bean.IsSuccess() && bean.GetData() && bean.GetData()->contains("server_list")) {
                Succeed(Code::Refresh_Server_Info_Suc, bean.GetData()->dump());
                return;
            }
            if (bean.IsSuccess()) Log::w("Response Msg error, 'server_list' is null.\nresult: " + KestNetwork::ForLog(text));
            KestListenerHandler::Fail(Code::Refresh_Server_Info_Fail, kListFail, kListFail);
        },
        [](const std::string& msg) { KestListenerHandler::Fail(Code::Refresh_Server_Info_Fail, kListFail, msg); }, false, true);
}

// ---- role counts ----

void ServerInfoHandler::GetServerCharNum(const std::vector<core::NullableString>& serverIds) {
    std::vector<std::string> ids;
    for (const core::NullableString& id : serverIds)
        if (id && !id->empty()) ids.push_back(*id);
    if (Now() - _lastSavingTime < kCharNumCacheMs && ids == _cachedServerIds && !_serverCharNumCache.empty()) {
        Succeed(Code::Get_CharNum_Of_Server_Suc, _serverCharNumCache);
        return;
    }
    _serverCharNumCache.clear();
    _cachedServerIds = ids;
    Dict params = Dict::object();
    params["game_server_ids"] = Join(ids);
    KestNetwork::Instance()->DoPost(
        KestSDKUrls::Get_Char_Num_Of_Server_Url, params,
        [this, ids](const std::string& text) {
            const KestNetworkBean bean = KestNetworkBean::Parse(text);
            if (!bean.IsSuccess()) {
                KestListenerHandler::Fail(Code::Get_CharNum_Of_Server_Fail, kCharNumFail, kCharNumFail);
                return;
            }
            Dict result = Dict::object();
            try {
                for (const auto& [k, v] : DataOf(bean).items()) result[k] = engine::ParseJson<Dict>(KestUtils::TextOf(v));
            } catch (const std::exception& e) {
                Log::w(e.what());
                LogBadReply("role counts", text);
                KestListenerHandler::Fail(Code::Get_CharNum_Of_Server_Fail, kCharNumFail, kCharNumFail);
                return;
            }
            const std::string out = result.dump();
            if (ids == _cachedServerIds) {  // a later request for other ids owns the cache now
                _serverCharNumCache = out;
                _lastSavingTime = Now();
            }
            Succeed(Code::Get_CharNum_Of_Server_Suc, out);
        },
        [](const std::string& msg) { KestListenerHandler::Fail(Code::Get_CharNum_Of_Server_Fail, kCharNumFail, msg); }, true, true);
}

void ServerInfoHandler::DeleteRoleInfoCache() { KestUtils::DeleteRoleInfoCache(); }

}  // namespace KestSpace
