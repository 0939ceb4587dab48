// KestDBBase: the SDK's local SQLite database "<persistent data>/KestGameDB/kestDB.db", shared by
// its three stores (KestGameDownloadDB, KestHotUpdateDBUtl, KestPrefs), and their record classes.
//
// Schema (created when missing; the declarations stay readable by earlier installations):
//   "KestGameDownloadBean" ("name" varchar, "md5" varchar, "size" bigint, "inputDir" varchar,
//                           "extra" varchar); no primary key; unique index "NameInputIndex"
//                           on ("name", "inputDir")
//   "KestHotUpdateBean"    ("name" varchar primary key not null, "md5" varchar, "size" bigint,
//                           "extra" varchar)
//   "KestPrefsBean"        ("key" varchar primary key not null, "value" varchar)
//
// The file and its folder are owner-only (0600 and 0700): the preferences hold the login token.
// Opening checks the file (integrity, the three tables' columns and indexes, writable); a file that
// fails (damaged, not a database, unreadable, another shape, a link) is set aside as
// "kestDB.db.damaged" beside it (an older one replaced, its journal files with it), one warning
// names it, and a new file is made: a start never fails for ever on a bad file. Failures that say
// nothing about the file (busy past the time-out, disk full, out of memory) and every statement
// failure after the open reach the caller as sql::SqlError.
//
// The stores of one process share one connection (opened by the first, closed with the last).
// Every write commits by itself unless a Transaction is open. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/application.h"
#include "update/sql_db.h"

// A file fetched by the directory download flow; one row per (name, inputDir).
struct KestGameDownloadBean {
    std::string name;      // path relative to its download folder
    std::string md5;
    int64_t size = 0;      // bytes
    std::string inputDir;  // the download folder the flow was given
    std::string extra;     // free use of the caller

    KestGameDownloadBean() = default;
    KestGameDownloadBean(std::string name, std::string md5, int64_t size, std::string inputDir, std::string extra)
        : name(std::move(name)), md5(std::move(md5)), size(size), inputDir(std::move(inputDir)), extra(std::move(extra)) {}
    // "[DBBean: Name={0},  Md5={1},Size={2},InputDir={3},Extra={4}]"
    std::string ToString() const;
    bool operator==(const KestGameDownloadBean&) const = default;
};

// An applied patch file, keyed by name.
struct KestHotUpdateBean {
    std::string name;
    std::string md5;
    int64_t size = 0;
    std::string extra;

    KestHotUpdateBean() = default;
    KestHotUpdateBean(std::string name, std::string md5, int64_t size, std::string extra)
        : name(std::move(name)), md5(std::move(md5)), size(size), extra(std::move(extra)) {}
    // "[DBBean: Name={0},  Md5={1},Size={2},Extra={3}]"
    std::string ToString() const;
    bool operator==(const KestHotUpdateBean&) const = default;
};

// One preference; every value is text.
struct KestPrefsBean {
    std::string key;
    std::string value;

    KestPrefsBean() = default;
    KestPrefsBean(std::string key, std::string value) : key(std::move(key)), value(std::move(value)) {}
    // "[KestPrefsBean: key={0},  value={1}]"
    std::string ToString() const;
    bool operator==(const KestPrefsBean&) const = default;
};

class KestDBBase {
public:
    static constexpr const char* _databaseName = "kestDB.db";

    // "<persistent data>/KestGameDB/" with forward slashes, the folder made owner-only.
    static std::string GetCacheDir();
    // GetCacheDir() + _databaseName.
    static std::string DatabasePath();
    // Ends every store and the connection; the next Instance() opens the file again. Also what a
    // change of the persistent folder does for each store on its next Instance().
    static void Close();
    // How long a statement waits for another process's lock before failing with SQLITE_BUSY.
    static inline int busyTimeoutMs = 2000;

    // A transaction over the shared connection (every store's writes in it): BEGIN IMMEDIATE at
    // construction, rolled back at destruction unless committed.
    class Transaction {
    public:
        explicit Transaction(KestDBBase& store);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void Commit();

    private:
        std::shared_ptr<sql::Db> db_;
        bool open_ = true;
    };

    virtual ~KestDBBase() = default;
    KestDBBase(const KestDBBase&) = delete;
    KestDBBase& operator=(const KestDBBase&) = delete;

protected:
    KestDBBase();  // joins the process's connection, opening (and if need be remaking) the file
    // The store of type T for the current persistent folder, made on first use.
    template <class T>
    static T& Single();
    sql::Db& DB() const { return *DBConnection; }

    std::shared_ptr<sql::Db> DBConnection;

private:
    static std::vector<std::function<void()>>& Closers();
    std::string root_;  // the persistent folder this store was made for
};

template <class T>
T& KestDBBase::Single() {
    static std::unique_ptr<T> slot;
    static const bool registered = (Closers().push_back([] { slot.reset(); }), true);
    (void)registered;
    const std::string& root = engine::Application::PersistentDataPath();
    if (!slot || slot->root_ != root) [[unlikely]] {
        slot.reset();
        slot.reset(new T());
    }
    return *slot;
}
