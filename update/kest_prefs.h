// KestPrefs: the SDK layer's key-value preferences (login token, role caches, language, update
// bookkeeping) in "KestPrefsBean" of the SDK database. Every value is text; the typed getters and
// setters convert (invariant culture). Nothing is cached in memory: reads go to the file, writes
// commit at once. Values are bound, never spliced into the SQL; a failed statement throws
// sql::SqlError. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "update/kest_db_base.h"

class KestPrefs : public KestDBBase {
public:
    static KestPrefs& Instance();  // made on first use: opens the file, logs "KestPrefs table success"

    void Insert(std::string_view key, std::string_view value);  // insert or replace
    void SetString(std::string_view key, std::string_view value) { Insert(key, value); }
    // The stored value (an empty one as it is), or defaultValue when there is no row.
    std::string GetString(std::string_view key, std::string_view defaultValue);
    bool HasKey(std::string_view key);
    void SetInt(std::string_view key, int value);  // decimal text
    // The stored text as a 32-bit integer ([white][sign]digits[white]); defaultValue when there is
    // no row or the text is not one.
    int GetInt(std::string_view key, int defaultValue);
    void SetFloat(std::string_view key, float value);  // general text, up to 7 significant digits
    // The stored text as a single-precision number as SetFloat writes it ("NaN" and "Infinity"
    // included); defaultValue when there is no row or the text is not one.
    float GetFloat(std::string_view key, float defaultValue);
    void DeleteKey(std::string_view key);  // a missing key is no error
    void DeleteAll();
    std::optional<KestPrefsBean> Query(std::string_view key);
    void Save() {}  // every write is already in the file

private:
    friend class KestDBBase;
    KestPrefs();
};
