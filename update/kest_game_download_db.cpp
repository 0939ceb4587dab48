/*
 * Records downloaded files by running one cached SQL statement per call on the connection that the
 * KestDBBase stores share. A method picks its statement by the constants below, binds its
 * arguments by position, then runs it or steps through its rows, which Row turns into beans. The
 * pair (name, inputDir) identifies a record, and no row is held in memory between calls.
 */
#include "update/kest_game_download_db.h"

#include "sdk/adapters/kest_log.h"

namespace {

// The conflict target needs the unique index on ("name", "inputDir"); without it SQLite rejects
// the statement. An existing row is updated in place, so inserting ("a.bin", "d/") twice leaves
// one row with the second md5, size and extra.
constexpr const char* kDownloadInsert =
    "INSERT INTO \"KestGameDownloadBean\" (\"name\", \"md5\", \"size\", \"inputDir\", \"extra\") "
    "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (\"name\", \"inputDir\") DO UPDATE SET "
    "\"md5\" = excluded.\"md5\", \"size\" = excluded.\"size\", \"extra\" = excluded.\"extra\"";
constexpr const char* kDownloadQuery =
    "SELECT \"name\", \"md5\", \"size\", \"inputDir\", \"extra\" FROM \"KestGameDownloadBean\" "
    "WHERE \"name\" = ?1 AND \"inputDir\" = ?2";
constexpr const char* kDownloadHas = "SELECT 1 FROM \"KestGameDownloadBean\" WHERE \"name\" = ?1 AND \"inputDir\" = ?2";
constexpr const char* kDownloadAll =
    "SELECT \"name\", \"md5\", \"size\", \"inputDir\", \"extra\" FROM \"KestGameDownloadBean\"";
constexpr const char* kDownloadDelete = "DELETE FROM \"KestGameDownloadBean\" WHERE \"name\" = ?1 AND \"inputDir\" = ?2";
constexpr const char* kDownloadDeleteDir = "DELETE FROM \"KestGameDownloadBean\" WHERE \"inputDir\" = ?1";
constexpr const char* kDownloadDeleteAll = "DELETE FROM \"KestGameDownloadBean\"";

// Reads by position, so the column order of kDownloadQuery and kDownloadAll must stay the one used
// here.
KestGameDownloadBean Row(const sql::Stmt& q) { return {q.Text(0), q.Text(1), q.Int64(2), q.Text(3), q.Text(4)}; }

}  // namespace

// Don't keep the reference across Close() or a change of the persistent folder: Single() then
// destroys this store and makes another.
KestGameDownloadDB& KestGameDownloadDB::Instance() { return Single<KestGameDownloadDB>(); }

KestGameDownloadDB::KestGameDownloadDB() { KestSpace::Log::i("KestGameDownloadDB table success"); }

void KestGameDownloadDB::Insert(std::string_view name, std::string_view md5, int64_t size, std::string_view inputDir,
                                std::string_view extra) {
    auto q = DB().Cached(kDownloadInsert);
    q->Bind(1, name).Bind(2, md5).Bind(3, size).Bind(4, inputDir).Bind(5, extra);
    q->Run();
}

std::optional<KestGameDownloadBean> KestGameDownloadDB::Query(std::string_view name, std::string_view inputDir) {
    auto q = DB().Cached(kDownloadQuery);
    q->Bind(1, name).Bind(2, inputDir);
    // The unique index allows one match at most, so this ends up as that row, or empty when there
    // is none.
    std::optional<KestGameDownloadBean> last;
    while (q->Step()) last = Row(*q);
    return last;
}

bool KestGameDownloadDB::Has(std::string_view name, std::string_view inputDir) {
    auto q = DB().Cached(kDownloadHas);
    q->Bind(1, name).Bind(2, inputDir);
    return q->Step();
}

std::vector<KestGameDownloadBean> KestGameDownloadDB::QueryAll() {
    auto q = DB().Cached(kDownloadAll);
    std::vector<KestGameDownloadBean> rows;
    while (q->Step()) rows.push_back(Row(*q));
    return rows;
}

void KestGameDownloadDB::Delete(std::string_view name, std::string_view inputDir) {
    auto q = DB().Cached(kDownloadDelete);
    q->Bind(1, name).Bind(2, inputDir);
    q->Run();
}

// Matches the folder text exactly: rows stored under "d/" are not touched by a call with "d".
void KestGameDownloadDB::DeleteAllInDir(std::string_view inputDir) {
    auto q = DB().Cached(kDownloadDeleteDir);
    q->Bind(1, inputDir);
    q->Run();
}

void KestGameDownloadDB::DeleteAll() { DB().Cached(kDownloadDeleteAll)->Run(); }
