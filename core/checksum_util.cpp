/*
 * Computes CRC-32 and Adler-32 by running zlib over the bytes in slices, carrying the running
 * value from one slice to the next. The ranged forms check their bounds before touching the data.
 * The lookup table is built separately and is not read by Crc32, which relies on zlib.
 */
#include "core/checksum_util.h"

#include <stdexcept>
#include <string>

#include <zlib.h>

namespace QuarnCore {

namespace {

// zlib takes its lengths as uInt; feed larger ranges in slices so nothing is truncated.
constexpr size_t kSlice = size_t{1} << 30;

// Takes 64-bit positions so that callers can pass a sum that would overflow 32 bits.
void CheckRange(size_t size, uint64_t start, uint64_t end, const char* what) {
    if (end > size || start > end) {
        throw std::out_of_range(std::string(what) + ": range [" + std::to_string(start) + ", " +
                                std::to_string(end) + ") outside an array of " +
                                std::to_string(size) + " bytes");
    }
}

}  // namespace

const std::array<uint32_t, 256>& ChecksumUtil::CRC_TABLE() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            // Entry 128 shows the step: seven shifts bring it to 1, and the eighth shifts that bit
            // out, leaving 0xEDB88320.
            for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

uint32_t ChecksumUtil::Crc32(std::span<const uint8_t> bytes, uint32_t start, uint32_t len) {
    // Tested before the bounds, so an empty or reversed range gives 0 even when it lies past the
    // array.
    if (start >= len) return 0;
    CheckRange(bytes.size(), start, len, "Crc32");
    uLong crc = crc32(0L, Z_NULL, 0);
    const uint8_t* p = bytes.data() + start;
    size_t left = len - start;
    while (left > 0) {
        const size_t n = left < kSlice ? left : kSlice;
        crc = crc32(crc, p, static_cast<uInt>(n));
        p += n;
        left -= n;
    }
    return static_cast<uint32_t>(crc);
}

uint32_t ChecksumUtil::Adler32(std::span<const uint8_t> bytes) {
    uLong a = adler32(0L, Z_NULL, 0);
    const uint8_t* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const size_t n = left < kSlice ? left : kSlice;
        a = adler32(a, p, static_cast<uInt>(n));
        p += n;
        left -= n;
    }
    return static_cast<uint32_t>(a);
}

uint32_t ChecksumUtil::Adler32(std::span<const uint8_t> bytes, uint32_t start, uint32_t len) {
    if (len == 0) return 1;
    // The sum is widened first; start 4294967295 with len 2 would otherwise wrap to 1.
    CheckRange(bytes.size(), start, uint64_t{start} + len, "Adler32");
    return Adler32(bytes.subspan(start, len));
}

}  // namespace QuarnCore
