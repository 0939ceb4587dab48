// The SDK facade for scripts ("KestSpace.KestSDK"): its debug switch and its calls (SwitchLogin,
// GetSubChannelId and checkIsInitialize stay native-side only). Texts a check looks at arrive as
// nullable texts, so that nil reaches the facade's check (and its result code) rather than failing
// in the binding. Pay's 121 is the store's word on this device only: the game grants goods when
// its own server confirms the order, never on 121 alone.
#include <map>
#include <optional>
#include <vector>

#include "core/lua_conv.h"
#include "platform/lua/lua_bind.h"
#include "sdk/core/kest_sdk.h"

namespace {

using KestSpace::KestSDK;
using core::NullableString;
using Texts = std::optional<std::vector<std::string>>;

// A list from the script as the facade's nullable form: none for nil.
std::optional<std::vector<NullableString>> Ids(const Texts& t) {
    // Keeps nil apart from an empty table: nil gives no list at all, while an empty table gives a
    // list with no elements. The facade can then treat a missing argument differently from an
    // empty one.
    if (!t) return std::nullopt;
    // Builds each element from an existing string, so a list that arrives here has no null
    // elements; only the list as a whole can be absent.
    return std::vector<NullableString>(t->begin(), t->end());
}

}  // namespace

// Each entry is a thin lambda that fixes one signature for the binder and forwards to the facade,
// which keeps the checks and the pacing in one place. Calls without a return value deliver their
// outcome later as a result code through the listeners. GetGameNotices, GetProductList and
// SetLanguage are registered more than once under one name, with integer or text arguments, and
// each form forwards to the matching overload. Where a parameter is a plain string, as in Pay and
// ReportRoleInfo, nil has no representation and can't reach the facade as a null.
QN_LUA_CLASS(KestSDK, KestSpace::KestSDK, "KestSpace.KestSDK") {
    // The getter and setter work on the facade's static flag itself, so a change made by a script
    // is seen by native code at once and the other way round. Init takes its own isDebug argument
    // besides this property, and a nil initUrl is handed on as "".
    b.StaticProperty(
         "IsDebug", [] { return KestSDK::IsDebug; }, [](bool on) { KestSDK::IsDebug = on; })
        .StaticMethod("Init", [](bool isDebug, const std::optional<std::string>& initUrl) { KestSDK::Init(isDebug, initUrl.value_or("")); })
        .StaticMethod("GetInitExtraData", [] { KestSDK::GetInitExtraData(); })
        .StaticMethod("GetAppInfo", [] { KestSDK::GetAppInfo(); })
        .StaticMethod("Exit", [] { return KestSDK::Exit(); })
        .StaticMethod("ShowExitDialog", [] { KestSDK::ShowExitDialog(); })
        // hot update and downloads
        .StaticMethod("GetHotUpdateInfo", [] { KestSDK::GetHotUpdateInfo(); })
        .StaticMethod("StartHotUpdate", [] { KestSDK::StartHotUpdate(); })
        .StaticMethod("GetHotUpdateInfo2", [] { KestSDK::GetHotUpdateInfo2(); })
        .StaticMethod("StartHotUpdate2", [] { KestSDK::StartHotUpdate2(); })
        .StaticMethod("ForceUpdate", [] { KestSDK::ForceUpdate(); })
        .StaticMethod("ClearCache", [] { KestSDK::ClearCache(); })
        .StaticMethod("ClearCache2", [] { KestSDK::ClearCache2(); })
        .StaticMethod("GetGameResUpdataInfo", [](const NullableString& version) { KestSDK::GetGameResUpdataInfo(version); })
        .StaticMethod("StartDownloadGameRes", [] { KestSDK::StartDownloadGameRes(); })
        .StaticMethod("GetDownloadInfo", [](const std::string& cdn, const std::string& dir) { KestSDK::GetDownloadInfo(cdn, dir); })
        .StaticMethod("StartDownload", [](int threads) { KestSDK::StartDownload(threads); })
        .StaticMethod("ClearDownloadCache", [](const std::string& dir) { KestSDK::ClearDownloadCache(dir); })
        .StaticMethod("GetHotCacheDir", [] { return KestSDK::GetHotCacheDir(); })
        .StaticMethod("GetHotCacheDir2", [] { return KestSDK::GetHotCacheDir2(); })
        .StaticMethod("GetGameResCacheDir", [] { return KestSDK::GetGameResCacheDir(); })
        // account
        .StaticMethod("LoginChannel", [] { KestSDK::LoginChannel(); })
        .StaticMethod("Logout", [] { KestSDK::Logout(); })
        .StaticMethod("UnbindCharacter",
                      [](const NullableString& serverId, const NullableString& roleId, const NullableString& serverPath) {
                          // All three texts stay nullable up to this point, so a nil in any
                          // position can be answered by the facade with its result code, 2402 for
                          // this method, instead of an error raised in the script. The argument
                          // order is server id, role id, server path; as all three have the same
                          // type, swapping two of them would still compile.
                          KestSDK::UnbindCharacter(serverId, roleId, serverPath);
                      })
        .StaticMethod("DeleteAccount", [] { KestSDK::DeleteAccount(); })
        // servers, game services, payment
        .StaticMethod("GetRecentServerAndRole", [] { KestSDK::GetRecentServerAndRole(); })
        .StaticMethod("GetServerList", [](bool getRoleInfo) { KestSDK::GetServerList(getRoleInfo); })
        .StaticMethod("GetServer",
                      [](const NullableString& id, const Texts& others) {
                          // The converted list has to be a named local, because the next line
                          // passes its address. Built inside the call expression, the conditional
                          // could not take the address of the temporary.
                          const auto ids = Ids(others);
                          // A nil list becomes a null pointer and an empty table a pointer to an
                          // empty vector. The pointer is good only until this lambda returns, so
                          // work that runs later must hold its own copy of the ids.
                          KestSDK::GetServer(id, ids ? &*ids : nullptr);
                      })
        .StaticMethod("GetServerCharNum",
                      [](const Texts& serverIds) {
                          // Same conversion as in GetServer: {"1", "2"} becomes a vector of two
                          // non-null texts, and nil becomes no list.
                          const auto ids = Ids(serverIds);
                          // The vector belongs to this lambda and is destroyed on return, so the
                          // address must not be stored beyond the call.
                          KestSDK::GetServerCharNum(ids ? &*ids : nullptr);
                      })
        .StaticMethod("DeleteRoleInfoCache", [] { KestSDK::DeleteRoleInfoCache(); })
        .StaticMethod("LoginServer", [](const NullableString& id) { KestSDK::LoginServer(id); })
        .StaticMethod("ReportRecentLoginServer", [](const NullableString& id) { KestSDK::ReportRecentLoginServer(id); })
        .StaticMethod("ReportRoleInfo", [](const std::string& json) { KestSDK::ReportRoleInfo(json); })
        .StaticMethod("GetGameNotices", [](int langEnum) { KestSDK::GetGameNotices(langEnum); })
        .StaticMethod("GetGameNotices", [](const NullableString& lang) { KestSDK::GetGameNotices(lang); })
        .StaticMethod("Pay", [](const std::string& json) { KestSDK::Pay(json); })
        .StaticMethod("GetProductList", [](int langEnum, int currencyEnum) { KestSDK::GetProductList(langEnum, currencyEnum); })
        .StaticMethod("GetProductList", [](int langEnum) { KestSDK::GetProductList(langEnum); })
        .StaticMethod("GetProductList",
                      [](const NullableString& lang, const NullableString& currency) { KestSDK::GetProductList(lang, currency); })
        // grouped server lists, the pre-init queries
        .StaticMethod("GetGroupForServerList", [](int group) { KestSDK::GetGroupForServerList(group); })
        .StaticMethod("GetServerListWithNewTag", [] { KestSDK::GetServerListWithNewTag(); })
        .StaticMethod("GetGroupServerListByName", [](const std::string& name) { KestSDK::GetGroupServerListByName(name); })
        .StaticMethod("GetGroupNameListOfServer", [] { KestSDK::GetGroupNameListOfServer(); })
        .StaticMethod("GetAllServersOfRole", [] { KestSDK::GetAllServersOfRole(); })
        .StaticMethod("GetSDKParamUnInit", [](const std::string& key) { return KestSDK::GetSDKParamUnInit(key); })
        .StaticMethod("GetChannelIdUnInit", [] { return KestSDK::GetChannelIdUnInit(); })
        .StaticMethod("GetMetaDataUnInit", [](const std::string& key) { return KestSDK::GetMetaDataUnInit(key); })
        // configuration
        .StaticMethod("SetLanguage", [](int langEnum) { KestSDK::SetLanguage(langEnum); })
        .StaticMethod("SetLanguage", [](const std::string& language) { KestSDK::SetLanguage(language); })
        .StaticMethod("GetLanguage", [] { return KestSDK::GetLanguage(); })
        .StaticMethod("GetUserInfo", [] { return KestSDK::GetUserInfo(); })
        .StaticMethod("GetChannelId", [] { return KestSDK::GetChannelId(); })
        .StaticMethod("IsTestChannel", [] { return KestSDK::IsTestChannel(); })
        .StaticMethod("ExtendFunc",
                      [](const NullableString& funcName, const std::optional<std::map<std::string, std::string>>& dictionary) {
                          // The pointer refers to the map inside the argument, so nothing is
                          // copied and it lives as long as this call. Nil arrives as a null
                          // pointer, an empty table as an empty map. Keys and values are texts,
                          // held in key order rather than in the order the script wrote them. The
                          // facade's return value goes straight back to the script.
                          return KestSDK::ExtendFunc(funcName, dictionary ? &*dictionary : nullptr);
                      })
        .StaticMethod("ExtendFuncWithJson", [](const std::string& data) { return KestSDK::ExtendFuncWithJson(data); });
}
