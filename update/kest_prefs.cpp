/*
 * Stores preferences as text rows and converts them on the way in and out. The typed setters
 * format their value and go through Insert, while the typed getters read the text and parse it,
 * falling back to the caller's default when the row is missing or the text doesn't parse. A value
 * written with one setter can thus be read by any getter, as far as its text fits.
 */
#include "update/kest_prefs.h"

#include <cmath>
#include <limits>

#include "core/number_format.h"
#include "sdk/adapters/kest_log.h"

namespace {

constexpr const char* kPrefsInsert = "INSERT OR REPLACE INTO \"KestPrefsBean\" (\"key\", \"value\") VALUES (?1, ?2)";
// Shared by the getters and HasKey, which only looks at whether a row comes back.
constexpr const char* kPrefsGet = "SELECT \"value\" FROM \"KestPrefsBean\" WHERE \"key\" = ?1";
constexpr const char* kPrefsQuery = "SELECT \"key\", \"value\" FROM \"KestPrefsBean\" WHERE \"key\" = ?1";
constexpr const char* kPrefsDelete = "DELETE FROM \"KestPrefsBean\" WHERE \"key\" = ?1";
constexpr const char* kPrefsDeleteAll = "DELETE FROM \"KestPrefsBean\"";

}  // namespace

KestPrefs& KestPrefs::Instance() { return Single<KestPrefs>(); }

KestPrefs::KestPrefs() { KestSpace::Log::i("KestPrefs table success"); }

void KestPrefs::Insert(std::string_view key, std::string_view value) {
    auto q = DB().Cached(kPrefsInsert);
    q->Bind(1, key).Bind(2, value);
    q->Run();
}

// The default stands in for a missing row only; a key stored with an empty value returns the empty
// string, and HasKey is true for it.
std::string KestPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    auto q = DB().Cached(kPrefsGet);
    q->Bind(1, key);
    if (!q->Step()) return std::string(defaultValue);
    return q->Text(0);
}

bool KestPrefs::HasKey(std::string_view key) {
    auto q = DB().Cached(kPrefsGet);
    q->Bind(1, key);
    return q->Step();
}

void KestPrefs::SetInt(std::string_view key, int value) { Insert(key, std::to_string(value)); }

int KestPrefs::GetInt(std::string_view key, int defaultValue) {
    using namespace QuarnCore::NumberFormat;
    auto q = DB().Cached(kPrefsGet);
    q->Bind(1, key);
    if (!q->Step()) return defaultValue;
    int64_t v = 0;
    // Parsing in 64 bits first lets the range test catch what an int can't hold: "3000000000"
    // parses, exceeds 2147483647 and gives defaultValue instead of a wrapped number.
    if (ParseInt64(q->TextView(0), v) != ParseStatus::Ok || v < std::numeric_limits<int>::min() ||
        v > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(v);
}

void KestPrefs::SetFloat(std::string_view key, float value) {
    Insert(key, QuarnCore::NumberFormat::FormatFloat(value));
}

float KestPrefs::GetFloat(std::string_view key, float defaultValue) {
    using namespace QuarnCore::NumberFormat;
    auto q = DB().Cached(kPrefsGet);
    q->Bind(1, key);
    if (!q->Step()) return defaultValue;
    // The view is trimmed by moving its ends, without a copy, and is used up before q goes out of
    // scope.
    std::string_view t = q->TextView(0);
    while (!t.empty() && IsWhite(t.front())) t.remove_prefix(1);
    while (!t.empty() && IsWhite(t.back())) t.remove_suffix(1);
    // the symbols FormatFloat writes
    if (t == "NaN") return std::numeric_limits<float>::quiet_NaN();
    if (t == "Infinity") return std::numeric_limits<float>::infinity();
    if (t == "-Infinity") return -std::numeric_limits<float>::infinity();
    // f is returned only after a successful parse, so a partly read number never reaches the
    // caller.
    float f = 0;
    return ParseFloat(t, f) == ParseStatus::Ok ? f : defaultValue;
}

void KestPrefs::DeleteKey(std::string_view key) {
    auto q = DB().Cached(kPrefsDelete);
    q->Bind(1, key);
    q->Run();
}

// Empties the whole table, including the list of unpacked archives that KestZipHelper keeps under
// kDecompressedFiles.
void KestPrefs::DeleteAll() { DB().Cached(kPrefsDeleteAll)->Run(); }

// Unlike GetString, tells a missing key (empty optional) from one stored with an empty value.
std::optional<KestPrefsBean> KestPrefs::Query(std::string_view key) {
    auto q = DB().Cached(kPrefsQuery);
    q->Bind(1, key);
    std::optional<KestPrefsBean> last;
    while (q->Step()) last = KestPrefsBean{q->Text(0), q->Text(1)};
    return last;
}
