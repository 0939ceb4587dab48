// CRC-32 and Adler-32 check values over a range of bytes. Stateless: safe on any thread.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace QuarnCore {

class ChecksumUtil {
public:
    // CRC-32 (reflected, polynomial 0xEDB88320, as zlib and PNG) of bytes[start, len).
    // `len` is an END POSITION, not a count; start >= len gives 0. An end past the array throws
    // std::out_of_range.
    static uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t start, uint32_t len);

    // Adler-32 (RFC 1950) of the whole array; 1 for an empty one.
    static uint32_t Adler32(std::span<const uint8_t> bytes);

    // Adler-32 of `len` bytes from `start` (here `len` IS a count); len 0 gives 1. A range past the
    // array throws std::out_of_range.
    static uint32_t Adler32(std::span<const uint8_t> bytes, uint32_t start, uint32_t len);

    // The byte table of the CRC: entry n is n shifted right eight times, XORed with the polynomial
    // whenever the bit shifted out was 1. Built once, on first use, then only read.
    static const std::array<uint32_t, 256>& CRC_TABLE();
};

}  // namespace QuarnCore
