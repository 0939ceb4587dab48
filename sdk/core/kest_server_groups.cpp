// The facade's grouped server-list queries and its queries of the native SDK before init.
#include <algorithm>

#include "core/failures.h"
#include "platform/engine/console.h"
#include "platform/native_sdk/native_sdk.h"
#include "platform/engine/json_read.h"
#include "sdk/adapters/kest_utils.h"
#include "sdk/core/kest_network.h"
#include "sdk/core/kest_network_bean.h"
#include "sdk/core/kest_sdk.h"
#include "sdk/core/kest_sdk_cache.h"
#include "sdk/core/kest_sdk_urls.h"
#include "sdk/core/server_info_handler.h"

namespace KestSpace {
namespace {

using Dict = KestUtils::Dict;
using native_sdk::NativeSdk;

constexpr const char* kListFail = "GET_SERVERLIST_FAIL";

void Answer(const std::string& method, const std::string& text) {
    KestListenerHandler::Instance().OnResult(KestSDKCode::Extend_Fuc_Suc, KestSDK::AssembleData(method, text));
}

void Refuse(const std::string& method, const std::string& key, const std::string& text) {
    KestListenerHandler::Fail(KestSDKCode::Extend_Fuc_Fail, key, KestSDK::AssembleData(method, text));
}

bool NeedLogin(const std::string& method) {
    if (KestSDKCache::IsChannelLogin()) return false;
    Refuse(method, "NEED_LOGIN", "NEED_LOGIN");
    return true;
}

bool Blank(const std::string& s) { return s.find_first_not_of(" \t\r\n\v\f") == std::string::npos; }

// Keeps a fetched list: the cache, then the native SDK.
void KeepList(const std::string& text) {
    KestSDKCache::server_list = text;
    KestSDK::CacheServerListOnNative(text);
}

// A server-list query of the center (the fetching algorithm shared by three queries).
void FetchServerList(const std::string& method, const std::string& service, Dict params) {
    KestNetwork::Instance()->DoPost(
        KestSDK::GroupListUrl(service), params,
        [method](const std::string& reply) {
            const KestNetworkBean bean = KestNetworkBean::Parse(reply);
            if (!bean.IsSuccess()) {
                Refuse(method, kListFail, bean.GetMsg());
                return;
            }
            std::string text;
            try {
                if (!bean.GetData()) throw core::FormatException("the reply has no data object");
                Dict data = *bean.GetData();
                Dict list = engine::ParseJson<Dict>(ServerInfoHandler::DealServerList(data));
                if (!list.is_array()) throw core::FormatException("\"server_list\" is not a list");
                for (const char* key : {"role_info_list", "recent_login_server_list"})
                    if (data.contains(key)) throw core::ArgumentException(std::string("An item with the same key has already been added. Key: ") + key);
                data["server_list"] = std::move(list);
                data["role_info_list"] = Dict::object();
                data["recent_login_server_list"] = Dict::object();
                data.erase("server_header");
                text = data.dump();
            } catch (const std::exception& e) {
                Log::w(e.what());
                Log::w(method + " reply: " + KestNetwork::ForLog(reply));
                Refuse(method, kListFail, kListFail);
                return;
            }
            KeepList(text);
            Answer(method, text);
        },
        [method](const std::string& msg) {
            Log::e("获取服务器列表失败：" + msg);
            Refuse(method, kListFail, msg);
        },
        true, true);
}

bool EmptyList(const Dict& map, const char* key) {
    if (!map.contains(key)) return true;
    const Dict& v = map[key];
    return v.is_null() || ((v.is_array() || v.is_object()) && v.empty());
}

}  // namespace

std::string KestSDK::AssembleData(const std::string& method, const std::string& data) {
    Dict j = Dict::object();
    j["methodName"] = method;
    j["data"] = data;
    return j.dump();
}

void KestSDK::CacheServerListOnNative(const std::string& serverList) {
    try {
        if (!NativeSdk::HasNative()) throw core::NotSupportedException("com.kest.mixsdk.KestMixSDK is not there");
        NativeSdk::Invoke(NativeSdk::kSetChannelCache, {"KestSDK_Server_List", serverList});
    } catch (const std::exception& e) {
        engine::Console::LogError(std::string("CacheServerListOnNative error! ") + e.what());
    }
}

std::string KestSDK::CenterDomain() {
    if (IsTestChannel()) {
        const std::string& url = KestSDKUrls::Init_Url;
        const std::size_t scheme = url.find("://");
        if (scheme == std::string::npos) return url;
        const std::size_t end = url.find_first_of("/?#", scheme + 3);
        return end == std::string::npos ? url : url.substr(0, end);
    }
    std::string domain = KestSDKUrls::Center_Domain;
    while (!domain.empty() && domain.back() == '/') domain.pop_back();
    return domain;
}

std::string KestSDK::GroupListUrl(const std::string& service) {
    return CenterDomain() + "/api/p" + KestSDKCache::channel_id + "/" + service + "/o_system/" + KestGlobal::GetSysTemTag();
}

void KestSDK::GetGroupForServerList(int serverGroup) {
    Log::i("GetGroupForServerList");
    if (NeedLogin("GetGroupForServerList")) return;
    Dict params = Dict::object();
    params["server_group"] = serverGroup;
    FetchServerList("GetGroupForServerList", "group_server_list", std::move(params));
}

void KestSDK::GetServerListWithNewTag() {
    Log::i("GetServerListWithNewTag");
    if (NeedLogin("GetServerListWithNewTag")) return;
    FetchServerList("GetServerListWithNewTag", "new_server_list", Dict::object());
}

void KestSDK::GetGroupServerListByName(const std::string& groupName) {
    Log::i("GetGroupServerListByName");
    if (NeedLogin("GetGroupServerListByName")) return;
    Dict params = Dict::object();
    params["group_name"] = groupName;
    FetchServerList("GetGroupServerListByName", "group_name_server_list", std::move(params));
}

void KestSDK::GetGroupNameListOfServer() {
    const std::string method = "GetGroupNameListOfServer";
    Log::i(method);
    if (NeedLogin(method)) return;
    Dict params = Dict::object();
    KestNetwork::Instance()->DoPost(
        GroupListUrl("group_name_list"), params,
        [method](const std::string& reply) {
            const KestNetworkBean bean = KestNetworkBean::Parse(reply);
            if (!bean.IsSuccess()) {
                Refuse(method, kListFail, bean.GetMsg());
                return;
            }
            if (!bean.GetData() || !bean.GetData()->contains("group_name_list")) {
                Log::e("获取服务器分组名称列表失败, 不包含 'group_name_list'");
                Refuse(method, kListFail, kListFail);
                return;
            }
            Answer(method, (*bean.GetData())["group_name_list"].dump());
        },
        [method](const std::string& msg) {
            Log::e("获取服务器分组名称列表失败：" + msg);
            Refuse(method, kListFail, msg);
        },
        true, true);
}

void KestSDK::GetAllServersOfRole() {
    const std::string method = "GetAllServersOfRole";
    Log::i(method);
    if (NeedLogin(method)) return;
    auto finish = [method](const Dict& roles) {
        const std::string text = roles.dump();
        KeepList(text);
        Answer(method, text);
    };
    Dict params = Dict::object();
    params["channel_id"] = KestSDKCache::channel_id;
    KestNetwork::Instance()->DoPost(
        KestSDKUrls::Get_User_Info_Url, params,
        [method, finish](const std::string& reply) {
            Dict roles = Dict::object();
            try {
                const KestNetworkBean bean = KestNetworkBean::Parse(reply);
                if (!bean.IsSuccess()) {
                    Log::w("获取角色信息失败 message:" + bean.GetMsg());
                    Refuse(method, kListFail, bean.GetMsg());
                    return;
                }
                const Dict data = bean.GetData().value_or(Dict::object());
                for (const char* key : {"role_info_list", "recent_login_server_list"})
                    if (data.contains(key)) roles[key] = data[key];
                if (data.contains("first_server_id")) KestSDKCache::first_server_id = KestUtils::TextOf(data["first_server_id"]);
            } catch (const std::exception& e) {
                Log::e(std::string("获取角色信息失败 message:") + e.what());
                Refuse(method, kListFail, e.what());
                return;
            }
            if (EmptyList(roles, "role_info_list")) {
                Log::i("There are no roles");
                roles["server_list"] = Dict::array();
                finish(roles);
                return;
            }
            std::string ids;
            try {
                const Dict& list = roles["role_info_list"];
                if (!list.is_array()) throw core::FormatException("\"role_info_list\" is not a list");
                for (const Dict& role : list) {
                    if (!ids.empty()) ids += ",";
                    ids += KestUtils::TextOf(role.at("server_id"));
                }
            } catch (const std::exception& e) {
                Log::e(std::string("获取角色信息失败 message:") + e.what());
                Log::w(method + " reply: " + KestNetwork::ForLog(reply));
                Refuse(method, kListFail, e.what());
                return;
            }
            Dict servers = Dict::object();
            servers["server_id"] = ids;
            KestNetwork::Instance()->DoPost(
                KestSDKUrls::Get_Server_Status_Url, servers,
                [method, finish, roles](const std::string& text) mutable {
                    const KestNetworkBean bean = KestNetworkBean::Parse(text);
                    if (!bean.IsSuccess()) {
                        Refuse(method, kListFail, kListFail);
                        return;
                    }
                    if (!bean.GetData() || !bean.GetData()->contains("server_list")) {
                        Log::w("Response Msg error, 'server_list' is null.\nresult: " + KestNetwork::ForLog(text));
                        Refuse(method, kListFail, kListFail);
                        return;
                    }
                    roles["server_list"] = (*bean.GetData())["server_list"];
                    finish(roles);
                },
                [method](const std::string& msg) {
                    Log::e("获取指定服务器信息失败：" + msg);
                    Refuse(method, kListFail, msg);
                },
                false, true);
        },
        [method](const std::string& msg) {
            Log::e("获取角色信息失败 message:" + msg);
            Refuse(method, kListFail, msg);
        },
        false, true);
}

std::string KestSDK::GetSDKParamUnInit(const std::string& key) {
    try {
        if (!NativeSdk::HasNative()) throw core::NotSupportedException("com.kest.mixsdk.KestMixSDK is not there");
        NativeSdk::Invoke("getSDKParams", {key});
        return NativeSdk::GetParam(key);
    } catch (const std::exception&) {
        engine::Console::LogError("GetSDKParamUnInit error!");
        return "";
    }
}

std::string KestSDK::GetChannelIdUnInit() { return GetSDKParamUnInit("KEST_CHANNELID"); }

std::string KestSDK::GetMetaDataUnInit(const std::string& key) {
    try {
        if (!NativeSdk::HasNative()) throw core::NotSupportedException("com.kest.mixsdk.utils.KestUtils is not there");
        NativeSdk::Invoke("getMetaData", {key});
        return NativeSdk::GetMetaData(key);
    } catch (const std::exception&) {
        engine::Console::LogError("GetMetaDataUnInit error!");
        return "";
    }
}

bool KestSDK::checkIsInitialize() {
    return IsTestChannel() ? !Blank(KestSDKUrls::Init_Url) : !Blank(KestSDKUrls::Center_Domain);
}

}  // namespace KestSpace
