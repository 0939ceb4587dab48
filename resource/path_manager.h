// PathManager: where the file of a bundle lies. Three sources in a fixed order: the hot-fixed copy
// that the md5 manifest lists (checked against its digest), the remote-package cache, the copy
// packaged with the application.
//
// Paths made from bundle names and manifest entries stay inside their root: an absolute name, one
// with a ".." or "." segment, a backslash or a NUL is refused with a console error and gives "".
#pragma once

#include <string>
#include <string_view>

namespace ResourceLoad {

class HRes;

class PathManager {
public:
    static std::string RES_LOCAL_ASSETDATABASE_RELATIVE_PATH();
    static std::string RES_LOCAL_ROOT_PATH();
    static std::string RES_STREAM_ROOT_PATH();
    static std::string RES_PERSISTENT_ROOT_PATH();
    static const std::string& RES_SDK_UPDATE_ROOT_PATH() { return sdkUpdateRoot; }
    static void set_RES_SDK_UPDATE_ROOT_PATH(std::string v) { sdkUpdateRoot = std::move(v); }
    static const std::string& RES_SDK_GAME_RES_URL() { return sdkGameResUrl; }
    static void set_RES_SDK_GAME_RES_URL(std::string v) { sdkGameResUrl = std::move(v); }

    // "Android", "IOS" (iOS and macOS), "Windows", or "" elsewhere.
    static std::string GetRuntimePlatform();
    static std::string GetUpdateResPath(const std::string& assetPath);
    static std::string URL(const std::string& assetPath, HRes* res = nullptr);
    static std::string HotFixURL(const std::string& assetPath, HRes* res = nullptr);
    static std::string OrignURL(const std::string& assetPath, HRes* res = nullptr);
    static std::string VideoURL(const std::string& assetPath);

    // A relative path that can't leave the folder it is joined to.
    static bool IsContainedRelativePath(std::string_view path);
    // The digest a hot-fixed file's stored name carries: the 32 hexadecimal digits that end its
    // file name (before an extension); "" when it carries none.
    static std::string DigestOfStoredName(std::string_view md5Path);

    // Forgets the stored roots and the SDK values (the manager's Shutdown).
    static void Reset();

private:
    static inline std::string str_builder;
    static inline std::string localABPath, streamPath, persistentPath;
    static inline bool localSet = false, streamSet = false, persistentSet = false;
    static inline std::string sdkUpdateRoot, sdkGameResUrl;
};

}  // namespace ResourceLoad
