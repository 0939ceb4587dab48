// BytesUtils: primitive readers and writers on plain byte arrays at a given position.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace QuarnCore {

// Every access must lie inside the caller's array: a position outside it, or a range running past
// its end, fails with an out-of-range error and nothing is written. Byte order is big-endian unless
// `isLittleEndian` is set (16- and 32-bit forms only). Text is UTF-8 without prefix or byte-order
// mark; invalid input sequences become U+FFFD, on decoding as on encoding.
//
// The two "whole number" forms carry a floating value rounded (halves to even) to a 32-bit integer:
// WriteFloat stores it as 4 bytes, WriteDouble widened to 8 bytes; the IEEE pattern is not stored.
class BytesUtils {
public:
    using Out = std::span<uint8_t>;
    using In = std::span<const uint8_t>;

    static void WriteByte(uint8_t b, Out bytes, int pos);
    static uint8_t ReadByte(In bytes, int pos);
    static int ReadUnsignedByte(In bytes, int pos);
    static void WriteBoolean(bool b, Out bytes, int pos);
    static bool ReadBoolean(In bytes, int pos);

    static void WriteShort(int i, Out bytes, int pos, bool isLittleEndian = false);
    static int16_t ReadShort(In bytes, int startIndex, bool isLittleEndian = false);
    static int ReadUnsignedShort(In bytes, int startIndex = 0, bool isLittleEndian = false);
    static void WriteInt(int i, Out bytes, int pos, bool isLittleEndian = false);
    static int ReadInt(In bytes, int startIndex = 0, bool isLittleEndian = false);
    static uint32_t ReadUint(In bytes, int startIndex = 0, bool isLittleEndian = false);
    static void WriteLong(int64_t l, Out bytes, int pos);
    static int64_t ReadLong(In bytes, int pos);

    static void WriteFloat(float f, Out bytes, int pos);     // overflow error outside the int32 range
    static float ReadFloat(In bytes, int pos);
    static void WriteDouble(double d, Out bytes, int pos);   // overflow error outside the int32 range
    static double ReadDouble(In bytes, int pos);

    static int GetUtfLength(std::string_view str);
    static int GetUtfLength(std::span<const char16_t> chars, int index, int len);
    static std::vector<uint8_t> WriteUtf(std::string_view str);
    static int WriteUtf(std::string_view str, Out data, int pos);   // answers the bytes written
    static int WriteUtf(std::span<const char16_t> chars, int index, int len, Out data, int pos);
    static std::string ReadUtf(In data);
    static std::string ReadUtf(In data, int pos, int length);

    // UTF-8 helpers shared with the byte buffer: decode `n` bytes with U+FFFD for every invalid
    // sequence (maximal subpart), and the byte count such a decode yields.
    static std::string DecodeUtf8(const uint8_t* p, size_t n);
    static size_t DecodedUtf8Length(const uint8_t* p, size_t n);
    static size_t ValidUtf8Prefix(const uint8_t* p, size_t n);   // bytes before the first invalid sequence
};

}  // namespace QuarnCore
