// The SDK database on a real file: the first start and a restart, the stores' edge cases, a
// damaged file set aside, statement failures reaching the caller and the frame step.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "tests/update/kest_db_fixture.h"
#include "update/kest_game_download_db.h"
#include "update/kest_hot_update_db_utl.h"
#include "update/kest_prefs.h"

namespace kest_db_test {
namespace {

// Exercises three stores that share one database file, checking results through the stores,
// through a raw SQLite connection or by the files on disk. Instance() opens the file when it is
// needed, so KestDBBase::Close() followed by another Instance() plays a process restart. OpenAll
// calls it on all three stores, since the full schema is there once each has made its table. Later
// tests damage the file before it is opened, lock it from a second connection, and let a failed
// write travel up through a frame callback.
void OpenAll() {
    KestGameDownloadDB::Instance();
    KestHotUpdateDBUtl::Instance();
    KestPrefs::Instance();
}

TEST_F(KestDBTest, TheFirstStartMakesTheOwnerOnlyFileWithItsTablesAndARestartMakesNothing) {
    EXPECT_EQ(KestDBBase::GetCacheDir(), dir.string() + "/KestGameDB/");
    OpenAll();
    EXPECT_EQ(Schema(), ExpectedSchema());
    EXPECT_EQ(Mode(db.parent_path()), 0700u);
    EXPECT_EQ(Mode(db), 0600u);
    for (const char* line : {"KestGameDownloadDB table success", "KestHotUpdate table success", "KestPrefs table success"})
        EXPECT_EQ(Lines(engine::LogType::Log, line), 1) << line;
    KestPrefs::Instance().SetString("auto_login_token", "t");
    EXPECT_EQ(Mode(db), 0600u) << "the journal of a write leaves the file as it was";

    // A restart, the folder and file loosened by some other hand meanwhile.
    KestDBBase::Close();
    // Reopening has to tighten the modes just as creating does: 0755 goes back to 0700 and 0644 to
    // 0600 below. Setting them at creation alone would miss files that already exist.
    fs::permissions(db.parent_path(), fs::perms(0755));
    fs::permissions(db, fs::perms(0644));
    engine::Console::Clear();
    OpenAll();
    EXPECT_EQ(Schema(), ExpectedSchema()) << "nothing made twice";
    EXPECT_EQ(Warnings(), 0);
    EXPECT_EQ(KestPrefs::Instance().GetString("auto_login_token", ""), "t");
    EXPECT_EQ(Mode(db.parent_path()), 0700u);
    EXPECT_EQ(Mode(db), 0600u);
    auto left = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(db.parent_path())) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    // While open, the write-ahead journal and its index sit beside the file, as private as it is.
    EXPECT_EQ(left(), (std::vector<std::string>{"kestDB.db", "kestDB.db-shm", "kestDB.db-wal"}));
    EXPECT_EQ(Mode(db.string() + "-wal"), 0600u);
    EXPECT_EQ(Mode(db.string() + "-shm"), 0600u);
    KestDBBase::Close();
    EXPECT_EQ(left(), std::vector<std::string>{"kestDB.db"}) << "no journal stays behind a close";
    OpenAll();
    EXPECT_EQ(KestPrefs::Instance().GetString("auto_login_token", ""), "t") << "the journal was written back";
}

TEST_F(KestDBTest, DownloadRecordsAreOnePerNameAndFolderWhateverTheirQuotes) {
    KestGameDownloadDB& d = KestGameDownloadDB::Instance();
    // The name holds both kinds of quote and dirA an apostrophe. SQL pieced together from these
    // texts would break at the quotes, so the calls below also check that values arrive as data.
    const std::string name = "it's/a\"b.bundle", dirA = "/data/o'neil/", dirB = "/data/b/";
    d.Insert(name, "m1", 10, dirA, "x1");
    d.Insert(name, "m2", 20, dirA, "x2");
    EXPECT_EQ(d.QueryAll(), (std::vector<KestGameDownloadBean>{{name, "m2", 20, dirA, "x2"}})) << "overwritten in place";
    d.Insert(name, "m3", 30, dirB, "");
    d.Insert("other", "m4", -1, dirA, "e");
    EXPECT_EQ(d.QueryAll().size(), 3u);
    ASSERT_TRUE(d.Query(name, dirB).has_value());
    EXPECT_EQ(d.Query(name, dirB)->md5, "m3");
    EXPECT_EQ(d.Query(name, dirB)->ToString(), "[DBBean: Name=" + name + ",  Md5=m3,Size=30,InputDir=/data/b/,Extra=]");
    EXPECT_FALSE(d.Query(name, "/data/o'neil").has_value()) << "equality, not a prefix";
    EXPECT_TRUE(d.Has(name, dirA));
    EXPECT_FALSE(d.Has("it's", dirA));

    // A second row of one name and folder written past the store is refused by the unique index.
    {
        // The pair of other and dirA is already there from the insert above; the doubled
        // apostrophe in the SQL literal stands for the single one in dirA. The block closes the
        // raw connection before the store writes again.
        RawDb raw(db.string());
        EXPECT_EQ(raw.Exec("INSERT INTO KestGameDownloadBean VALUES ('other', 'z', 1, '/data/o''neil/', '')"),
                  SQLITE_CONSTRAINT);
    }
    d.Delete(name, dirA);
    EXPECT_FALSE(d.Has(name, dirA));
    EXPECT_TRUE(d.Has(name, dirB));
    d.DeleteAllInDir(dirA);
    EXPECT_EQ(d.QueryAll(), (std::vector<KestGameDownloadBean>{{name, "m3", 30, dirB, ""}}));
    d.DeleteAll();
    EXPECT_TRUE(d.QueryAll().empty());
}

TEST_F(KestDBTest, PatchRecordsAreReplacedByName) {
    KestHotUpdateDBUtl& h = KestHotUpdateDBUtl::Instance();
    h.Insert("a'b.lua", "m1", 1, "e1");
    h.Insert("a'b.lua", "m2", 2, "e2");
    h.Insert("c.lua", "m3", 3, "");
    EXPECT_EQ(h.QueryAll(), (std::map<std::string, KestHotUpdateBean>{{"a'b.lua", {"a'b.lua", "m2", 2, "e2"}},
                                                                     {"c.lua", {"c.lua", "m3", 3, ""}}}));
    EXPECT_EQ(h.QueryAllOnlyName(), (std::set<std::string>{"a'b.lua", "c.lua"}));
    EXPECT_EQ(h.Query("a'b.lua")->ToString(), "[DBBean: Name=a'b.lua,  Md5=m2,Size=2,Extra=e2]");
    EXPECT_TRUE(h.HasName("c.lua"));
    h.Delete("a'b.lua");
    EXPECT_FALSE(h.HasName("a'b.lua"));
    EXPECT_FALSE(h.Query("a'b.lua").has_value());
    h.DeleteAll();
    EXPECT_TRUE(h.QueryAllOnlyName().empty());
}

TEST_F(KestDBTest, PreferencesAreTextThatTheTypedGettersParse) {
    KestPrefs& p = KestPrefs::Instance();
    p.SetString("empty", "");
    EXPECT_EQ(p.GetString("empty", "default"), "") << "a stored empty text is not the default";
    EXPECT_TRUE(p.HasKey("empty"));
    EXPECT_EQ(p.GetString("missing", "default"), "default");
    EXPECT_FALSE(p.HasKey("missing"));
    // Were this key spliced into the statement, its quote would end the literal and the rest would
    // be read as SQL. Getting v' back under the same key shows that both were handled as plain
    // values.
    p.SetString("k'; DROP TABLE \"KestPrefsBean\"; --", "v'");
    EXPECT_EQ(p.GetString("k'; DROP TABLE \"KestPrefsBean\"; --", ""), "v'");
    EXPECT_EQ(p.Query("k'; DROP TABLE \"KestPrefsBean\"; --")->ToString(),
              "[KestPrefsBean: key=k'; DROP TABLE \"KestPrefsBean\"; --,  value=v']");

    struct IntCase {
        const char* stored;  // nullptr: no row
        int expected;        // GetInt(key, 7)
    };
    // The whole text has to be a number that fits an int, with blanks around it and a leading sign
    // allowed. 2147483647 is kept, 2147483648 is one too many and gives the default 7 instead of
    // wrapping, and 12abc is not cut down to 12. The lowest int is spelled -2147483647 - 1 because
    // 2147483648 does not fit an int.
    for (const IntCase& c : std::vector<IntCase>{{"abc", 7}, {nullptr, 7}, {"-5", -5}, {" 12 ", 12}, {"+3", 3},
                                                 {"", 7}, {"1.5", 7}, {"2147483647", 2147483647}, {"2147483648", 7},
                                                 {"-2147483648", -2147483647 - 1}, {"12abc", 7}}) {
        // Clears the row of the previous case, so that the nullptr case really runs without one; a
        // leftover abc would give 7 as well and hide the difference.
        p.DeleteKey("n");
        if (c.stored) p.SetString("n", c.stored);
        EXPECT_EQ(p.GetInt("n", 7), c.expected) << (c.stored ? c.stored : "(no row)");
    }
    p.SetInt("n", -5);
    EXPECT_EQ(p.GetString("n", ""), "-5");
    EXPECT_EQ(p.GetInt("n", 0), -5);

    struct FloatCase {
        float set;
        const char* text;
    };
    // The text carries up to seven significant digits: 3.14159274 is stored as 3.141593 and comes
    // back about 0.0000003 off. The comparison therefore allows a millionth of the value, here
    // about 0.0000031.
    for (const FloatCase& c : std::vector<FloatCase>{{1.5f, "1.5"}, {-0.25f, "-0.25"}, {1e10f, "1E+10"},
                                                     {0.1f, "0.1"}, {3.14159274f, "3.141593"}}) {
        p.SetFloat("f", c.set);
        EXPECT_EQ(p.GetString("f", ""), c.text);
        EXPECT_NEAR(p.GetFloat("f", 0), c.set, std::fabs(c.set) * 1e-6f) << c.text;
    }
    p.SetFloat("f", std::numeric_limits<float>::infinity());
    EXPECT_EQ(p.GetFloat("f", 0), std::numeric_limits<float>::infinity());
    p.SetFloat("f", std::nanf(""));
    EXPECT_TRUE(std::isnan(p.GetFloat("f", 0)));
    // 1e99 is beyond the range of a float and the f of 1.5f is trailing text, so both fall back to
    // the default just as abc does.
    for (const char* bad : {"abc", "", "1e99", "1.5f"}) {
        p.SetString("f", bad);
        EXPECT_EQ(p.GetFloat("f", 2.5f), 2.5f) << bad;
    }
    EXPECT_EQ(p.GetFloat("missing", 2.5f), 2.5f);

    p.DeleteKey("never there");  // no error
    p.Save();
    p.DeleteAll();
    EXPECT_FALSE(p.HasKey("empty"));
}

TEST_F(KestDBTest, EveryStoreFindsItsRowsAfterARestart) {
    KestGameDownloadDB::Instance().Insert("a", "m", 1, "/d/", "x");
    KestHotUpdateDBUtl::Instance().Insert("p", "m", 2, "y");
    KestPrefs::Instance().SetString("current_pack_version", "1.2");
    {
        KestDBBase::Transaction t(KestGameDownloadDB::Instance());
        for (int i = 0; i < 100; ++i) KestGameDownloadDB::Instance().Insert("f" + std::to_string(i), "m", i, "/t/", "");
        t.Commit();
    }
    {
        // Begun on the download store, yet the preference written inside it must vanish too: the
        // two stores write within the same database transaction. Leaving the block without
        // Commit() is what undoes both.
        KestDBBase::Transaction dropped(KestGameDownloadDB::Instance());
        KestGameDownloadDB::Instance().Insert("never", "m", 1, "/t/", "");
        KestPrefs::Instance().SetString("never", "1");
    }  // not committed: rolled back, the preference with it
    EXPECT_FALSE(KestGameDownloadDB::Instance().Has("never", "/t/"));

    KestDBBase::Close();  // the process ends
    EXPECT_EQ(KestGameDownloadDB::Instance().Query("a", "/d/"), KestGameDownloadBean("a", "m", 1, "/d/", "x"));
    EXPECT_EQ(KestGameDownloadDB::Instance().QueryAll().size(), 101u);
    EXPECT_EQ(KestGameDownloadDB::Instance().Query("f99", "/t/")->size, 99);
    EXPECT_EQ(KestHotUpdateDBUtl::Instance().Query("p"), KestHotUpdateBean("p", "m", 2, "y"));
    EXPECT_EQ(KestPrefs::Instance().GetString("current_pack_version", ""), "1.2");
    EXPECT_FALSE(KestPrefs::Instance().HasKey("never"));

    // Another persistent folder is another file; the first keeps its rows.
    const fs::path other = dir / "other";
    // No Close() comes before the change of path: the next Instance() has to notice it and open
    // the other file, making its folders on the way.
    engine::Application::SetPersistentDataPath(other.string());
    EXPECT_FALSE(KestPrefs::Instance().HasKey("current_pack_version"));
    EXPECT_TRUE(fs::exists(other / "KestGameDB" / "kestDB.db"));
    engine::Application::SetPersistentDataPath(dir.string());
    EXPECT_EQ(KestPrefs::Instance().GetString("current_pack_version", ""), "1.2");
}

// ---- a damaged file ----

// A file the stores made and filled, as bytes.
std::string AWrittenFile(const fs::path& db) {
    {
        KestDBBase::Transaction t(KestPrefs::Instance());
        for (int i = 0; i < 300; ++i) KestPrefs::Instance().SetString("key" + std::to_string(i), std::string(40, 'v'));
        t.Commit();
    }
    // Closed before reading, because committed rows may still sit in the write-ahead journal and
    // the bytes of the main file alone would lack them. The file is then removed to leave the path
    // free for the cases.
    KestDBBase::Close();
    std::string bytes = Slurp(db);
    fs::remove(db);
    return bytes;
}

TEST_F(KestDBTest, ADamagedFileIsSetAsideWithOneWarningAndTheStoresStartAfresh) {
    const std::string written = AWrittenFile(db);
    // More than 20480 bytes are needed, so that the overwriting below, which ends before byte
    // 16384, stays inside the string and the file goes on past the damage.
    ASSERT_GT(written.size(), 5u * 4096);
    std::string overwritten = written;
    // Bytes 8192 to 16383 are changed and the start of the file stays intact, so the header still
    // looks right and the damage has to be found further in.
    for (std::size_t i = 2 * 4096; i < 4 * 4096; ++i) overwritten[i] = static_cast<char>(i * 7);
    const fs::path outside = dir / "outside.db";

    struct Case {
        const char* what;
        std::function<void()> make;  // puts the bad kestDB.db in place
        bool regular;                // a plain file whose bytes go aside unchanged
    };
    const std::string random(3000, '\x5a');
    // The length 16 takes in the literal's closing zero byte after its 15 characters; SQLite's
    // header string includes that zero.
    const std::string header = std::string("SQLite format 3", 16) + std::string(2000, '\x01');
    const std::vector<Case> cases = {
        {"random bytes", [&] { Spit(db, random); }, true},
        {"a database header over garbage", [&] { Spit(db, header); }, true},
        {"two pages overwritten", [&] { Spit(db, overwritten); }, true},
        {"cut in half", [&] { Spit(db, written.substr(0, written.size() / 2)); }, true},
        {"a hot journal beside a damaged file",
         [&] {
             // The journal belongs to the damaged bytes. If it stayed beside a new kestDB.db,
             // SQLite could take it for that file's own unfinished write, so the loop checks that
             // it is gone.
             Spit(db, random);
             Spit(db.string() + "-journal", std::string(1024, '\x33'));
         },
         true},
        {"another shape",
         [&] {
             RawDb raw(db.string());
             raw.Exec("CREATE TABLE KestPrefsBean (k text, v text)");
         },
         false},
        {"a CHECK constraint",
         [&] {
             // The columns match the expected table, and the one-letter t written by the loop
             // would pass the CHECK. It is therefore the warning and the schema comparison that
             // show this table was not kept.
             RawDb raw(db.string());
             raw.Exec("CREATE TABLE KestPrefsBean (\"key\" varchar primary key not null, \"value\" varchar "
                      "CHECK(length(value) < 3))");
         },
         false},
        {"a folder", [&] { fs::create_directories(db / "x"); }, false},
        {"a link to a file outside",
         [&] {
             Spit(outside, "outside");
             fs::create_symlink(outside, db);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KestDBBase::Close();
        fs::remove_all(db.parent_path());
        fs::create_directories(db.parent_path());
        // An earlier set-aside file is already in the way; the new one has to replace it, and this
        // text tells afterwards which of the two is there.
        Spit(db.string() + ".damaged", "an older one");
        c.make();
        const std::string bad = c.regular ? Slurp(db) : "";
        engine::Console::Clear();

        KestPrefs& p = KestPrefs::Instance();  // the Part's open would throw here, on every start
        EXPECT_EQ(Warnings(), 1);
        EXPECT_EQ(Lines(engine::LogType::Warning, db.string() + " can't be used"), 1);
        EXPECT_EQ(Lines(engine::LogType::Warning, db.string() + ".damaged"), 1);
        const fs::path aside = db.string() + ".damaged";
        // Where no bytes are compared, it is enough that the older text is gone: Slurp gives an
        // empty string for the folder and the target's text, outside, for the link.
        if (c.regular) EXPECT_EQ(Slurp(aside), bad);
        else EXPECT_NE(Slurp(aside), "an older one");
        EXPECT_FALSE(fs::exists(db.string() + "-journal")) << "a journal of the damaged file goes with it";
        OpenAll();
        EXPECT_EQ(Schema(), ExpectedSchema());
        p.SetString("auto_login_token", "t");
        KestGameDownloadDB::Instance().Insert("a", "m", 1, "/d/", "");
        KestDBBase::Close();
        EXPECT_EQ(KestPrefs::Instance().GetString("auto_login_token", ""), "t");
        EXPECT_TRUE(KestGameDownloadDB::Instance().Has("a", "/d/"));
        EXPECT_EQ(Warnings(), 1) << "the new file opens without a word";
        EXPECT_EQ(Mode(db), 0600u);
    }
    EXPECT_EQ(Slurp(outside), "outside") << "a link is never followed";
    // The link is the last case, so what lies aside now is its leftover: the link itself was
    // moved, not a copy of its target.
    EXPECT_TRUE(fs::is_symlink(db.string() + ".damaged"));
}

// ---- statement failures ----

constexpr const char* kInsertSql = "INSERT OR REPLACE INTO \"KestPrefsBean\" (\"key\", \"value\") VALUES (?1, ?2)";

TEST_F(KestDBTest, AStatementThatFailsThrowsItsSqlToTheCallerAfterTheBusyTimeOut) {
    // Keeps the wait for the lock short. The elapsed time is checked against 140 ms further down,
    // which leaves 10 ms of slack, and TearDown puts 2000 back.
    KestDBBase::busyTimeoutMs = 150;
    KestPrefs& p = KestPrefs::Instance();
    p.SetString("auto_login_token", "t1");
    RawDb other(db.string());  // another program holds the file
    // In write-ahead mode an exclusive transaction shuts out other writers but not readers, which
    // is why the write below fails while the later read succeeds.
    ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    const auto start = std::chrono::steady_clock::now();
    try {
        p.SetString("auto_login_token", "secret-token-2");
        FAIL() << "the write went through a held lock";
    } catch (const sql::SqlError& e) {
        EXPECT_EQ(e.PrimaryCode(), SQLITE_BUSY);
        EXPECT_EQ(e.Sql(), kInsertSql);
        EXPECT_NE(std::string(e.what()).find(kInsertSql), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).find("secret-token-2"), std::string::npos) << "bound values stay out of the text";
        EXPECT_STREQ(e.KindName(), "SqlError");
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(140)) << "waited for the lock";
    // The write-ahead journal lets a read through another's write: it sees the last commit.
    ASSERT_EQ(other.Exec("INSERT OR REPLACE INTO \"KestPrefsBean\" VALUES ('auto_login_token', 'uncommitted')"), SQLITE_OK);
    EXPECT_EQ(p.GetString("auto_login_token", ""), "t1");
    ASSERT_EQ(other.Exec("ROLLBACK"), SQLITE_OK);
    // A read that fails is not answered with the default.
    ASSERT_EQ(other.Exec("ALTER TABLE \"KestPrefsBean\" RENAME TO \"Hidden\""), SQLITE_OK);
    // With the table renamed the read has no table to go to. Answering with the default would make
    // a broken read look like a missing key.
    EXPECT_THROW(p.GetString("auto_login_token", ""), sql::SqlError);
    ASSERT_EQ(other.Exec("ALTER TABLE \"Hidden\" RENAME TO \"KestPrefsBean\""), SQLITE_OK);
    EXPECT_EQ(p.GetString("auto_login_token", ""), "t1");
    p.SetString("auto_login_token", "t3");
    EXPECT_EQ(p.GetString("auto_login_token", ""), "t3");
}

// A frame callback that writes a preference each frame.
class PrefsWriter : public engine::Behaviour {
public:
    int frames = 0;

protected:
    void Update() override {
        // Counted before the write, so frames goes up even when SetInt throws; that is how the
        // test knows that Update ran.
        ++frames;
        KestPrefs::Instance().SetInt("frame", frames);
    }
};

TEST_F(KestDBTest, ASqlErrorInAFrameIsLoggedByTheFrameStepAndTheClientGoesOn) {
    KestDBBase::busyTimeoutMs = 20;
    auto* writer = engine::GameObject::Create("prefs writer")->AddComponent<PrefsWriter>();
    auto* after = engine::GameObject::Create("after")->AddComponent<PrefsWriter>();  // runs after it, each frame
    engine::Engine::RunFrame(0.02f);
    EXPECT_EQ(KestPrefs::Instance().GetInt("frame", 0), 1);

    auto other = std::make_unique<RawDb>(db.string());
    ASSERT_EQ(other->Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    engine::Console::Clear();
    engine::Engine::RunFrame(0.02f);
    EXPECT_EQ(Lines(engine::LogType::Error, std::string(kInsertSql) + " (in Update of \"prefs writer\")"), 1);
    EXPECT_EQ(Lines(engine::LogType::Error, "(in Update of \"after\")"), 1);
    EXPECT_EQ(Lines(engine::LogType::Error, "database is locked"), 2);
    EXPECT_EQ(writer->frames, 2);
    EXPECT_EQ(after->frames, 2) << "the frame went on past the failed callback";

    // Closing the connection rolls back its open transaction, which frees the lock; the unique_ptr
    // allows this in mid-test.
    other.reset();  // the lock goes
    engine::Console::Clear();
    engine::Engine::RunFrame(0.02f);
    engine::Engine::RunFrame(0.02f);
    EXPECT_EQ(Lines(engine::LogType::Error, ""), 0);
    // One frame ran before the lock, one under it whose writes were lost, and two after, which
    // makes 4 although the value 2 was never stored.
    EXPECT_EQ(KestPrefs::Instance().GetInt("frame", 0), 4);
}

}  // namespace
}  // namespace kest_db_test
