// GameZipSDK: the resource-zip flow. The game's resources of a named zip version come as zip
// archives, fetched into the patch directory when their size is not right and unpacked in place;
// "decompressed_files" records the archives already unpacked.
//
// Info step (GetGameZipInfo): the service's reply (envelope only: no force check, no
// "hot_update_list"); GameZipCache::Init appends its CDNs and may empty the patch directory (app
// version changed); then "<cdn>/<app>/<zip>/GameRes/list.settings?time=<ms>" is fetched as
// "zip_list_setting.txt", or 1801 comes with nothing to do when no CDN is held.
// List step: "kest-local-version" := app version; a list whose MD5 differs from "zip_list_md5"
// sets LIST_FILE_MODIFY and restarts the record with that MD5; the needed archives by size; with
// nothing to fetch, archives lying in the patch directory that a record exists for and does not
// name make the total size that of every listed archive (count 0: only unpacking waits).
// Download step (StartDownloadZip): the needed archives worked out again, fetched with 5 workers
// (no records), then the unpack step.
// Unpack step (DoUnZip): every "*.zip" directly in the folder (by name) that the record, if there
// is one, does not name, unpacked beside itself by KestZipHelper (which extends the record).
// A local file that can't be read or deleted fails the list step (1802) or the download step
// (1903) with the text naming it.
//
// Main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "update/download_bean.h"
#include "update/game_zip_listener.h"
#include "update/update_keys.h"

class GameZipSDK final : public GameZipListenerFanout {
public:
    static constexpr const char* LIST_FILE_MD5_TAG = UpdateKeys::kZipListMd5;
    static constexpr const char* kInfoFailed = "GET_GAME_ZIP_UPDATE_INFO_FAILED";
    static constexpr const char* kListBad = "list.setting 文件错误";
    static constexpr const char* kNoInfo = "未获取大小包信息";
    static constexpr const char* kParseFailed = "解析文件异常";
    static constexpr int kThreads = 5;

    static GameZipSDK& GetInstance();

    void GetGameZipInfo(const std::string& url, const std::string& version);
    void StartDownloadZip();
    std::string GetCacheDir();

    // The flow's own failure reports log first.
    void OnGameZipGetInfoFail(const std::string& msg) override;
    void OnGameZipDownloadFail(const std::string& msg) override;

    // The list step on the saved list, and the unpack step (public for tests).
    void OnDownloadListSettingSuc(const std::string& path);
    void DoUnZip(const std::string& folder);

    // The "*.zip" files directly in `folder`, by name, that `record` (when there is one) does not
    // name exactly. Throws core::IOException when the folder can't be listed.
    static std::vector<std::string> ArchivesNotRecorded(const std::string& folder,
                                                        const std::optional<std::vector<std::string>>& record);

    std::string version;
    std::optional<std::vector<DownloadBean>> needDownloadBeans;
    static inline bool LIST_FILE_MODIFY = false;

    // Back to the state of a new run (tests).
    void Reset();

private:
    GameZipSDK() = default;
    void OnInfoReply(const std::string& text);
};
