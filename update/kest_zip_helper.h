// KestZipHelper: unpacks zip archives in place, as routines of one persistent component
// ("kest_zipHelper") spread over frames on the main thread.
//
// One UnZipFiles call is one routine; several run side by side without coordination. A routine:
//   1. sizing pass: opens every archive (consistency checked) and sums the entries' sizes
//      (totalSize); a corrupt or unreadable archive ends it here, before anything is written;
//   2. per archive, in order: the extraction folder is the archive path up to the last "." of its
//      file name (unzipToTopDir) or the folder holding it, absolute, ending in "/", made when
//      missing; entries are written in archive order, each through "<final>.unzipping", which is
//      renamed over the final file once its length equals the entry's size;
//   3. the archive's file name is appended to the preference "decompressed_files" ("|a|b");
//   4. OnCompleted(extraction folder of the last archive).
// Slices: data is read through one 262,144-byte buffer (filled whole unless the entry ends); once
// more than 260,000 bytes were written since the last slice (fileSize, counted across the entries
// of an archive), decomSize grows by them and the frame ends. OnIng(decomSize, totalSize) comes at
// such a slice end only when the fraction, in single precision, moved more than 0.01 past the last
// reported one, so at most once per 1 % inside an entry. The last 260,000 bytes or fewer of an
// archive never reach decomSize.
//
// Entries are trusted for nothing. A name, once "\" became "/", is refused when it is absolute, has
// a drive letter, or climbs above the folder with ".." (segments "." and empty ones are dropped);
// so is a link entry (Unix mode S_IFLNK), and any file or folder whose path below the folder runs
// through an existing link, or whose own path is one. Outputs are opened without following links.
// Every failure (refused entry, size mismatch, corrupt or unreadable archive, CRC error, file-system
// error, a throwing OnIng) writes one SDK error line naming the archive and why, removes the
// entry's temporary file and gives OnException("解压文件出错！"); the routine then ends without
// OnCompleted and without recording the archive. Files already renamed stay; an interrupted run
// (component destroyed, process killed) leaves every final file either untouched or whole, and a
// later run over the same archives completes them. Exactly one of OnCompleted and OnException is
// called, unless the component is destroyed first (then neither; open files are closed).
//
// Main thread only. The archives themselves are neither moved nor deleted.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"
#include "update/update_keys.h"

class KestZipHelper final : public engine::Behaviour {
public:
    using OnIngCallback = std::function<void(int64_t decomSize, int64_t totalSize)>;
    using OnCompletedCallback = std::function<void(const std::string& path)>;
    using OnExceptionCallback = std::function<void(const std::string& msg)>;

    static constexpr const char* kObjectName = "kest_zipHelper";
    static constexpr const char* kUnzipError = "解压文件出错！";
    static constexpr const char* kDecompressedFiles = UpdateKeys::kDecompressedFiles;
    static constexpr const char* kTempSuffix = ".unzipping";
    static constexpr std::size_t kBufferSize = 262144;
    static constexpr int64_t kSliceBytes = 260000;

    // The one component, made on first use on a persistent object "kest_zipHelper"; a destroyed one
    // is made again.
    static KestZipHelper& Instance();

    // Starts a routine over the archives and returns once its first step ran (the sizing pass and
    // the first slice happen inside this call). Any callback may be empty.
    void UnZipFiles(std::vector<std::string> filePaths, bool unzipToTopDir, OnIngCallback onIng,
                    OnCompletedCallback onCompleted, OnExceptionCallback onException);

    // The relative name an entry is written to: "\" turned into "/", "." and empty segments dropped,
    // ".." taking one back; a folder entry keeps its trailing "/". Empty when the entry is refused
    // (absolute, drive letter, climbing out, or a file without a name).
    static std::string SafeEntryName(const std::string& rawName);

private:
    struct Job;
    engine::Routine Run(std::shared_ptr<Job> job);
};
