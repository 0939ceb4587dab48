/*
 * Turns bundle names into file paths by joining a platform-dependent root, configured subfolders
 * and the name. URL tries the hot-fixed copy first, then the downloaded one, and builds the
 * packaged path last; an empty result from HotFixURL means that the next source is tried. The
 * roots come from the resource manager's configuration and are kept after the first successful
 * read until Reset. URL and GetUpdateResPath share one static string buffer, so their calls must
 * not overlap across threads.
 */
#include "resource/path_manager.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/log.h"
#include "core/md5_utils.h"
#include "core/string_utils.h"
#include "hotfix_build/asset_build_md5_manifest.h"
#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "resource/h_res.h"
#include "resource/remote_bundles.h"
#include "resource/resource_manager.h"
#include "resource/string_utils.h"

namespace ResourceLoad {
namespace {

enum class Group { Editor, Desktop, IOS, Android, Other };

// Chooses which root a path starts from. The macOS editor counts as Editor here, though
// GetRuntimePlatform reports it as "IOS", so the two mappings are not interchangeable.
Group PlatformGroup() {
    using P = engine::RuntimePlatform;
    switch (engine::Application::Platform()) {
        case P::WindowsEditor:
        case P::OSXEditor: return Group::Editor;
        case P::WindowsPlayer:
        case P::OSXPlayer: return Group::Desktop;
        case P::IPhonePlayer: return Group::IOS;
        case P::Android: return Group::Android;
        default: return Group::Other;
    }
}

// Returns the kept root, or builds it on first use: folder "/data" with field value "res" gives
// "/data/res", and an empty field gives "/data" alone. Without a configuration it returns "" and
// leaves `set` false, so a later call tries again.
std::string Root(bool& set, std::string& value, const std::string& folder, const std::string ResourceLoadConfig::*field) {
    if (set) return value;
    ResourceLoadConfig* cfg = ResourceManager::Config();
    if (!cfg) return "";
    value = folder;
    if (!(cfg->*field).empty()) value += "/" + cfg->*field;
    set = true;
    return value;
}

bool Refused(const std::string& assetPath) {
    if (PathManager::IsContainedRelativePath(assetPath)) return false;
    engine::Console::LogError("The bundle path \"" + assetPath + "\" leaves its root folder and is refused");
    return true;
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

// Checks the text alone, segment by segment. "a/../b" fails because one segment is exactly "..",
// while "a..b/c" passes; empty segments, as in "a//b" or after a trailing slash, pass too.
bool PathManager::IsContainedRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos)
        return false;
    if (path.size() >= 2 && path[1] == ':') return false;  // a drive letter
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view seg = path.substr(start, end - start);
        if (seg == ".." || seg == ".") return false;
        start = end + 1;
    }
    return true;
}

// Example: for 32 hexadecimal digits D, "ui_D.ab" fails as a whole because its last 32 characters
// include ".ab", then matches once the extension is cut. "D.ab.gz" gives "", since just one
// extension is removed.
std::string PathManager::DigestOfStoredName(std::string_view md5Path) {
    std::size_t slash = md5Path.find_last_of('/');
    std::string_view file = slash == std::string_view::npos ? md5Path : md5Path.substr(slash + 1);
    // The digest ends the name, or ends it before one extension.
    for (std::string_view candidate : {file, file.substr(0, file.find_last_of('.') == std::string_view::npos ? file.size() : file.find_last_of('.'))}) {
        if (candidate.size() < 32) continue;
        std::string_view tail = candidate.substr(candidate.size() - 32);
        bool hex = true;
        for (char c : tail) hex = hex && IsHex(c);
        if (!hex) continue;
        std::string out(tail);
        // Lower case gives the digest one spelling for the exact comparison in HotFixURL; 'A' (65)
        // plus 32 is 'a' (97).
        for (char& c : out)
            if (c >= 'A' && c <= 'F') c = static_cast<char>(c + 32);
        return out;
    }
    return "";
}

std::string PathManager::RES_LOCAL_ASSETDATABASE_RELATIVE_PATH() {
    ResourceLoadConfig* cfg = ResourceManager::Config();
    return cfg ? cfg->RES_LOCAL_ASSETDATABASE_RELATIVE_PATH : "";
}

std::string PathManager::RES_LOCAL_ROOT_PATH() {
    return Root(localSet, localABPath, engine::Application::DataPath(), &ResourceLoadConfig::RES_LOCAL_RELATIVE_PATH);
}

std::string PathManager::RES_STREAM_ROOT_PATH() {
    return Root(streamSet, streamPath, engine::Application::StreamingAssetsPath(), &ResourceLoadConfig::RES_STREAM_RELATIVE_PATH);
}

std::string PathManager::RES_PERSISTENT_ROOT_PATH() {
    return Root(persistentSet, persistentPath, engine::Application::PersistentDataPath(),
                &ResourceLoadConfig::RES_PERSISTENT_RELATIVE_PATH);
}

std::string PathManager::GetRuntimePlatform() {
    using P = engine::RuntimePlatform;
    switch (engine::Application::Platform()) {
        case P::Android: return "Android";
        case P::IPhonePlayer:
        case P::OSXEditor:
        case P::OSXPlayer: return "IOS";
        case P::WindowsEditor:
        case P::WindowsPlayer: return "Windows";
        default: return "";
    }
}

std::string PathManager::GetUpdateResPath(const std::string& assetPath) {
    ResourceLoadConfig* cfg = ResourceManager::Config();
    // The buffer is cleared before the root is appended; the root getters leave it untouched, so
    // filling it across that call works.
    str_builder.clear();
    switch (PlatformGroup()) {
        case Group::Editor:
        case Group::Desktop: str_builder += RES_PERSISTENT_ROOT_PATH(); break;
        case Group::IOS:
        case Group::Android: str_builder += sdkUpdateRoot; break;
        case Group::Other: break;
    }
    if (cfg && !cfg->RES_STREAM_RELATIVE_PATH.empty()) str_builder += cfg->RES_STREAM_RELATIVE_PATH;
    str_builder += "/";
    str_builder += assetPath;
    return str_builder;
}

std::string PathManager::HotFixURL(const std::string& assetPath, HRes*) {
    const auto& manifest = HAssetBundle::Abmd5MainFest();
    if (!manifest) return "";
    ResourceLoadConfig* cfg = ResourceManager::Config();
    // Manifest keys start with the stream subfolder: "res" and "ui/a.ab" look up "res/ui/a.ab".
    std::string key = (cfg ? cfg->RES_STREAM_RELATIVE_PATH : std::string()) + "/" + assetPath;
    core::NullableString found;
    if (!manifest->TryGetValue(key, found)) return "";
    const std::string& md5Path = *found;
    // The listed name comes from downloaded content: it must stay inside the update folder.
    if (!IsContainedRelativePath(md5Path)) {
        engine::Console::LogWarning("The hot-fix entry of \"" + assetPath + "\" names \"" + md5Path +
                                    "\", which leaves the update folder; the next source is used");
        return "";
    }
    // No separator is added, and the check above refuses a leading '/', so the update root has to
    // end with its own.
    std::string candidate = sdkUpdateRoot + md5Path;
    std::error_code ec;
    // The error_code overload reports a failed lookup as not a regular file instead of throwing.
    if (!std::filesystem::is_regular_file(candidate, ec)) return "";
    // A hot-fixed bundle carries code: use it only when its bytes match the digest it is listed by.
    std::string expected = DigestOfStoredName(md5Path);
    std::string actual;
    try {
        actual = QuarnCore::Misc::MD5Utils::GetMD5(std::filesystem::directory_entry(candidate)).value_or("");
    } catch (const std::exception&) {
        actual.clear();  // unreadable: treated as not matching
    }
    // The empty test must stay: a file that cannot be read leaves `actual` empty too, and two
    // empty strings would otherwise count as a match.
    if (expected.empty() || actual != expected) {
        engine::Console::LogWarning("The hot-fixed file \"" + candidate + "\" of \"" + assetPath +
                                    (expected.empty() ? "\" is listed without a digest" : "\" does not match its digest") +
                                    "; the next source is used");
        return "";
    }
    return candidate;
}

std::string PathManager::URL(const std::string& assetPath, HRes*) {
    if (Refused(assetPath)) return "";
    std::string hot = HotFixURL(assetPath);
    if (!QuarnCore::StringUtils::IsNullOrEmpty(hot)) return hot;
    if (RemoteBundles::IsABDownloaed(assetPath)) return RemoteBundles::PathToDiskPath(assetPath);
    ResourceLoadConfig* cfg = ResourceManager::Config();
    std::string root, rel;
    switch (PlatformGroup()) {
        case Group::Desktop:
        case Group::IOS:
        case Group::Android:
            root = RES_STREAM_ROOT_PATH();
            rel = cfg ? cfg->RES_STREAM_AB_RELATIVE_PATH : "";
            break;
        case Group::Editor:
            root = RES_LOCAL_ROOT_PATH();
            rel = cfg ? cfg->RES_LOCAL_AB_RELATIVE_PATH : "";
            break;
        case Group::Other: break;
    }
    // With root "/app/s", subfolder "ab" and name "ui/a" the result is "/app/s/ab/ui/a"; an empty
    // subfolder adds no second slash.
    str_builder.clear();
    str_builder += root;
    if (!rel.empty()) {
        str_builder += "/";
        str_builder += rel;
    }
    str_builder += "/";
    str_builder += assetPath;
    return str_builder;
}

// Gives the packaged location directly, without the hot-fix and download lookups and without the
// bundle subfolder that URL inserts.
std::string PathManager::OrignURL(const std::string& assetPath, HRes*) {
    if (Refused(assetPath)) return "";
    std::string root;
    switch (PlatformGroup()) {
        case Group::Desktop:
        case Group::IOS:
        case Group::Android: root = RES_STREAM_ROOT_PATH(); break;
        case Group::Editor: root = RES_LOCAL_ROOT_PATH(); break;
        case Group::Other: break;
    }
    StringUtils::Clear();
    StringUtils::Append(std::vector<std::string>{root});
    StringUtils::Append(std::vector<std::string>{"/"});
    StringUtils::Append(std::vector<std::string>{assetPath});
    return StringUtils::ToString();
}

std::string PathManager::VideoURL(const std::string& assetPath) {
    if (QuarnCore::Log::IsDebug()) QuarnCore::Log::Info("视频目录Video/" + assetPath);
    return "Video/" + assetPath;
}

void PathManager::Reset() {
    str_builder.clear();
    localABPath.clear();
    streamPath.clear();
    persistentPath.clear();
    // The flags have to be cleared with the strings, because Root goes by the flag and would
    // return an emptied root as if it were known.
    localSet = streamSet = persistentSet = false;
    sdkUpdateRoot.clear();
    sdkGameResUrl.clear();
}

}  // namespace ResourceLoad
