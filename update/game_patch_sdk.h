// GamePatchSDK: the patch flow with the plain list "list-setting.txt".
//
// Info step (GetGamePatchInfo): the service's reply (GamePatchInfo::ReadInfoReply: envelope, force
// check); of the elements of "hot_update_list" whose "main" is the app version the last one's
// "sub" is the hot version, and GamePatchCache is initialised with the CDN list and it once per
// reply (one CDN step per reply, however many elements match). With a hot version held, "<cdn>/<app>/<hot>/GameRes/
// list.settings?time=<ms>" is fetched into the patch directory; otherwise 1001 comes with nothing
// to download.
// List step: the app version stored under "kest-local-version", the needed files worked out by
// size and record (GamePatchUtils::GetNeedDownloadPatch) and reported. A local file that can't be
// read or deleted fails the step (1002 with the text naming the file).
// Download step (StartHotUpdate): the needed files through the SDK transport's multi-file job (5
// workers), one record per finished file (name, listed MD5, size) written before the completion is
// reported, the hot version stored under "kest-local-hot-version" at the end; the needed list is
// dropped when the job ends. A job the transport refuses at the hand-over reports 1103 and keeps
// the list for another try.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "update/download_bean.h"
#include "update/game_patch_listener.h"

class GamePatchSDK final : public GamePatchListenerFanout {
public:
    static constexpr const char* kInfoFailed = "GET_GAME_UPDATE_INFO_FAILED";
    static constexpr const char* kCallInfoFirst = "开始热更新之前，请先调用获取热更新信息接口";
    static constexpr int kThreads = 5;

    static GamePatchSDK& GetInstance();

    void GetGamePatchInfo(const std::string& url);
    void StartHotUpdate();
    std::string GetCacheDir();

    // The flow's own failure report logs the message (warning) before passing it on.
    void OnGetGamePatchInfoFail(const std::string& msg) override;

    // The list step on the saved list (the info step calls it; public for tests).
    void OnDownloadListSettingSuc(const std::string& path);

    // Files still to download: none until a list was worked out and once a download ended.
    std::optional<std::vector<DownloadBean>> requireDownloadBeans;

    // Back to the state of a new run (tests): listeners and list.
    void Reset();

private:
    GamePatchSDK() = default;
    void ReportInfo(int64_t totalSize, int64_t totalCount);
    void OnInfoReply(const std::string& text);
};
