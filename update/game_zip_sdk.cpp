/*
 * Drives the resource-zip flow from the service's reply through the list and archive downloads to
 * unpacking. GetGameZipInfo leads to OnInfoReply, which sets up GameZipCache and fetches the list;
 * OnDownloadListSettingSuc then reports how much there is to do. The caller starts the second half
 * with StartDownloadZip, which ends in DoUnZip. The steps share the zip version, LIST_FILE_MODIFY
 * and the preferences holding the list's MD5 and the unpacked archives. Results go out through
 * innerListener, so nothing is reported before SetListener has been called.
 */
#include "update/game_zip_sdk.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "core/failures.h"
#include "platform/engine/application.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/kest_utils.h"
#include "sdk/core/kest_network.h"
#include "sdk/core/kest_network_bean.h"
#include "update/download_job.h"
#include "update/download_task.h"
#include "update/game_patch_info.h"
#include "update/game_zip_cache.h"
#include "update/kest_prefs.h"
#include "update/kest_zip_helper.h"

namespace fs = std::filesystem;
using KestSpace::Log;

GameZipSDK& GameZipSDK::GetInstance() {
    static GameZipSDK sdk;
    return sdk;
}

// Leaves GameZipCache, the preferences and the files alone; the cache has its own Reset.
void GameZipSDK::Reset() {
    innerListener = nullptr;
    externalListeners.clear();
    version.clear();
    needDownloadBeans.reset();
    LIST_FILE_MODIFY = false;
}

std::string GameZipSDK::GetCacheDir() { return GameZipCache::GetInstance().GetCacheDir(); }

void GameZipSDK::OnGameZipGetInfoFail(const std::string& msg) {
    Log::i("get GameRes info failed " + msg);
    // The qualified call is needed: an unqualified one would come back to this override without
    // end.
    GameZipListenerFanout::OnGameZipGetInfoFail(msg);
}

void GameZipSDK::OnGameZipDownloadFail(const std::string& msg) {
    Log::i("download GameRes zip failed " + msg);
    GameZipListenerFanout::OnGameZipDownloadFail(msg);
}

void GameZipSDK::GetGameZipInfo(const std::string& url, const std::string& zipVersion) {
    // Kept in the member because the reply handler reads it later; a second call before the first
    // reply replaces it for both.
    version = zipVersion;
    KestSpace::KestNetwork::Instance()->DoGet(
        KestSpace::KestUtils::ToUrl(url), [this](const std::string& text) { OnInfoReply(text); },
        [this](const std::string& err) {
            if (innerListener) innerListener->OnGameZipGetInfoFail(err);
        },
        true, true);
}

void GameZipSDK::OnInfoReply(const std::string& text) {
    try {
        Log::i("OnInnerGetGameZipInfoSuc " + text);
        const KestSpace::KestNetworkBean bean = KestSpace::KestNetworkBean::Parse(text);
        if (!bean.IsSuccess()) {
            if (innerListener) innerListener->OnGameZipGetInfoFail(bean.GetMsg());
            return;
        }
        // Thrown to the handler below, so the listener gets the fixed kInfoFailed text while the
        // details go to the log.
        if (!bean.GetData()) throw core::FormatException("the update info has no \"data\" object");
        GameZipCache& cache = GameZipCache::GetInstance();
        cache.Init(GamePatchInfo::ReadHotUpdateUrl(*bean.GetData()), version);
        if (!cache.IsInit()) {
            if (innerListener) innerListener->OnGameZipGetInfoSuc(GetCacheDir(), 0, 0);
            return;
        }
        KestSpace::KestNetwork::Instance()->DoDownload(
            cache.GetListUrl(), GetCacheDir() + GameZipCache::LIST_SETTING, nullptr,
            [this](const std::string& path) { OnDownloadListSettingSuc(path); },
            [this](const std::string& err) {
                if (innerListener) innerListener->OnGameZipDownloadListFail(err);
            });
    } catch (const std::exception& e) {
        Log::e(e);
        if (innerListener) innerListener->OnGameZipGetInfoFail(kInfoFailed);
    }
}

std::vector<std::string> GameZipSDK::ArchivesNotRecorded(const std::string& folder,
                                                         const std::optional<std::vector<std::string>>& record) {
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that can't be opened is an error, not an empty result, since an empty result would
    // tell the callers that nothing waits to be unpacked.
    fs::directory_iterator it(folder, ec), end;
    if (ec) throw core::IOException("can't read " + folder + ": " + ec.message());
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        std::error_code sec;
        if (!it->is_regular_file(sec)) continue;
        const std::string name = it->path().filename().string();
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
        // The length test comes first because size() - 4 would wrap for a shorter name. The ending
        // is matched in lower case, so "A.ZIP" counts, but the record is searched for the name as
        // it is on disk.
        if (lower.size() < 4 || lower.compare(lower.size() - 4, 4, ".zip") != 0) continue;
        if (record && std::find(record->begin(), record->end(), name) != record->end()) continue;
        names.push_back(name);
    }
    // A failed increment can end the loop by turning the iterator into the end one, so the error
    // is checked again here; otherwise a partial listing would pass as complete.
    if (ec) throw core::IOException("can't read " + folder + ": " + ec.message());
    // Directory order is unspecified; sorting gives the same unpacking order for the same files.
    std::sort(names.begin(), names.end());
    return names;
}

void GameZipSDK::OnDownloadListSettingSuc(const std::string& path) {
    Log::i("OnDownloadListSettingSuc " + path);
    try {
        KestPrefs& prefs = KestPrefs::Instance();
        // Init compares this preference with the app version, so storing it lets later replies
        // under the same version keep the patch directory.
        prefs.SetString(UpdateKeys::kLocalVersion, engine::Application::Version());
        const std::string md5 = KestSpace::KestUtils::GetMD5HashFromFile(path);
        if (prefs.GetString(LIST_FILE_MD5_TAG, "") != md5) {
            LIST_FILE_MODIFY = true;
            prefs.SetString(LIST_FILE_MD5_TAG, md5);
            // The record restarts with the MD5 as its first entry: "m1|a.zip" becomes "m2". The
            // text is not empty, so a record exists, yet it names no archive and every zip in the
            // folder counts as not unpacked.
            prefs.SetString(UpdateKeys::kDecompressedFiles, md5);
        }
        GameZipCache& cache = GameZipCache::GetInstance();
        const std::optional<std::vector<DownloadBean>> needed = cache.GetNeedDownloadZip(LIST_FILE_MODIFY);
        if (!needed) {
            if (innerListener) innerListener->OnGameZipGetInfoFail(kListBad);
            return;
        }
        int64_t sum = 0;
        for (const DownloadBean& b : *needed) sum += b.size;
        const std::string dir = GetCacheDir();
        Log::i("需下载zip包大小=" + std::to_string(sum) + "  存储路径：" + dir);
        // Nothing to fetch can still mean work, for example when unpacking was cut short. With two
        // listed archives of 300 and 200 bytes on disk and one missing from the record, the report
        // is 500 bytes and a count of 0.
        if (sum <= 0) {
            const auto record = GameZipCache::GetDecompressedFiles(prefs.GetString(UpdateKeys::kDecompressedFiles, ""));
            // Only with a record: without one nothing counts as waiting here.
            if (record && !ArchivesNotRecorded(dir, record).empty()) {
                sum = 0;
                for (const DownloadBean& b : cache.ParseList().value_or(std::vector<DownloadBean>{})) sum += b.size;
            }
        }
        if (innerListener) innerListener->OnGameZipGetInfoSuc(dir, sum, static_cast<int64_t>(needed->size()));
    } catch (const std::exception& e) {
        // A local file that can't be read or deleted (named in the text) or a failed record.
        Log::e(e);
        if (innerListener) innerListener->OnGameZipGetInfoFail(e.what());
    }
}

// The needed archives are worked out afresh, because files may have changed since the list step.
// LIST_FILE_MODIFY is still set if that step found a new list, so files of the wrong size are
// deleted here as well.
void GameZipSDK::StartDownloadZip() {
    GameZipCache& cache = GameZipCache::GetInstance();
    if (!cache.IsInit()) {
        if (innerListener) innerListener->OnGameZipDownloadFail(kNoInfo);
        return;
    }
    try {
        needDownloadBeans = cache.GetNeedDownloadZip(LIST_FILE_MODIFY);
    } catch (const std::exception& e) {
        Log::e(e);
        needDownloadBeans.reset();
        if (innerListener) innerListener->OnGameZipDownloadFail(e.what());
        return;
    }
    if (!needDownloadBeans) {
        if (innerListener) innerListener->OnGameZipDownloadFail(kParseFailed);
        return;
    }
    const std::string dir = GetCacheDir();
    // With every archive in place the download counts as done at once, and unpacking still runs
    // for those the record does not name.
    if (needDownloadBeans->empty()) {
        if (innerListener) innerListener->OnGameZipDownloadSuc(dir);
        DoUnZip(dir);
        return;
    }
    auto task = std::make_shared<DownloadTask>(
        "", dir, *needDownloadBeans,
        [this, dir](const std::string&) {
            if (innerListener) innerListener->OnGameZipDownloadSuc(dir);
            DoUnZip(dir);
        },
        [this](int64_t size, int64_t total, int64_t count, int64_t totalCount, int64_t speed) {
            if (innerListener) innerListener->OnGameZipDownloading(size, total, count, totalCount, speed);
        },
        [this](const std::string& msg) {
            if (innerListener) innerListener->OnGameZipDownloadFail(msg);
        },
        nullptr, kThreads);
    KestSpace::KestNetwork::Instance()->MultiDownload(std::make_shared<DownloadJob>(task));
}

// The start is reported before the folder is looked at, so listeners also get it when there is
// nothing to unpack or the listing fails. Only the listing is inside the try block; unpacking
// failures arrive through the last callback.
void GameZipSDK::DoUnZip(const std::string& folder) {
    if (innerListener) innerListener->OnResStartDecompress();
    std::vector<std::string> paths;
    try {
        // Without a record every zip in the folder is unpacked, unlike in the list step, where a
        // missing record means that nothing waits.
        const auto record = GameZipCache::GetDecompressedFiles(
            KestPrefs::Instance().GetString(UpdateKeys::kDecompressedFiles, ""));
        for (const std::string& name : ArchivesNotRecorded(folder, record))
            paths.push_back(KestSpace::KestUtils::Join(folder, {name}));
    } catch (const std::exception& e) {
        Log::e(e);
        if (innerListener) innerListener->OnResDecompressFail(e.what());
        return;
    }
    if (paths.empty()) {
        Log::i("没有文件需要解压");
        if (innerListener) innerListener->OnResDecompressSuc(folder);
        return;
    }
    KestZipHelper::Instance().UnZipFiles(
        std::move(paths), false,
        [this](int64_t done, int64_t total) {
            if (innerListener) innerListener->OnResDecompressIng(done, total);
        },
        [this](const std::string& path) {
            if (innerListener) innerListener->OnResDecompressSuc(path);
        },
        [this](const std::string& msg) {
            if (innerListener) innerListener->OnResDecompressFail(msg);
        });
}
