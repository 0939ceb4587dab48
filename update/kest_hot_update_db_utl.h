// KestHotUpdateDBUtl: the records of applied patch files, keyed by name, in "KestHotUpdateBean".
// Values are bound, never spliced into the SQL; a failed statement throws sql::SqlError. Main
// thread only.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "update/kest_db_base.h"

class KestHotUpdateDBUtl : public KestDBBase {
public:
    static KestHotUpdateDBUtl& Instance();  // made on first use: opens the file, logs "KestHotUpdate table success"

    void Insert(std::string_view name, std::string_view md5, int64_t size, std::string_view extra);  // insert or replace
    std::optional<KestHotUpdateBean> Query(std::string_view name);
    bool HasName(std::string_view name);
    std::map<std::string, KestHotUpdateBean> QueryAll();
    std::set<std::string> QueryAllOnlyName();
    void Delete(std::string_view name);
    void DeleteAll();

private:
    friend class KestDBBase;
    KestHotUpdateDBUtl();
};
