#include "update/kest_prefs.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

#include "platform/engine/application.h"
#include "platform/engine/console.h"

namespace {

std::unique_ptr<KestPrefs>& Slot() {
    static std::unique_ptr<KestPrefs> p;
    return p;
}

// One prepared statement, finalised on scope exit.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    Stmt(sqlite3* db, const char* sql) {
        if (db && sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) s = nullptr;
    }
    ~Stmt() { sqlite3_finalize(s); }
    void Bind(int i, const std::string& v) { sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT); }
};

}  // namespace

KestPrefs& KestPrefs::Instance() {
    const std::string path = engine::Application::PersistentDataPath() + "/kest_prefs.db";
    if (!Slot() || Slot()->Path() != path) Slot() = std::make_unique<KestPrefs>(path);
    return *Slot();
}

void KestPrefs::Close() { Slot().reset(); }

KestPrefs::KestPrefs(std::string path) : path_(std::move(path)) {
    if (!Open()) Rebuild(sqlite3_errmsg(db_));
}

KestPrefs::~KestPrefs() {
    if (db_) sqlite3_close(db_);
}

bool KestPrefs::Open() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    if (sqlite3_open(path_.c_str(), &db_) != SQLITE_OK) return false;
    char* err = nullptr;
    if (sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS kest_prefs (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)",
                     nullptr, nullptr, &err) != SQLITE_OK) {
        sqlite3_free(err);
        return false;
    }
    // A damaged file may open and still fail to read: check it once.
    Stmt check(db_, "PRAGMA quick_check");
    if (!check.s || sqlite3_step(check.s) != SQLITE_ROW ||
        std::string(reinterpret_cast<const char*>(sqlite3_column_text(check.s, 0))) != "ok")
        return false;
    return true;
}

void KestPrefs::Rebuild(const std::string& why) {
    engine::Console::LogError("KestPrefs: the database " + path_ + " is damaged (" + why + "); it is rebuilt empty");
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    std::error_code ec;
    std::filesystem::rename(path_, path_ + ".damaged", ec);
    if (ec) std::filesystem::remove(path_, ec);
    if (!Open()) {
        engine::Console::LogError("KestPrefs: the database " + path_ + " can't be made; preferences are not kept");
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
    }
}

std::string KestPrefs::GetString(const std::string& key, const std::string& fallback) const {
    Stmt q(db_, "SELECT value FROM kest_prefs WHERE key = ?1");
    if (!q.s) return fallback;
    q.Bind(1, key);
    if (sqlite3_step(q.s) != SQLITE_ROW) return fallback;
    const unsigned char* t = sqlite3_column_text(q.s, 0);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(q.s, 0))) : fallback;
}

void KestPrefs::SetString(const std::string& key, const std::string& value) {
    Stmt q(db_, "INSERT OR REPLACE INTO kest_prefs (key, value) VALUES (?1, ?2)");
    if (!q.s) return;
    q.Bind(1, key);
    q.Bind(2, value);
    if (sqlite3_step(q.s) != SQLITE_DONE) engine::Console::LogError(std::string("KestPrefs: write failed: ") + sqlite3_errmsg(db_));
}

bool KestPrefs::HasKey(const std::string& key) const {
    Stmt q(db_, "SELECT 1 FROM kest_prefs WHERE key = ?1");
    if (!q.s) return false;
    q.Bind(1, key);
    return sqlite3_step(q.s) == SQLITE_ROW;
}

void KestPrefs::DeleteKey(const std::string& key) {
    Stmt q(db_, "DELETE FROM kest_prefs WHERE key = ?1");
    if (!q.s) return;
    q.Bind(1, key);
    sqlite3_step(q.s);
}
