/*
 * Builds the local folders and remote addresses of the patch flow, works out which listed files
 * have to be fetched, and wipes the local patch state. Addresses combine the CDN and hot version
 * held by GamePatchCache with the running app's version. GetNeedDownloadPatch takes the saved list
 * from ParseListSetting and compares it with the records of the hot-update database. The class
 * holds no state of its own; it asks the cache, the preferences, the database and the disk.
 */
#include "update/game_patch_utils.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/kest_utils.h"
#include "update/game_patch_cache.h"
#include "update/kest_hot_update_db_utl.h"
#include "update/kest_prefs.h"
#include "update/update_list_files.h"

namespace {

// A folder that can't be made is only logged and its path is still returned, so callers must not
// take the path as proof that the folder exists. Backslashes are replaced over the whole path:
// "D:\data" with "KestGamePatch" gives "D:/data/KestGamePatch/".
std::string FolderBelowPersistent(const char* name) {
    std::string dir = engine::Application::PersistentDataPath() + "/" + name + "/";
    std::replace(dir.begin(), dir.end(), '\\', '/');
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) engine::Console::LogError("GamePatchUtils: can't make " + dir + ": " + ec.message());
    return dir;
}

}  // namespace

std::string GamePatchUtils::GetCacheDir() { return FolderBelowPersistent(CACHE_DIR); }

std::string GamePatchUtils::GetDownloadDir() { return FolderBelowPersistent(DOWNLOAD_DIR); }

std::string GamePatchUtils::GetResBaseUrl() {
    return GamePatchCache::GetBaseCdn() + "/" + engine::Application::Version() + "/" +
           GamePatchCache::GetHotVer().value_or("") + "/GameRes";
}

std::string GamePatchUtils::GetListUrl() {
    return GetResBaseUrl() + "/list.settings?time=" + std::to_string(KestSpace::KestUtils::GetTimestamp());
}

std::vector<DownloadBean> GamePatchUtils::ParseListSetting() {
    std::optional<std::vector<DownloadBean>> list =
        UpdateListFiles::ReadFourFields(GetCacheDir() + LIST_SETTING, GetResBaseUrl(), GetCacheDir());
    if (!list) {
        KestSpace::Log::i("list.setting is not exist,so do not need download patch");
        return {};
    }
    return std::move(*list);
}

std::vector<DownloadBean> GamePatchUtils::GetNeedDownloadPatch() {
    KestHotUpdateDBUtl& db = KestHotUpdateDBUtl::Instance();
    std::vector<DownloadBean> listed = ParseListSetting();
    // Every record read once; a record is deleted only where there is one.
    const std::map<std::string, KestHotUpdateBean> records = db.QueryAll();
    // One transaction for the records dropped (a failure rolls them back: a record of a missing or
    // deleted file never makes it count as present).
    KestDBBase::Transaction t(db);
    std::vector<DownloadBean> needed = UpdateListFiles::NeededByRecord(
        listed,
        [&records](const std::string& name) -> std::optional<std::string> {
            const auto it = records.find(name);
            if (it == records.end()) return std::nullopt;
            return it->second.md5;
        },
        [&](const std::string& name) {
            if (records.count(name)) db.Delete(name);
        });
    // Reached only when nothing above threw; otherwise the destructor of t rolls the deletions
    // back.
    t.Commit();
    return needed;
}

void GamePatchUtils::ClearCache() {
    KestPrefs::Instance().DeleteKey(LOCAL_HOT_VERSION);
    std::error_code ec;
    // The path is put together here because GetCacheDir would first make the folder. A missing
    // folder is no error for remove_all, and a failed removal is logged without keeping the
    // records from being deleted.
    std::filesystem::remove_all(engine::Application::PersistentDataPath() + "/" + CACHE_DIR, ec);
    if (ec) KestSpace::Log::e("can't delete the patch directory: " + ec.message());
    KestHotUpdateDBUtl::Instance().DeleteAll();
}
