/*
 * Records applied patch files in their own table on the connection shared by the KestDBBase
 * stores, with the file name as the only key. Each call binds its arguments to a cached statement
 * and goes to the database, and HotRow turns full rows into beans. The two bulk reads collect rows
 * into containers sorted by name rather than in table order.
 */
#include "update/kest_hot_update_db_utl.h"

#include "sdk/adapters/kest_log.h"

namespace {

// On a known name SQLite deletes the old row and inserts a new one. The statement must therefore
// list every column of the table: one left out would fall back to its default instead of keeping
// its old value.
constexpr const char* kHotInsert =
    "INSERT OR REPLACE INTO \"KestHotUpdateBean\" (\"name\", \"md5\", \"size\", \"extra\") VALUES (?1, ?2, ?3, ?4)";
constexpr const char* kHotQuery =
    "SELECT \"name\", \"md5\", \"size\", \"extra\" FROM \"KestHotUpdateBean\" WHERE \"name\" = ?1";
constexpr const char* kHotHas = "SELECT 1 FROM \"KestHotUpdateBean\" WHERE \"name\" = ?1";
constexpr const char* kHotAll = "SELECT \"name\", \"md5\", \"size\", \"extra\" FROM \"KestHotUpdateBean\"";
constexpr const char* kHotNames = "SELECT \"name\" FROM \"KestHotUpdateBean\"";
constexpr const char* kHotDelete = "DELETE FROM \"KestHotUpdateBean\" WHERE \"name\" = ?1";
constexpr const char* kHotDeleteAll = "DELETE FROM \"KestHotUpdateBean\"";

// The positions follow the SELECT lists of kHotQuery and kHotAll; change them together.
KestHotUpdateBean HotRow(const sql::Stmt& q) { return {q.Text(0), q.Text(1), q.Int64(2), q.Text(3)}; }

}  // namespace

KestHotUpdateDBUtl& KestHotUpdateDBUtl::Instance() { return Single<KestHotUpdateDBUtl>(); }

KestHotUpdateDBUtl::KestHotUpdateDBUtl() { KestSpace::Log::i("KestHotUpdate table success"); }

void KestHotUpdateDBUtl::Insert(std::string_view name, std::string_view md5, int64_t size, std::string_view extra) {
    auto q = DB().Cached(kHotInsert);
    q->Bind(1, name).Bind(2, md5).Bind(3, size).Bind(4, extra);
    q->Run();
}

std::optional<KestHotUpdateBean> KestHotUpdateDBUtl::Query(std::string_view name) {
    auto q = DB().Cached(kHotQuery);
    q->Bind(1, name);
    std::optional<KestHotUpdateBean> last;
    while (q->Step()) last = HotRow(*q);
    return last;
}

bool KestHotUpdateDBUtl::HasName(std::string_view name) {
    auto q = DB().Cached(kHotHas);
    q->Bind(1, name);
    return q->Step();
}

std::map<std::string, KestHotUpdateBean> KestHotUpdateDBUtl::QueryAll() {
    auto q = DB().Cached(kHotAll);
    std::map<std::string, KestHotUpdateBean> rows;
    while (q->Step()) {
        KestHotUpdateBean b = HotRow(*q);
        // The key is copied out first because b, with its own name in it, is moved into the map on
        // the next line.
        std::string name = b.name;
        rows.insert_or_assign(std::move(name), std::move(b));
    }
    return rows;
}

// Selects the name column alone, which spares building a bean per row when only membership
// matters.
std::set<std::string> KestHotUpdateDBUtl::QueryAllOnlyName() {
    auto q = DB().Cached(kHotNames);
    std::set<std::string> names;
    while (q->Step()) names.insert(q->Text(0));
    return names;
}

// Deleting a name that has no row changes nothing and is no error.
void KestHotUpdateDBUtl::Delete(std::string_view name) {
    auto q = DB().Cached(kHotDelete);
    q->Bind(1, name);
    q->Run();
}

void KestHotUpdateDBUtl::DeleteAll() { DB().Cached(kHotDeleteAll)->Run(); }
