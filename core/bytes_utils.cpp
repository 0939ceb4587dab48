/*
 * Reads and writes integers, rounded floating values and UTF-8 text at a position in a caller's
 * array. Positioned access goes through CheckRange before any byte is touched, and the narrower
 * forms build on the wider ones, such as ReadShort on ReadUnsignedShort. Text passes through one
 * validator, ValidSequence, which decoding, length counting and the prefix scan share, so they
 * agree on what is invalid and how many bytes one replacement covers. No state is kept between
 * calls.
 */
#include "core/bytes_utils.h"

#include <cmath>
#include <cstring>
#include "core/failures.h"
#include "core/utf16.h"


namespace QuarnCore {
namespace {

// Checks that [pos, pos + n) lies inside an array of `size` bytes.
void CheckRange(size_t size, int pos, int n) {
    // The signs are tested before the casts, since a negative int would become a huge size. An
    // empty range at the very end (pos == size, n == 0) passes.
    if (pos < 0 || n < 0 || static_cast<size_t>(pos) + static_cast<size_t>(n) > size)
        throw core::ArgumentOutOfRangeException("Index was outside the bounds of the array. position: " + std::to_string(pos) +
                           ", count: " + std::to_string(n) + ", length: " + std::to_string(size));
}

int32_t RoundToInt32(double v) {
    double r = std::nearbyint(v);   // default rounding mode: to nearest, halves to even
    // Written as a negated range test so that NaN, which fails both comparisons, is rejected too.
    // Rounding comes first: 2147483647.4 still fits, while 2.5 becomes 2 and 3.5 becomes 4.
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        throw core::OverflowException("Value was either too large or too small for an Int32.");
    return static_cast<int32_t>(r);
}

// U+FFFD as three UTF-8 bytes; DecodedUtf8Length counts the same three for each replacement.
constexpr char kReplacement[] = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence at p (1..4), or 0 when the bytes at p start no valid sequence;
// in that case `bad` is the length of the maximal subpart to replace by one U+FFFD.
size_t ValidSequence(const uint8_t* p, size_t n, size_t& bad) {
    // Reads p[0] unchecked, so callers must pass n of at least 1.
    uint8_t b = p[0];
    bad = 1;
    if (b < 0x80) return 1;
    size_t need;
    // These bounds apply to the second byte only. The narrowed ones shut out overlong forms (E0,
    // F0), surrogates (ED) and values above U+10FFFF (F4).
    uint8_t lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) need = 1;
    else if (b == 0xE0) { need = 2; lo = 0xA0; }
    else if (b >= 0xE1 && b <= 0xEC) need = 2;
    else if (b == 0xED) { need = 2; hi = 0x9F; }
    else if (b >= 0xEE && b <= 0xEF) need = 2;
    else if (b == 0xF0) { need = 3; lo = 0x90; }
    else if (b >= 0xF1 && b <= 0xF3) need = 3;
    else if (b == 0xF4) { need = 3; hi = 0x8F; }
    else return 0;
    // On failure, bad covers the bytes accepted so far. E2 82 at the end of the input gives bad =
    // 2 and one U+FFFD; E2 41 gives bad = 1, so the 41 is decoded on its own next.
    for (size_t k = 1; k <= need; ++k) {
        if (k >= n) { bad = k; return 0; }
        uint8_t c = p[k];
        uint8_t l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
        if (c < l || c > h) { bad = k; return 0; }
    }
    return need + 1;
}

// UTF-16 units [index, index + len) as UTF-8, an unpaired surrogate giving U+FFFD.
std::string Utf16ToUtf8(std::span<const char16_t> chars, int index, int len) {
    // Must precede the pointer arithmetic below, which needs index to lie within the span.
    CheckRange(chars.size(), index, len);
    return core::ToUtf8(std::u16string_view(chars.data() + index, static_cast<size_t>(len)));
}

void Store(BytesUtils::Out bytes, int pos, const std::string& s) {
    // The whole range is checked before copying, so a failure leaves the array untouched.
    CheckRange(bytes.size(), pos, static_cast<int>(s.size()));
    std::copy(s.begin(), s.end(), bytes.begin() + pos);
}

}  // namespace

size_t BytesUtils::ValidUtf8Prefix(const uint8_t* p, size_t n) {
    size_t i = 0;
    for (;;) {
        while (i + 8 <= n) {   // eight ASCII bytes at a time
            uint64_t w;
            std::memcpy(&w, p + i, 8);
            // Any set top bit means a non-ASCII byte somewhere in the word, whatever the machine's
            // byte order. The break leaves i at the word's start, and the byte loop finds the
            // exact place.
            if (w & 0x8080808080808080ull) break;
            i += 8;
        }
        while (i < n && p[i] < 0x80) ++i;
        if (i == n) return n;
        size_t bad;
        size_t len = ValidSequence(p + i, n - i, bad);
        if (len == 0) return i;
        i += len;
    }
}

std::string BytesUtils::DecodeUtf8(const uint8_t* p, size_t n) {
    // Fast path: valid input is returned as it is.
    size_t i = ValidUtf8Prefix(p, n);
    if (i == n) return std::string(reinterpret_cast<const char*>(p), n);
    // The valid prefix is copied in one go and the slower loop resumes at the first invalid byte.
    std::string out(reinterpret_cast<const char*>(p), i);
    while (i < n) {
        size_t bad;
        size_t len = ValidSequence(p + i, n - i, bad);
        if (len == 0) { out += kReplacement; i += bad; }
        else { out.append(reinterpret_cast<const char*>(p + i), len); i += len; }
    }
    return out;
}

// Must advance exactly as DecodeUtf8 does, or lengths computed ahead would not match the text. The
// bytes 41 FF 42 count 1 + 3 + 1 = 5.
size_t BytesUtils::DecodedUtf8Length(const uint8_t* p, size_t n) {
    size_t i = 0, total = 0;
    while (i < n) {
        size_t bad;
        size_t len = ValidSequence(p + i, n - i, bad);
        if (len == 0) { total += 3; i += bad; }
        else { total += len; i += len; }
    }
    return total;
}

void BytesUtils::WriteByte(uint8_t b, Out bytes, int pos) {
    CheckRange(bytes.size(), pos, 1);
    bytes[pos] = b;
}
uint8_t BytesUtils::ReadByte(In bytes, int pos) {
    CheckRange(bytes.size(), pos, 1);
    return bytes[pos];
}
int BytesUtils::ReadUnsignedByte(In bytes, int pos) { return ReadByte(bytes, pos); }
void BytesUtils::WriteBoolean(bool b, Out bytes, int pos) { WriteByte(b ? 1 : 0, bytes, pos); }
bool BytesUtils::ReadBoolean(In bytes, int pos) { return ReadByte(bytes, pos) != 0; }

void BytesUtils::WriteShort(int i, Out bytes, int pos, bool isLittleEndian) {
    CheckRange(bytes.size(), pos, 2);
    // Keeps the low 16 bits: -1 is stored as FF FF, and 70000 as 4464.
    uint16_t v = static_cast<uint16_t>(i);
    uint8_t hi = static_cast<uint8_t>(v >> 8), lo = static_cast<uint8_t>(v);
    bytes[pos] = isLittleEndian ? lo : hi;
    bytes[pos + 1] = isLittleEndian ? hi : lo;
}
int BytesUtils::ReadUnsignedShort(In bytes, int startIndex, bool isLittleEndian) {
    CheckRange(bytes.size(), startIndex, 2);
    uint8_t a = bytes[startIndex], b = bytes[startIndex + 1];
    return isLittleEndian ? (b << 8 | a) : (a << 8 | b);
}
int16_t BytesUtils::ReadShort(In bytes, int startIndex, bool isLittleEndian) {
    // Reinterprets the 16 bits as signed: FF FE reads as 65534 and becomes -2.
    return static_cast<int16_t>(static_cast<uint16_t>(ReadUnsignedShort(bytes, startIndex, isLittleEndian)));
}
void BytesUtils::WriteInt(int i, Out bytes, int pos, bool isLittleEndian) {
    CheckRange(bytes.size(), pos, 4);
    uint32_t v = static_cast<uint32_t>(i);
    for (int k = 0; k < 4; ++k) {
        // k = 0 takes the most significant byte, which goes to pos, or to pos + 3 in little-endian
        // form: 0x12345678 is then stored as 78 56 34 12.
        uint8_t byte = static_cast<uint8_t>(v >> (24 - 8 * k));
        bytes[pos + (isLittleEndian ? 3 - k : k)] = byte;
    }
}
uint32_t BytesUtils::ReadUint(In bytes, int startIndex, bool isLittleEndian) {
    CheckRange(bytes.size(), startIndex, 4);
    uint32_t v = 0;
    // Takes bytes from most to least significant in either order, mirroring WriteInt.
    for (int k = 0; k < 4; ++k) v = v << 8 | bytes[startIndex + (isLittleEndian ? 3 - k : k)];
    return v;
}
int BytesUtils::ReadInt(In bytes, int startIndex, bool isLittleEndian) {
    return static_cast<int32_t>(ReadUint(bytes, startIndex, isLittleEndian));
}
void BytesUtils::WriteLong(int64_t l, Out bytes, int pos) {
    CheckRange(bytes.size(), pos, 8);
    uint64_t v = static_cast<uint64_t>(l);
    for (int k = 0; k < 8; ++k) bytes[pos + k] = static_cast<uint8_t>(v >> (56 - 8 * k));
}
int64_t BytesUtils::ReadLong(In bytes, int pos) {
    CheckRange(bytes.size(), pos, 8);
    uint64_t v = 0;
    for (int k = 0; k < 8; ++k) v = v << 8 | bytes[pos + k];
    return static_cast<int64_t>(v);
}

void BytesUtils::WriteFloat(float f, Out bytes, int pos) {
    // Checked here as well because the argument is rounded before WriteInt runs; a bad position is
    // thus reported ahead of an overflow.
    CheckRange(bytes.size(), pos, 4);
    WriteInt(RoundToInt32(f), bytes, pos);
}
// Whole numbers beyond 2^24 may lose precision in a float: 16777217 reads back as 16777216.
float BytesUtils::ReadFloat(In bytes, int pos) { return static_cast<float>(ReadInt(bytes, pos)); }
void BytesUtils::WriteDouble(double d, Out bytes, int pos) {
    CheckRange(bytes.size(), pos, 8);
    // The sign is extended on widening, so -1.0 is stored as eight FF bytes.
    WriteLong(static_cast<int64_t>(RoundToInt32(d)), bytes, pos);
}
// Converts the full 64-bit integer, not just the 32-bit range that WriteDouble produces.
double BytesUtils::ReadDouble(In bytes, int pos) { return static_cast<double>(ReadLong(bytes, pos)); }

int BytesUtils::GetUtfLength(std::string_view str) {
    // Counts the bytes after replacement, which is the size WriteUtf needs for the same text.
    return static_cast<int>(DecodedUtf8Length(reinterpret_cast<const uint8_t*>(str.data()), str.size()));
}
int BytesUtils::GetUtfLength(std::span<const char16_t> chars, int index, int len) {
    return static_cast<int>(Utf16ToUtf8(chars, index, len).size());
}
std::vector<uint8_t> BytesUtils::WriteUtf(std::string_view str) {
    std::string s = DecodeUtf8(reinterpret_cast<const uint8_t*>(str.data()), str.size());
    return std::vector<uint8_t>(s.begin(), s.end());
}
int BytesUtils::WriteUtf(std::string_view str, Out data, int pos) {
    // Malformed input is repaired before storing, so the count returned can exceed str.size(): a
    // lone FF byte takes three.
    std::string s = DecodeUtf8(reinterpret_cast<const uint8_t*>(str.data()), str.size());
    Store(data, pos, s);
    return static_cast<int>(s.size());
}
int BytesUtils::WriteUtf(std::span<const char16_t> chars, int index, int len, Out data, int pos) {
    std::string s = Utf16ToUtf8(chars, index, len);
    Store(data, pos, s);
    return static_cast<int>(s.size());
}
std::string BytesUtils::ReadUtf(In data) { return DecodeUtf8(data.data(), data.size()); }
std::string BytesUtils::ReadUtf(In data, int pos, int length) {
    CheckRange(data.size(), pos, length);
    return DecodeUtf8(data.data() + pos, static_cast<size_t>(length));
}

}  // namespace QuarnCore
