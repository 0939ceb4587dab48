#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/failures.h"
#include "core/kest_file_operator.h"
#include "platform/engine/console.h"

namespace fs = std::filesystem;

namespace {

class KestFileOperatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kfo_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Write(const std::string& name, const std::string& bytes) {
        const fs::path p = dir_ / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    fs::path dir_;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(KestFileOperatorTest, InsertImportsGoesAfterTheFirstNonImportLine) {
    struct Case { std::string before; std::string after; };
    const Case cases[] = {
        {"import a\nimport b\nclass X\n", "import a\nimport b\nclass X\nimport c\n"},
        {"package p\nimport a\n", "package p\nimport c\nimport a\n"},
        {"import a\nimport b", "import a\nimport c\nimport b\n"},  // all imports: after line 0
        {"", "import c\n"},                                        // no line at all
    };
    for (const auto& c : cases) {
        const std::string path = Write("Imports.java", c.before);
        KestFileOperator op(path);
        op.InsertImports({"import c"});
        EXPECT_EQ(Read(path), c.after) << c.before;
    }
}

TEST_F(KestFileOperatorTest, LineBreaksAndByteOrderMark) {
    const std::string path = Write("mixed.txt", "\xEF\xBB\xBF" "a\r\nb\rc\n\nd");
    KestFileOperator op(path);
    op.InsertAfterIndex(-1, {"\xE4\xB8\xAD\xE6\x96\x87"});
    EXPECT_EQ(Read(path), "\xE4\xB8\xAD\xE6\x96\x87\na\nb\nc\n\nd\n");
}

TEST_F(KestFileOperatorTest, InsertionsByContentAndIndex) {
    const std::string path = Write("f.txt", "one\ntwo\nthree\n");
    KestFileOperator op(path);
    op.InsertAfterLineContent("missing", {"X"});
    EXPECT_EQ(Read(path), "one\nX\ntwo\nthree\n");
    op.InsertAfterLineContent("tw", {"Y", "Z"});
    EXPECT_EQ(Read(path), "one\nX\ntwo\nY\nZ\nthree\n");
    op.InsertBeforeLineContent("three", {"B"});
    EXPECT_EQ(Read(path), "one\nX\ntwo\nY\nZ\nB\nthree\n");
    op.InsertBeforeLineContent("nowhere", {"top"});
    EXPECT_EQ(Read(path), "top\none\nX\ntwo\nY\nZ\nB\nthree\n");
    op.InsertAfterIndex(7, {"end"});
    EXPECT_EQ(Read(path), "top\none\nX\ntwo\nY\nZ\nB\nthree\nend\n");
    op.InsertAfterIndex(100, {"beyond"});  // held to the last line
    EXPECT_EQ(Read(path), "top\none\nX\ntwo\nY\nZ\nB\nthree\nend\nbeyond\n");
    // Guards: an empty content text or an empty block changes nothing.
    op.InsertAfterLineContent("", {"no"});
    op.InsertBeforeLineContent("", {"no"});
    op.InsertAfterIndex(0, {});
    op.InsertImports({});
    EXPECT_EQ(Read(path), "top\none\nX\ntwo\nY\nZ\nB\nthree\nend\nbeyond\n");
    op.Dispose();
}

TEST_F(KestFileOperatorTest, ReplaceStringWholeLines) {
    const std::string path = Write("r.txt", "x=1\nf(){\nx=1\n}\nx=1");
    KestFileOperator op(path);
    op.ReplaceString("x=1", "x=2", "f(");
    EXPECT_EQ(Read(path), "x=1\nf(){\nx=2\n}\nx=1\n");
    op.ReplaceString("x=1", "y");
    EXPECT_EQ(Read(path), "y\nf(){\nx=2\n}\ny\n");
    op.ReplaceString("x=2", "never", "nomethod");  // no line has the marker: nothing replaced
    EXPECT_EQ(Read(path), "y\nf(){\nx=2\n}\ny\n");
    const std::string crlf = Write("c.txt", "a\r\nb\r\n");
    KestFileOperator(crlf).ReplaceString("zzz", "q");  // rewritten anyway, with plain breaks
    EXPECT_EQ(Read(crlf), "a\nb\n");
}

TEST_F(KestFileOperatorTest, MarkerLineItselfCanBeReplaced) {
    const std::string path = Write("m.txt", "a\nf(x=1)\nx=1\n");
    KestFileOperator op(path);
    op.ReplaceString("x=1", "R", "f(");
    EXPECT_EQ(Read(path), "a\nR\nx=1\n");
}

TEST_F(KestFileOperatorTest, WriteBelowCode) {
    const std::string path = Write("w.txt", "a\nB\nc\n");
    KestFileOperator op(path);
    op.WriteBelowCode("B", "X");
    EXPECT_EQ(Read(path), "a\nB\nX\n\nc\n");
    const std::string mid = Write("w2.txt", "a\nfooBar\nc\n");
    KestFileOperator(mid).WriteBelowCode("foo", "X");  // more follows on the line: X goes above it
    EXPECT_EQ(Read(mid), "a\nX\n\nfooBar\nc\n");
    const std::string none = Write("w3.txt", "abc\n");
    KestFileOperator(none).WriteBelowCode("zzz", "X");
    EXPECT_EQ(Read(none), "abc\n");
    const std::string first = Write("w4.txt", "abc");
    KestFileOperator(first).WriteBelowCode("ab", "X");
    EXPECT_EQ(Read(first), "X\nabc");
    KestFileOperator missing((dir_ / "nope.txt").string());
    EXPECT_THROW(missing.WriteBelowCode("a", "b"), core::IOException);
}

TEST_F(KestFileOperatorTest, MissingFileMakesGuardedOperationsNoOps) {
    const std::string path = (dir_ / "absent.txt").string();
    engine::Console::Reset();
    KestFileOperator op(path);
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Error, path + "该文件不存在,请检查路径!"));
    EXPECT_FALSE(op.FilePath().has_value());
    op.ReplaceString("a", "b");
    op.InsertImports({"import x"});
    op.InsertAfterIndex(0, {"x"});
    EXPECT_FALSE(fs::exists(path));
    KestFileOperator onDir(dir_.string());  // a folder is no file
    EXPECT_FALSE(onDir.FilePath().has_value());
}

TEST_F(KestFileOperatorTest, ReplaceString2FirstOccurrence) {
    const std::string path = Write("s.txt", "abcabc");
    KestFileOperator::ReplaceString2(path, "abc", "X");
    EXPECT_EQ(Read(path), "Xabc");
    KestFileOperator::ReplaceString2(path, "zz", "Y");
    EXPECT_EQ(Read(path), "Xabc");
    KestFileOperator::ReplaceString2(path, "c", "\xE4\xB8\xAD\n");
    EXPECT_EQ(Read(path), "Xab\xE4\xB8\xAD\n");
    KestFileOperator::ReplaceString2((dir_ / "none").string(), "a", "b");
    EXPECT_FALSE(fs::exists(dir_ / "none"));
}

TEST_F(KestFileOperatorTest, CopyFolderLeavesOutMetaFiles) {
    Write("src/a.png", "A");
    Write("src/a.png.meta", "M");
    Write("src/sub/b.txt", "B");
    Write("src/sub/b.txt.meta", "M");
    Write("src/sub/deep/c.bin", "C");
    Write("dst/a.png", "old");
    KestFileOperator::CopyFolder((dir_ / "src").string(), (dir_ / "dst").string());
    EXPECT_EQ(Read((dir_ / "dst/a.png").string()), "A");
    EXPECT_FALSE(fs::exists(dir_ / "dst/a.png.meta"));
    EXPECT_EQ(Read((dir_ / "dst/sub/b.txt").string()), "B");
    EXPECT_FALSE(fs::exists(dir_ / "dst/sub/b.txt.meta"));
    EXPECT_EQ(Read((dir_ / "dst/sub/deep/c.bin").string()), "C");
    EXPECT_THROW(KestFileOperator::CopyFolder((dir_ / "nosuch").string(), (dir_ / "t").string()), core::IOException);
}
