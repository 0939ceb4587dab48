// KestPrefs: the SDK's stored preferences, records of (key, value) in the local SQLite database
// "<persistent data>/kest_prefs.db", table "kest_prefs". Every statement is prepared with bound
// parameters. A database that can't be opened or read is logged, moved aside as ".damaged",
// rebuilt empty, and the run goes on. Main thread only.
#pragma once

#include <memory>
#include <string>

struct sqlite3;

class KestPrefs {
public:
    // Opened on first use, and again when the persistent data folder changed.
    static KestPrefs& Instance();
    // Closes the database (the next Instance() opens it again, e.g. after a folder change).
    static void Close();

    std::string GetString(const std::string& key, const std::string& fallback) const;
    void SetString(const std::string& key, const std::string& value);  // insert or replace
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);

    explicit KestPrefs(std::string path);
    ~KestPrefs();
    KestPrefs(const KestPrefs&) = delete;
    KestPrefs& operator=(const KestPrefs&) = delete;
    const std::string& Path() const { return path_; }

private:
    bool Open();
    void Rebuild(const std::string& why);
    std::string path_;
    sqlite3* db_ = nullptr;
};
