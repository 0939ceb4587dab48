// sql: a small RAII layer over libsqlite3 for the SDK's local database. A Db owns one connection,
// a Stmt one prepared statement, a Use one turn of a cached statement. Values only ever reach a
// statement as bound parameters; the statement texts are the callers' constants. Every failure is
// thrown as SqlError, whose text names SQLite's message, its code and the statement's SQL (never a
// bound value, which may be a secret).
//
// Invariant of the cache: a cached statement outside a Use is reset with no bindings, so it holds
// no read transaction open and no pointer into a caller's text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/failures.h"

struct sqlite3;
struct sqlite3_stmt;

namespace sql {

// A failed open, prepare or step. Code() is SQLite's extended result code.
class SqlError : public core::Exception {
public:
    SqlError(int code, std::string_view message, std::string_view sqlText,
             core::SourceLocation where = core::SourceLocation::current());
    int Code() const noexcept { return code_; }
    int PrimaryCode() const noexcept { return code_ & 0xff; }
    const std::string& Sql() const noexcept { return sql_; }
    const char* KindName() const noexcept override { return "SqlError"; }

private:
    int code_;
    std::string sql_;
};

// One prepared statement of a connection; finalised with the object.
class Stmt {
public:
    Stmt(sqlite3* db, const char* sqlText, bool persistent = false);  // throws SqlError
    ~Stmt();
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    // Binds by 1-based index. Text is not copied: it must stay alive until the statement is reset
    // (a Use resets on leaving its scope), so a temporary string is refused at compile time.
    Stmt& Bind(int index, std::string_view text);
    Stmt& Bind(int index, const std::string&& text) = delete;
    Stmt& Bind(int index, const char* text) { return Bind(index, std::string_view(text)); }
    Stmt& Bind(int index, int64_t value);
    Stmt& Bind(int index, int value) { return Bind(index, static_cast<int64_t>(value)); }
    Stmt& BindNull(int index);

    bool Step();  // true: a row is ready; false: the statement is done
    void Run();   // steps to the end, ignoring rows
    void Reset();  // back to the start, bindings cleared; never throws

    // Columns of the current row (0-based). A NULL reads as "" or 0; a view lasts until the next
    // Step or Reset.
    std::string_view TextView(int col) const;
    std::string Text(int col) const { return std::string(TextView(col)); }
    int64_t Int64(int col) const;
    bool IsNull(int col) const;

    const char* Sql() const { return sql_; }
    sqlite3_stmt* Raw() const { return stmt_; }

private:
    [[noreturn]] void Fail(int rc) const;
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    const char* sql_;  // the caller's constant text
};

// One turn of a statement: reset (bindings cleared) when it leaves scope, also on a throw.
class Use {
public:
    explicit Use(Stmt& s) : s_(&s) {}
    ~Use() { s_->Reset(); }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    Stmt* operator->() const { return s_; }
    Stmt& operator*() const { return *s_; }

private:
    Stmt* s_;
};

// One connection. Closed with the object (its statements first).
class Db {
public:
    // Opens `path` with the sqlite3_open_v2 flags; throws SqlError (message and path) on failure.
    Db(const std::string& path, int flags);
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // Runs a constant text of one or more statements without parameters (schema, transactions).
    void Exec(const char* sqlText);
    // The statement of `sqlText`, prepared on first use and kept; keyed by the text's address, so
    // `sqlText` must be a constant that lives as long as the connection.
    Use Cached(const char* sqlText);
    void SetBusyTimeout(int milliseconds);
    int64_t Changes() const;  // rows changed by the last finished INSERT, UPDATE or DELETE
    bool InTransaction() const;
    sqlite3* Raw() const { return db_; }
    const std::string& Path() const { return path_; }

private:
    struct Entry {
        const char* key;
        std::unique_ptr<Stmt> stmt;
    };
    sqlite3* db_ = nullptr;
    std::string path_;
    std::vector<Entry> cache_;  // few entries: a linear search by address beats hashing
};

}  // namespace sql
