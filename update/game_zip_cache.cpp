/*
 * Keeps the CDNs and zip version that the resource-zip flow works with, and compares the saved
 * archive list with the files on disk. Init must accept a reply before the addresses mean
 * anything, since they are built from the CDN in use and the zip version. GetNeedDownloadZip goes
 * through ParseList and checks sizes, while ClearCache resets both the folder and the preferences
 * describing its contents.
 */
#include "update/game_zip_cache.h"

#include <filesystem>
#include <system_error>

#include "platform/engine/application.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/kest_utils.h"
#include "update/game_patch_utils.h"
#include "update/kest_prefs.h"
#include "update/update_keys.h"
#include "update/update_list_files.h"

using KestSpace::Log;

GameZipCache& GameZipCache::GetInstance() {
    static GameZipCache cache;
    return cache;
}

void GameZipCache::Reset() {
    baseCdns.clear();
    zipVersion.clear();
    requestCount = -1;
}

// An empty list changes nothing, so CDNs and version from an earlier reply stay in force and
// IsInit can still be true afterwards.
void GameZipCache::Init(const std::vector<std::string>& cdns, const std::string& version) {
    if (cdns.empty()) {
        Log::e("cdn地址无效！");
        return;
    }
    // The count starts at -1, so the first accepted reply makes it 0. If each reply brings two
    // CDNs, the second one leaves four in the list and a count of 1, which selects the second
    // entry.
    requestCount = static_cast<int32_t>(static_cast<uint32_t>(requestCount) + 1u);  // wraps, never overflows
    for (const std::string& cdn : cdns) {
        if (cdn.empty()) continue;
        // One trailing slash is dropped because GetResBaseUrl adds its own.
        baseCdns.push_back(cdn.back() == '/' ? cdn.substr(0, cdn.size() - 1) : cdn);
    }
    zipVersion = version;
    const std::string cached = KestPrefs::Instance().GetString(UpdateKeys::kLocalVersion, "");
    const std::string& app = engine::Application::Version();
    Log::i("cache version:" + cached);
    Log::i("Application.version:" + app);
    if (cached != app) {
        Log::i("GameZipCache version not same，delete all patch file ");
        ClearCache();
    }
}

bool GameZipCache::IsInit() const { return !baseCdns.empty() && !zipVersion.empty(); }

std::string GameZipCache::GetBaseCdn() const {
    if (baseCdns.empty()) return "";
    // The unsigned conversion keeps the index in range even after the count has wrapped to a
    // negative value.
    return baseCdns[static_cast<uint32_t>(requestCount) % static_cast<uint32_t>(baseCdns.size())];
}

std::string GameZipCache::GetCacheDir() const { return GamePatchUtils::GetCacheDir(); }

std::string GameZipCache::GetResBaseUrl() const {
    return GetBaseCdn() + "/" + engine::Application::Version() + "/" + zipVersion + "/GameRes";
}

std::string GameZipCache::GetListUrl() const {
    return GetResBaseUrl() + "/list.settings?time=" + std::to_string(KestSpace::KestUtils::GetTimestamp());
}

std::optional<std::vector<DownloadBean>> GameZipCache::ParseList() const {
    std::optional<std::vector<DownloadBean>> list = UpdateListFiles::ReadFourFields(
        GetCacheDir() + LIST_SETTING, GetResBaseUrl(), GetCacheDir(), "list.settings 解析出错");
    if (!list) Log::i("list.setting is not exist,so do not need download patch");
    return list;
}

std::optional<std::vector<DownloadBean>> GameZipCache::GetNeedDownloadZip(bool listModified) const {
    std::optional<std::vector<DownloadBean>> list = ParseList();
    if (!list) return std::nullopt;
    std::vector<DownloadBean> needed;
    for (const DownloadBean& bean : *list) {
        const std::optional<int64_t> size = UpdateListFiles::SizeOf(bean.localPath);
        if (size && *size == bean.size) continue;
        // Without listModified a file of the wrong size stays on disk but is still returned as
        // needed.
        if (listModified && size) UpdateListFiles::Remove(bean.localPath);
        needed.push_back(bean);
    }
    return needed;
}

// Both preferences go with the folder: a record left behind would make archives fetched again
// count as unpacked, and an unchanged list MD5 would not restart that record.
void GameZipCache::ClearCache() {
    std::error_code ec;
    std::filesystem::remove_all(engine::Application::PersistentDataPath() + "/" + CACHE_DIR, ec);
    if (ec) Log::e("can't delete the patch directory: " + ec.message());
    KestPrefs& prefs = KestPrefs::Instance();
    prefs.SetString(UpdateKeys::kZipListMd5, "");
    prefs.SetString(UpdateKeys::kDecompressedFiles, "");
}

std::optional<std::vector<std::string>> GameZipCache::GetDecompressedFiles(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::vector<std::string> out;
    std::size_t start = 0;
    // Empty pieces are kept: "a|b" gives "a" and "b", and "a|" gives "a" and an empty string. The
    // last piece has no bar after it, so it is added before the loop ends.
    for (;;) {
        const std::size_t bar = text.find('|', start);
        out.emplace_back(text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    return out;
}
