// PackageCache: the package cache folder's bookkeeping files and the check of a downloaded package.
//
//   "downloaded_flags.bytes"          int32 count, then count int32 package ids (little-endian)
//   "downloaded_version_names.bytes"  int32 count, then count texts (7-bit length, UTF-8 bytes)
//   "version.txt"                     the catalogue version last applied, UTF-8, no line end
//
// Every bookkeeping file is written to "<file>.writing" and renamed over the file, so a kill in the
// middle of a write leaves the last committed file. A flags or names file that can't be read (shorter
// than its count, a negative count, a repeated id) is set aside as "<file>.damaged", replaced by an
// empty one, and named in one console warning: a start never fails on it; its packages count as not
// downloaded and are checked again when asked for.
//
// Paths: every package path and bundle name passes the resource layer's containment rule
// (PathManager::IsContainedRelativePath) before a path below the folder is made from it; nothing
// outside the folder is moved or deleted.
//
// Threads: the flags are read and changed under their lock from any thread; the names list has its
// own lock. HandleSeparatPackage runs on pool workers and touches only its package's files.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "remote_package/download_error_code.h"

class IPackagePacker;
class PackageInfo;
class RemoteResConfig;

class PackageCache {
public:
    static constexpr const char* FlagsFileName = "downloaded_flags.bytes";
    static constexpr const char* NamesFileName = "downloaded_version_names.bytes";
    static constexpr const char* VersionFileName = "version.txt";
    static constexpr const char* ConfigFileName = "ABConfig.bytes";

    explicit PackageCache(std::string cacheDir);

    const std::string& CacheDir() const { return cacheDir; }
    // CacheDir + "/" + path; "" with a console error for a path that would leave the folder.
    std::string PathToDiskPath(const std::string& path) const;

    // The files' bytes. Decoding fails (core::FormatException naming `what`) on a short file, a
    // negative count, a repeated id and bytes after the last entry.
    static std::string EncodeFlags(const std::vector<int32_t>& ids);
    static std::vector<int32_t> DecodeFlags(std::string_view bytes, std::string_view what);
    static std::string EncodeNames(const std::vector<std::string>& names);
    static std::vector<std::string> DecodeNames(std::string_view bytes, std::string_view what);
    // Writes `bytes` to path + ".writing" (its folder made when missing) and renames it over path.
    static void WriteFileAtomically(const std::string& path, std::string_view bytes);

    // The flags: loaded from the file (a missing file: none), saved in the order they were set.
    void LoadDownloadedFlags();
    void SaveDownloadedFlags();
    void SetDownloaded(int32_t packageId);  // and saves
    bool IsFlagged(int32_t packageId) const;
    std::vector<int32_t> DownloadedIds() const;
    // Replaces every flag (the version change's new map) and saves.
    void ReplaceFlags(const std::vector<int32_t>& ids);
    bool FlagsLoaded() const;

    void LoadDownloadedVersionFileNames();
    void SaveDownloadedVersionFileNames();
    void AddDownloadedVersionFileName(std::string name);  // no save
    void ClearDownloadedVersionFileNames();               // and saves
    std::vector<std::string> DownloadedVersionFileNames() const;

    // "version.txt"'s text, "" when there is none; writing replaces it.
    std::string LocalVersion() const;
    void WriteLocalVersion(std::string_view version);

    // Checks (and, for a packed package, unpacks) the downloaded file of `package`: false with the
    // code and the error text on a failure (80 missing, 100 unreadable, 90 CRC mismatch with the file
    // deleted, 120 no packer, 81 unpacking failed with everything it wrote deleted). A packed package
    // leaves its archive path as an empty file.
    bool HandleSeparatPackage(const PackageInfo& package, bool crcValidate, IPackagePacker* packer, int& errorCode,
                              std::optional<std::string>& error);
    // The temporary folder of one unpacking: the path with every ".bytes" replaced by "_temp", or with
    // "_temp" appended when it holds none, so it never names the package file itself.
    static std::string TempFolderOf(const std::string& packagePath);

    // The clean-up of a catalogue version change, given the new catalogue and the version it
    // applies: every file below the folder is deleted except the files of packages whose path and
    // CRC are the same in the old catalogue ("ABConfig.bytes"; none with clearAll or without it, and
    // all deleted when it can't be read, with a warning), whose flags move to their new ids; empty
    // folders go; then the flags and the (emptied) names are saved, the new catalogue is written to
    // "ABConfig.bytes" and `version` to "version.txt", and onVersionChanged runs (a failure logged).
    // Answers the number of files deleted.
    int HandleVersionChanged(const RemoteResConfig& newConfig, std::string_view version, bool clearAll,
                             const std::function<void()>& onVersionChanged);

    // Deletes the folder with everything in it ("清理本地资源") and forgets every flag.
    void ClearCache();

private:

    std::string cacheDir;
    mutable std::mutex flagLocker;
    bool flagsLoaded = false;
    std::vector<int32_t> flagOrder;
    std::unordered_set<int32_t> downloadedFlag;
    mutable std::mutex namesLock;
    std::vector<std::string> downloadedVersionFileNames;
};
