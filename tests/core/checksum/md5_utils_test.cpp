#include "core/md5_utils.h"

#include "core/failures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using QuarnCore::Misc::MD5Utils;
namespace fs = std::filesystem;

namespace {

class TempDir {
public:
    TempDir() {
        path_ = fs::temp_directory_path() /
                ("md5_utils_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    fs::path Write(const std::string& name, const std::string& content) const {
        fs::path p = path_ / name;
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

}  // namespace

TEST(MD5Utils, KnownTexts) {
    struct Row { std::string text, digest; };
    const Row rows[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        {"中文", "a7bac2239fcdcb3a067903d8077c4a07"},  // UTF-8 bytes e4 b8 ad e6 96 87
    };
    for (const Row& r : rows) {
        EXPECT_EQ(MD5Utils::GetMD5(r.text), r.digest) << r.text;
        std::vector<uint8_t> bytes(r.text.begin(), r.text.end());
        EXPECT_EQ(MD5Utils::GetMD5(bytes), r.digest) << r.text;
    }
}

TEST(MD5Utils, LeadingZeroDigitsAreKept) {
    // md5("jk8ssl") = 0000000018e6137ac2caab16074784a6: every byte below 16 keeps its zero.
    const std::string d = MD5Utils::GetMD5("jk8ssl");
    EXPECT_EQ(d, "0000000018e6137ac2caab16074784a6");
    EXPECT_EQ(d.size(), 32u);
}

TEST(MD5Utils, FileDigestReadsTheWholeFile) {
    TempDir dir;
    // Larger than one read buffer, so a single read would not see all of it.
    std::string big(300000, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + 3);
    const fs::path p = dir.Write("big.bin", big);
    auto digest = MD5Utils::GetMD5(fs::directory_entry(p));
    ASSERT_TRUE(digest.has_value());
    EXPECT_EQ(*digest, MD5Utils::GetMD5(big));

    const fs::path empty = dir.Write("empty.txt", "");
    EXPECT_EQ(MD5Utils::GetMD5(fs::directory_entry(empty)), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(MD5Utils, DotFilesGiveNone) {
    TempDir dir;
    const fs::path p = dir.Write(".nomedia", "x");
    EXPECT_EQ(MD5Utils::GetMD5(fs::directory_entry(p)), std::nullopt);
    // a dot file that does not even exist is not touched either
    EXPECT_EQ(MD5Utils::GetMD5(fs::directory_entry(dir.path() / ".missing")), std::nullopt);
}

TEST(MD5Utils, UnreadableFilesThrow) {
    TempDir dir;
    EXPECT_THROW(MD5Utils::GetMD5(fs::directory_entry(dir.path() / "missing.bin")), core::IOException);
    EXPECT_THROW(MD5Utils::GetMD5(fs::directory_entry(dir.path())), core::IOException);
}
