/*
 * Runs the patch flow whose list is a plain file, in steps that share GamePatchCache and
 * requireDownloadBeans. GetGamePatchInfo asks the service, OnInfoReply settles the hot version and
 * fetches the list, and OnDownloadListSettingSuc turns that into the needed files and reports
 * their totals. StartHotUpdate then downloads them and refuses to run before such a list exists.
 * The steps report through interceptor, which is null until SetListener has run, so a listener has
 * to be registered first. The callbacks capture this, which holds because the object is a function
 * static that lives until the program ends.
 */
#include "update/game_patch_sdk.h"

#include <algorithm>
#include <memory>

#include "platform/engine/application.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/core/kest_network.h"
#include "update/download_job.h"
#include "update/download_task.h"
#include "update/game_patch_cache.h"
#include "update/game_patch_info.h"
#include "update/game_patch_utils.h"
#include "update/kest_hot_update_db_utl.h"
#include "update/kest_prefs.h"

using KestSpace::Log;

GamePatchSDK& GamePatchSDK::GetInstance() {
    static GamePatchSDK sdk;
    return sdk;
}

std::string GamePatchSDK::GetCacheDir() { return GamePatchUtils::GetCacheDir(); }

void GamePatchSDK::Reset() {
    // Only the listeners and the needed list go. GamePatchCache, the stored preferences and the
    // file records are not touched.
    interceptor = nullptr;
    externalListenerList.clear();
    requireDownloadBeans.reset();
}

void GamePatchSDK::OnGetGamePatchInfoFail(const std::string& msg) {
    // The steps' failure reports arrive here because interceptor is this object. The base method
    // has to be named in full on the way out: a plain virtual call would come straight back here
    // without end.
    Log::w(msg);
    GamePatchListenerFanout::OnGetGamePatchInfoFail(msg);
}

void GamePatchSDK::ReportInfo(int64_t totalSize, int64_t totalCount) {
    if (interceptor)
        interceptor->OnGetGamePatchInfoSuc(GamePatchCache::GetHotVer(), GetCacheDir(), totalSize, totalCount,
                                           GamePatchCache::GetCDNCount(), GamePatchCache::GetCurrCDN());
}

void GamePatchSDK::GetGamePatchInfo(const std::string& url) {
    KestSpace::KestNetwork::Instance()->DoGet(
        url, [this](const std::string& text) { OnInfoReply(text); },
        [this](const std::string& err) {
            Log::w("OnGetHotUpdateFail" + err);
            if (interceptor) interceptor->OnGetGamePatchInfoFail(err);
        },
        true, true);
}

void GamePatchSDK::OnInfoReply(const std::string& text) {
    GamePatchInfo::Reply reply = GamePatchInfo::ReadInfoReply(text, kInfoFailed);
    if (reply.kind == GamePatchInfo::Reply::Kind::Failed) {
        if (interceptor) interceptor->OnGetGamePatchInfoFail(reply.msg);
        return;
    }
    // A forced reply ends the step here, with no report to the listeners from this method.
    if (reply.kind == GamePatchInfo::Reply::Kind::Forced) return;
    try {
        const std::vector<std::string> cdns = GamePatchInfo::ReadHotUpdateUrl(reply.data);
        const std::string& app = engine::Application::Version();
        // Every element of the app version is taken in turn and the last one's "sub" stays; the
        // holder is initialised once for the reply, so each reply moves the CDN on by one step
        // however many elements match (one step per match would leave a retry on the same CDN
        // whenever the count of matches is a multiple of the CDN count).
        std::optional<std::string> sub;
        // With app version 1.2 and the elements 1.2/a, 1.3/b and 1.2/c, sub ends as c and Init
        // runs once.
        for (const HotUpdateVersion& v : GamePatchInfo::ReadHotUpdateList(reply.data)) {
            if (v.main != app) continue;
            Log::i("find cur version hot update   main:" + v.main + " sub:" + v.sub);
            sub = v.sub;
        }
        if (sub) GamePatchCache::Init(cdns, *sub);
        if (!GamePatchCache::IsInit()) {
            Log::w("cur version is not have hot update");
            // Having no hot update counts as a success with zero bytes and zero files. A missing
            // hot version is sent as empty text here, whereas ReportInfo passes on what the cache
            // returns.
            if (interceptor)
                interceptor->OnGetGamePatchInfoSuc(GamePatchCache::GetHotVer().value_or(""), GetCacheDir(), 0, 0,
                                                   GamePatchCache::GetCDNCount(), GamePatchCache::GetCurrCDN());
            return;
        }
        Log::w("download list.setting");
        KestSpace::KestNetwork::Instance()->DoDownload(
            GamePatchUtils::GetListUrl(), GetCacheDir() + GamePatchUtils::LIST_SETTING, nullptr,
            [this](const std::string& path) { OnDownloadListSettingSuc(path); },
            [this](const std::string& err) {
                Log::w("OnDownloadListSettingFail: 下载补丁配置文件失败");
                if (interceptor) interceptor->OnGetGamePatchDownloadListFail(err);
            });
    } catch (const std::exception& e) {
        Log::e(e);
        // Listeners get the fixed text; what the exception said goes to the log only.
        if (interceptor) interceptor->OnGetGamePatchInfoFail(kInfoFailed);
    }
}

void GamePatchSDK::OnDownloadListSettingSuc(const std::string& path) {
    Log::w(path);
    try {
        KestPrefs::Instance().SetString(GamePatchUtils::Local_Version, engine::Application::Version());
        std::vector<DownloadBean> needed = GamePatchUtils::GetNeedDownloadPatch();
        int64_t total = 0;
        for (const DownloadBean& b : needed) total += b.size;
        // Counted before the move, which takes the elements out of needed. Two files of 100 and 50
        // bytes are reported as 150 bytes and 2 files.
        const auto count = static_cast<int64_t>(needed.size());
        requireDownloadBeans = std::move(needed);
        // The list is already stored at this point, so a listener may call StartHotUpdate from
        // within the report.
        ReportInfo(total, count);
    } catch (const std::exception& e) {
        // A local file that can't be read or deleted (named in the text) or a failed record.
        Log::e(e);
        requireDownloadBeans.reset();
        if (interceptor) interceptor->OnGetGamePatchInfoFail(e.what());
    }
}

void GamePatchSDK::StartHotUpdate() {
    if (!GamePatchCache::IsInit() || !requireDownloadBeans) {
        if (interceptor) interceptor->OnGetGamePatchInfoFail(kCallInfoFirst);
        return;
    }
    if (requireDownloadBeans->empty()) {
        Log::w("all patch file is download!!!");
        if (interceptor) interceptor->OnDownloadGamePatchSuc(GamePatchCache::GetHotVer(), GetCacheDir());
        return;
    }
    // Shared because the failure callback can run after this function has returned. A failure
    // during MultiDownload finds it true and the list stays; a later one finds it false and the
    // list is dropped, so the info step has to be run again before another download.
    auto handing = std::make_shared<bool>(true);  // true while the transport has the job in hand
    auto task = std::make_shared<DownloadTask>(
        "", GetCacheDir(), *requireDownloadBeans,
        [this](const std::string& saveDir) {
            Log::w("download patch suc,path=" + saveDir);
            // Stored only when the whole job has succeeded, so a run that fails midway leaves the
            // earlier value in place.
            KestPrefs::Instance().SetString(GamePatchUtils::LOCAL_HOT_VERSION, GamePatchCache::GetHotVer().value_or(""));
            requireDownloadBeans.reset();
            if (interceptor) interceptor->OnDownloadGamePatchSuc(GamePatchCache::GetHotVer(), GetCacheDir());
        },
        [this](int64_t size, int64_t total, int64_t count, int64_t totalCount, int64_t speed) {
            if (interceptor)
                interceptor->OnDownloadGamePatching(GamePatchCache::GetHotVer(), size, total, count, totalCount, speed);
        },
        [this, handing](const std::string& msg) {
            Log::w("download patch failed " + msg);
            // A job refused at the hand-over never ran: its list stays for another try.
            if (!*handing) requireDownloadBeans.reset();
            if (interceptor) interceptor->OnDownloadGamePatchFail(msg);
        },
        [](const DownloadBean& bean) { KestHotUpdateDBUtl::Instance().Insert(bean.name, bean.md5, bean.size, ""); },
        kThreads);
    auto job = std::make_shared<DownloadJob>(task);
    job->RecordIn(KestHotUpdateDBUtl::Instance());  // one transaction for each frame's finished files
    KestSpace::KestNetwork::Instance()->MultiDownload(job);
    *handing = false;
}
