/*
 * Brings the listed files of a remote folder into a local subfolder, in two calls that depend on
 * each other. GetDownloadInfo fetches the list file, and its success callback leaves the files
 * still to be fetched in requireDownloadBeans. StartDownload hands that list to a download job, so
 * it works only after the info step has succeeded. Finished files are recorded in
 * KestGameDownloadDB, which the next info step consults. Refusals and info results go through
 * interceptor, while the running task calls this object's own report methods.
 */
#include "update/game_download_sdk.h"

#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

#include "platform/engine/console.h"
#include "resource/path_manager.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/kest_utils.h"
#include "sdk/core/kest_network.h"
#include "update/download_job.h"
#include "update/download_task.h"
#include "update/game_patch_utils.h"
#include "update/kest_game_download_db.h"
#include "update/update_list_files.h"

namespace fs = std::filesystem;
using KestSpace::KestUtils;
using KestSpace::Log;

// ---- GameDownloadUtils ----

std::string GameDownloadUtils::GetDownloadDir() { return GamePatchUtils::GetDownloadDir(); }

std::string GameDownloadUtils::GetDirPath(const std::string& dir) {
    return KestUtils::ToLocalPath(KestUtils::Join(GetDownloadDir(), {dir}));
}

std::string GameDownloadUtils::GetListPath(const std::string& dir) {
    return KestUtils::ToLocalPath(KestUtils::Join(GetDownloadDir(), {dir, LIST_SETTING}));
}

std::vector<DownloadBean> GameDownloadUtils::ParseListSetting(const std::string& base, const std::string& dir) {
    std::optional<std::vector<DownloadBean>> list = UpdateListFiles::ReadFourFields(GetListPath(dir), base, GetDirPath(dir));
    if (!list) {
        Log::i("list.setting is not exist,so do not need download patch");
        return {};
    }
    // The move hands the vector over instead of copying the beans out of the optional.
    return std::move(*list);
}

std::vector<DownloadBean> GameDownloadUtils::GetNeedDownloadPatch(const std::string& base, const std::string& dir) {
    KestGameDownloadDB& db = KestGameDownloadDB::Instance();
    std::vector<DownloadBean> listed = ParseListSetting(base, dir);
    // The subfolder's records read once; a record is deleted only where there is one.
    std::map<std::string, std::string> records;
    // QueryAll is not limited to one subfolder, and two subfolders may hold a file of the same
    // name, so rows are filtered by inputDir before the name alone serves as the key.
    for (KestGameDownloadBean& row : db.QueryAll())
        if (row.inputDir == dir) records[row.name] = std::move(row.md5);
    // One transaction for the records dropped (a failure rolls them back: a record of a missing or
    // deleted file never makes it count as present).
    KestDBBase::Transaction t(db);
    std::vector<DownloadBean> needed = UpdateListFiles::NeededByRecord(
        listed,
        [&records](const std::string& name) -> std::optional<std::string> {
            // nullopt means "no record", which stays distinct from a record whose md5 is empty.
            const auto it = records.find(name);
            if (it == records.end()) return std::nullopt;
            return it->second;
        },
        [&](const std::string& name) {
            if (records.count(name)) db.Delete(name, dir);
        });
    // Reached only when the check above returned normally. An exception skips it and travels on to
    // OnDownloadListSettingsSuc, which reports it as an info failure.
    t.Commit();
    return needed;
}

void GameDownloadUtils::ClearCache(const std::string& dir) {
    std::string target;
    if (dir.empty()) {
        KestGameDownloadDB::Instance().DeleteAll();
        target = GetDownloadDir();
    } else {
        // Tested before the records and the files are touched, so a refused name loses neither.
        // remove_all on a path outside the download directory would delete unrelated data.
        if (!ResourceLoad::PathManager::IsContainedRelativePath(dir)) {
            Log::e("ClearCache: the folder name \"" + dir + "\" leaves the download directory; nothing deleted");
            return;
        }
        // Records go before files: if the folder then can't be deleted, files without records
        // remain, not records without files.
        KestGameDownloadDB::Instance().DeleteAllInDir(dir);
        target = GetDirPath(dir);
    }
    std::error_code ec;
    // symlink_status looks at the entry itself, so a subfolder that is a dangling link still
    // counts as there and gets removed. The overloads taking `ec` report file system errors
    // without throwing.
    if (fs::exists(fs::symlink_status(target, ec))) {
        // Sets `ec` anew, so the test below sees the result of the deletion alone.
        fs::remove_all(target, ec);
        if (ec) Log::e("ClearCache: can't delete " + target + ": " + ec.message());
    } else {
        engine::Console::Log("传入了不存在的目录，dir=" + dir);
    }
}

// ---- GameDownloadSDK ----

GameDownloadSDK& GameDownloadSDK::GetInstance() {
    // Built on the first call and kept until the program ends, which is why the network and task
    // callbacks can hold `this`.
    static GameDownloadSDK sdk;
    return sdk;
}

void GameDownloadSDK::Reset() {
    interceptor = nullptr;
    externalListenerList.clear();
    requireDownloadBeans.reset();
    downloadUrl.clear();
    baseCdn.clear();
    dir.clear();
}

// An empty needed list still counts as ready, because has_value() asks whether an info step left a
// list, not whether it has files in it. nullopt means that none succeeded yet or that the list was
// dropped.
bool GameDownloadSDK::IsInit() const { return !baseCdn.empty() && !dir.empty() && requireDownloadBeans.has_value(); }

void GameDownloadSDK::GetDownloadInfo(const std::string& cdn, const std::string& inputDir) {
    std::string url = cdn;
    // "cdn/game/list.txt/" becomes "cdn/game/list.txt", and the folder cut off further down is
    // "cdn/game". Without this step the last slash would be the trailing one and the folder would
    // still contain the file name.
    if (!url.empty() && url.back() == '/') url.pop_back();
    const std::size_t slash = url.rfind('/');
    if (slash == std::string::npos) {
        const std::string msg = "the list URL has no folder: " + cdn;
        Log::e(msg);
        if (interceptor) interceptor->OnGetDownloadInfoFail(msg);
        return;
    }
    // Both refusals return before baseCdn, dir or the needed list change, so a refused call leaves
    // the result of an earlier info step usable.
    if (!ResourceLoad::PathManager::IsContainedRelativePath(inputDir)) {
        const std::string msg = "the download folder name is refused: " + inputDir;
        Log::e(msg);
        if (interceptor) interceptor->OnGetDownloadInfoFail(msg);
        return;
    }
    baseCdn = url.substr(0, slash);
    dir = inputDir;
    // The timestamp gives each request its own URL, so a cache keyed by the full URL doesn't
    // answer with an old list. The query is added after baseCdn was cut, so file URLs don't carry
    // it.
    downloadUrl = KestUtils::ToUrl(url + "?" + std::to_string(KestUtils::GetTimestamp()));
    // The list step works on the folder of this info step, whatever a later one chose.
    const std::string base = baseCdn, inDir = dir;
    KestSpace::KestNetwork::Instance()->DoDownload(
        downloadUrl, GameDownloadUtils::GetListPath(inDir), nullptr,
        [this, base, inDir](const std::string& path) { OnDownloadListSettingsSuc(path, base, inDir); },
        [this](const std::string& err) {
            // A failed fetch of the list has a report of its own; the refusals above and errors
            // while the list is evaluated use OnGetDownloadInfoFail.
            if (interceptor) interceptor->OnGetDownloadListFail(err);
        });
}

void GameDownloadSDK::OnDownloadListSettingsSuc(const std::string& path, const std::string& base,
                                                const std::string& inDir) {
    Log::w(path);
    // Keeps exceptions from reaching the transport that runs this callback. The success report is
    // inside the block too, so an exception thrown by a listener also drops the list and is
    // reported as an info failure.
    try {
        std::vector<DownloadBean> needed = GameDownloadUtils::GetNeedDownloadPatch(base, inDir);
        int64_t total = 0;
        for (const DownloadBean& b : needed) total += b.size;
        // Counted before the move on the next line takes the contents of `needed`.
        const auto count = static_cast<int64_t>(needed.size());
        // Stored before the report, so that a listener can call StartDownload from within
        // OnGetDownloadInfoSuc and pass the IsInit check.
        requireDownloadBeans = std::move(needed);
        if (interceptor) interceptor->OnGetDownloadInfoSuc(GameDownloadUtils::GetDownloadDir(), total, count);
    } catch (const std::exception& e) {
        Log::e(e);
        requireDownloadBeans.reset();
        if (interceptor) interceptor->OnGetDownloadInfoFail(e.what());
    }
}

void GameDownloadSDK::OnDownloadSuc(const std::string& path) {
    GameDownloadListenerFanout::OnDownloadSuc(path);
    // Listeners still see the list during the report. Afterwards IsInit is false, and another
    // StartDownload needs a new GetDownloadInfo.
    requireDownloadBeans.reset();
}

void GameDownloadSDK::OnDownloadFail(const std::string& msg) {
    GameDownloadListenerFanout::OnDownloadFail(msg);
    requireDownloadBeans.reset();
}

void GameDownloadSDK::StartDownload(int threads) {
    if (threads < 1) {
        Log::w("StartDownload: the thread count " + std::to_string(threads) + " is below 1, 1 is used");
        threads = 1;
    }
    if (!IsInit()) {
        // A missing info step is reported as an info failure, not as a failed download.
        if (interceptor) interceptor->OnGetDownloadInfoFail(kCallInfoFirst);
        return;
    }
    const std::string taskDir = dir;
    const std::string savePath = GameDownloadUtils::GetDirPath(taskDir);
    // Nothing to fetch counts as a finished download: success is reported at once, without a job.
    if (requireDownloadBeans->empty()) {
        Log::w("all file is download!!!");
        if (interceptor) interceptor->OnDownloadSuc(savePath);
        // When interceptor is this object, its OnDownloadSuc has already dropped the list; this
        // line covers a null interceptor.
        requireDownloadBeans.reset();
        return;
    }
    // Shared because the failure callback outlives this call. It reads true while MultiDownload is
    // still running and false after that has returned, which tells a refused job from one that
    // failed later.
    auto handing = std::make_shared<bool>(true);  // true while the transport has the job in hand
    auto task = std::make_shared<DownloadTask>(
        "", savePath, *requireDownloadBeans, [this](const std::string& saveDir) { OnDownloadSuc(saveDir); },
        [this](int64_t size, int64_t total, int64_t count, int64_t totalCount, int64_t speed) {
            OnDownloading(size, total, count, totalCount, speed);
        },
        [this, handing](const std::string& msg) {
            // A job refused at the hand-over never ran: its list stays for another try.
            std::optional<std::vector<DownloadBean>> kept = *handing ? requireDownloadBeans : std::nullopt;
            // This call drops the list, hence the copy taken before it and put back after it.
            OnDownloadFail(msg);
            if (*handing) requireDownloadBeans = std::move(kept);
        },
        // The record names the subfolder this task was started with.
        [taskDir](const DownloadBean& bean) { KestGameDownloadDB::Instance().Insert(bean.name, bean.md5, bean.size, taskDir, ""); },
        threads);
    auto job = std::make_shared<DownloadJob>(task);
    // Set before the hand-over, since MultiDownload may call back before it returns.
    job->RecordIn(KestGameDownloadDB::Instance());  // one transaction for each frame's finished files
    KestSpace::KestNetwork::Instance()->MultiDownload(job);
    *handing = false;
}
