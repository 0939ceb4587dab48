// KestGameDownloadDB: the records of the files that the directory download flow fetched, one row
// per (name, inputDir) in "KestGameDownloadBean". Values are bound, never spliced into the SQL;
// a failed statement throws sql::SqlError. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "update/kest_db_base.h"

class KestGameDownloadDB : public KestDBBase {
public:
    static KestGameDownloadDB& Instance();  // made on first use: opens the file, logs "KestGameDownloadDB table success"

    // The row of (name, inputDir) gets md5, size and extra (in place when it exists), else a new row.
    void Insert(std::string_view name, std::string_view md5, int64_t size, std::string_view inputDir,
                std::string_view extra);
    std::optional<KestGameDownloadBean> Query(std::string_view name, std::string_view inputDir);
    bool Has(std::string_view name, std::string_view inputDir);
    std::vector<KestGameDownloadBean> QueryAll();  // in the table's order
    void Delete(std::string_view name, std::string_view inputDir);
    void DeleteAllInDir(std::string_view inputDir);
    void DeleteAll();

private:
    friend class KestDBBase;
    KestGameDownloadDB();
};
