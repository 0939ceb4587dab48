#include "update/kest_db_base.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/engine/console.h"

namespace fs = std::filesystem;

// ---- records ----

std::string KestGameDownloadBean::ToString() const {
    return "[DBBean: Name=" + name + ",  Md5=" + md5 + ",Size=" + std::to_string(size) + ",InputDir=" + inputDir +
           ",Extra=" + extra + "]";
}

std::string KestHotUpdateBean::ToString() const {
    return "[DBBean: Name=" + name + ",  Md5=" + md5 + ",Size=" + std::to_string(size) + ",Extra=" + extra + "]";
}

std::string KestPrefsBean::ToString() const { return "[KestPrefsBean: key=" + key + ",  value=" + value + "]"; }

namespace {

// The whole schema, made at once; a part that exists is left as it is (and checked after).
constexpr const char* kSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE IF NOT EXISTS \"KestGameDownloadBean\" (\"name\" varchar, \"md5\" varchar, \"size\" bigint, "
    "\"inputDir\" varchar, \"extra\" varchar);"
    "CREATE UNIQUE INDEX IF NOT EXISTS \"NameInputIndex\" ON \"KestGameDownloadBean\" (\"name\", \"inputDir\");"
    "CREATE TABLE IF NOT EXISTS \"KestHotUpdateBean\" (\"name\" varchar primary key not null, \"md5\" varchar, "
    "\"size\" bigint, \"extra\" varchar);"
    "CREATE TABLE IF NOT EXISTS \"KestPrefsBean\" (\"key\" varchar primary key not null, \"value\" varchar);"
    "COMMIT;";

// What a table of the file must look like for the stores' statements to mean what they say.
struct ColumnShape {
    const char* name;
    const char* type;
    int notNull;
    int pk;
};
struct TableShape {
    const char* name;
    std::vector<ColumnShape> columns;
    const char* indexOrigin;  // its one index: "c" (made by CREATE INDEX) or "pk" (of the primary key)
    const char* indexName;    // for "c"
    std::vector<const char*> indexColumns;
};

const std::vector<TableShape>& Shapes() {
    static const std::vector<TableShape> shapes = {
        {"KestGameDownloadBean",
         {{"name", "varchar", 0, 0}, {"md5", "varchar", 0, 0}, {"size", "bigint", 0, 0}, {"inputDir", "varchar", 0, 0},
          {"extra", "varchar", 0, 0}},
         "c",
         "NameInputIndex",
         {"name", "inputDir"}},
        {"KestHotUpdateBean",
         {{"name", "varchar", 1, 1}, {"md5", "varchar", 0, 0}, {"size", "bigint", 0, 0}, {"extra", "varchar", 0, 0}},
         "pk",
         nullptr,
         {"name"}},
        {"KestPrefsBean", {{"key", "varchar", 1, 1}, {"value", "varchar", 0, 0}}, "pk", nullptr, {"key"}},
    };
    return shapes;
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Whether `word` stands on its own in `text` (ASCII case ignored).
bool HasWord(std::string_view text, std::string_view word) {
    auto isName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
        if (!SameName(text.substr(i, word.size()), word)) continue;
        const bool before = i > 0 && isName(text[i - 1]);
        const bool after = i + word.size() < text.size() && isName(text[i + word.size()]);
        if (!before && !after) return true;
    }
    return false;
}

// Empty when the table has the shape; else what differs.
std::string ShapeFault(sql::Db& db, const TableShape& t) {
    const std::string table = t.name;
    {
        sql::Stmt q(db.Raw(), "SELECT \"sql\" FROM sqlite_schema WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
        q.Bind(1, t.name);
        if (!q.Step()) return table + " is not a table";
        // a constraint that could refuse the stores' writes
        if (HasWord(q.TextView(0), "check")) return table + " has a CHECK constraint";
    }
    {
        sql::Stmt q(db.Raw(), "SELECT name, type, \"notnull\", pk, hidden FROM pragma_table_xinfo(?1)");
        q.Bind(1, t.name);
        std::size_t n = 0;
        for (; q.Step(); ++n) {
            if (n >= t.columns.size()) return table + " has more columns";
            const ColumnShape& c = t.columns[n];
            if (!SameName(q.TextView(0), c.name) || !SameName(q.TextView(1), c.type) || q.Int64(2) != c.notNull ||
                (q.Int64(3) != 0) != (c.pk != 0) || q.Int64(4) != 0)
                return table + "'s column " + std::to_string(n) + " is not " + c.name + " " + c.type;
            const char* coll = nullptr;
            if (sqlite3_table_column_metadata(db.Raw(), "main", t.name, c.name, nullptr, &coll, nullptr, nullptr,
                                              nullptr) != SQLITE_OK ||
                !coll || !SameName(coll, "BINARY"))
                return table + "." + c.name + " compares by another collation";
        }
        if (n != t.columns.size()) return table + " has fewer columns";
    }
    std::string index;
    {
        sql::Stmt q(db.Raw(), "SELECT name, \"unique\", origin, partial FROM pragma_index_list(?1)");
        q.Bind(1, t.name);
        int n = 0;
        for (; q.Step(); ++n) {
            index = q.Text(0);
            if (q.Int64(1) != 1 || q.Int64(3) != 0 || q.TextView(2) != t.indexOrigin ||
                (t.indexName && !SameName(index, t.indexName)))
                return table + "'s index " + index + " is not the expected one";
        }
        if (n != 1) return table + " has " + std::to_string(n) + " indexes, not 1";
    }
    {
        sql::Stmt q(db.Raw(), "SELECT name, coll FROM pragma_index_xinfo(?1) WHERE key = 1 ORDER BY seqno");
        q.Bind(1, std::string_view(index));
        std::size_t n = 0;
        for (; q.Step(); ++n)
            if (n >= t.indexColumns.size() || !SameName(q.TextView(0), t.indexColumns[n]) ||
                !SameName(q.TextView(1), "BINARY"))
                return table + "'s index " + index + " covers other columns";
        if (n != t.indexColumns.size()) return table + "'s index " + index + " covers other columns";
    }
    return {};
}

// Failures that tell nothing about the file itself: thrown to the caller, the file kept.
bool AboutTheFile(int primaryCode) {
    switch (primaryCode) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_FULL:
        case SQLITE_INTERRUPT: return false;
        default: return true;
    }
}

// The checked connection to `path`, or none with `why` set when the file can't serve.
std::shared_ptr<sql::Db> TryOpen(const std::string& path, std::string& why) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            why = S_ISLNK(st.st_mode) ? "a link" : "not a regular file";
            return nullptr;
        }
        if ((st.st_mode & 07777) != 0600) ::chmod(path.c_str(), 0600);
    } else if (errno == ENOENT) {
        // made owner-only before SQLite writes to it (its journals take the file's mode)
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            throw sql::SqlError(SQLITE_CANTOPEN, "KestDBBase: can't make " + path + ": " + std::strerror(errno), "");
        if (fd >= 0) ::close(fd);
    } else {
        throw sql::SqlError(SQLITE_CANTOPEN, "KestDBBase: can't look at " + path + ": " + std::strerror(errno), "");
    }
    try {
        auto db = std::make_shared<sql::Db>(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX);
        sqlite3* raw = db->Raw();
        db->SetBusyTimeout(KestDBBase::busyTimeoutMs);
        // The file is outside input: its schema runs nothing (no triggers, views or functions of it).
        sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
        sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
        if (sqlite3_db_readonly(raw, "main") == 1) {
            why = "opened read-only";
            return nullptr;
        }
        db->Exec("PRAGMA cell_size_check = ON");
        // Write-ahead journal, synced at checkpoints: the download records commit every frame, and a
        // rollback journal's commit waits for the disk several times on the main thread. A commit
        // the disk has not kept when the power goes is rolled back as a whole, and the file is
        // never left damaged; a record lost that way makes its file download again.
        db->Exec("PRAGMA journal_mode = WAL");
        db->Exec("PRAGMA synchronous = NORMAL");
        {
            // the full check: the quick one trusts that every index matches its table
            sql::Stmt check(raw, "PRAGMA integrity_check(1)");
            if (!check.Step() || check.TextView(0) != "ok") {
                why = "integrity check: " + check.Text(0);
                return nullptr;
            }
        }
        db->Exec(kSchema);
        for (const TableShape& t : Shapes()) {
            why = ShapeFault(*db, t);
            if (!why.empty()) return nullptr;
        }
        return db;
    } catch (const sql::SqlError& e) {
        // A damaged file can make the checks ask for more memory than there is; out of memory
        // while opening counts as the file's fault then (a real shortage fails the fresh file too).
        if (!AboutTheFile(e.PrimaryCode()) && e.PrimaryCode() != SQLITE_NOMEM) throw;
        why = e.what();
        return nullptr;
    }
}

bool Exists(const std::string& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// Moves the file and its journals (they belong to it, and are kept with it) to ".damaged",
// replacing an older set.
void SetAside(const std::string& path) {
    const std::string aside = path + ".damaged";
    static constexpr const char* kSiblings[] = {"", "-journal", "-wal", "-shm"};
    std::error_code ec;
    for (const char* s : kSiblings) fs::remove_all(aside + s, ec);
    for (const char* s : kSiblings) {
        const std::string from = path + s;
        if (!Exists(from)) continue;
        fs::rename(from, aside + s, ec);
        if (ec) fs::remove_all(from, ec);
        if (Exists(from))
            throw sql::SqlError(SQLITE_CANTOPEN, "KestDBBase: can't set aside " + from + ": " + ec.message(), "");
    }
}

std::shared_ptr<sql::Db> OpenOrRemake(const std::string& path) {
    std::string why;
    if (auto db = TryOpen(path, why)) return db;
    SetAside(path);
    engine::Console::LogWarning("KestDBBase: " + path + " can't be used (" + why + "); it is set aside as " + path +
                                ".damaged and made again");
    std::string again;
    if (auto db = TryOpen(path, again)) return db;
    throw sql::SqlError(SQLITE_CANTOPEN, "KestDBBase: a new " + path + " can't be used: " + again, "");
}

// The process's connection and the file it is open on (kept while a store holds it).
struct SharedConnection {
    std::string path;
    std::weak_ptr<sql::Db> db;
};

SharedConnection& Shared() {
    static SharedConnection s;
    return s;
}

constexpr const char* kBegin = "BEGIN IMMEDIATE";
constexpr const char* kCommit = "COMMIT";

}  // namespace

// ---- KestDBBase ----

std::string KestDBBase::GetCacheDir() {
    std::string dir = engine::Application::PersistentDataPath() + "/KestGameDB/";
    std::replace(dir.begin(), dir.end(), '\\', '/');
    const std::string folder = dir.substr(0, dir.size() - 1);
    std::error_code ec;
    fs::create_directories(fs::path(folder).parent_path(), ec);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno == EEXIST) {
        struct stat st {};
        if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 07777) != 0700)
            ::chmod(folder.c_str(), 0700);
    }
    return dir;
}

std::string KestDBBase::DatabasePath() { return GetCacheDir() + _databaseName; }

std::vector<std::function<void()>>& KestDBBase::Closers() {
    static std::vector<std::function<void()>> closers;
    return closers;
}

void KestDBBase::Close() {
    for (const auto& close : Closers()) close();
    Shared() = SharedConnection{};
}

KestDBBase::KestDBBase() : root_(engine::Application::PersistentDataPath()) {
    const std::string path = DatabasePath();
    SharedConnection& s = Shared();
    DBConnection = s.path == path ? s.db.lock() : nullptr;
    if (!DBConnection) {
        DBConnection = OpenOrRemake(path);
        s.path = path;
        s.db = DBConnection;
    }
}

// ---- Transaction ----

KestDBBase::Transaction::Transaction(KestDBBase& store) : db_(store.DBConnection) { db_->Cached(kBegin)->Run(); }

void KestDBBase::Transaction::Commit() {
    db_->Cached(kCommit)->Run();
    open_ = false;
}

KestDBBase::Transaction::~Transaction() {
    if (open_ && db_->InTransaction()) sqlite3_exec(db_->Raw(), "ROLLBACK", nullptr, nullptr, nullptr);
}
