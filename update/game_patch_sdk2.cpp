/*
 * Runs the patch flow whose list comes in a zip archive, together with the list helpers it needs.
 * A service reply sets the hot version in GamePatchCache2, the archive is fetched and unpacked,
 * and GetNeedDownloadPatch compares its list with the app package, the records and the files on
 * disk. The result waits in needDownloadBeans until StartHotUpdate hands it to the transport.
 * Finished files are recorded, and those records decide at the next list step what can be skipped.
 * The steps report through interceptor, so SetListener has to come first.
 */
#include "update/game_patch_sdk2.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

#include "platform/engine/application.h"
#include "resource/path_manager.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/kest_utils.h"
#include "sdk/core/kest_network.h"
#include "update/download_job.h"
#include "update/download_task.h"
#include "update/game_patch_cache2.h"
#include "update/game_patch_info.h"
#include "update/game_patch_utils.h"
#include "update/kest_hot_update_db_utl.h"
#include "update/kest_prefs.h"
#include "update/kest_zip_helper.h"
#include "update/update_list_lines.h"

namespace fs = std::filesystem;
using KestSpace::Log;

namespace {

// The one test for names that come from lists or records. Deleting and recording both use it, so a
// name refused for one is refused for the other.
bool SafeName(const std::string& name) { return ResourceLoad::PathManager::IsContainedRelativePath(name); }

// Removes the file at dir + name when the name stays inside; false when it is refused.
void DeleteInside(const std::string& dir, const std::string& name) {
    // The path is made by plain joining, so a name holding "../" could lead out of dir; the test
    // therefore has to come before the removal.
    if (!SafeName(name)) {
        Log::e("patch file name refused: " + name);
        return;
    }
    // With an error code the removal doesn't throw, and a file that is already gone is not an
    // error, so only real failures are logged.
    std::error_code ec;
    fs::remove(fs::path(dir + name), ec);
    if (ec) Log::e("can't delete " + dir + name + ": " + ec.message());
}

}  // namespace

// ---- GamePatchUtils2 ----

std::string GamePatchUtils2::GetCacheDir() { return GamePatchUtils::GetCacheDir(); }

std::string GamePatchUtils2::GetPackageListPath() {
    std::string p = engine::Application::StreamingAssetsPath() + "/" + LIST_SETTING;
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

std::optional<DownloadBean> GamePatchUtils2::Line2Bean(std::string_view line, bool iscdn, bool ispath) {
    std::optional<std::string> cdn, dir;
    if (iscdn) cdn = GamePatchCache2::GetBaseCdn();
    if (ispath) dir = GetCacheDir();
    std::optional<UpdateListBean> b = UpdateListLines::Read(line, UpdateListLines::Form::ThreeFields, cdn, dir);
    if (!b) return std::nullopt;
    return DownloadBean(b->url, b->localPath, b->md5, b->name, b->size, b->retryCount);
}

GamePatchUtils2::BeanMap GamePatchUtils2::ParseText(std::string_view text, bool iscdn, bool ispath) {
    BeanMap out;
    std::size_t start = 0;
    // The <= lets the piece after the last line break be read too. For "a\nb" the pieces are [0,1)
    // and [2,3), then start is 4 and the loop ends. For "a\n" the second piece is empty and starts
    // at the text's end, which substr still accepts.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        // Moving from *b is only a cast until the assignment runs, so b->name is still whole when
        // it is used as the key.
        if (auto b = Line2Bean(text.substr(start, end - start), iscdn, ispath)) out[b->name] = std::move(*b);
        start = end + 1;
    }
    return out;
}

namespace {

// Binary mode keeps the bytes as stored, line ends included. An empty file is a success with empty
// text, which callers can tell from a file that can't be opened.
bool ReadWhole(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

GamePatchUtils2::BeanMap GamePatchUtils2::ParseListSettingToDic(const std::string& path, bool iscdn, bool ispath) {
    std::error_code ec;
    // A missing file is an ordinary case and logged as information, an unreadable one as an error.
    // Both give an empty map, so the caller can't tell them from a list without entries.
    if (!fs::is_regular_file(path, ec)) {
        Log::i(path + " is not exist,so do not need download patch");
        return {};
    }
    std::string text;
    if (!ReadWhole(path, text)) {
        Log::e("parseListSetting:can't read " + path);
        return {};
    }
    return ParseText(text, iscdn, ispath);
}

// Splits the text as ParseText does but keeps the lines' order and repeated names: two lines for
// one name give two beans here and one in the map.
std::vector<DownloadBean> GamePatchUtils2::ParseListSetting(const std::string& path, bool iscdn, bool ispath) {
    std::vector<DownloadBean> out;
    std::string text;
    if (!ReadWhole(path, text)) {
        Log::i(path + " is not exist,so do not need download patch");
        return out;
    }
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (auto b = Line2Bean(std::string_view(text).substr(start, end - start), iscdn, ispath)) out.push_back(std::move(*b));
        start = end + 1;
    }
    return out;
}

// Brings disk and records in line with the web list. An empty web map matches no name, so every
// recorded file and its record go.
void GamePatchUtils2::DeleteOverFiles(const BeanMap& web) {
    KestHotUpdateDBUtl& db = KestHotUpdateDBUtl::Instance();
    const std::string dir = GetCacheDir();
    for (const std::string& name : db.QueryAllOnlyName()) {
        if (web.count(name)) continue;
        DeleteInside(dir, name);
        // The record goes even if the file stayed on disk. Should the name return in a later list,
        // GetDownloadBeans finds a file without a record and has it fetched anew.
        db.Delete(name);
    }
}

// Suppose web has a, b, c and d, the package has a, and b and c are recorded, with b and d on
// disk. Then a is skipped as shipped and b as present, while c is needed for its missing file and
// d for its missing record, so the result is c, d.
std::vector<DownloadBean> GamePatchUtils2::GetDownloadBeans(const BeanMap& web, const BeanMap& package,
                                                            const std::set<std::string>& recorded) {
    std::vector<DownloadBean> needed;
    for (const auto& [name, bean] : web) {
        if (package.count(name)) continue;
        std::error_code ec;
        const bool exists = fs::is_regular_file(bean.localPath, ec);
        if (recorded.count(name) && exists) continue;
        if (exists) {
            // Records are written for finished files, so a file without one can't be taken as
            // complete and is cleared away for the new download. If that fails, the bean is still
            // listed as needed.
            fs::remove(bean.localPath, ec);
            if (ec) Log::e("can't delete " + bean.localPath + ": " + ec.message());
        }
        needed.push_back(bean);
    }
    return needed;
}

void GamePatchUtils2::GetNeedDownloadPatch(const PatchCallBack& done) {
    Log::i("webAllBeans:START ");
    // Both flags are set because these beans are the ones downloaded and need a URL and a local
    // path. The package list below is parsed without them, as only its names are compared.
    webAllBeans = ParseListSettingToDic(GetCacheDir() + LIST_SETTING, true, true);
    Log::i("webAllBeans:" + std::to_string(webAllBeans.size()));
    DeleteOverFiles(webAllBeans);
    BeanMap package;
    std::string text;
    if (ReadWhole(GetPackageListPath(), text)) {
        package = ParseText(text, false, false);
        Log::i("localAllBeans:" + std::to_string(package.size()));
    } else {
        // An unreadable package list isn't fatal: package stays empty, so files shipped with the
        // app are judged by record and disk like the others and may be downloaded.
        Log::i("localAllBeans err");
        Log::e("can't read " + GetPackageListPath());
    }
    std::vector<DownloadBean> needed = GetDownloadBeans(webAllBeans, package, KestHotUpdateDBUtl::Instance().QueryAllOnlyName());
    Log::i("downloadBeans:" + std::to_string(needed.size()));
    if (done) done(std::move(needed));
}

// Clears what is stored, not what is in memory: webAllBeans and the needed list of GamePatchSDK2
// stay as they were. A patch directory that doesn't exist is no error for remove_all.
void GamePatchUtils2::ClearCache() {
    KestHotUpdateDBUtl::Instance().DeleteAll();
    KestPrefs::Instance().DeleteKey(GamePatchSDK2::LIST_FILE_MD5_TAG);
    KestPrefs::Instance().DeleteKey(LOCAL_HOT_VERSION);
    std::error_code ec;
    fs::remove_all(engine::Application::PersistentDataPath() + "/" + CACHE_DIR, ec);
    if (ec) Log::e("can't delete the patch directory: " + ec.message());
}

// ---- GamePatchSDK2 ----

GamePatchSDK2& GamePatchSDK2::GetInstance() {
    static GamePatchSDK2 sdk;
    return sdk;
}

void GamePatchSDK2::Reset() {
    interceptor = nullptr;
    externalListenerList.clear();
    // Back to the member's starting value, which is an empty list and not none.
    needDownloadBeans = std::vector<DownloadBean>{};
    isDowning = false;
    GamePatchUtils2::webAllBeans.clear();
}

// Since interceptor is this object, failures reported by the steps pass through here and are
// logged once, however many listeners there are.
void GamePatchSDK2::OnGetGamePatchInfoFail(const std::string& msg) {
    Log::w(msg);
    GamePatchListener2Fanout::OnGetGamePatchInfoFail(msg);
}

void GamePatchSDK2::ReportInfo(int64_t totalSize, int64_t totalCount) {
    if (interceptor)
        interceptor->OnGetGamePatchInfoSuc(GamePatchCache2::GetHotVer(), GetCacheDir(), totalSize, totalCount,
                                           GamePatchCache2::GetCDNCount(), GamePatchCache2::GetCurrCDN());
}

void GamePatchSDK2::GetGamePatchInfo(const std::string& url) {
    std::string u = url;
    // Backslashes anywhere in the address become slashes before the request is made.
    std::replace(u.begin(), u.end(), '\\', '/');
    KestSpace::KestNetwork::Instance()->DoGet(
        u, [this](const std::string& text) { OnInfoReply(text); },
        [this](const std::string& err) {
            Log::w("OnGetHotUpdateFail" + err);
            if (interceptor) interceptor->OnGetGamePatchInfoFail(err);
        },
        true, true);
}

void GamePatchSDK2::OnInfoReply(const std::string& text) {
    GamePatchInfo::Reply reply = GamePatchInfo::ReadInfoReply(text, kInfoFailed);
    if (reply.kind == GamePatchInfo::Reply::Kind::Failed) {
        if (interceptor) interceptor->OnGetGamePatchInfoFail(reply.msg);
        return;
    }
    if (reply.kind == GamePatchInfo::Reply::Kind::Forced) return;
    try {
        for (const HotUpdateVersion& v : GamePatchInfo::ReadHotUpdateList(reply.data)) {
            Log::i("find cur version hot update   main:" + v.main + " sub:" + v.sub);
            // Elements with an empty sub are passed over and the first other one ends the loop.
            // With the subs "", "7" and "9", Init runs once, with "7", and the CDN list is read
            // only then.
            if (v.sub.empty()) continue;
            GamePatchCache2::Init(GamePatchInfo::ReadHotUpdateUrl(reply.data), v.sub);
            break;
        }
        if (!GamePatchCache2::IsInit()) {
            Log::w("cur version is not have hot update");
            ReportInfo(0, 0);
            return;
        }
        // Reading the hot version through * relies on the IsInit test above having returned when
        // none is held.
        const std::string archiveUrl =
            GamePatchCache2::GetBaseCdn() + "/listsetting/" + *GamePatchCache2::GetHotVer() + "/listsetting.zip";
        Log::w("download list.setting");
        Log::w(archiveUrl);
        KestSpace::KestNetwork::Instance()->DoDownload(
            archiveUrl, GetCacheDir() + "listsetting.zip", nullptr,
            [this](const std::string& path) { OnDownloadListSettingSuc(path); },
            [this](const std::string& err) {
                Log::w("OnDownloadListSettingFail: 下载补丁配置文件失败");
                // A failed fetch of the archive has its own report, while a failed unpack comes as
                // an info failure.
                if (interceptor) interceptor->OnGetGamePatchDownloadListFail(err);
            });
    } catch (const std::exception& e) {
        Log::e(e);
        if (interceptor) interceptor->OnGetGamePatchInfoFail(kInfoFailed);
    }
}

void GamePatchSDK2::OnDownloadListSettingSuc(const std::string& path) {
    Log::w("OnDownloadListSettingSuc:" + path);
    try {
        const std::string md5 = KestSpace::KestUtils::GetMD5HashFromFile(path);
        KestPrefs& prefs = KestPrefs::Instance();
        // The MD5 is only kept for the record. An unchanged one doesn't end the step early: the
        // unpack and the comparison run either way, so files missing on disk are still found.
        if (prefs.GetString(LIST_FILE_MD5_TAG, "") != md5) prefs.SetString(LIST_FILE_MD5_TAG, md5);
        // An archive without the list must give an empty web list, not the last one's.
        std::error_code ec;
        // The error code keeps a first run, with no old list to remove, from throwing.
        fs::remove(GetCacheDir() + GamePatchUtils2::LIST_SETTING, ec);
    } catch (const std::exception& e) {
        Log::e(e);
        if (interceptor) interceptor->OnGetGamePatchInfoFail(e.what());
        return;
    }
    Log::i("GetNeedDownloadPatch");
    KestZipHelper::Instance().UnZipFiles(
        {path}, false, nullptr,
        [this](const std::string&) {
            Log::i("GetNeedDownloadPatch unzip success");
            // The callback needs its own try, because the one above has already been left when the
            // unpack starts.
            try {
                GamePatchUtils2::GetNeedDownloadPatch([this](std::vector<DownloadBean> needed) {
                    int64_t total = 0;
                    for (const DownloadBean& b : needed) total += b.size;
                    // Taken before the move empties the vector. The list is then stored before the
                    // report, so a listener can start the download from inside it.
                    const auto count = static_cast<int64_t>(needed.size());
                    needDownloadBeans = std::move(needed);
                    ReportInfo(total, count);
                });
            } catch (const std::exception& e) {
                Log::e(e);
                if (interceptor) interceptor->OnGetGamePatchInfoFail(e.what());
            }
        },
        [this](const std::string& msg) {
            // Reported as the info step's failure, so the loading window's retry asks again (on
            // the next CDN) instead of starting the game unpatched.
            Log::w("listsetting.zip unzip failed");
            if (interceptor) interceptor->OnGetGamePatchInfoFail(msg);
        });
}

void GamePatchSDK2::StartHotUpdate() {
    if (!GamePatchCache2::IsInit() || !needDownloadBeans) {
        if (interceptor) interceptor->OnGetGamePatchInfoFail(kCallInfoFirst);
        return;
    }
    if (needDownloadBeans->empty()) {
        Log::w("all patch file is download!!!");
        if (interceptor) interceptor->OnDownloadGamePatchSuc(GamePatchCache2::GetHotVer(), GetCacheDir());
        return;
    }
    // The needed list stays set while a job runs, so this flag is what stops a second hand-over of
    // the same files. The refusal leaves the flag alone, and the running job carries on.
    if (isDowning) {
        Log::w("file isdowning");
        if (interceptor) interceptor->OnGetGamePatchInfoFail(kDownloading);
        return;
    }
    // Must be set before the hand-over: a refusal calls the failure callback inside MultiDownload,
    // and setting the flag afterwards would leave it true with no job running.
    isDowning = true;
    auto handing = std::make_shared<bool>(true);  // true while the transport has the job in hand
    auto task = std::make_shared<DownloadTask>(
        "", GetCacheDir(), *needDownloadBeans,
        [this](const std::string& saveDir) {
            // Flag, stored version and list are all settled before the listeners hear of the end,
            // so whatever they call from the report sees the finished state.
            isDowning = false;
            KestPrefs::Instance().SetString(GamePatchUtils2::LOCAL_HOT_VERSION, GamePatchCache2::GetHotVer().value_or(""));
            Log::w("download patch suc,path=" + saveDir);
            needDownloadBeans.reset();
            if (interceptor) interceptor->OnDownloadGamePatchSuc(GamePatchCache2::GetHotVer(), GetCacheDir());
        },
        [this](int64_t size, int64_t total, int64_t count, int64_t totalCount, int64_t speed) {
            if (interceptor)
                interceptor->OnDownloadgamePatching(GamePatchCache2::GetHotVer(), size, total, count, totalCount, speed);
        },
        [this, handing](const std::string& msg) {
            isDowning = false;
            Log::w("download patch failed " + msg);
            // A job refused at the hand-over never ran: its list stays for another try.
            if (!*handing) needDownloadBeans.reset();
            if (interceptor) interceptor->OnDownloadGamePatchFail(msg);
        },
        [](const DownloadBean& bean) {
            // A file whose name is refused gets no record, so this flow adds no name to the table
            // that DeleteInside would later turn down.
            if (!SafeName(bean.name)) return;
            KestHotUpdateDBUtl::Instance().Insert(bean.name, bean.md5, bean.size, "");
        },
        kThreads);
    // Records are written as files finish, so after a broken run the next list step skips those
    // still on disk and asks only for the rest.
    KestSpace::KestNetwork::Instance()->MultiDownload(std::make_shared<DownloadJob>(task));
    *handing = false;
}
