/*
 * Exercises VelIO on real files below a temporary folder: path handling, reading and writing,
 * deleting, copying and the listing handed to Lua. The plain functions take the paths they are
 * given, while the VelIO::Script forms first resolve a relative path against the persistent data
 * folder and refuse one that leads out of it. Results are checked on disk with helpers that bypass
 * VelIO, and messages through the recorded console entries. The persistent path and the console
 * are shared between tests, so their state has to be put back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include <lua.hpp>

#include "core/vel_io.h"
#include "core/failures.h"
#include "platform/engine/application.h"
#include "platform/engine/console.h"

namespace fs = std::filesystem;

namespace {

// Gives a test its own folder, named after the process and the test, so that parallel runs do not
// touch each other's files.
class VelIOTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("velio_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removes what an aborted run with the same name may have left; stale files would upset
        // the checks on empty and missing paths.
        fs::remove_all(root);
        fs::create_directories(root);
        // Entries from an earlier test would otherwise satisfy a Contains check or break the check
        // that nothing was logged.
        engine::Console::Reset();
        engine::Console::SetEcho(false);
    }
    void TearDown() override { fs::remove_all(root); }
    // rel must be relative: joining an absolute path with operator/ would drop root and point
    // outside the test folder.
    std::string P(const std::string& rel) const { return (root / rel).string(); }
    // Reads raw bytes without VelIO, so a byte-order mark would show up. A missing file reads as
    // an empty string, and tests that care about existence check it separately.
    static std::string Slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static void Put(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the test goes on. An existing file is replaced.
        std::ofstream(path, std::ios::binary) << text;
    }
    fs::path root;
};

}  // namespace

TEST(VelIOPaths, FormatToEnginePath) {
    EXPECT_EQ(VelIO::FormatToEnginePath("a\\b\\c"), "a/b/c");
    EXPECT_EQ(VelIO::FormatToEnginePath("a/b"), "a/b");
    EXPECT_EQ(VelIO::FormatToEnginePath(""), "");
}

TEST(VelIOPaths, ScriptPathsStayInsideTheRoot) {
    // The check works on the text of the path, and the root used here need not exist. Dots may
    // move about inside the root, so a/../b is accepted, but a/../../x climbs above it and gives
    // nullopt. Backslashes count as separators, which is why a\\..\\..\\x is refused as well.
    // Absolute paths, drive letters and the empty path are refused too.
    const struct { const char* path; std::optional<std::string> resolved; } cases[] = {
        {"a/b.txt", "/data/app/a/b.txt"},
        {"a\\b", "/data/app/a/b"},
        {"a/../b", "/data/app/b"},
        {"./a//b/", "/data/app/a/b"},
        {"../x", std::nullopt},
        {"a/../../x", std::nullopt},
        {"a\\..\\..\\x", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"\\etc", std::nullopt},
        {"C:/x", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(VelIO::ResolveInside("/data/app/", c.path), c.resolved) << c.path;
}

TEST_F(VelIOTest, WritesCreateFoldersAndReadsDropByteOrderMarks) {
    const std::string file = P("x/y/z.txt");
    VelIO::WriteAllText(file, "中文 text");
    EXPECT_EQ(Slurp(file), "中文 text");  // no byte-order mark
    EXPECT_EQ(VelIO::ReadAllText(file), "中文 text");
    Put(P("bom.txt"), "\xEF\xBB\xBFhi");
    EXPECT_EQ(VelIO::ReadAllText(P("bom.txt")), "hi");
    // The length is given because the text contains NUL bytes: two for the mark and two for each
    // letter make 6. Without it the string would end after the h.
    Put(P("u16.txt"), std::string("\xFF\xFEh\0i\0", 6));
    EXPECT_EQ(VelIO::ReadStringFormFile(P("u16.txt")), "hi");
    VelIO::WriteAllBytes(P("b/c.bin"), {1, 2, 3});
    EXPECT_EQ(VelIO::ReadAllBytes(P("b/c.bin")), (VelIO::Bytes{1, 2, 3}));
    EXPECT_EQ(VelIO::ReadAllBytes(P("missing")), std::nullopt);
    EXPECT_EQ(VelIO::ReadAllText(""), std::nullopt);
    EXPECT_EQ(VelIO::ReadStringFormFile(P("missing")), std::nullopt);
    // None of the failed reads above may log; they report a missing file through nullopt alone.
    EXPECT_TRUE(engine::Console::Entries().empty());
}

TEST_F(VelIOTest, ReadBytesFormFileLogsAMissingFile) {
    EXPECT_EQ(VelIO::ReadBytesFormFile(P("nope.bin")), std::nullopt);
    // This reader logs as well as returning nullopt, and the path is part of the message.
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Error,
                                          "VelIO.ReadStringFormFile Error :: 读取数据失败, 没有找到该文件 : " + P("nope.bin")));
    Put(P("yes.bin"), "ab");
    EXPECT_EQ(VelIO::ReadBytesFormFile(P("yes.bin")), (VelIO::Bytes{'a', 'b'}));
}

TEST_F(VelIOTest, GuardedSavesRefuseEmptyData) {
    // Text made of blanks counts as empty, yet blanks around real text are written unchanged, as
    // the file holding x shows further down. A refused save returns false and leaves no file
    // behind.
    EXPECT_FALSE(VelIO::SaveStringToFile(P("s.txt"), std::string("   ")));
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Error, "VelIO.SaveStringToFile Error :: 保存数据失败,数据不能为空!"));
    EXPECT_FALSE(fs::exists(P("s.txt")));
    EXPECT_FALSE(VelIO::SaveStringToFile(P("s.txt"), std::nullopt));
    EXPECT_TRUE(VelIO::SaveStringToFile(P("d/s.txt"), std::string(" x ")));
    EXPECT_EQ(Slurp(P("d/s.txt")), " x ");
    EXPECT_FALSE(VelIO::SaveBytesToFile(P("b.bin"), VelIO::Bytes{}));
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Error, "VelIO.SaveBytesToFile Error :: 保存数据失败,数据不能为空!"));
    EXPECT_TRUE(VelIO::SaveBytesToFile(P("b.bin"), VelIO::Bytes{9}));
    EXPECT_EQ(Slurp(P("b.bin")), "\x09");
}

TEST_F(VelIOTest, FoldersExistClearAndDelete) {
    Put(P("f.txt"), "x");
    EXPECT_FALSE(VelIO::CheckFileExists(P("f.txt")));  // a file is not a folder
    EXPECT_TRUE(VelIO::CheckFileExists(root.string()));
    EXPECT_FALSE(VelIO::CheckFileExists(""));

    // Clearing a folder that does not exist creates it, so a caller can rely on an empty folder
    // afterwards in both cases.
    VelIO::ClearDir(P("new"));
    EXPECT_TRUE(fs::is_directory(P("new")));
    Put(P("full/a.txt"), "a");
    Put(P("full/sub/b.txt"), "b");
    VelIO::ClearDir(P("full"));
    EXPECT_TRUE(fs::is_directory(P("full")));
    EXPECT_TRUE(fs::is_empty(P("full")));

    Put(P("keep/a.txt"), "a");
    // Without recursion a folder that still has content raises. It must survive this call, because
    // the next line deletes it with the default, which is recursive.
    EXPECT_THROW(VelIO::DelDirectory(P("keep"), false), fs::filesystem_error);
    EXPECT_TRUE(VelIO::DelDirectory(P("keep")));
    // Deleting something that is already gone reports false instead of raising. The file checked
    // next disappeared with its folder.
    EXPECT_FALSE(VelIO::DelDirectory(P("keep")));
    EXPECT_FALSE(VelIO::DelFile(P("keep/a.txt")));
    EXPECT_TRUE(VelIO::DelFile(P("f.txt")));
}

TEST_F(VelIOTest, DelOldestFileDeletesOnlyTheFirstCreated) {
    for (const char* name : {"first.log", "second.log", "third.log"}) {
        Put(P(std::string("logs/") + name), name);
        // The pause keeps the creation times apart; files made within one clock step would have no
        // defined oldest.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    VelIO::DelOldestFile(P("logs"));
    EXPECT_FALSE(fs::exists(P("logs/first.log")));
    EXPECT_TRUE(fs::exists(P("logs/second.log")));
    EXPECT_TRUE(fs::exists(P("logs/third.log")));
    VelIO::DelOldestFile(P("absent"));  // nothing happens
}

// The old and new texts have the same length, and the loop below gives both copies the same write
// time. The pairs therefore look unchanged although their contents differ, and the text found
// afterwards tells whether a file was skipped or copied.
TEST_F(VelIOTest, CopyDirectorySkipsUnchangedFilesOnlyAtTheTop) {
    Put(P("src/a.txt"), "new-a");
    Put(P("src/sub/b.txt"), "new-b");
    Put(P("src/skip.txt"), "s");
    Put(P("dst/a.txt"), "old-a");
    Put(P("dst/sub/b.txt"), "old-b");
    for (const char* f : {"a.txt", "sub/b.txt"})
        fs::last_write_time(P(std::string("dst/") + f), fs::last_write_time(P(std::string("src/") + f)));
    // Exclusions name source paths, written with forward slashes.
    const std::string srcExcluded = VelIO::FormatToEnginePath(P("src/skip.txt"));
    // With the last argument true, a.txt at the top is skipped and keeps its old text. The file in
    // sub is copied in spite of its matching time, since the skip does not reach into subfolders.
    VelIO::CopyDirectory(P("src"), P("dst"), {srcExcluded}, true);
    EXPECT_EQ(Slurp(P("dst/a.txt")), "old-a");
    EXPECT_EQ(Slurp(P("dst/sub/b.txt")), "new-b");
    EXPECT_FALSE(fs::exists(P("dst/skip.txt")));
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Log, "跳过相同文件:a.txt"));
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Log, "DU> exclude " + P("dst") + "/skip.txt"));
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Log,
                                          "DU> copy " + P("src/sub") + "/b.txt -> " + P("dst/sub") + "/b.txt"));

    // The short form has no exclusions, so skip.txt arrives this time.
    VelIO::CopyDirectory(P("src"), P("plain"));
    EXPECT_EQ(Slurp(P("plain/sub/b.txt")), "new-b");
    EXPECT_EQ(Slurp(P("plain/skip.txt")), "s");
}

TEST_F(VelIOTest, CopyToFileCreatesTheFolder) {
    Put(P("in.bin"), "data");
    // The backslashes in the target become folders, and the missing ones are created.
    VelIO::CopyToFile(P("in.bin"), P("out\\x\\y.bin"));
    EXPECT_EQ(Slurp(P("out/x/y.bin")), "data");
    Put(P("in.bin"), "newer");
    // A second copy replaces the existing file.
    VelIO::CopyToFile(P("in.bin"), P("out/x/y.bin"));
    EXPECT_EQ(Slurp(P("out/x/y.bin")), "newer");
    // An empty source path is ignored: no exception and no target file.
    VelIO::CopyToFile("", P("z"));
    EXPECT_FALSE(fs::exists(P("z")));
}

// The names come back as a table left on top of the Lua stack, which the caller has to pop. Files
// with another extension are left out, so c.txt does not count towards the length.
TEST_F(VelIOTest, ProtoFileNamesAsALuaTable) {
    Put(P("pb/a.proto"), "");
    Put(P("pb/b.proto"), "");
    Put(P("pb/c.txt"), "");
    lua_State* L = luaL_newstate();
    VelIO::GetTotalProtoFileName(L, P("pb"));
    ASSERT_TRUE(lua_istable(L, -1));
    EXPECT_EQ(luaL_len(L, -1), 2);
    std::vector<std::string> names;
    for (int k = 1; k <= 2; ++k) {
        // Pushes the name above the table. It is popped again in each round, because otherwise
        // index -1 would no longer be the table.
        lua_rawgeti(L, -1, k);
        names.push_back(lua_tostring(L, -1));
        lua_pop(L, 1);
    }
    // Directory listing order is unspecified, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.proto", "b.proto"}));
    lua_pop(L, 1);
    // A missing folder is logged and then raises. Nothing may stay on the Lua stack in that case,
    // which the check for a top of 0 confirms after the first table was popped.
    EXPECT_THROW(VelIO::GetTotalProtoFileName(L, P("none")), fs::filesystem_error);
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Error, "the path is nil,the path:   " + P("none")));
    EXPECT_EQ(lua_gettop(L), 0);
    lua_close(L);
}

TEST_F(VelIOTest, ScriptPathsActOnlyInsideThePersistentFolder) {
    // The Script forms resolve against this folder. The outside folder is its sibling, so one step
    // up is enough to reach it.
    engine::Application::SetPersistentDataPath(P("persist"));
    Put(P("persist/cache/a.txt"), "a");
    Put(P("outside/keep.txt"), "k");
    // Covers a direct climb, a climb hidden behind a valid folder, an absolute path and a climb
    // written with a backslash.
    for (const char* bad : {"../outside", "cache/../../outside", "/etc", "..\\outside"}) {
        EXPECT_THROW(VelIO::Script::ClearDir(bad), core::ArgumentException) << bad;
        EXPECT_THROW(VelIO::Script::DelDirectory(bad), core::ArgumentException) << bad;
        // The source is valid here, so the exception has to come from the check on the target.
        EXPECT_THROW(VelIO::Script::CopyDirectory("cache", bad), core::ArgumentException) << bad;
    }
    EXPECT_THROW(VelIO::Script::DelFile("../outside/keep.txt"), core::ArgumentException);
    EXPECT_TRUE(fs::exists(P("outside/keep.txt")));
    VelIO::Script::CopyToFile("cache/a.txt", "copy/b.txt");
    EXPECT_EQ(Slurp(P("persist/copy/b.txt")), "a");
    VelIO::Script::CopyDirectory("cache", "cache2");
    EXPECT_EQ(Slurp(P("persist/cache2/a.txt")), "a");
    // A dot segment inside the folder is harmless and resolves to cache/a.txt.
    EXPECT_TRUE(VelIO::Script::DelFile("cache/./a.txt"));
    VelIO::Script::ClearDir("cache2");
    EXPECT_TRUE(fs::is_empty(P("persist/cache2")));
    EXPECT_TRUE(VelIO::Script::DelDirectory("cache2"));
    // The folder holds a single file, which is therefore the oldest.
    VelIO::Script::DelOldestFile("copy");
    EXPECT_FALSE(fs::exists(P("persist/copy/b.txt")));
    // With no persistent folder there is nothing to resolve against. That is a wrong state and not
    // a wrong argument, hence the different exception type.
    engine::Application::SetPersistentDataPath("");  // no folder at all
    EXPECT_THROW(VelIO::Script::DelFile("x"), core::InvalidOperationException);
}

TEST_F(VelIOTest, PathsWithControlCharactersAreRefusedFirst) {
    engine::Application::SetPersistentDataPath(P("persist"));
    Put(P("persist/cache/a.txt"), "a");
    Put(P("keep.txt"), "k");
    // The length of 3 keeps the trailing NUL in the string. A system call would stop at that byte
    // and see just the two dots, which name the parent folder.
    const std::string nulParent("..\0", 3);
    EXPECT_EQ(VelIO::ResolveInside(P("persist"), nulParent), std::nullopt);
    // Again the explicit length of 8 carries the text past its NUL; a plain literal would end as
    // cache and be a valid path. The other entries cover line feed, tab, 0x1f and 0x7f.
    for (const std::string& bad : {nulParent, std::string("cache\0/x", 8), std::string("a\nb"),
                                   std::string("a\tb"), std::string("a\x1f"), std::string("a\x7f")}) {
        EXPECT_EQ(VelIO::ResolveInside(P("persist"), bad), std::nullopt);
        EXPECT_THROW(VelIO::Script::DelDirectory(bad), core::ArgumentException);
        EXPECT_THROW(VelIO::Script::ClearDir(bad), core::ArgumentException);
        EXPECT_THROW(VelIO::Script::CopyDirectory("cache", bad), core::ArgumentException);
    }
    // The plain forms refuse a NUL byte too: the system would see the path cut before it.
    const std::string persistThenParent = P("persist") + "/" + nulParent;
    EXPECT_THROW(VelIO::DelDirectory(persistThenParent), core::ArgumentException);
    EXPECT_THROW(VelIO::ClearDir(persistThenParent), core::ArgumentException);
    EXPECT_THROW(VelIO::DelFile(P("keep.txt") + std::string("\0x", 2)), core::ArgumentException);
    EXPECT_THROW(VelIO::ReadAllBytes(P("keep.txt") + std::string("\0x", 2)), core::ArgumentException);
    EXPECT_THROW(VelIO::WriteAllText(P("keep.txt") + std::string("\0x", 2), "x"), core::ArgumentException);
    // The refused calls must not have touched the file whose name comes before the NUL.
    EXPECT_EQ(Slurp(P("keep.txt")), "k");
    EXPECT_EQ(Slurp(P("persist/cache/a.txt")), "a");
    // The persistent path outlives the test, so it is reset for the tests that follow.
    engine::Application::Reset();
}

// Paths such as out/keep.txt contain no dots and look as if they stay inside, so checking the text
// is not enough. The links have to be followed before the target is compared with the folder.
TEST_F(VelIOTest, SymbolicLinksCannotLeadOutOfThePersistentFolder) {
    engine::Application::SetPersistentDataPath(P("persist"));
    Put(P("outside/keep.txt"), "k");
    Put(P("persist/cache/a.txt"), "a");
    fs::create_directory_symlink(P("outside"), P("persist/out"));
    fs::create_symlink(P("outside/keep.txt"), P("persist/cache/keep-link.txt"));
    // The link itself lies inside the folder, but what it names does not, so clearing or deleting
    // it is refused.
    EXPECT_THROW(VelIO::Script::ClearDir("out"), core::ArgumentException);
    EXPECT_THROW(VelIO::Script::DelDirectory("out"), core::ArgumentException);
    EXPECT_THROW(VelIO::Script::DelFile("out/keep.txt"), core::ArgumentException);
    EXPECT_THROW(VelIO::Script::DelOldestFile("out"), core::ArgumentException);
    // A link is refused as a source too, since the copy would bring outside content into the
    // folder.
    EXPECT_THROW(VelIO::Script::CopyToFile("cache/keep-link.txt", "copy.txt"), core::ArgumentException);
    EXPECT_THROW(VelIO::Script::CopyDirectory("out", "mine"), core::ArgumentException);
    // The file does not exist yet, so the check has to cover the folder it would be created in.
    EXPECT_THROW(VelIO::Script::CopyToFile("cache/a.txt", "out/planted.txt"), core::ArgumentException);
    EXPECT_FALSE(fs::exists(P("outside/planted.txt")));
    // A copy carries links as links and never reads through them.
    VelIO::Script::CopyDirectory("cache", "cache2");
    EXPECT_TRUE(fs::is_symlink(P("persist/cache2/keep-link.txt")));
    // Clearing a folder that holds links removes the links, not what they name.
    VelIO::Script::ClearDir(".");
    EXPECT_TRUE(fs::is_empty(P("persist")));
    EXPECT_EQ(Slurp(P("outside/keep.txt")), "k");
    engine::Application::Reset();
}

TEST_F(VelIOTest, CopyDirectoryIntoItselfIsRefused) {
    Put(P("src/a.txt"), "a");
    Put(P("src/sub/b.txt"), "b");
    // An explicit empty list is needed to reach the last parameter, so both ways of copying are
    // tested.
    const std::vector<std::string> none;
    // Besides a subfolder, a new child and the source itself, the list holds src/sub/../new/ and a
    // trailing slash. The comparison must therefore use resolved paths and not the text as given.
    for (const std::string& into : {P("src/sub"), P("src/new"), P("src"), P("src/sub/../new/"), P("src") + "/"}) {
        EXPECT_THROW(VelIO::CopyDirectory(P("src"), into), core::IOException) << into;
        EXPECT_THROW(VelIO::CopyDirectory(P("src"), into, none, true), core::IOException) << into;
    }
    // The refusal has to come before any folder is created, or the new child would already exist.
    EXPECT_FALSE(fs::exists(P("src/new")));
    EXPECT_FALSE(fs::exists(P("src/sub/sub")));
    EXPECT_EQ(Slurp(P("src/a.txt")), "a");  // a copy onto itself would have deleted it first
    // A sibling whose name starts like the source is not inside it.
    VelIO::CopyDirectory(P("src"), P("src2"));
    EXPECT_EQ(Slurp(P("src2/sub/b.txt")), "b");
    // A link that leads back to the source's parent is copied as a link, not walked for ever.
    fs::create_directory_symlink(root, P("src/loop"));
    // The link points to root, which contains src again, so following it would never reach an end.
    VelIO::CopyDirectory(P("src"), P("dst"));
    EXPECT_TRUE(fs::is_symlink(P("dst/loop")));
    engine::Application::SetPersistentDataPath(P("persist"));
    Put(P("persist/cache/a.txt"), "a");
    // Both paths lie inside the persistent folder and pass that check; the copy itself refuses,
    // hence IOException and not ArgumentException.
    EXPECT_THROW(VelIO::Script::CopyDirectory("cache", "cache/inner"), core::IOException);
    engine::Application::Reset();
}
