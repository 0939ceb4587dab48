// The SDK facade for scripts ("KestSpace.KestSDK"): its debug switch and its calls (SwitchLogin and
// GetSubChannelId stay native-side only). Pay's 121 is the store's word on this device only: the
// game grants goods when its own server confirms the order, never on 121 alone.
#include <optional>
#include <vector>

#include "core/lua_conv.h"
#include "platform/lua/lua_bind.h"
#include "sdk/core/kest_sdk.h"

QN_LUA_CLASS(KestSDK, KestSpace::KestSDK, "KestSpace.KestSDK") {
    b.StaticProperty(
         "IsDebug", [] { return KestSpace::KestSDK::IsDebug; }, [](bool on) { KestSpace::KestSDK::IsDebug = on; })
        .StaticMethod("Init", [](bool isDebug) { KestSpace::KestSDK::Init(isDebug); })
        .StaticMethod("LoginChannel", [] { KestSpace::KestSDK::LoginChannel(); })
        .StaticMethod("Logout", [] { KestSpace::KestSDK::Logout(); })
        .StaticMethod("DeleteAccount", [] { KestSpace::KestSDK::DeleteAccount(); })
        .StaticMethod("GetRecentServerAndRole", [] { KestSpace::KestSDK::GetRecentServerAndRole(); })
        .StaticMethod("GetServerList", [](bool getRoleInfo) { KestSpace::KestSDK::GetServerList(getRoleInfo); })
        .StaticMethod("LoginServer", [](const std::string& id) { KestSpace::KestSDK::LoginServer(core::NullableString(id)); })
        .StaticMethod("ReportRecentLoginServer",
                      [](const std::string& id) { KestSpace::KestSDK::ReportRecentLoginServer(core::NullableString(id)); })
        .StaticMethod("ReportRoleInfo", [](const std::string& json) { KestSpace::KestSDK::ReportRoleInfo(json); })
        .StaticMethod("GetGameNotices", [](const std::string& lang) { KestSpace::KestSDK::GetGameNotices(core::NullableString(lang)); })
        .StaticMethod("Pay", [](const std::string& json) { KestSpace::KestSDK::Pay(json); })
        .StaticMethod("GetProductList",
                      [](const std::string& lang, const std::optional<std::string>& currency) {
                          KestSpace::KestSDK::GetProductList(core::NullableString(lang), currency);
                      })
        .StaticMethod("GetServer",
                      [](const std::string& id, const std::vector<std::string>& others) {
                          const std::vector<core::NullableString> ids(others.begin(), others.end());
                          KestSpace::KestSDK::GetServer(core::NullableString(id), &ids);
                      })
        .StaticMethod("GetServerCharNum",
                      [](const std::vector<std::string>& serverIds) {
                          const std::vector<core::NullableString> ids(serverIds.begin(), serverIds.end());
                          KestSpace::KestSDK::GetServerCharNum(&ids);
                      })
        .StaticMethod("DeleteRoleInfoCache", [] { KestSpace::KestSDK::DeleteRoleInfoCache(); })
        .StaticMethod("GetGroupForServerList", [](int group) { KestSpace::KestSDK::GetGroupForServerList(group); })
        .StaticMethod("GetServerListWithNewTag", [] { KestSpace::KestSDK::GetServerListWithNewTag(); })
        .StaticMethod("GetGroupServerListByName", [](const std::string& name) { KestSpace::KestSDK::GetGroupServerListByName(name); })
        .StaticMethod("GetGroupNameListOfServer", [] { KestSpace::KestSDK::GetGroupNameListOfServer(); })
        .StaticMethod("GetAllServersOfRole", [] { KestSpace::KestSDK::GetAllServersOfRole(); })
        .StaticMethod("GetSDKParamUnInit", [](const std::string& key) { return KestSpace::KestSDK::GetSDKParamUnInit(key); })
        .StaticMethod("GetChannelIdUnInit", [] { return KestSpace::KestSDK::GetChannelIdUnInit(); })
        .StaticMethod("GetMetaDataUnInit", [](const std::string& key) { return KestSpace::KestSDK::GetMetaDataUnInit(key); })
        .StaticMethod("checkIsInitialize", [] { return KestSpace::KestSDK::checkIsInitialize(); })
        .StaticMethod("SetLanguage", [](const std::string& language) { KestSpace::KestSDK::SetLanguage(language); })
        .StaticMethod("GetLanguage", [] { return KestSpace::KestSDK::GetLanguage(); })
        .StaticMethod("GetChannelId", [] { return KestSpace::KestSDK::GetChannelId(); })
        .StaticMethod("IsTestChannel", [] { return KestSpace::KestSDK::IsTestChannel(); })
        .StaticMethod("Exit", [] { return KestSpace::KestSDK::Exit(); })
        .StaticMethod("ShowExitDialog", [] { KestSpace::KestSDK::ShowExitDialog(); })
        .StaticMethod("ExtendFuncWithJson",
                      [](const std::string& data) { return KestSpace::KestSDK::ExtendFuncWithJson(data).value_or(""); })
        .StaticMethod("GetInitExtraData", [] { KestSpace::KestSDK::GetInitExtraData(); })
        .StaticMethod("GetAppInfo", [] { KestSpace::KestSDK::GetAppInfo(); })
        .StaticMethod("GetHotUpdateInfo2", [] { KestSpace::KestSDK::GetHotUpdateInfo2(); })
        .StaticMethod("StartHotUpdate2", [] { KestSpace::KestSDK::StartHotUpdate2(); })
        .StaticMethod("ForceUpdate", [] { KestSpace::KestSDK::ForceUpdate(); })
        .StaticMethod("ClearCache", [] { KestSpace::KestSDK::ClearCache(); })
        .StaticMethod("GetHotCacheDir", [] { return KestSpace::KestSDK::GetHotCacheDir(); })
        .StaticMethod("GetHotCacheDir2", [] { return KestSpace::KestSDK::GetHotCacheDir2(); })
        .StaticMethod("GetGameResCacheDir", [] { return KestSpace::KestSDK::GetGameResCacheDir(); });
}
