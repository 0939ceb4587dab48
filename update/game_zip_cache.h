// GameZipCache: the resource-zip flow's CDN list, zip version, addresses, archive list and
// clearing. The CDN list grows with every accepted reply of the run (never emptied); the CDN in use
// is baseCdns[requestCount % size], so each later reply moves on to the next one. Nothing of this
// is stored: a new run starts at the first CDN again.
//
// Init checks the app version against "kest-local-version" after storing the zip version: when
// the two differ (an absent preference counts as empty text, so a fresh device too) the patch
// directory is emptied (ClearCache), the patch flows' files with it (their records stay).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "update/download_bean.h"

class GameZipCache {
public:
    static constexpr const char* CACHE_DIR = "KestGamePatch";
    static constexpr const char* LIST_SETTING = "zip_list_setting.txt";

    static GameZipCache& GetInstance();

    void Init(const std::vector<std::string>& cdns, const std::string& version);
    bool IsInit() const;  // a CDN held and a non-empty zip version
    std::string GetBaseCdn() const;
    std::string GetCacheDir() const;  // the patch directory, "/"-ended
    // "<cdn>/<app>/<zip>/GameRes"
    std::string GetResBaseUrl() const;
    // The archive list's address with its time parameter.
    std::string GetListUrl() const;

    // The archive list, "zip_list_setting.txt" of the patch directory; none when it is missing
    // (logs "list.setting is not exist,so do not need download patch"). A line that can't be read
    // logs "list.settings 解析出错" with its error and is skipped. Throws core::IOException naming
    // the file when it can't be read.
    std::optional<std::vector<DownloadBean>> ParseList() const;
    // The archives to fetch, in list order: every one without a file of exactly the listed size at
    // its path; when `listModified`, such a file of another size is deleted first. Throws
    // core::IOException naming a file that can't be read or deleted.
    std::optional<std::vector<DownloadBean>> GetNeedDownloadZip(bool listModified) const;

    // Deletes the patch directory with everything in it and sets "zip_list_md5" and
    // "decompressed_files" to empty text.
    void ClearCache();

    // The record of unpacked archives: none for empty text, else the text split at every "|".
    static std::optional<std::vector<std::string>> GetDecompressedFiles(std::string_view text);

    std::vector<std::string> baseCdns;
    std::string zipVersion;
    static inline int32_t requestCount = -1;

    // Back to the state of a new run (tests).
    void Reset();

private:
    GameZipCache() = default;
};
