// UpdateListFiles: the saved four-field lists of the patch flow, the directory download flow and
// the resource-zip flow, read from disk, and the needed-file rules by record that the first two
// share.
//
// Local files are read and deleted through here so that a failure is never silent: anything at a
// path that is not a regular file, a file that can't be read and a delete that fails throw
// core::IOException naming the file ("can't read <path>: <why>", "can't delete <path>: <why>");
// the flow fails its step with its own failure code and that text.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "update/download_bean.h"

class UpdateListFiles {
public:
    // The list at `path` in the four-field form, each bean's url "<urlBase>/<name>" and local path
    // `dir` joined with the name (names leaving the folder are skipped by UpdateListLines). None
    // when there is no file at `path`. `badLine`, when not empty, is logged (SDK error) after the
    // reader's own line for every line it skips.
    static std::optional<std::vector<DownloadBean>> ReadFourFields(const std::string& path, const std::string& urlBase,
                                                                   const std::string& dir,
                                                                   std::string_view badLine = {});
    // The whole file; none when there is none.
    static std::optional<std::string> ReadFile(const std::string& path);
    // The length of the file at `path`; none when nothing is there.
    static std::optional<int64_t> SizeOf(const std::string& path);
    // Deletes the file at `path` (nothing there is no failure).
    static void Remove(const std::string& path);

    // A record's MD5 by name (none: no record) and the dropping of a record.
    using RecordMd5 = std::function<std::optional<std::string>(const std::string& name)>;
    using DropRecord = std::function<void(const std::string& name)>;
    // For each listed file, in list order:
    //   no file at its path: needed, record dropped;
    //   length differs from the listed size: file deleted, needed, record dropped;
    //   a record whose MD5 equals the listed one without regard to case: up to date;
    //   a record with another MD5: file deleted, needed, record dropped;
    //   no record: file deleted, needed.
    static std::vector<DownloadBean> NeededByRecord(const std::vector<DownloadBean>& listed, const RecordMd5& md5Of,
                                                    const DropRecord& drop);
};
