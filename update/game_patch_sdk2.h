// GamePatchSDK2 and GamePatchUtils2: the patch flow with the zipped list, the one start-up runs.
//
// Info step (GetGamePatchInfo): the service's reply (GamePatchInfo::ReadInfoReply: envelope, force
// check), then the first element of "hot_update_list" with a non-empty "sub" gives the hot version
// and the CDN list (GamePatchCache2::Init); "main" is not compared with the app. With a hot version
// held, "<cdn>/listsetting/<hot>/listsetting.zip" is fetched into the patch directory and unpacked
// there; otherwise 1001 comes with nothing to download.
// List step: the archive's MD5 kept under "LIST_FILE_MD5_TAG"; the unpacked "listsetting" (three
// fields) is the web list; recorded names it lacks lose their file and record; the app package's
// "listsetting" (streaming assets) names files never downloaded; a name is present when the
// hot-update table has it and its file exists (neither MD5 nor size compared). An archive that
// fails to unpack is the info step's failure (1002 with the unpack's text), so a retry asks again on
// the next CDN; an archive without "listsetting" gives an empty web list.
// Download step (StartHotUpdate): the needed files through the SDK transport's multi-file job (5
// workers), one record per finished file as it finishes, the hot version stored under
// "kest-local-hot-version" at the end. isDowning is set from the hand-over to the end; a job the
// transport refuses reports 1103 at once, clears it and keeps the needed list for another try.
//
// Names and local paths from lists and records pass PathManager::IsContainedRelativePath before
// anything is written or deleted. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "update/download_bean.h"
#include "update/game_patch_listener2.h"
#include "update/update_keys.h"

class GamePatchUtils2 {
public:
    using PatchCallBack = std::function<void(std::vector<DownloadBean> needed)>;
    using BeanMap = std::map<std::string, DownloadBean>;

    static constexpr const char* CACHE_DIR = "KestGamePatch";
    static constexpr const char* LIST_SETTING = "listsetting";
    static constexpr const char* LOCAL_HOT_VERSION = UpdateKeys::kLocalHotVersion;

    // The last web list, by name.
    static inline BeanMap webAllBeans;

    // The patch directory, "/"-ended (GamePatchUtils::GetCacheDir).
    static std::string GetCacheDir();
    // "<streaming assets>/listsetting", "/" form.
    static std::string GetPackageListPath();

    // Three-field reading: iscdn fills url ("<cdn>/<name>"), ispath the local path (patch directory
    // + name); each is empty text otherwise. None for a skipped line.
    static std::optional<DownloadBean> Line2Bean(std::string_view line, bool iscdn, bool ispath);
    static BeanMap ParseText(std::string_view text, bool iscdn, bool ispath);  // a later name wins
    // A missing file logs "<path> is not exist,so do not need download patch" and gives nothing.
    static BeanMap ParseListSettingToDic(const std::string& path, bool iscdn, bool ispath);
    static std::vector<DownloadBean> ParseListSetting(const std::string& path, bool iscdn, bool ispath);

    // Recorded names the web list lacks: file and record deleted.
    static void DeleteOverFiles(const BeanMap& web);
    // The comparison, in the web map's order: shipped names skipped; recorded names whose file
    // exists skipped; any other is needed (an existing file at its path deleted).
    static std::vector<DownloadBean> GetDownloadBeans(const BeanMap& web, const BeanMap& package,
                                                      const std::set<std::string>& recorded);
    // The web list, the deletion of dropped names, the package list and the comparison; the needed
    // list to `done` (synchronously).
    static void GetNeedDownloadPatch(const PatchCallBack& done);
    // Every record, "LIST_FILE_MD5_TAG", "kest-local-hot-version" and the patch directory go.
    static void ClearCache();
};

class GamePatchSDK2 final : public GamePatchListener2Fanout {
public:
    static constexpr const char* LIST_FILE_MD5_TAG = UpdateKeys::kListFileMd5;
    static constexpr const char* kInfoFailed = "GET_GAME_UPDATE_INFO_FAILED";
    static constexpr const char* kCallInfoFirst = "开始热更新之前，请先调用获取热更新信息接口";
    static constexpr const char* kDownloading = "正在下载！";
    static constexpr int kThreads = 5;

    static GamePatchSDK2& GetInstance();

    void GetGamePatchInfo(const std::string& url);
    void StartHotUpdate();
    std::string GetCacheDir() { return GamePatchUtils2::GetCacheDir(); }

    // The flow's own failure report logs the message (warning) before passing it on.
    void OnGetGamePatchInfoFail(const std::string& msg) override;

    // The list step on a fetched archive (the info step calls it; public for tests).
    void OnDownloadListSettingSuc(const std::string& path);

    // Files still to download: none once a download ended.
    std::optional<std::vector<DownloadBean>> needDownloadBeans = std::vector<DownloadBean>{};
    static inline bool isDowning = false;

    // Back to the state of a new run (tests): listeners, list, flag.
    void Reset();

private:
    GamePatchSDK2() = default;
    void ReportInfo(int64_t totalSize, int64_t totalCount);
    void OnInfoReply(const std::string& text);
};
