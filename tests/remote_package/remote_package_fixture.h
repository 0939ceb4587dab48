// A scratch folder of the test's own, removed afterwards, and small file helpers.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>

#include "remote_package/package_utils.h"

namespace rp_test {

namespace fs = std::filesystem;

// The package checksum of `bytes`, as the catalogue records it.
inline uint32_t CrcOf(const std::string& bytes) {
    // The length comes from size(), so zero bytes inside the string are counted too.
    return PackageUtils::StreamCrc(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// Gives a test a folder named after the process id and the test, so test processes running side by
// side do not share files.
class ScratchTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("qn_rp_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run under the same process id would otherwise leak its files
        // into this test.
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override {
        // With an error code the removal does not throw, so a failed clean-up does not fail the
        // test.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    std::string P(const std::string& rel) const { return (root / rel).string(); }

    static void Put(const std::string& path, const std::string& bytes) {
        fs::create_directories(fs::path(path).parent_path());
        // The temporary stream closes at the end of this statement, so a Get or a checksum that
        // follows sees the bytes.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    static std::string Get(const std::string& path) {
        // A file that cannot be opened reads as an empty string, just like an empty file.
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Every file and folder below `dir`, as relative paths.
    static std::vector<std::string> Tree(const fs::path& dir) {
        std::vector<std::string> out;
        if (!fs::exists(dir)) return out;
        for (const auto& e : fs::recursive_directory_iterator(dir)) out.push_back(fs::relative(e.path(), dir).string());
        // Directory iteration has no fixed order; sorting lets tests compare against a literal
        // list.
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path root;
};

}  // namespace rp_test
