// GameDownloadSDK and GameDownloadUtils: the directory download flow. The caller names the URL of
// a remote folder's list file and a subfolder of the download directory; the flow mirrors the
// listed files into it.
//
// Info step (GetDownloadInfo): one trailing "/" of the list URL dropped, its part before the last
// "/" is the remote folder (`baseCdn`), the subfolder name `dir`; "<list>?<ms>" is fetched into
// "<download dir>/<dir>/list-setting.txt". A URL without any "/" and a subfolder name that could
// leave the download directory (PathManager::IsContainedRelativePath) fail the step (2702).
// List step: the needed files by size and the record of (name, subfolder) in KestGameDownloadDB
// (UpdateListFiles::NeededByRecord), reported with the download directory itself as the path. A
// local file that can't be read or deleted fails the step (2702, the text naming the file).
// Download step (StartDownload): a thread count below 1 is taken as 1 (with a warning); the needed
// files through the SDK transport's multi-file job into the subfolder, one record per finished
// file; completion (2801) reports the subfolder. Every record names the subfolder its own task was
// started with, also when a later info step chose another one meanwhile. The needed list is
// dropped when a download ends; a job the transport refuses at the hand-over keeps it.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "update/download_bean.h"
#include "update/game_download_listener.h"

class GameDownloadUtils {
public:
    static constexpr const char* CACHE_DIR = "KestGameDownload";
    static constexpr const char* LIST_SETTING = "list-setting.txt";

    // "<persistent data>/KestGameDownload/", made when missing.
    static std::string GetDownloadDir();
    // The download directory joined with `dir` ("/" form, no trailing "/").
    static std::string GetDirPath(const std::string& dir);
    // The saved list of the subfolder.
    static std::string GetListPath(const std::string& dir);

    // The saved list of `dir`, files at "<base>/<name>" and "<dir path>/<name>"; a missing file
    // logs "list.setting is not exist,so do not need download patch" and is an empty list. Throws
    // core::IOException naming a file that can't be read.
    static std::vector<DownloadBean> ParseListSetting(const std::string& base, const std::string& dir);
    // The needed files of `dir`; throws core::IOException naming a file that can't be read or
    // deleted.
    static std::vector<DownloadBean> GetNeedDownloadPatch(const std::string& base, const std::string& dir);
    // Empty `dir`: every record and the whole download directory. Otherwise the subfolder's records
    // and folder; a folder that isn't there writes "传入了不存在的目录，dir=<dir>" to the console
    // (the records go either way). A name that could leave the download directory deletes nothing
    // and logs an error.
    static void ClearCache(const std::string& dir);
};

class GameDownloadSDK final : public GameDownloadListenerFanout {
public:
    static constexpr const char* kCallInfoFirst = "开始下载之前，请先调用GetDownloadInfo接口";

    static GameDownloadSDK& GetInstance();

    bool IsInit() const;
    void GetDownloadInfo(const std::string& cdn, const std::string& inputDir);
    void StartDownload(int threads);

    // After passing the report on, the needed list is dropped.
    void OnDownloadSuc(const std::string& path) override;
    void OnDownloadFail(const std::string& msg) override;

    // The list step on the saved list of `inDir` (the info step calls it; public for tests).
    void OnDownloadListSettingsSuc(const std::string& path, const std::string& base, const std::string& inDir);

    std::optional<std::vector<DownloadBean>> requireDownloadBeans;
    std::string downloadUrl;
    static inline std::string baseCdn;
    static inline std::string dir;

    // Back to the state of a new run (tests).
    void Reset();

private:
    GameDownloadSDK() = default;
};
