// KestSDKCache: the login state of the one logged-in user, which every SDK flow reads and writes;
// KestGlobal: what the SDK layer says of itself. Main thread only.
#pragma once

#include <any>
#include <map>
#include <stdexcept>
#include <string>

#include "core/failures.h"

namespace KestSpace {

class KestSDKCache {
public:
    static inline std::string channel_id = "-1";
    static inline std::string kest_uid;
    static inline std::string channel_uid;
    static inline std::string kest_token;
    static inline std::string login_token;
    static inline const std::string login_token_cache_key = "auto_login_token";
    static inline const std::string auto_login_switch = "isAutoLogin";
    static inline int realname_switch = 0;
    static inline int fangchenmi_flag = 4;
    static inline std::string crc;
    static inline std::string gid;
    static inline std::string first_server_id;
    static inline std::string server_id;
    static inline std::string Product_List;
    static inline std::string server_list;
    static inline std::string cps;
    static inline std::string GameExtraData;
    static inline std::map<std::string, std::any> datas;  // an empty std::any is a stored null

    static void CacheData(const std::string& key, std::any value) { datas[key] = std::move(value); }
    // The stored value as T; none (nullptr) for a stored null when T is a pointer. A key never
    // stored, or a value of another type, throws core::InvalidOperationException.
    template <class T>
    static T GetData(const std::string& key);

    // Empties the user's fields and deletes the stored automatic-login token.
    static void ClearUserInfoCache();
    static bool IsChannelLogin();  // channel_uid and kest_uid both non-empty after trimming
    // "game_server_id" of the first entry of server_list's "server_list" whose "server_id" equals
    // serverId; empty when none matches or the list can't be read (SDK error "解析game_server_id时出错").
    static std::string GetGameServerId(const std::string& serverId);
    // Every field back to its initial value (tests).
    static void Reset();
};

template <class T>
T KestSDKCache::GetData(const std::string& key) {
    auto it = datas.find(key);
    if (it == datas.end()) throw core::InvalidOperationException("The given key '" + key + "' was not present in the dictionary.");
    if constexpr (std::is_pointer_v<T>)
        if (!it->second.has_value()) return nullptr;
    if (const T* v = std::any_cast<T>(&it->second)) return *v;
    throw core::InvalidCastException("Specified cast is not valid.");
}

class KestGlobal {
public:
    static inline std::string systemTag = "pc";
    static void Init() { systemTag = "android"; }
    static const std::string& GetSysTemTag() { return systemTag; }
    static std::string GetKestSDKVersion() { return "1.0.5"; }
};

// A plain set-up record for scripts.
struct KestInitConfig {
    std::string appId;
    std::string appKey;
    bool isDebug = false;
};

}  // namespace KestSpace
