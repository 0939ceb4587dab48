/*
 * Exercises the application settings (platform, persistent folder, quit request) and the player
 * preferences kept as a JSON file in that folder. Most preference tests follow one path: set
 * values, save, reopen the store so that it must read the file again, and compare. Others write a
 * damaged file by hand before the reopening and check which entries survive, what the console
 * reports and which copies are left beside the file. The store and the application are global
 * state, so each fixture test works in a folder of its own and names it before touching a
 * preference.
 */
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <filesystem>
#include <fstream>

#include "engine_fixture.h"
#include "platform/engine/application.h"
#include "platform/engine/player_prefs.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder and points the persistent path at a "save" folder inside it,
// which is named here but not created.
class PrefsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The process id and the test's name keep parallel runs and neighbouring tests apart. The
        // folder is cleared first because an earlier process with the same id may have left one.
        dir_ = fs::temp_directory_path() / ("qn-prefs-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        Application::SetPersistentDataPath((dir_ / "save").string());
    }
    void TearDown() override {
        // The engine is torn down before the folder it works in is deleted.
        EngineTest::TearDown();
        fs::remove_all(dir_);
    }
    // Stands in for a restart of the program: values that were not saved are lost, and the next
    // access reads the file. The path is named again after the reset so that the store comes back
    // to the same folder.
    void Reopen() {
        Engine::Reset();
        Application::SetPersistentDataPath((dir_ / "save").string());
    }
    fs::path dir_;
};

}  // namespace

TEST_F(EngineTest, PlatformComesFromTheSettingAndDefaultsToAndroid) {
    ::unsetenv("QN_PLATFORM");
    // The platform is taken from the environment again after a reset, so each change of the
    // variable needs one before it shows.
    Application::Reset();
    EXPECT_EQ(Application::Platform(), RuntimePlatform::Android);
    EXPECT_FALSE(Application::IsEditor());
    EXPECT_TRUE(Application::IsMobilePlatform());

    struct Row {
        const char* setting;
        RuntimePlatform platform;
        bool editor;
    };
    // The last row is a name that matches no platform: it falls back to Android like an unset
    // variable, but also logs the error checked below.
    const Row rows[] = {{"IPhonePlayer", RuntimePlatform::IPhonePlayer, false},
                        {"WindowsPlayer", RuntimePlatform::WindowsPlayer, false},
                        {"LinuxEditor", RuntimePlatform::LinuxEditor, true},
                        {"Toaster", RuntimePlatform::Android, false}};
    for (const Row& r : rows) {
        ::setenv("QN_PLATFORM", r.setting, 1);
        Application::Reset();
        EXPECT_EQ(Application::Platform(), r.platform) << r.setting;
        EXPECT_EQ(Application::IsEditor(), r.editor) << r.setting;
    }
    EXPECT_TRUE(Console::Contains(LogType::Error, "Unknown platform \"Toaster\" in QN_PLATFORM; running as Android"));
    ::unsetenv("QN_PLATFORM");
    // A platform set in code takes effect at once, with no reset and with the variable unset.
    Application::SetPlatform(RuntimePlatform::OSXPlayer);
    EXPECT_EQ(Application::PlatformName(Application::Platform()), "OSXPlayer");
}

// Naming the path creates nothing; asking for it does. The order of the first three checks
// matters, since PersistentDataPath() itself makes the folder.
TEST_F(PrefsTest, ThePersistentFolderIsMadeOnDemand) {
    EXPECT_FALSE(fs::exists(dir_ / "save"));
    EXPECT_EQ(Application::PersistentDataPath(), (dir_ / "save").string());
    EXPECT_TRUE(fs::is_directory(dir_ / "save"));
    Application::Quit();
    EXPECT_TRUE(Application::IsQuitRequested());
}

TEST_F(PrefsTest, PreferencesAreReadBackAfterTheStoreIsReopened) {
    PlayerPrefs::SetInt("releaseDate", 20240101);
    PlayerPrefs::SetFloat("volume", 0.35f);
    PlayerPrefs::SetString("name", "玩家 🎮");
    PlayerPrefs::SetString("gone", "x");
    PlayerPrefs::DeleteKey("gone");
    ASSERT_TRUE(PlayerPrefs::Save());
    // Set after the save and never written, so the reopened store must not know it.
    PlayerPrefs::SetInt("unsaved", 1);
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("releaseDate"), 20240101);
    // Compared exactly: the text in the file has to carry enough digits to give back the same
    // float.
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.35f);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "玩家 🎮");
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    EXPECT_FALSE(PlayerPrefs::HasKey("unsaved"));
    EXPECT_EQ(PlayerPrefs::GetInt("volume", -1), -1);  // another kind: the fallback
    EXPECT_EQ(PlayerPrefs::GetString("missing", "none"), "none");
}

TEST_F(PrefsTest, NonFiniteFloatsAndDamagedEntriesLoseNothingElse) {
    // JSON has no literal for NaN or infinity, so these values need a form of their own in the
    // file. NaN is unequal to itself, hence the isnan check below.
    PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    PlayerPrefs::SetFloat("inf", -std::numeric_limits<float>::infinity());
    PlayerPrefs::SetInt("keep", 9);
    ASSERT_TRUE(PlayerPrefs::Save());
    Reopen();
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan")));
    EXPECT_EQ(PlayerPrefs::GetFloat("inf"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(PlayerPrefs::GetInt("keep"), 9);

    // One entry edited by hand into nonsense: only that entry goes.
    std::ofstream(PlayerPrefs::FilePath())
        << R"({"version":1,"values":{"bad":{"int":"x"},"big":{"int":1e20},"keep":{"int":9}}})";
    // "bad" holds text where an integer belongs and "big" holds 1e20, far beyond the range of int.
    // Both are dropped and counted in one message, while "keep" survives.
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("keep"), 9);
    EXPECT_FALSE(PlayerPrefs::HasKey("bad"));
    EXPECT_TRUE(Console::Contains(LogType::Error, "Dropped 2 unreadable player preferences in \"" + PlayerPrefs::FilePath() + "\""));
}

TEST_F(PrefsTest, AnInterruptedSaveLeavesTheLastSavedFileIntact) {
    PlayerPrefs::SetInt("level", 3);
    ASSERT_TRUE(PlayerPrefs::Save());
    // A save that died half way leaves a partial temporary file behind.
    std::ofstream(PlayerPrefs::FilePath() + ".tmp") << "{\"version\":1,\"val";
    // The leftover temporary file is not read: the level is still the saved 3. The next save must
    // cope with the file being there and leave none behind.
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 3);
    PlayerPrefs::SetInt("level", 4);
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(fs::exists(PlayerPrefs::FilePath() + ".tmp"));
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 4);
}

TEST_F(PrefsTest, ADamagedFileIsReportedAndTheStoreStartsEmpty) {
    // Made by hand because nothing has asked for the persistent path yet, and a stream doesn't
    // create folders.
    fs::create_directories(dir_ / "save");
    std::ofstream(dir_ / "save" / PlayerPrefs::kFileName) << "not json";
    // The first access loads the file, so this call is what logs the error read below.
    EXPECT_FALSE(PlayerPrefs::HasKey("x"));
    auto lines = Console::Entries();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().type, LogType::Error);
    // The store stays usable after the damage: it takes new values and can save them.
    PlayerPrefs::SetInt("x", 1);
    EXPECT_TRUE(PlayerPrefs::Save());
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("x"), 1);
}

TEST_F(PrefsTest, TextThatIsNotUtf8IsStoredSafelyAndTheSaveCompletes) {
    PlayerPrefs::SetInt("level", 7);
    // Each row gives the text as set and as read back. One U+FFFD (EF BF BD) replaces each invalid
    // byte, not each bad sequence: the two bytes of "cut sequence" become two marks, the three of
    // "surrogate" three. Valid text, such as the last row, passes unchanged.
    const struct { const char* name; std::string value; std::string stored; } rows[] = {
        {"lone continuation", "a\x80z", "a\xEF\xBF\xBDz"},
        {"cut sequence", "ok\xE4\xB8", "ok\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"overlong slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"good", "玩家 🎮", "玩家 🎮"},
    };
    // The names of the rows serve as keys, so the warning checked below can be tied to one row.
    for (const auto& r : rows) PlayerPrefs::SetString(r.name, r.value);
    PlayerPrefs::SetInt(std::string("key\xFF"), 3);  // a key is kept in the same safe form
    EXPECT_TRUE(Console::Contains(LogType::Warning, "The player preference \"lone continuation\" is not valid UTF-8 text: "
                                                    "its invalid bytes were stored as U+FFFD"));
    ASSERT_TRUE(PlayerPrefs::Save());
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 7);
    for (const auto& r : rows) EXPECT_EQ(PlayerPrefs::GetString(r.name), r.stored) << r.name;
    // The lookup cleans its key in the same way, so the raw key and its U+FFFD form reach the same
    // entry.
    EXPECT_EQ(PlayerPrefs::GetInt(std::string("key\xFF")), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("key\xEF\xBF\xBD"), 3);
}

TEST_F(PrefsTest, ACutFileIsKeptBesideAsDamagedAndTheStoreStartsEmpty) {
    PlayerPrefs::SetInt("level", 12);
    PlayerPrefs::SetString("name", "player one");
    ASSERT_TRUE(PlayerPrefs::Save());
    // Taken once: reopening names the same folder again, so the path holds for the whole test.
    const std::string path = PlayerPrefs::FilePath();
    std::string whole;
    {
        std::ifstream in(path, std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_GT(whole.size(), 20u);
    // Half of the file ends before the closing braces, so no complete JSON document is left. The
    // copy is later compared byte for byte with this text.
    const std::string cut = whole.substr(0, whole.size() / 2);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << cut;
    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("level"));
    EXPECT_TRUE(Console::Contains(LogType::Error, "The damaged player preferences were kept as \"" + path + ".damaged\""));
    auto read = [](const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(read(path + ".damaged"), cut);
    PlayerPrefs::SetInt("fresh", 1);
    // Saving is possible right after the damage, because the broken content already lives on in
    // the copy.
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(read(path + ".damaged"), cut);  // the save overwrote the file, not the copy
    // A later damage gets a copy of its own, numbered; no copy is replaced.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "{\"version\":";
    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("fresh"));
    EXPECT_TRUE(Console::Contains(LogType::Error, "The damaged player preferences were kept as \"" + path + ".damaged.1\""));
    EXPECT_EQ(read(path + ".damaged"), cut);
    EXPECT_EQ(read(path + ".damaged.1"), "{\"version\":");
    // The same damage met again (no save in between) is already kept: no other copy.
    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("fresh"));
    EXPECT_TRUE(Console::Contains(LogType::Error, "The damaged player preferences were kept as \"" + path + ".damaged.1\""));
    EXPECT_FALSE(fs::exists(path + ".damaged.2"));
    // Numbers go on past the highest one present, also past a gap.
    fs::rename(path + ".damaged.1", path + ".damaged.7");
    // The highest number present is now 7, so this new damage goes to .damaged.8 even though 1 to
    // 6 are free.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "[";
    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("fresh"));
    EXPECT_EQ(read(path + ".damaged.8"), "[");
    EXPECT_EQ(read(path + ".damaged.7"), "{\"version\":");
    EXPECT_EQ(read(path + ".damaged"), cut);
    // What was set aside is in the copies: the next save writes the file afresh, even unchanged.
    ASSERT_TRUE(PlayerPrefs::Save());
    // Position 0 means that the file starts with a brace again; before this save it held only "[".
    EXPECT_EQ(read(path).rfind("{", 0), 0u);
    Console::Clear();
    Reopen();
    // Forces the store to load the new file, which must log nothing and set aside no further copy.
    PlayerPrefs::SetInt("after", 1);
    EXPECT_TRUE(Console::Entries().empty());
    EXPECT_FALSE(fs::exists(path + ".damaged.9"));
}

// A key or a text that does not decode sets aside its own entry only: every other entry is kept,
// the file is kept as a copy, and the next save writes the file with what was kept.
TEST_F(PrefsTest, AnEntryThatDoesNotDecodeIsSetAsideAlone) {
    // One damaged piece of JSON, placed between "level" and "title", and the number of entries it
    // must cost.
    struct Row {
        const char* what;
        std::string entries;  // between two sound entries
        int dropped;
    };
    // The rows cover raw bytes, escapes and control characters. Some test where the damaged entry
    // ends: after the bad byte, an escaped quote must not close the string, and a bad key takes
    // its whole nested value with it. The NUL row is joined from pieces because a plain literal
    // would end at the zero byte. The last row loses two entries and keeps "sound" after them.
    const Row rows[] = {
        {"bytes that are not UTF-8", "\"name\":{\"string\":\"ab\xFF\"}", 1},
        {"a cut sequence", "\"name\":{\"string\":\"ok\xE4\xB8\"}", 1},
        {"an encoded surrogate", "\"name\":{\"string\":\"\xED\xA0\x80\"}", 1},
        {"an overlong form", "\"name\":{\"string\":\"\xC0\xAF\"}", 1},
        {"a lone surrogate escape", R"("name":{"string":"\ud83d"})", 1},
        {"a low surrogate first", R"("name":{"string":"\ude00\ud83d"})", 1},
        {"a high surrogate before a letter", R"("name":{"string":"\ud83dx"})", 1},
        {"an unknown escape", R"("name":{"string":"a\qb"})", 1},
        {"a short escape", R"("name":{"string":"\u12"})", 1},
        {"a raw line feed", "\"name\":{\"string\":\"a\nb\"}", 1},
        {"a raw NUL", std::string("\"name\":{\"string\":\"a") + '\0' + "b\"}", 1},
        {"an escaped quote after bad bytes", "\"name\":{\"string\":\"\xFF\\\"},\\\"x\"}", 1},
        {"a key that does not decode", "\"na\xFFme\":{\"string\":\"x\"}", 1},
        {"a key that does not decode, holding more", "\"\xC0\":{\"int\":1,\"more\":[\"a\",{\"b\":\"\xFF\"}]}", 1},
        {"a key and a text", "\"\xFF\":{\"int\":1},\"name\":{\"string\":\"\xFF\"},\"sound\":{\"int\":3}", 2},
    };
    const std::string path = PlayerPrefs::FilePath();
    auto read = [](const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // "title" is written with escapes, including a surrogate pair for the emoji, so a correct
        // pair is decoded in the same file as the broken ones.
        const std::string file = R"({"version":1,"values":{"level":{"int":12},)" + r.entries +
                                 R"(,"title":{"string":"\u73a9\u5bb6 \ud83c\udfae"}}})";
        // Needed because the stream below writes straight into the folder.
        fs::create_directories(dir_ / "save");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << file;
        Console::Clear();
        Reopen();
        EXPECT_EQ(PlayerPrefs::GetInt("level"), 12);
        EXPECT_EQ(PlayerPrefs::GetString("title"), "玩家 🎮");
        EXPECT_FALSE(PlayerPrefs::HasKey("name"));
        // Only the row that drops two entries has a "sound" entry; it shows that reading goes on
        // after the second loss.
        if (r.dropped == 2) {
            EXPECT_EQ(PlayerPrefs::GetInt("sound"), 3);
        }
        EXPECT_TRUE(Console::Contains(LogType::Error, "Dropped " + std::to_string(r.dropped) +
                                                          " unreadable player preferences in \"" + path + "\""));
        EXPECT_TRUE(Console::Contains(LogType::Error, "The damaged player preferences were kept as \"" + path + ".damaged\""));
        // Exactly the two messages above: the count of dropped entries and the name of the copy.
        EXPECT_EQ(Console::Entries().size(), 2u);  // nothing dropped whole
        EXPECT_EQ(read(path + ".damaged"), file);
        // The save writes what was kept; it reads back whole and without a complaint.
        ASSERT_TRUE(PlayerPrefs::Save());
        Console::Clear();
        Reopen();
        EXPECT_EQ(PlayerPrefs::GetInt("level"), 12);
        EXPECT_EQ(PlayerPrefs::GetString("title"), "玩家 🎮");
        EXPECT_TRUE(Console::Entries().empty());
        // The clean reload leaves the copy as it was, still holding the damaged original.
        EXPECT_EQ(read(path + ".damaged"), file);
        // Without this the next row would find a copy present and its own would get a number,
        // failing the check on the plain name.
        fs::remove(path + ".damaged");
    }
}

TEST_F(PrefsTest, SavingWithoutAFolderFailsLoudly) {
    // An empty path means no folder at all. The store still takes values in memory; it is the save
    // that must return false and log why.
    Application::SetPersistentDataPath("");
    PlayerPrefs::Reload();
    PlayerPrefs::SetInt("x", 1);
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_TRUE(Console::Contains(LogType::Error, "Can't save the player preferences: no persistent folder is set"));
}

// A process that never names its writable folder gets one of its own below the temporary folder
// (paths composed on it never reach the file system's root); naming "" means none.
TEST(ApplicationFolders, AnUnsetPersistentFolderIsTheProcesssOwnTemporaryOne) {
    engine::Application::Reset();
    const std::string folder = engine::Application::PersistentDataPath();
    // The name depends on the process id alone, which is why the same folder comes back after the
    // second reset below.
    EXPECT_EQ(folder, (std::filesystem::temp_directory_path() / ("qn-persistent-" + std::to_string(::getpid()))).string());
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // An empty name must stay empty instead of falling back to the temporary folder.
    engine::Application::SetPersistentDataPath("");
    EXPECT_EQ(engine::Application::PersistentDataPath(), "");
    engine::Application::Reset();
    EXPECT_EQ(engine::Application::PersistentDataPath(), folder);
}
