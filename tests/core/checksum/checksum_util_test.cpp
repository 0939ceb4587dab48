#include "core/checksum_util.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string_view>
#include <vector>

using QuarnCore::ChecksumUtil;

namespace {

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// Bit-by-bit references, written from the definitions rather than from zlib.
uint32_t ReferenceCrc(const std::vector<uint8_t>& b, size_t from, size_t to) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = from; i < to; ++i) {
        c ^= b[i];
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}
uint32_t ReferenceAdler(const std::vector<uint8_t>& b, size_t from, size_t count) {
    uint32_t a = 1, s = 0;
    for (size_t i = from; i < from + count; ++i) {
        a = (a + b[i]) % 65521u;
        s = (s + a) % 65521u;
    }
    return s << 16 | a;
}

}  // namespace

TEST(ChecksumUtil, Crc32CheckValues) {
    struct Row { std::string_view text; uint32_t start, end, expected; };
    const Row rows[] = {
        {"123456789", 0, 9, 0xCBF43926u},
        {"The quick brown fox jumps over the lazy dog", 0, 43, 0x414FA339u},
        {"a", 0, 1, 0xE8B7BE43u},
        {"xx123456789yy", 2, 11, 0xCBF43926u},  // third argument is the end position
        {"123456789", 4, 4, 0u},                // empty range
        {"123456789", 5, 2, 0u},                // start past the end position
        {"", 0, 0, 0u},
    };
    for (const Row& r : rows) {
        auto b = Bytes(r.text);
        EXPECT_EQ(ChecksumUtil::Crc32(b, r.start, r.end), r.expected) << r.text << " " << r.start;
    }
}

TEST(ChecksumUtil, Adler32CheckValues) {
    struct Row { std::string_view text; uint32_t start, count, expected; };
    const Row rows[] = {
        {"abc", 0, 3, 0x024D0127u},
        {"Wikipedia", 0, 9, 0x11E60398u},
        {"xxabcyy", 2, 3, 0x024D0127u},  // third argument is a count
        {"abc", 3, 0, 1u},
        {"", 0, 0, 1u},
    };
    for (const Row& r : rows) {
        auto b = Bytes(r.text);
        EXPECT_EQ(ChecksumUtil::Adler32(b, r.start, r.count), r.expected) << r.text;
    }
    EXPECT_EQ(ChecksumUtil::Adler32(Bytes("abc")), 0x024D0127u);
    EXPECT_EQ(ChecksumUtil::Adler32(std::vector<uint8_t>{}), 1u);
}

TEST(ChecksumUtil, AgreesWithReferencesOnLargeData) {
    // Long enough that Adler's sums wrap many times and zlib takes its unrolled paths.
    std::vector<uint8_t> b(200003);
    uint32_t x = 12345;
    for (auto& v : b) v = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
    std::vector<uint8_t> ones(100000, 0xFF);  // worst case for the modular sums
    EXPECT_EQ(ChecksumUtil::Crc32(b, 7, 199999), ReferenceCrc(b, 7, 199999));
    EXPECT_EQ(ChecksumUtil::Adler32(b, 7, 199990), ReferenceAdler(b, 7, 199990));
    EXPECT_EQ(ChecksumUtil::Adler32(ones), ReferenceAdler(ones, 0, ones.size()));
}

TEST(ChecksumUtil, RangesPastTheEndThrow) {
    auto b = Bytes("123456789");
    EXPECT_THROW(ChecksumUtil::Crc32(b, 0, 10), std::out_of_range);
    EXPECT_THROW(ChecksumUtil::Adler32(b, 5, 5), std::out_of_range);
    EXPECT_THROW(ChecksumUtil::Adler32(b, 10, 1), std::out_of_range);
    // start + count overflowing 32 bits must not wrap into a valid-looking range
    EXPECT_THROW(ChecksumUtil::Adler32(b, 0xFFFFFFF0u, 0x20u), std::out_of_range);
    EXPECT_NO_THROW(ChecksumUtil::Crc32(b, 0, 9));
    EXPECT_NO_THROW(ChecksumUtil::Adler32(b, 4, 5));
}

TEST(ChecksumUtil, CrcTableFollowsThePolynomial) {
    const auto& t = ChecksumUtil::CRC_TABLE();
    EXPECT_EQ(t[0], 0u);
    EXPECT_EQ(t[1], 0x77073096u);
    EXPECT_EQ(t[128], 0xEDB88320u);
    EXPECT_EQ(t[255], 0x2D02EF8Du);
    // The table drives the byte-wise form of the CRC; it must agree with Crc32.
    auto b = Bytes("123456789");
    uint32_t c = 0xFFFFFFFFu;
    for (uint8_t x : b) c = t[(c ^ x) & 0xFF] ^ (c >> 8);
    EXPECT_EQ(c ^ 0xFFFFFFFFu, ChecksumUtil::Crc32(b, 0, 9));
}
