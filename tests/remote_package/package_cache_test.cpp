// The package cache's bookkeeping files byte by byte, a damaged or half-written file, and the check
// and unpacking of downloaded packages on disk.
#include <gtest/gtest.h>

#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/failures.h"
#include "platform/engine/console.h"
#include "remote_package/package_cache.h"
#include "remote_package/package_info.h"
#include "remote_package/package_packer.h"
#include "remote_package/package_utils.h"
#include "remote_package/remote_res_config.h"
#include "tests/remote_package/remote_package_fixture.h"

namespace package_cache_test {

namespace fs = std::filesystem;

// Takes ints so that values above 127, such as 0xFE, can be listed without a narrowing error, and
// zero bytes are kept, where a string built from a plain literal would end at the first one.
std::string B(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s.push_back(static_cast<char>(b));
    return s;
}

// Counts since the last Console::Clear, so a test that checks twice without clearing sees a
// running total.
int Warnings() {
    int n = 0;
    for (const auto& e : engine::Console::Entries()) n += e.type == engine::LogType::Warning;
    return n;
}

class PackageCacheTest : public rp_test::ScratchTest {
protected:
    void SetUp() override {
        ScratchTest::SetUp();
        // Console entries are shared state, and one left from an earlier test would upset the
        // exact warning counts.
        engine::Console::Clear();
        // A folder below the scratch root and not the root itself, so that a path climbing out
        // with "../" still ends inside the scratch area.
        dir = P("cache");
    }
    std::string dir;
};

TEST_F(PackageCacheTest, BookkeepingFilesByteByByte) {
    PackageCache cache(dir + "/");
    EXPECT_EQ(cache.CacheDir(), dir) << "a trailing '/' is dropped";
    cache.LoadDownloadedFlags();  // no file: no flags
    EXPECT_TRUE(cache.DownloadedIds().empty());
    cache.SetDownloaded(7);
    // The layout is a four-byte count, low byte first, followed by four bytes for each id.
    // SetDownloaded has written the file by the time it returns; no separate save is needed.
    EXPECT_EQ(Get(dir + "/downloaded_flags.bytes"), B({1, 0, 0, 0, 7, 0, 0, 0}));
    cache.SetDownloaded(-2);
    cache.SetDownloaded(7);
    // Setting 7 a second time adds no entry, ids keep the order in which they were first set, and
    // -2 is stored in two's complement as FE FF FF FF.
    EXPECT_EQ(Get(dir + "/downloaded_flags.bytes"), B({2, 0, 0, 0, 7, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_FALSE(fs::exists(dir + "/downloaded_flags.bytes.writing"));

    // A count of 0 is a valid file: it loads as an empty set without being treated as damaged.
    Put(dir + "/downloaded_flags.bytes", B({0, 0, 0, 0}));
    PackageCache again(dir);
    again.LoadDownloadedFlags();
    EXPECT_TRUE(again.FlagsLoaded());
    EXPECT_TRUE(again.DownloadedIds().empty());
    EXPECT_FALSE(again.IsFlagged(7));

    cache.AddDownloadedVersionFileName("ABConfig.bytes");
    cache.SaveDownloadedVersionFileNames();
    // Each name follows its length in bytes, here 0x0E = 14 for "ABConfig.bytes".
    EXPECT_EQ(Get(dir + "/downloaded_version_names.bytes"), B({1, 0, 0, 0, 0x0E}) + "ABConfig.bytes");
    const std::string longName(200, 'n');
    cache.AddDownloadedVersionFileName(longName);
    cache.AddDownloadedVersionFileName("版本");
    cache.SaveDownloadedVersionFileNames();
    // Lengths are stored seven bits to a byte, low part first, with the top bit meaning that more
    // follows. 200 is 72 + 1 * 128, giving 0xC8 (72 with the top bit set) and then 0x01. The last
    // name has two characters but length 6, because its UTF-8 bytes are counted.
    EXPECT_EQ(Get(dir + "/downloaded_version_names.bytes"),
              B({3, 0, 0, 0, 0x0E}) + "ABConfig.bytes" + B({0xC8, 0x01}) + longName + B({6}) + "版本");
    again.LoadDownloadedVersionFileNames();
    EXPECT_EQ(again.DownloadedVersionFileNames(), (std::vector<std::string>{"ABConfig.bytes", longName, "版本"}));
    // These bytes read as -1. The names file takes that as an empty list, whereas the flags file
    // treats a negative count as damage.
    Put(dir + "/downloaded_version_names.bytes", B({0xFF, 0xFF, 0xFF, 0xFF}));
    again.LoadDownloadedVersionFileNames();
    EXPECT_TRUE(again.DownloadedVersionFileNames().empty()) << "a count below 0 holds no name";
    again.ClearDownloadedVersionFileNames();
    EXPECT_EQ(Get(dir + "/downloaded_version_names.bytes"), B({0, 0, 0, 0}));

    EXPECT_EQ(cache.LocalVersion(), "");
    cache.WriteLocalVersion("1.0.2");
    // The version is stored as bare text, with no length prefix and no line end.
    EXPECT_EQ(Get(dir + "/version.txt"), "1.0.2");
    EXPECT_EQ(again.LocalVersion(), "1.0.2");
    // Neither the missing files nor the negative name count above may be reported as damage.
    EXPECT_EQ(Warnings(), 0);
}

TEST_F(PackageCacheTest, DamagedFilesAreSetAsideWithOneWarning) {
    // Each row breaks one rule of the flags layout. A count of 3 needs 4 + 3 * 4 = 16 bytes but
    // the second row has 12; a count of 1 needs 8 but the last row has 9, so surplus bytes are
    // refused as well as missing ones.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"shorter than a count", B({1, 0})},
        {"shorter than its count says", B({3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0})},
        {"a negative count", B({0xFF, 0xFF, 0xFF, 0xFF})},
        {"a repeated id", B({2, 0, 0, 0, 5, 0, 0, 0, 5, 0, 0, 0})},
        {"bytes after the last id", B({1, 0, 0, 0, 5, 0, 0, 0, 9})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Console::Clear();
        // Also removes the ".damaged" copy of the previous row, which could otherwise satisfy this
        // row's check.
        fs::remove_all(dir);
        const std::string file = dir + "/downloaded_flags.bytes";
        Put(file, c.bytes);
        // Decoding is strict and throws; LoadDownloadedFlags is the layer that recovers, so a bad
        // file does not keep the cache from starting.
        EXPECT_THROW(PackageCache::DecodeFlags(c.bytes, file), core::FormatException) << "the file is bad";
        PackageCache cache(dir);
        ASSERT_NO_THROW(cache.LoadDownloadedFlags());
        EXPECT_TRUE(cache.DownloadedIds().empty());
        EXPECT_EQ(Get(file + ".damaged"), c.bytes) << "set aside as it was";
        EXPECT_EQ(Get(file), B({0, 0, 0, 0})) << "started again empty";
        EXPECT_EQ(Warnings(), 1);
        bool named = false;
        for (const auto& e : engine::Console::Entries()) named |= e.text.find(file) != std::string::npos;
        EXPECT_TRUE(named);
        // The next start reads the new file quietly.
        PackageCache next(dir);
        next.LoadDownloadedFlags();
        // Still 1 because the console was not cleared in between: the second load added no warning
        // of its own.
        EXPECT_EQ(Warnings(), 1);
    }
    // The names file likewise.
    engine::Console::Clear();
    const std::string names = dir + "/downloaded_version_names.bytes";
    // The count promises two names, and the first claims 3 bytes where only 2 follow.
    Put(names, B({2, 0, 0, 0, 3}) + "ab");
    PackageCache cache(dir);
    cache.LoadDownloadedVersionFileNames();
    EXPECT_TRUE(cache.DownloadedVersionFileNames().empty());
    EXPECT_EQ(Get(names + ".damaged"), B({2, 0, 0, 0, 3}) + "ab");
    EXPECT_EQ(Warnings(), 1);
}

TEST_F(PackageCacheTest, AWriteKilledHalfwayLosesNothingCommitted) {
    PackageCache cache(dir);
    cache.LoadDownloadedFlags();
    cache.SetDownloaded(1);
    cache.SetDownloaded(2);
    // Killed while the next flags were written, after package 3's file was stored: the half-written
    // file is never read, the committed flags stay and package 3 is not trusted.
    Put(dir + "/downloaded_flags.bytes.writing", B({3, 0, 0, 0, 1, 0}));
    // A package file on disk proves nothing by itself; only its id in the flags file makes it
    // count as downloaded.
    Put(dir + "/p3.ab", "package three");
    // A new object on the same folder stands for the restarted process, since it knows only what
    // the files tell it.
    PackageCache restarted(dir);
    restarted.LoadDownloadedFlags();
    EXPECT_EQ(restarted.DownloadedIds(), (std::vector<int32_t>{1, 2}));
    EXPECT_FALSE(restarted.IsFlagged(3));
    EXPECT_EQ(Warnings(), 0);
    // The next save has to get past the stale ".writing" file and leave none behind.
    restarted.SetDownloaded(3);
    EXPECT_EQ(restarted.DownloadedIds(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_FALSE(fs::exists(dir + "/downloaded_flags.bytes.writing"));

    restarted.ClearCache();
    EXPECT_FALSE(fs::exists(dir));
    EXPECT_FALSE(restarted.IsFlagged(1)) << "ClearCache forgets the flags too";
}

TEST_F(PackageCacheTest, CheckAndUnpackOutcomes) {
    // Every ".bytes" in the path becomes "_temp", in folder names too. A path without it gets
    // "_temp" appended, which keeps the temporary folder from having the same name as the package
    // file.
    EXPECT_EQ(PackageCache::TempFolderOf("pkg/a.bytes"), "pkg/a_temp");
    EXPECT_EQ(PackageCache::TempFolderOf("pkg/a.zip"), "pkg/a.zip_temp") << "never the package file itself";
    EXPECT_EQ(PackageCache::TempFolderOf("x.bytes/y.bytes"), "x_temp/y_temp");

    PackageCache cache(dir);
    PackageDefaultPacker packer;
    int code = -5;
    std::optional<std::string> error;

    SingleABPackageInfo single;
    single.Path = "ui/one.ab";
    single.Crc = rp_test::CrcOf("bundle bytes");
    // Nothing has been stored yet, so the missing file is reported before any CRC can be compared.
    EXPECT_FALSE(cache.HandleSeparatPackage(single, true, &packer, code, error));
    EXPECT_EQ(code, 80);
    EXPECT_EQ(*error, "远程包下载成功但是本地资源不存在:" + dir + "/ui/one.ab");

    Put(dir + "/ui/one.ab", "bundle bytes");
    EXPECT_TRUE(cache.HandleSeparatPackage(single, true, &packer, code, error));
    // code still held 80 and error its text from the call before, so a success has to reset both.
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(error);
    // As long as the original, 12 bytes, so the content is all that gives it away.
    Put(dir + "/ui/one.ab", "other bytes!");
    // This call has to leave the file in place, because the next one checks the same copy with the
    // CRC turned on.
    EXPECT_TRUE(cache.HandleSeparatPackage(single, false, &packer, code, error)) << "no check: accepted";
    EXPECT_FALSE(cache.HandleSeparatPackage(single, true, &packer, code, error));
    EXPECT_EQ(code, 90);
    EXPECT_EQ(*error, "crc validate failed");
    EXPECT_FALSE(fs::exists(dir + "/ui/one.ab")) << "a file failing its check is deleted";

    SingleABPackageInfo outside;
    // Joined to the cache folder this points at escape.ab in the scratch root. The path is refused
    // with code 100, and unlike a file that fails its CRC, the target must not be deleted.
    outside.Path = "../escape.ab";
    Put(P("escape.ab"), "x");
    EXPECT_FALSE(cache.HandleSeparatPackage(outside, true, &packer, code, error));
    EXPECT_EQ(code, 100);
    EXPECT_TRUE(fs::exists(P("escape.ab")));

    // A packed package: two bundles in an archive.
    Put(P("src/b1"), "first bundle");
    Put(P("src/b2"), "second bundle");
    std::ostringstream archive;
    // Packing into a stream gives the test the exact archive bytes, both for the CRC and for the
    // shortened copy further down.
    packer.Pack({{"pk/b1.ab", P("src/b1")}, {"pk/deep/b2.ab", P("src/b2")}}, archive);
    MultiABPackageInfo multi;
    multi.Path = "pk/group.bytes";
    multi.AbList = {"pk/b1.ab", "pk/deep/b2.ab"};
    multi.Crc = rp_test::CrcOf(archive.str());
    Put(dir + "/pk/group.bytes", archive.str());
    // Without a packer the archive has to stay untouched: the successful call below unpacks the
    // same file, which is not written again.
    EXPECT_FALSE(cache.HandleSeparatPackage(multi, true, nullptr, code, error));
    EXPECT_EQ(code, 120);
    EXPECT_EQ(error->rfind("资源不能被解包，请设置PackageManager.PackagePacker来解包该资源:", 0), 0u);
    // Unpacking must replace a bundle that is already there, not skip it or fail on it.
    Put(dir + "/pk/b1.ab", "an older copy");
    ASSERT_TRUE(cache.HandleSeparatPackage(multi, true, &packer, code, error)) << error.value_or("");
    EXPECT_EQ(Get(dir + "/pk/b1.ab"), "first bundle");
    EXPECT_EQ(Get(dir + "/pk/deep/b2.ab"), "second bundle");
    EXPECT_TRUE(fs::exists(dir + "/pk/group.bytes"));
    EXPECT_EQ(fs::file_size(dir + "/pk/group.bytes"), 0u) << "the archive stays as an empty file";
    EXPECT_FALSE(fs::exists(dir + "/pk/group_temp"));

    // An archive cut short: everything it wrote is undone, the file deleted.
    fs::remove_all(dir + "/pk");
    const std::string cut = archive.str().substr(0, archive.str().size() - 5);
    // The CRC is taken from the shortened bytes so that the check passes and the failure comes
    // from the unpacking, with code 81 and not 90.
    multi.Crc = rp_test::CrcOf(cut);
    Put(dir + "/pk/group.bytes", cut);
    EXPECT_FALSE(cache.HandleSeparatPackage(multi, true, &packer, code, error));
    EXPECT_EQ(code, 81);
    EXPECT_FALSE(fs::exists(dir + "/pk/group.bytes"));
    EXPECT_FALSE(fs::exists(dir + "/pk/group_temp"));
    EXPECT_FALSE(fs::exists(dir + "/pk/b1.ab"));
    EXPECT_FALSE(fs::exists(dir + "/pk/deep/b2.ab"));
}

std::shared_ptr<PackageInfo> Single(const std::string& path, uint32_t crc, int32_t id) {
    auto p = std::make_shared<SingleABPackageInfo>();
    p->Path = path;
    p->Crc = crc;
    p->Id = id;
    return p;
}

std::shared_ptr<PackageInfo> Multi(const std::string& path, std::vector<std::string> bundles, uint32_t crc, int32_t id) {
    auto p = std::make_shared<MultiABPackageInfo>();
    p->Path = path;
    p->AbList = std::move(bundles);
    p->Crc = crc;
    p->Id = id;
    return p;
}

// Matching goes by CRC across two catalogues whose ids have shifted. ui/p.ab moves from id 0 to 1
// and pk/m.bytes from 2 to 3, so the flags {0, 1, 2} become {1, 3}. ui/q.ab changes its CRC from 2
// to 22 and loses both file and flag, and ui/r.ab is new and starts unflagged.
TEST_F(PackageCacheTest, VersionChangeKeepsPackagesWhoseCrcStayed) {
    struct Case {
        const char* name;
        bool clearAll;
        bool damagedOldCatalogue;
        std::vector<std::string> left;  // files below the folder afterwards
        std::vector<int32_t> flags;
        // Keeping ui/p.ab, pk/m.bytes and pk/m1.ab makes the difference between 4 in the first row
        // and 7 in the others.
        int deleted;
        int warnings;
    } cases[] = {
        {"kept by CRC under new ids", false, false,
         {"ABConfig.bytes", "downloaded_flags.bytes", "downloaded_version_names.bytes", "pk", "pk/m.bytes", "pk/m1.ab", "ui",
          "ui/p.ab", "version.txt"},
         {1, 3}, 4, 0},
        {"clear all", true, false,
         {"ABConfig.bytes", "downloaded_flags.bytes", "downloaded_version_names.bytes", "version.txt"}, {}, 7, 0},
        {"old catalogue unreadable", false, true,
         {"ABConfig.bytes", "downloaded_flags.bytes", "downloaded_version_names.bytes", "version.txt"}, {}, 7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Console::Clear();
        fs::remove_all(dir);
        RemoteResConfig old;
        old.AddRemotePackage(Single("ui/p.ab", 1, 0));
        old.AddRemotePackage(Single("ui/q.ab", 2, 1));
        old.AddRemotePackage(Multi("pk/m.bytes", {"pk/m1.ab"}, 3, 2));
        const std::vector<uint8_t> oldBytes = old.ToBytes();
        // A single byte is no readable catalogue, and without the old CRCs nothing can be matched,
        // so everything goes as it does under clearAll, but with a warning.
        Put(dir + "/ABConfig.bytes", c.damagedOldCatalogue ? std::string("\x05") : std::string(oldBytes.begin(), oldBytes.end()));
        // The files hold their own paths as content, and the CRCs 1, 2 and 3 are not computed from
        // them: what is kept rests on the catalogues and flags alone.
        for (const char* f : {"ui/p.ab", "ui/q.ab", "pk/m1.ab", "junk/deep/x.txt"}) Put(dir + "/" + f, f);
        // An unpacked archive is left as an empty file, so this is how a finished packed package
        // looks on disk.
        Put(dir + "/pk/m.bytes", "");
        PackageCache cache(dir);
        cache.LoadDownloadedFlags();
        cache.ReplaceFlags({0, 1, 2});

        RemoteResConfig next;
        next.AddRemotePackage(Single("ui/r.ab", 9, 0));
        next.AddRemotePackage(Single("ui/p.ab", 1, 1));
        next.AddRemotePackage(Single("ui/q.ab", 22, 2));
        next.AddRemotePackage(Multi("pk/m.bytes", {"pk/m1.ab"}, 3, 3));
        bool told = false;
        const int deleted = cache.HandleVersionChanged(next, "2.0", c.clearAll, [&] { told = true; });
        EXPECT_EQ(deleted, c.deleted);
        EXPECT_TRUE(told);
        // The tree lists folders as well, so "junk" and its subfolder have to disappear once their
        // only file is gone.
        EXPECT_EQ(Tree(dir), c.left);
        EXPECT_EQ(cache.DownloadedIds(), c.flags);
        // The flags are checked in memory and on disk, since a restart would see only the file.
        EXPECT_EQ(PackageCache::DecodeFlags(Get(dir + "/downloaded_flags.bytes"), "flags"), c.flags);
        const std::vector<uint8_t> nextBytes = next.ToBytes();
        EXPECT_EQ(Get(dir + "/ABConfig.bytes"), std::string(nextBytes.begin(), nextBytes.end()));
        EXPECT_EQ(cache.LocalVersion(), "2.0");
        EXPECT_EQ(Warnings(), c.warnings);
    }
}

}  // namespace package_cache_test
