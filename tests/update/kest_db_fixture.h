// The SDK database tests' frame: a fresh persistent folder of the test's own, the engine and its
// console reset (kept, not printed), the SDK log on, the stores closed before and after; and a raw
// SQLite connection to look at (or lock) the file as another program would.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "sdk/adapters/kest_log.h"
#include "update/kest_db_base.h"

namespace kest_db_test {

namespace fs = std::filesystem;

// A plain connection to a file; Rows() answers each row's columns joined by '|' (NULL as "∅").
struct RawDb {
    sqlite3* db = nullptr;
    explicit RawDb(const std::string& path) { sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr); }
    ~RawDb() { sqlite3_close(db); }
    int Exec(const char* text) { return sqlite3_exec(db, text, nullptr, nullptr, nullptr); }
    std::vector<std::string> Rows(const char* query) {
        std::vector<std::string> rows;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, query, -1, &s, nullptr) != SQLITE_OK) return {"prepare failed: " + std::string(sqlite3_errmsg(db))};
        while (sqlite3_step(s) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                if (c) row += '|';
                const unsigned char* t = sqlite3_column_text(s, c);
                row += t ? reinterpret_cast<const char*>(t) : "∅";
            }
            rows.push_back(row);
        }
        sqlite3_finalize(s);
        return rows;
    }
};

// The file's bytes; "" for anything but a file.
inline std::string Slurp(const fs::path& p) {
    if (!fs::is_regular_file(p)) return "";
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void Spit(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

class KestDBTest : public ::testing::Test {
protected:
    fs::path dir;    // the persistent folder
    fs::path db;     // dir/KestGameDB/kestDB.db

    void SetUp() override {
        KestDBBase::Close();
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        KestSpace::Log::enable = true;
        dir = fs::temp_directory_path() /
              ("qn_kestdb_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        engine::Application::SetPersistentDataPath(dir.string());
        db = dir / "KestGameDB" / "kestDB.db";
    }
    void TearDown() override {
        if (HasFailure())
            for (const auto& e : engine::Console::Entries()) std::printf("  | %s\n", e.text.c_str());
        KestDBBase::Close();
        KestDBBase::busyTimeoutMs = 2000;
        KestSpace::Log::enable = false;
        engine::Engine::Reset();
        engine::Console::Reset();
        fs::remove_all(dir);
    }

    // Kept lines of one kind that hold `part`.
    static int Lines(engine::LogType type, const std::string& part) {
        int n = 0;
        for (const auto& e : engine::Console::Entries()) n += e.type == type && e.text.find(part) != std::string::npos;
        return n;
    }
    static int Warnings() { return Lines(engine::LogType::Warning, ""); }
    // The file's schema as SQLite keeps it: type|name|table|sql, by name.
    std::vector<std::string> Schema() {
        RawDb raw(db.string());
        return raw.Rows("SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY name");
    }
    static std::vector<std::string> ExpectedSchema() {
        return {
            "table|KestGameDownloadBean|KestGameDownloadBean|CREATE TABLE \"KestGameDownloadBean\" (\"name\" varchar, "
            "\"md5\" varchar, \"size\" bigint, \"inputDir\" varchar, \"extra\" varchar)",
            "table|KestHotUpdateBean|KestHotUpdateBean|CREATE TABLE \"KestHotUpdateBean\" (\"name\" varchar primary key "
            "not null, \"md5\" varchar, \"size\" bigint, \"extra\" varchar)",
            "table|KestPrefsBean|KestPrefsBean|CREATE TABLE \"KestPrefsBean\" (\"key\" varchar primary key not null, "
            "\"value\" varchar)",
            "index|NameInputIndex|KestGameDownloadBean|CREATE UNIQUE INDEX \"NameInputIndex\" ON \"KestGameDownloadBean\" "
            "(\"name\", \"inputDir\")",
            "index|sqlite_autoindex_KestHotUpdateBean_1|KestHotUpdateBean|∅",
            "index|sqlite_autoindex_KestPrefsBean_1|KestPrefsBean|∅",
        };
    }
    static unsigned Mode(const fs::path& p) {
        return static_cast<unsigned>(fs::status(p).permissions() & fs::perms::mask);
    }
};

}  // namespace kest_db_test
