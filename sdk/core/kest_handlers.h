// The interfaces of the SDK's handlers, through which KestSDKImpl hands each facade call on. Each
// handler answers later through the result dispatcher; only the few queries return a value.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/nullable_string.h"

namespace KestSpace {

struct KestRoleInfo;
struct KestPayInfo;

class IUserAuth {
public:
    virtual ~IUserAuth() = default;
    virtual void LoginChannel() = 0;
    virtual void UnbindCharacter(const std::string& serverId, const std::string& roleId, const std::string& serverPath) = 0;
    virtual bool Logout() = 0;       // false: the channel did not take it
    virtual bool SwitchLogin() = 0;
};

class IAssetsUpdate {
public:
    virtual ~IAssetsUpdate() = default;
    virtual void GetHotUpdateInfo(const std::string& url) = 0;
    virtual void StartHotUpdate() = 0;
    virtual void GetHotUpdateInfo2(const std::string& url) = 0;
    virtual void StartHotUpdate2() = 0;
    virtual void GetGameResUpdataInfo(const std::string& url, const std::string& version) = 0;
    virtual void StartDownloadGameRes() = 0;
    virtual void ClearCache() = 0;
    virtual void ClearCache2() = 0;
    virtual void GetDownloadInfo(const std::string& cdn, const std::string& dir) = 0;
    virtual void StartDownload(int threads) = 0;
    virtual void ClearDownloadCache(const std::string& dir) = 0;
    virtual void ForceUpdate() = 0;
};

class IServerInfo {
public:
    virtual ~IServerInfo() = default;
    virtual void GetRecentServerAndRole() = 0;
    virtual void GetServerList(bool getRoleInfo) = 0;
    virtual void GetServer(const std::string& serverId, const std::vector<core::NullableString>& otherIds) = 0;
    virtual void GetServerCharNum(const std::vector<core::NullableString>& serverIds) = 0;
    virtual void DeleteRoleInfoCache() = 0;
};

class IGameService {
public:
    virtual ~IGameService() = default;
    virtual void LoginServer(const std::string& serverId) = 0;
    virtual void GetGameNotices(const std::string& langCode) = 0;
    virtual void ReportRoleInfo(const KestRoleInfo& roleInfo) = 0;
    virtual void ReportRecentLoginServer(const std::string& serverId) = 0;
};

class IPayment {
public:
    virtual ~IPayment() = default;
    virtual void GetProductList(const std::string& langCode, const core::NullableString& currencyCode) = 0;
    virtual void Pay(const KestPayInfo& payInfo) = 0;
};

class IKestConfiguration {
public:
    virtual ~IKestConfiguration() = default;
    virtual std::map<std::string, std::string> GetUserInfo() const = 0;
    virtual void GetAppInfo() = 0;
    virtual void SetLanguage(const std::string& language) = 0;
    virtual std::string GetLanguage() const = 0;
    virtual std::string GetChannelId(const std::string& channel) = 0;
    virtual std::string GetSubChannelId(const std::string& channel) = 0;
    virtual void DeleteAccount() = 0;
};

}  // namespace KestSpace
