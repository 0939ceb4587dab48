#include "update/sql_db.h"

#include <sqlite3.h>

namespace sql {

namespace {

std::string ErrorText(int code, std::string_view message, std::string_view sqlText) {
    std::string t(message);
    t += " (SQLite code " + std::to_string(code) + ")";
    if (!sqlText.empty()) {
        t += " in: ";
        t += sqlText;
    }
    return t;
}

}  // namespace

SqlError::SqlError(int code, std::string_view message, std::string_view sqlText, core::SourceLocation where)
    : core::Exception(ErrorText(code, message, sqlText), nullptr, where), code_(code), sql_(sqlText) {}

// ---- Stmt ----

Stmt::Stmt(sqlite3* db, const char* sqlText, bool persistent) : db_(db), sql_(sqlText) {
    const int rc = sqlite3_prepare_v3(db, sqlText, -1, persistent ? SQLITE_PREPARE_PERSISTENT : 0, &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        Fail(rc);
    }
}

Stmt::~Stmt() { sqlite3_finalize(stmt_); }

void Stmt::Fail(int rc) const {
    const int code = sqlite3_extended_errcode(db_);
    throw SqlError(code != SQLITE_OK ? code : rc, sqlite3_errmsg(db_), sql_);
}

Stmt& Stmt::Bind(int index, std::string_view text) {
    const int rc = sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (rc != SQLITE_OK) Fail(rc);
    return *this;
}

Stmt& Stmt::Bind(int index, int64_t value) {
    const int rc = sqlite3_bind_int64(stmt_, index, value);
    if (rc != SQLITE_OK) Fail(rc);
    return *this;
}

Stmt& Stmt::BindNull(int index) {
    const int rc = sqlite3_bind_null(stmt_, index);
    if (rc != SQLITE_OK) Fail(rc);
    return *this;
}

bool Stmt::Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail(rc);
}

void Stmt::Run() {
    while (Step()) {
    }
}

void Stmt::Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

std::string_view Stmt::TextView(int col) const {
    const unsigned char* t = sqlite3_column_text(stmt_, col);
    if (!t) return {};
    return {reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col))};
}

int64_t Stmt::Int64(int col) const { return sqlite3_column_int64(stmt_, col); }

bool Stmt::IsNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }

// ---- Db ----

Db::Db(const std::string& path, int flags) : path_(path) {
    const int rc = sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_EXRESCODE, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw SqlError(rc, message + ": " + path, "");
    }
}

Db::~Db() {
    cache_.clear();  // statements before their connection
    sqlite3_close(db_);
}

void Db::Exec(const char* sqlText) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, sqlText, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const std::string message = err ? err : sqlite3_errmsg(db_);
        sqlite3_free(err);
        const int code = sqlite3_extended_errcode(db_);
        throw SqlError(code != SQLITE_OK ? code : rc, message, sqlText);
    }
}

Use Db::Cached(const char* sqlText) {
    for (const Entry& e : cache_)
        if (e.key == sqlText) return Use(*e.stmt);
    auto stmt = std::make_unique<Stmt>(db_, sqlText, true);
    Stmt& s = *stmt;
    cache_.push_back({sqlText, std::move(stmt)});
    return Use(s);
}

void Db::SetBusyTimeout(int milliseconds) { sqlite3_busy_timeout(db_, milliseconds); }

int64_t Db::Changes() const { return sqlite3_changes64(db_); }

bool Db::InTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

}  // namespace sql
