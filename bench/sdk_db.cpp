// The SDK database against raw sqlite3 on the same file, in the same run: 1,000 download records
// written in one transaction through KestGameDownloadDB, and the same rows through a raw prepared
// insert (goal: ratio >= 0.8); KestPrefs.GetString against a raw prepared select of the same key
// (goal >= 0.8).
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/pair_ratio.h"
#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "update/kest_game_download_db.h"
#include "update/kest_prefs.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRecords = 1000;

// A persistent folder of this run, removed at exit; the stores opened on it.
const std::string& DbPath() {
    // The initialiser runs once, on the first call from whichever benchmark comes first, so a run
    // filtered down to one benchmark still gets its folder, tables and keys.
    static const std::string path = [] {
        engine::Console::SetEcho(false);
        engine::Console::SetEnabled(false);
        const fs::path dir = fs::temp_directory_path() / ("qn-bench-sdkdb-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // The exit handler must be a plain function pointer and so can capture nothing; it reads
        // the folder's name from this static array, which has no destructor and is still intact at
        // exit.
        static char name[4096];
        std::snprintf(name, sizeof name, "%s", dir.c_str());
        std::atexit([] {
            std::error_code ec;
            // With an error code, a failed removal is ignored instead of throwing out of an exit
            // handler.
            fs::remove_all(name, ec);
        });
        // The folder is set before either store is first asked for, so that both open inside it.
        engine::Application::SetPersistentDataPath(dir.string());
        KestGameDownloadDB::Instance();
        KestPrefs& p = KestPrefs::Instance();
        for (int i = 0; i < kRecords; ++i) p.SetString("key" + std::to_string(i), "value of key " + std::to_string(i));
        return KestDBBase::DatabasePath();
    }();
    return path;
}

struct Record {
    std::string name, md5, dir, extra;
    int64_t size;
};

const std::vector<Record>& Records() {
    static const std::vector<Record> rows = [] {
        std::vector<Record> r;
        // The md5 text is 30 fixed characters plus i % 100: row 7 gets 31 characters, row 42 gets
        // 32, and row 142 repeats row 42's. Names stay unique, and sizes run from 4096 to 5095.
        for (int i = 0; i < kRecords; ++i)
            r.push_back({"assets/ui/panel_" + std::to_string(i) + ".bundle", "0123456789abcdef0123456789abcd" +
                             std::to_string(i % 100), "/data/game/KestGameRes/", "", 4096 + i});
        return r;
    }();
    return rows;
}

// A second connection to the same file, as a hand-written caller would hold it.
struct Raw {
    sqlite3* db = nullptr;
    // Evaluating DbPath() here creates the database first; the flags leave out SQLITE_OPEN_CREATE,
    // so opening would fail without the file. NOMUTEX drops the connection's own lock, so one
    // thread at a time may use it.
    Raw() { sqlite3_open_v2(DbPath().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr); }
    // sqlite3_close refuses while statements are still open, so each user finalizes its statements
    // before its Raw goes out of scope.
    ~Raw() { sqlite3_close(db); }
    sqlite3_stmt* Prepare(const char* text) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v3(db, text, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
        return s;
    }
};

void BM_HandDownloadRecords(benchmark::State& state) {
    Raw raw;
    // IMMEDIATE takes the write lock at the start instead of at the first insert.
    sqlite3_stmt* begin = raw.Prepare("BEGIN IMMEDIATE");
    sqlite3_stmt* commit = raw.Prepare("COMMIT");
    sqlite3_stmt* insert = raw.Prepare(
        "INSERT INTO \"KestGameDownloadBean\" (\"name\", \"md5\", \"size\", \"inputDir\", \"extra\") VALUES (?1, ?2, ?3, ?4, ?5)");
    sqlite3_stmt* empty = raw.Prepare("DELETE FROM \"KestGameDownloadBean\"");
    for (auto _ : state) {
        state.PauseTiming();  // each side empties the table through its own connection
        sqlite3_step(empty);
        sqlite3_reset(empty);
        state.ResumeTiming();
        sqlite3_step(begin);
        sqlite3_reset(begin);
        for (const Record& r : Records()) {
            // SQLITE_STATIC makes SQLite keep the pointer without copying; the rows live in a
            // static vector, so the text outlasts the step.
            sqlite3_bind_text(insert, 1, r.name.data(), static_cast<int>(r.name.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 2, r.md5.data(), static_cast<int>(r.md5.size()), SQLITE_STATIC);
            sqlite3_bind_int64(insert, 3, r.size);
            sqlite3_bind_text(insert, 4, r.dir.data(), static_cast<int>(r.dir.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 5, r.extra.data(), static_cast<int>(r.extra.size()), SQLITE_STATIC);
            if (sqlite3_step(insert) != SQLITE_DONE) state.SkipWithError("insert failed");
            // A stepped statement must be reset before its parameters can be bound again for the
            // next row.
            sqlite3_reset(insert);
        }
        sqlite3_step(commit);
        sqlite3_reset(commit);
    }
    sqlite3_finalize(empty);
    sqlite3_finalize(begin);
    sqlite3_finalize(commit);
    sqlite3_finalize(insert);
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_HandDownloadRecords)->Unit(benchmark::kMillisecond);

void BM_KestDownloadRecords(benchmark::State& state) {
    // Called for its setup alone, ahead of the first use of the store here.
    DbPath();
    KestGameDownloadDB& d = KestGameDownloadDB::Instance();
    for (auto _ : state) {
        state.PauseTiming();
        d.DeleteAll();
        state.ResumeTiming();
        KestDBBase::Transaction t(d);
        for (const Record& r : Records()) d.Insert(r.name, r.md5, r.size, r.dir, r.extra);
        t.Commit();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_KestDownloadRecords)->Unit(benchmark::kMillisecond);

// The setup stored "value of key 500" under this key, so both sides measure a hit and not the
// default.
const std::string kKey = "key500";

void BM_HandPrefsSelect(benchmark::State& state) {
    Raw raw;
    sqlite3_stmt* q = raw.Prepare("SELECT \"value\" FROM \"KestPrefsBean\" WHERE \"key\" = ?1");
    for (auto _ : state) {
        sqlite3_bind_text(q, 1, kKey.data(), static_cast<int>(kKey.size()), SQLITE_STATIC);
        std::string value = "default";
        if (sqlite3_step(q) == SQLITE_ROW)
            value.assign(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)),
                         static_cast<std::size_t>(sqlite3_column_bytes(q, 0)));
        // The column's text is valid only until this reset, so it is copied into value beforehand.
        sqlite3_reset(q);
        benchmark::DoNotOptimize(value);
    }
    sqlite3_finalize(q);
}
BENCHMARK(BM_HandPrefsSelect)->Unit(benchmark::kMicrosecond);

void BM_KestPrefsGetString(benchmark::State& state) {
    DbPath();
    for (auto _ : state) {
        std::string value = KestPrefs::Instance().GetString(kKey, "default");
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_KestPrefsGetString)->Unit(benchmark::kMicrosecond);

}  // namespace

// The ratio is the hand-written time over the wrapper's: at 0.8, a hand loop of 8 ms allows the
// wrapper 10 ms.
QN_PAIR("1,000 download records in one transaction", "BM_HandDownloadRecords", "BM_KestDownloadRecords", 0.8);
QN_PAIR("KestPrefs.GetString vs a raw prepared select", "BM_HandPrefsSelect", "BM_KestPrefsGetString", 0.8);
QN_PAIR_MAIN()
