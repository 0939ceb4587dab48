// Package archives on disk (the exact bytes packed, unpacking into a folder, hostile and damaged
// archives that write nothing) and the multi-file stream over real files.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/failures.h"
#include "remote_package/multi_file_read_stream.h"
#include "remote_package/package_packer.h"
#include "tests/remote_package/remote_package_fixture.h"

namespace {

using rp_test::fs::path;

// One archive entry as bytes: name length, name, content length in four bytes with the lowest
// first, content. Entry("a.ab", "xyz") gives 04, the name, 03 00 00 00 and xyz. The name length is
// written as a single byte, which matches the 7-bit encoding only for names under 128 bytes.
std::string Entry(const std::string& name, const std::string& content) {
    const uint32_t n = static_cast<uint32_t>(content.size());
    std::string e;
    e += static_cast<char>(name.size());
    e += name;
    e += std::string{static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16), static_cast<char>(n >> 24)};
    return e + content;
}
// The entry count that opens an archive, two bytes with the lowest first: 3 becomes 03 00.
std::string Count(uint16_t n) { return std::string{static_cast<char>(n), static_cast<char>(n >> 8)}; }

// Builds archives by hand with Count and Entry, so that the packer is held to the byte format and
// not merely to its own output.
class PackageArchive : public rp_test::ScratchTest {
protected:
    // Unpacks from a real file, since Unpack is also expected to close the stream it is given.
    // When Unpack throws, the exception passes straight to the caller and the names are lost;
    // tests that check the stream or the names after a failure open the file themselves.
    std::vector<std::string> UnpackBytes(const std::string& bytes, const std::string& outDir) {
        Put(P("in.pkg"), bytes);
        std::ifstream in(P("in.pkg"), std::ios::binary);
        std::vector<std::string> names;
        packer.Unpack(in, outDir, names);
        EXPECT_FALSE(in.is_open());
        return names;
    }
    PackageDefaultPacker packer;
};

TEST_F(PackageArchive, PackingNothingAndOneEntryGivesTheseBytes) {
    std::ostringstream none;
    packer.Pack({}, none);
    // The explicit length is needed: a string built from the bare literal would end at its first
    // zero.
    EXPECT_EQ(none.str(), std::string("\0\0", 2));
    EXPECT_TRUE(UnpackBytes(none.str(), P("out")).empty());
    EXPECT_TRUE(Tree(P("out")).empty());

    Put(P("src/one.bin"), "xyz");
    std::ostringstream one;
    one << "head";  // packing starts at the stream's position and leaves it at the end
    packer.Pack({{"a.ab", P("src/one.bin")}}, one);
    // Fourteen bytes: two of count, one of name length, four of name, four of content length,
    // three of content. The literal is split after \x04 because the a that follows is a hex digit
    // and would be read as part of the escape.
    EXPECT_EQ(one.str(), "head" + std::string("\x01\x00\x04" "a.ab" "\x03\x00\x00\x00" "xyz", 14));
}

TEST_F(PackageArchive, EntriesLandUnderTheOutputFolderReplacingFiles) {
    // a large entry crosses the copy buffer several times
    std::string big(PackageDefaultPacker::kBufferSize * 2 + 17, '\0');
    // As 7 is odd, the pattern goes through all 256 byte values before it repeats, so zeros and
    // line ends have to survive the copy as well. The 17 extra bytes make the last read a partial
    // one.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    Put(P("src/big"), big);
    Put(P("src/empty"), "");
    Put(P("src/y"), "why");
    std::ostringstream archive;
    packer.Pack({{"x/y.ab", P("src/y")}, {"empty.ab", P("src/empty")}, {"deep/er/big.ab", P("src/big")}}, archive);
    // Entries keep the order they were given in, and the slashes in their names are stored as they
    // are.
    EXPECT_EQ(archive.str(), Count(3) + Entry("x/y.ab", "why") + Entry("empty.ab", "") + Entry("deep/er/big.ab", big));

    // Longer than the new content, so a file written over without being cut would keep a tail
    // after "why".
    Put(P("out/x/y.ab"), "an older and longer file");
    const auto names = UnpackBytes(archive.str(), P("out"));
    EXPECT_EQ(names, (std::vector<std::string>{"x/y.ab", "empty.ab", "deep/er/big.ab"}));
    EXPECT_EQ(Get(P("out/x/y.ab")), "why");
    EXPECT_TRUE(rp_test::fs::exists(P("out/empty.ab")));
    EXPECT_EQ(Get(P("out/empty.ab")), "");
    EXPECT_EQ(Get(P("out/deep/er/big.ab")), big);
}

TEST_F(PackageArchive, HostileEntryNamesAreRefusedBeforeAnythingIsWritten) {
    // Absolute paths, climbs out of the folder, dot segments, a backslash, a drive prefix, an
    // embedded zero, and names that leave no file name. The string with the zero needs its length
    // given, or it would shrink to a plain "a".
    const std::vector<std::string> hostile = {"/etc/passwd", "../up.ab", "a/../../up.ab", "./here.ab", "a/./b.ab",
                                              "a\\b.ab",     "C:up.ab",  std::string("a\0b", 3), "",  "dir/",
                                              ".."};
    for (const std::string& name : hostile) {
        // a good entry first: it must not be written either
        const std::string bytes = Count(2) + Entry("good.ab", "ok") + Entry(name, "evil");
        std::vector<std::string> names;
        Put(P("in.pkg"), bytes);
        std::ifstream in(P("in.pkg"), std::ios::binary);
        try {
            packer.Unpack(in, P("box/out"), names);
            ADD_FAILURE() << "unpacked a name of " << name.size() << " bytes";
        } catch (const core::FormatException& e) {
            // Entries count from zero: good.ab is entry 0 and the refused name is entry 1.
            EXPECT_NE(std::string(e.what()).find("the name of entry 1"), std::string::npos) << e.what();
        }
        EXPECT_FALSE(in.is_open());
        // good.ab is read first but must not be reported, so names are handed out only once the
        // whole archive has been checked.
        EXPECT_TRUE(names.empty());
        // Looks at box and not just box/out, because "../up.ab" would land one level above the
        // output folder.
        EXPECT_TRUE(Tree(P("box")).empty()) << name;
    }
}

TEST_F(PackageArchive, ALinkInsideTheOutputFolderCantLeadOutOfIt) {
    rp_test::fs::create_directories(P("out"));
    rp_test::fs::create_directories(P("elsewhere"));
    rp_test::fs::create_directory_symlink(P("elsewhere"), P("out/link"));
    // The link's target does not exist. Writing through the link would create it in elsewhere,
    // where the Tree check would find it.
    rp_test::fs::create_symlink(P("elsewhere/file"), P("out/file.ab"));
    std::vector<std::string> names;
    Put(P("in.pkg"), Count(1) + Entry("link/x.ab", "evil"));
    std::ifstream in(P("in.pkg"), std::ios::binary);
    // An IOException and not a FormatException: the name itself is well formed, and it is the
    // folder on disk that leads elsewhere.
    EXPECT_THROW(packer.Unpack(in, P("out"), names), core::IOException);
    EXPECT_TRUE(Tree(P("elsewhere")).empty());

    // a link in the place of an entry's file is replaced, not written through
    EXPECT_EQ(UnpackBytes(Count(1) + Entry("file.ab", "mine"), P("out")), std::vector<std::string>{"file.ab"});
    EXPECT_TRUE(Tree(P("elsewhere")).empty());
    EXPECT_FALSE(rp_test::fs::is_symlink(P("out/file.ab")));
    EXPECT_EQ(Get(P("out/file.ab")), "mine");
}

TEST_F(PackageArchive, DamagedArchivesFailNamingTheFieldAndWriteNothing) {
    // A label for failure output, the archive, and the text its error message must contain.
    struct Row {
        const char* what;
        std::string bytes;
        const char* field;
    };
    // Placed first in most rows, so that an unpacker writing as it reads would leave good.ab
    // behind.
    const std::string good = Entry("good.ab", "ok");
    // Some of the sums: three entries need at least 15 bytes, but 14 follow the count. \x40
    // announces a name of 64 bytes where 6 are left. The cut at 10 keeps one content byte of the
    // five promised. Four FF bytes are -1 as a signed length. Where a name is both file and
    // folder, the later entry is blamed, in either order. The last row keeps the continuation bit
    // set through five bytes, more than a 32-bit length can use.
    const std::vector<Row> rows = {
        {"no count", std::string("\x01", 1), "the entry count"},
        {"more entries than bytes", Count(3) + good, "the entry count"},
        {"a name past the end", Count(2) + good + std::string("\x40" "ab", 3) + std::string(4, '\0'), "the name of entry 1"},
        {"no length", Count(2) + good + std::string("\x02" "ab", 3), "the length of entry 1"},
        {"a length past the end", Count(2) + good + Entry("b.ab", "12345").substr(0, 10), "the length of entry 1 runs past"},
        {"a negative length", Count(2) + good + std::string("\x02" "ab" "\xFF\xFF\xFF\xFF", 7) + std::string(6, 'x'), "the length of entry 1 is negative"},
        {"a file that is also a folder", Count(3) + good + Entry("a", "1") + Entry("a/b", "2"), "the name of entry 2"},
        {"a folder that is also a file", Count(3) + good + Entry("a//b", "2") + Entry("a", "1"), "the name of entry 2"},
        {"a bad 7-bit length", Count(1) + std::string("\xFF\xFF\xFF\xFF\xFF\x01", 6) + std::string(8, 'x'), "the name of entry 0"},
    };
    for (const Row& row : rows) {
        try {
            UnpackBytes(row.bytes, P("out"));
            ADD_FAILURE() << row.what;
        } catch (const core::FormatException& e) {
            const std::string text = e.what();
            // Searching backwards from position 0 can match only at the start, so this tests for
            // the prefix.
            EXPECT_EQ(text.rfind("The package archive: ", 0), 0u) << text;
            EXPECT_NE(text.find(row.field), std::string::npos) << row.what << ": " << text;
        }
        // The rows share one output folder, which works only as long as each of them leaves it
        // empty.
        EXPECT_TRUE(Tree(P("out")).empty()) << row.what;
    }
    // bytes after the last entry are ignored
    EXPECT_EQ(UnpackBytes(Count(1) + good + "trailing", P("out")), std::vector<std::string>{"good.ab"});
    EXPECT_EQ(Get(P("out/good.ab")), "ok");
}

TEST_F(PackageArchive, TheZipKindDoesNothing) {
    PackageZIPPacker zip;
    Put(P("src/a"), "a");
    std::ostringstream out;
    zip.Pack({{"a", P("src/a")}}, out);
    EXPECT_TRUE(out.str().empty());
    std::istringstream in(Count(1) + Entry("a", "1"));
    // Starts with an entry to show that Unpack neither clears the list nor adds to it.
    std::vector<std::string> names{"kept"};
    zip.Unpack(in, P("out"), names);
    EXPECT_EQ(names, std::vector<std::string>{"kept"});
    EXPECT_TRUE(Tree(P("out")).empty());
}

// Three files of 10, 0 and 5 bytes, joined to 15. Positions 0 to 9 lie in the first, 10 to 14 in
// the third, and the empty one sits at 10 without taking up any position.
class MultiFileStream : public rp_test::ScratchTest {
protected:
    void SetUp() override {
        // The base sets up first, before files are put into its scratch folder.
        ScratchTest::SetUp();
        Put(P("ten"), "0123456789");
        Put(P("zero"), "");
        Put(P("five"), "abcde");
        files = {P("ten"), P("zero"), P("five")};
    }
    std::vector<std::string> files;
};

TEST_F(MultiFileStream, ReadsGoOnIntoTheNextFileOnlyWhenAsked) {
    MultiFileReadStream on(files);
    EXPECT_TRUE(on.CanRead());
    EXPECT_FALSE(on.CanSeek());
    EXPECT_FALSE(on.CanWrite());
    EXPECT_EQ(on.Length(), 15);
    std::vector<uint8_t> buf(15);
    EXPECT_EQ(on.Read(buf, 0, 15), 15);
    EXPECT_EQ(std::string(buf.begin(), buf.end()), "0123456789abcde");
    EXPECT_EQ(on.Position(), 15);
    // At the end a read gives 0 and does not throw, which is what the read loop below relies on to
    // stop.
    EXPECT_EQ(on.Read(buf, 0, 15), 0);

    MultiFileReadStream off(files, false);
    EXPECT_FALSE(off.AutoReadNextFile());
    // Without going on by itself, a read stops at the end of its file: 10 bytes although 15 were
    // asked for. The next call starts the following file and fills the buffer from index 0 again.
    EXPECT_EQ(off.Read(buf, 0, 15), 10);
    EXPECT_EQ(off.Read(buf, 0, 15), 5);  // the empty file is stepped over
    EXPECT_EQ(std::string(buf.begin(), buf.begin() + 5), "abcde");

    // small reads across the boundaries give the concatenation; the pair form reads the paths
    MultiFileReadStream pairs(std::vector<std::pair<std::string, std::string>>{{"k1", P("ten")}, {"k2", P("zero")}, {"k3", P("five")}});
    std::string all;
    std::vector<uint8_t> small(8);
    // Reads at most 4 bytes to offset 2, so the data lies from index 2 on. As 4 does not divide
    // 10, the third read begins with two bytes left in the first file and meets the boundary in
    // the middle.
    for (int n; (n = pairs.Read(small, 2, 4)) > 0;) all.append(small.begin() + 2, small.begin() + 2 + n);
    EXPECT_EQ(all, "0123456789abcde");
}

TEST_F(MultiFileStream, PositionStaysBetweenZeroAndLength) {
    MultiFileReadStream s(files);
    // Two bytes into the third file, since 12 - 10 = 2, hence "cde".
    s.SetPosition(12);
    std::vector<uint8_t> buf(3);
    EXPECT_EQ(s.Read(buf, 0, 3), 3);
    EXPECT_EQ(std::string(buf.begin(), buf.end()), "cde");
    // The length itself is a valid position, with nothing left to read; 16 below is the first one
    // refused.
    s.SetPosition(15);
    EXPECT_EQ(s.Read(buf, 0, 3), 0);
    s.SetPosition(10);  // the start of the empty file is the start of the third
    EXPECT_EQ(s.Read(buf, 0, 1), 1);
    EXPECT_EQ(buf[0], 'a');
    try {
        s.SetPosition(16);
        FAIL();
    } catch (const core::Exception& e) {
        // The message says that the position is beyond the size of all the files. The two below
        // say that a position and a read count must not be less than 0.
        EXPECT_STREQ(e.what(), "读取位置超过所有文件的大小");
    }
    try {
        s.SetPosition(-1);
        FAIL();
    } catch (const core::Exception& e) {
        EXPECT_STREQ(e.what(), "读取位置不应小于0");
    }
    try {
        s.Read(buf, 0, -1);
        FAIL();
    } catch (const core::Exception& e) {
        EXPECT_STREQ(e.what(), "读取数量不应小于0");
    }
    // Offset 1 plus 3 bytes needs a buffer of 4, and this one has 3.
    EXPECT_THROW(s.Read(buf, 1, 3), core::ArgumentException);  // past the buffer
}

TEST_F(MultiFileStream, ListsAndOperationsItRefuses) {
    try {
        // The list is checked while the stream is built: a repeated path fails here, and so does a
        // path without a file below, before any read.
        MultiFileReadStream twice({P("ten"), P("five"), P("ten")});
        FAIL();
    } catch (const core::Exception& e) {
        EXPECT_STREQ(e.what(), "文件列表中有重复文件");
    }
    try {
        MultiFileReadStream missing({P("ten"), P("nope")});
        FAIL();
    } catch (const core::Exception& e) {
        EXPECT_EQ(std::string(e.what()), "文件不存在 " + P("nope"));
    }
    MultiFileReadStream s(files);
    // Turns a failure into its text. A call that does not throw gives "no failure", which matches
    // none of the expected messages.
    auto message = [](auto f) {
        try {
            f();
        } catch (const core::Exception& e) {
            return std::string(e.what());
        }
        return std::string("no failure");
    };
    std::vector<uint8_t> b(1);
    // Seek is refused with a message that points to setting Position instead, while Write,
    // SetLength and Flush share one message that writing is forbidden.
    EXPECT_EQ(message([&] { s.Seek(0, 0); }), "该流禁止定位,需指定位置请直接设置Position");
    EXPECT_EQ(message([&] { s.Write(b, 0, 1); }), "当前多文件流禁止写入");
    EXPECT_EQ(message([&] { s.SetLength(1); }), "当前多文件流禁止写入");
    EXPECT_EQ(message([&] { s.Flush(); }), "当前多文件流禁止写入");

    MultiFileReadStream never(files);
    // After Close the stream acts like an empty one, with length and position 0 and reads that
    // return 0 without throwing.
    never.Close();
    EXPECT_EQ(never.Length(), 0);
    EXPECT_EQ(never.Position(), 0);
    EXPECT_EQ(never.Read(b, 0, 1), 0);
    // The type is spelled out because the class can also be built from a list of pairs, and bare
    // braces would not say which is meant.
    MultiFileReadStream none(std::vector<std::string>{});
    EXPECT_EQ(none.Length(), 0);
    EXPECT_EQ(none.Read(b, 0, 1), 0);
}

TEST_F(MultiFileStream, AFileThatGotShorterEndsTheReadWithAnIOFailure) {
    MultiFileReadStream s(files);
    std::vector<uint8_t> buf(15);
    EXPECT_EQ(s.Read(buf, 0, 4), 4);
    s.SetPosition(12);
    EXPECT_EQ(s.Read(buf, 0, 1), 1);  // the first file is closed now
    Put(P("ten"), "0123");            // and shorter than when the stream was built
    s.SetPosition(4);
    // Position 4 is within the ten bytes recorded at the start, but the file now ends there. The
    // read must fail, not come back short or go on into the next file, which would shift every
    // byte after it.
    EXPECT_THROW(s.Read(buf, 0, 11), core::IOException);

    Put(P("ten"), "0123456789");
    MultiFileReadStream grown(files);
    Put(P("ten"), "0123456789EXTRA");  // only the listed ten bytes are read
    // The length was fixed when the stream was built, so the third file still begins at 10 and
    // EXTRA stays out of the result.
    EXPECT_EQ(grown.Read(buf, 0, 15), 15);
    EXPECT_EQ(std::string(buf.begin(), buf.end()), "0123456789abcde");

    Put(P("ten"), "0123456789");
    MultiFileReadStream gone(files);
    rp_test::fs::remove(P("five"));
    // Moves to the third file, which was there when the stream was built. It is needed only at the
    // read, and that is when its absence shows.
    gone.SetPosition(10);
    try {
        gone.Read(buf, 0, 5);
        FAIL();
    } catch (const core::IOException& e) {
        // Here the path follows the text directly, while the constructor's message puts a space
        // between them.
        EXPECT_EQ(std::string(e.what()), "文件不存在" + P("five"));
    }
}

}  // namespace
