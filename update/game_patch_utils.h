// GamePatchUtils: the folders of the update flows (in "/" form with a trailing "/"), and the patch
// flow's list, comparison and clearing (the flow itself is GamePatchSDK, game_patch_sdk.h).
#pragma once

#include <string>
#include <vector>

#include "update/download_bean.h"
#include "update/update_keys.h"

class GamePatchUtils {
public:
    static constexpr const char* Local_Version = UpdateKeys::kLocalVersion;
    static constexpr const char* LOCAL_HOT_VERSION = UpdateKeys::kLocalHotVersion;
    static constexpr const char* CACHE_DIR = "KestGamePatch";
    static constexpr const char* DOWNLOAD_DIR = "KestGameDownload";
    static constexpr const char* LIST_SETTING = "list-setting.txt";

    // The patch directory "<persistent data>/KestGamePatch/", made when missing (shared by the
    // patch flows and the resource-zip flow).
    static std::string GetCacheDir();
    // The download directory "<persistent data>/KestGameDownload/", made when missing.
    static std::string GetDownloadDir();

    // "<cdn>/<app>/<hot>/GameRes": the folder of the hot version's list and files.
    static std::string GetResBaseUrl();
    // The list's address with its time parameter, new on every call.
    static std::string GetListUrl();

    // "list-setting.txt" of the patch directory in the four-field form; a missing file logs
    // "list.setting is not exist,so do not need download patch" and gives an empty list. A file
    // that can't be read throws core::IOException naming it.
    static std::vector<DownloadBean> ParseListSetting();
    // The needed files by size and record (UpdateListFiles::NeededByRecord over the hot-update
    // table). Files the list does not name are left in place. Throws core::IOException naming the
    // file that could not be read or deleted.
    static std::vector<DownloadBean> GetNeedDownloadPatch();
    // "kest-local-hot-version", the patch directory and every record of the hot-update table go.
    static void ClearCache();
};
