// KestSDK: the static facade through which the game uses the SDK. Every call goes to the one
// KestSDKImpl (sdk/core/kest_sdk_impl.h), which checks the arguments, paces the call and hands it
// to a handler; results arrive later through the dispatcher, not as return values (except the few
// queries). The first touch of the facade runs the SDK's start-up (PreInit): the core, the channel
// choice, the handlers and their interceptors in their order.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/nullable_string.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/core/kest_listener_handler.h"
#include "sdk/core/kest_result.h"
#include "sdk/core/kest_sdk_code.h"

namespace KestSpace {

class IChannel;
struct KestRoleInfo;
struct KestPayInfo;

class KestSDK {
public:
    static inline bool IsDebug = false;  // the SDK layer's debug switch, set by Init

    // The start-up (once; again after the dispatcher's tables were cleared).
    static void PreInit();
    // Further interceptors of the floors beside this one (update/), registered by PreInit after
    // the core's, in the order added (update/update_hooks.cpp adds AssetsUpdateHandler's).
    static inline std::vector<void (*)()> HandlerMakers;

    static void SetListener(KestSDKListener* listener);
    // The debug switch, the core's Init (where the URL table comes from), then the channel's init.
    static void Init(bool isDebug, const std::string& initUrl = "");
    static void InitAnalytics();
    static void GetInitExtraData();
    static void GetAppInfo();
    static void SendEvent(const std::string& eventName);  // an analytics event without properties
    static bool Exit();
    static void ShowExitDialog();

    // Hot update and downloads: the updates handler (AssetsUpdateHandler, update/), after the
    // pacing; without a handler each call is the warning "<method>: no handler".
    static void GetHotUpdateInfo();
    static void StartHotUpdate();
    static void GetHotUpdateInfo2();
    static void StartHotUpdate2();
    static void ForceUpdate();
    static void ClearCache();
    static void ClearCache2();
    static void GetGameResUpdataInfo(const core::NullableString& version);
    static void StartDownloadGameRes();
    static void GetDownloadInfo(const std::string& cdn, const std::string& dir);
    static void StartDownload(int threads);
    static void ClearDownloadCache(const std::string& dir);
    // The cache folders of the patch flows and of the game-resource archives. The updates
    // handler's build fills the hooks (update/update_hooks.cpp); an unfilled one answers "".
    static std::string GetHotCacheDir() { return HotCacheDir ? HotCacheDir() : std::string(); }
    static std::string GetHotCacheDir2() { return HotCacheDir2 ? HotCacheDir2() : std::string(); }
    static std::string GetGameResCacheDir() { return GameResCacheDir ? GameResCacheDir() : std::string(); }
    static inline std::string (*HotCacheDir)() = nullptr;
    static inline std::string (*HotCacheDir2)() = nullptr;
    static inline std::string (*GameResCacheDir)() = nullptr;

    // Account.
    static void LoginChannel();
    static void Logout();  // a channel that does not take it: 161 "LOGOUT_SUC" at once
    static bool SwitchLogin();
    static void UnbindCharacter(const core::NullableString& serverId, const core::NullableString& roleId,
                                const core::NullableString& serverPath);
    static void DeleteAccount();

    // Servers, game services, payment.
    static void GetRecentServerAndRole();
    static void GetServerList(bool getRoleInfo);
    static void GetServer(const core::NullableString& serverId, const std::vector<core::NullableString>* otherIds);
    static void GetServerCharNum(const std::vector<core::NullableString>* serverIds);
    static void DeleteRoleInfoCache();
    static void LoginServer(const core::NullableString& serverId);
    static void ReportRecentLoginServer(const core::NullableString& serverId);
    static void ReportRoleInfo(const KestRoleInfo& roleInfo);
    static void ReportRoleInfo(const std::string& jsonData);  // the record from JSON, with "ReportType"
    static void GetGameNotices(const core::NullableString& langCode);
    static void GetGameNotices(int langEnum);
    static void Pay(const KestPayInfo& payInfo);
    static void Pay(const std::string& jsonData);
    static void GetProductList(const core::NullableString& langCode, const core::NullableString& currencyCode = {});
    static void GetProductList(int langEnum);
    static void GetProductList(int langEnum, int currencyEnum);

    // Configuration.
    static void SetLanguage(const std::string& language);
    static void SetLanguage(int langEnum);
    static std::string GetLanguage();
    static std::map<std::string, std::string> GetUserInfo();
    static std::string GetChannelId();
    static std::string GetSubChannelId();
    static std::string GetKestSDKParam(const std::string& key);
    static bool IsTestChannel();
    // "kest-operation-config.txt" of the streaming assets, URL-encoded, into KestSDKCache::cps.
    static void InitOperation();
    // "{}" for an invalid function name (code 152).
    static std::string ExtendFunc(const core::NullableString& funcName, const std::map<std::string, std::string>* dictionary);
    static core::NullableString ExtendFuncWithJson(const std::string& extendData);  // none on a parse failure

    // Grouped server lists (sdk/core/kest_server_groups.cpp): each needs a logged-in user and answers
    // 151, or 152 with error (5000, "NEED_LOGIN" / "GET_SERVERLIST_FAIL"); the data is always the
    // envelope {"methodName": <the query's name>, "data": <the answer's JSON text or the failure>}.
    // A fetched list is kept in KestSDKCache::server_list and handed to the native SDK.
    static void GetGroupForServerList(int serverGroup);
    static void GetServerListWithNewTag();
    static void GetGroupServerListByName(const std::string& groupName);
    static void GetGroupNameListOfServer();
    static void GetAllServersOfRole();
    // Queries of the native SDK before its init; "" when it can't answer (engine error logged).
    static std::string GetSDKParamUnInit(const std::string& key);
    static std::string GetChannelIdUnInit();  // GetSDKParamUnInit("KEST_CHANNELID")
    static std::string GetMetaDataUnInit(const std::string& key);
    // Whether the SDK knows where its services are: Init_Url (test channel) or Center_Domain.
    static bool checkIsInitialize();
    static std::string AssembleData(const std::string& method, const std::string& data);
    static void CacheServerListOnNative(const std::string& serverList);
    // The center's address for the grouped lists and their URLs, from the current URL table and
    // channel id (worked out at each use, so a channel id known only after init is the one used).
    static std::string CenterDomain();
    static std::string GroupListUrl(const std::string& service);  // e.g. "group_server_list"

    // The chosen channel (none before start-up); SetKestSDK replaces it (tests, other adapters).
    static IChannel* Channel();
    static void SetKestSDK(std::shared_ptr<IChannel> channel);
};

}  // namespace KestSpace
