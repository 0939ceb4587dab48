/*
 * Checks a little-endian byte buffer whose single Position serves both writing and reading, so a
 * test sets it back to 0 before reading what it wrote. Number, text and array formats depend on
 * settings of the buffer such as FloatPrecision and the head widths, which writer and reader must
 * share. Further cases cover storage growth, copying between buffers and the failures on bad
 * counts or short storage.
 */
#include <gtest/gtest.h>

#include <sstream>
#include "core/failures.h"

#include "config/fbytes.h"

using FrameWork::FBytes;
using Bytes = std::vector<uint8_t>;

namespace {
// Returns the bytes in use, without the spare capacity.
Bytes Written(const FBytes& b) { return b.GetRealSizeBytes(); }
}  // namespace

TEST(FBytes, StorageSizesAndGrowth) {
    // Requested sizes are rounded up by doubling from 32, so 33 gives 64 and 1000 gives 1024.
    for (const auto& [ask, cap] : std::vector<std::pair<int, int>>{{0, 32}, {32, 32}, {33, 64}, {1000, 1024}})
        EXPECT_EQ(FBytes(ask).Capacity(), cap) << ask;
    FBytes b(32);
    for (int i = 0; i < 32; ++i) b.Write(static_cast<uint8_t>(i));
    EXPECT_EQ(b.Capacity(), 32);
    b.Write(static_cast<uint8_t>(32));
    EXPECT_EQ(b.Capacity(), 64);
    // A raw array keeps its exact size as capacity while Length starts at 0. Two more bytes
    // therefore fit into the three present, but five do not and force growth.
    FBytes small = FBytes::CreateFromByteArrayRaw(Bytes(3));
    small.AllocateMore(2);
    EXPECT_EQ(small.Capacity(), 3);
    small.AllocateMore(5);
    EXPECT_EQ(small.Capacity(), 8);
}

TEST(FBytes, TaggedIntegersAtWidthBoundaries) {
    // The first byte is a tag for the narrowest form that fits: 6 is one unsigned byte, 7 and 8
    // are signed and unsigned 16 bits, 9 and 10 the same for 32 bits, and 11 is 64 bits. Negative
    // numbers start at tag 7, so -1 takes two bytes. 40000 is 0x9C40, too large for signed 16
    // bits, and becomes 8, 40, 9C.
    const struct { int64_t v; Bytes bytes; } cases[] = {
        {0, {6, 0}}, {255, {6, 0xFF}}, {256, {7, 0, 1}}, {-1, {7, 0xFF, 0xFF}},
        {-32768, {7, 0x00, 0x80}}, {32767, {7, 0xFF, 0x7F}}, {32768, {8, 0x00, 0x80}},
        {65535, {8, 0xFF, 0xFF}}, {-32769, {9, 0xFF, 0x7F, 0xFF, 0xFF}}, {65536, {9, 0, 0, 1, 0}},
        {40000, {8, 0x40, 0x9C}}, {70000, {9, 0x70, 0x11, 1, 0}}, {-40000, {9, 0xC0, 0x63, 0xFF, 0xFF}},
        {2147483647, {9, 0xFF, 0xFF, 0xFF, 0x7F}}, {2147483648LL, {10, 0, 0, 0, 0x80}},
        {4294967295LL, {10, 0xFF, 0xFF, 0xFF, 0xFF}}, {4294967296LL, {11, 0, 0, 0, 0, 1, 0, 0, 0}},
        {-2147483649LL, {11, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF}},
        {INT64_MIN, {11, 0, 0, 0, 0, 0, 0, 0, 0x80}},
    };
    for (const auto& c : cases) {
        FBytes b;
        b.WriteInteger(c.v);
        EXPECT_EQ(Written(b), c.bytes) << c.v;
        b.Position = 0;
        EXPECT_EQ(b.ReadInteger(), c.v);
        EXPECT_TRUE(b.IsReadToEnd());
    }
    // An unknown tag yields INT64_MIN and consumes the tag byte alone. That number is also a valid
    // value in the table, where reading it moves Position by nine bytes.
    FBytes bad(Bytes{5, 1, 2}, true);
    EXPECT_EQ(bad.ReadInteger(), INT64_MIN);
    EXPECT_EQ(bad.Position, 1);
}

TEST(FBytes, FixedPointAndRawFloats) {
    FBytes b;
    b.Write(1.5f);
    // By default a float is scaled by 10000 and stored as a 32-bit integer: 1.5 becomes 15000, or
    // 0x3A98. With FloatPrecision 0 the IEEE bits are stored instead.
    EXPECT_EQ(Written(b), (Bytes{0x98, 0x3A, 0, 0}));
    FBytes raw;
    raw.FloatPrecision = 0;
    raw.Write(1.5f);
    raw.Write(1.5);
    EXPECT_EQ(Written(raw), (Bytes{0, 0, 0xC0, 0x3F, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}));
    raw.Position = 0;
    EXPECT_EQ(raw.ReadFloat(), 1.5f);
    EXPECT_EQ(raw.ReadDouble(), 1.5);

    FBytes t;
    // 0.12349 * 10000 is 1234.9, stored as 1234 and read back as 0.1234.
    t.Write(0.12349f);  // truncated, not rounded
    t.Write(-2.5);
    t.Position = 0;
    EXPECT_FLOAT_EQ(t.ReadFloat(), 0.1234f);
    EXPECT_DOUBLE_EQ(t.ReadDouble(), -2.5);
}

// 300000 * 10000 is 3000000000, above the 32-bit maximum of 2147483647. Infinity and NaN fail in
// the same way, before Length changes.
TEST(FBytes, FixedPointOutOfRangeIsAnOverflowAndWritesNothing) {
    for (float v : {300000.0f, -300000.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        FBytes b;
        EXPECT_THROW(b.Write(v), core::OverflowException) << v;
        EXPECT_EQ(b.Length, 0);
    }
    FBytes d;
    // Doubles are scaled too, but into 64 bits: 1e16 * 10000 is 1e20, beyond the maximum of about
    // 9.22e18.
    EXPECT_THROW(d.Write(1e16), core::OverflowException);
    // About 214533.6 scales to roughly 2145336000, which still fits. A Length of 4 also shows that
    // the failed write above left nothing behind.
    d.Write(214748.3647f * 0.999f);
    EXPECT_EQ(d.Length, 4);
}

// The head counts bytes, not characters, so two letters give 4. Missing and empty texts both write
// a zero head and cannot be told apart on reading.
TEST(FBytes, TextsAsUtf16WithHead) {
    FBytes b;
    b.Write("ab");
    EXPECT_EQ(Written(b), (Bytes{4, 0, 0, 0, 0x61, 0, 0x62, 0}));
    FBytes e;
    e.Write(std::optional<std::string>());
    e.Write(std::string());
    EXPECT_EQ(Written(e), (Bytes{0, 0, 0, 0, 0, 0, 0, 0}));
    FBytes u;
    // Shrinks the head to one byte, and the read needs the same setting. The emoji is a surrogate
    // pair of four bytes, which with the two of the first character makes 6.
    u.StrHeadByteLength = 1;
    u.Write(std::string("中😀"));
    EXPECT_EQ(Written(u), (Bytes{6, 0x2D, 0x4E, 0x3D, 0xD8, 0x00, 0xDE}));
    u.Position = 0;
    EXPECT_EQ(u.ReadString(), "中😀");
}

// Each array starts with a two-byte count, and each nested row carries its own, so rows may differ
// in length or be empty. No element type is stored, which is why the reads follow the order of the
// writes.
TEST(FBytes, ArraysOfEveryRank) {
    FBytes b;
    b.Write(std::vector<int32_t>{});
    EXPECT_EQ(Written(b), (Bytes{0, 0}));
    FBytes a;
    a.Write(std::vector<int16_t>{1, -1});
    a.Write(std::vector<std::vector<uint8_t>>{{1, 2}, {}});
    a.Write(std::vector<std::vector<std::vector<std::string>>>{{{"x"}}});
    a.WriteInteger(std::vector<std::vector<int64_t>>{{300}, {}});
    a.Write(std::vector<bool>{true, false});
    EXPECT_EQ(Written(a), (Bytes{2, 0, 1, 0, 0xFF, 0xFF,                 // shorts
                                 2, 0, 2, 0, 1, 2, 0, 0,                 // byte rows
                                 1, 0, 1, 0, 1, 0, 2, 0, 0, 0, 0x78, 0,  // string cube
                                 2, 0, 1, 0, 7, 0x2C, 1, 0, 0,           // tagged rows
                                 2, 0, 1, 0}));
    a.Position = 0;
    EXPECT_EQ(a.ReadShorts(), (std::vector<int16_t>{1, -1}));
    EXPECT_EQ(a.ReadBytes2(), (std::vector<Bytes>{{1, 2}, {}}));
    EXPECT_EQ(a.ReadStrings3(), (std::vector<std::vector<std::vector<std::string>>>{{{"x"}}}));
    EXPECT_EQ(a.ReadIntegers2(), (std::vector<std::vector<int64_t>>{{300}, {}}));
    EXPECT_EQ(a.ReadBools(), (std::vector<bool>{true, false}));
    EXPECT_TRUE(a.IsReadToEnd());
}

// Fills the caller's vector in place from index 5, keeping its storage and the other elements. The
// vector is never enlarged: two values from index 5 need seven slots, so a size of six throws.
TEST(FBytes, ReadIntoExistingArrayAtOffset) {
    FBytes b;
    b.Write(std::vector<int32_t>{1, 2});
    b.Position = 0;
    std::vector<int32_t> arr(8, 9);
    const int32_t* before = arr.data();
    b.ReadInts(arr, 5);
    EXPECT_EQ(arr, (std::vector<int32_t>{9, 9, 9, 9, 9, 1, 2, 9}));
    EXPECT_EQ(arr.data(), before);
    EXPECT_EQ(b.Position, b.Length);
    b.Position = 0;
    std::vector<int32_t> tight(6);
    EXPECT_THROW(b.ReadInts(tight, 5), core::ArgumentOutOfRangeException);
}

TEST(FBytes, ForgedCountsFailInsteadOfAllocating) {
    FBytes b;
    // Widens the count to four bytes so that the plain integer written next is read as an array
    // length.
    b.ArrayHeadByteLength = 4;
    b.Write(int32_t{0x7FFFFFFF});
    b.Position = 0;
    EXPECT_THROW(b.ReadLongs(), core::ArgumentOutOfRangeException);
    b.Position = 0;
    EXPECT_THROW(b.ReadStrings(), core::ArgumentOutOfRangeException);
    FBytes neg;
    neg.ArrayHeadByteLength = 4;
    neg.Write(int32_t{-1});
    neg.Position = 0;
    EXPECT_ANY_THROW(neg.ReadInts());
    FBytes odd;
    // A head width of 3 is not supported: writing a length adds nothing, and reading one returns
    // -1, which the array read turns into a failure.
    odd.ArrayHeadByteLength = 3;
    odd.WriteLength(5, 3);
    EXPECT_EQ(odd.Length, 0);
    EXPECT_EQ(odd.ReadLength(3), -1);
    EXPECT_ANY_THROW(odd.ReadInts());
}

// Reads are bounded by the storage, not by Length. Four bytes do not fit into three, and the
// failed read leaves Position at 0, so the two-byte read starts there.
TEST(FBytes, ReadingBeyondStorageFails) {
    FBytes b = FBytes::CreateFromByteArrayRaw(Bytes{1, 2, 3});
    EXPECT_THROW(b.ReadInt(), core::ArgumentOutOfRangeException);
    EXPECT_EQ(b.Position, 0);
    EXPECT_EQ(b.ReadUShort(), 0x0201);  // past Length (0) but inside the storage
}

TEST(FBytes, ReadToEndResetAndReuse) {
    FBytes b;
    for (int i = 0; i < 10; ++i) b.Write(static_cast<uint8_t>(i));
    b.Position = 0;
    for (int i = 0; i < 10; ++i) b.ReadByte();
    EXPECT_TRUE(b.IsReadToEnd());
    const uint8_t* storage = b.Data();
    // Reset(0) rewinds the length and keeps the same storage for reuse; asking for 100 needs a
    // larger one, rounded up to 128.
    b.Reset(0);
    EXPECT_EQ(b.Data(), storage);
    EXPECT_EQ(b.Length, 0);
    b.Reset(100);
    EXPECT_EQ(b.Capacity(), 128);
}

TEST(FBytes, InsertingIntoTheMiddle) {
    FBytes b;
    b.Add(Bytes{'A', 'B', 'C', 'D'});
    // Opens a gap of three bytes at index 2 by shifting C and D to index 5. The Add that follows
    // fills exactly this gap, so Length ends at 4 + 3 = 7.
    b.SetPosAndOffsetBuffer(2, 3);
    b.Add(Bytes{'X', 'Y', 'Z'});
    EXPECT_EQ(Written(b), (Bytes{'A', 'B', 'X', 'Y', 'Z', 'C', 'D'}));
    EXPECT_EQ(b.Length, 7);
}

TEST(FBytes, BufferManagement) {
    const Bytes src{1, 2, 3, 4, 5};
    // The arguments are source index, destination index and count: src[1] to src[3] land at
    // indexes 2 to 4, while Length reports the three copied bytes.
    FBytes part(src, 1, 2, 3);
    EXPECT_EQ(part.Length, 3);
    EXPECT_EQ(part.Data()[2], 2);
    EXPECT_EQ(part.Data()[4], 4);

    // With false the data goes into storage of the usual minimum of 32; with true the capacity
    // equals the array's size.
    FBytes copy(src, false);
    EXPECT_EQ(copy.Length, 5);
    EXPECT_EQ(copy.Capacity(), 32);
    FBytes self(src, true);
    EXPECT_EQ(self.Capacity(), 5);

    FBytes dest;
    dest.Position = 1;
    // Copies three bytes from index 1 to index 2 of dest. Its Length grows to 2 + 3 = 5, while its
    // Position is left alone.
    self.CopyTo(dest, 1, 2, 3);
    EXPECT_EQ(dest.Length, 5);
    EXPECT_EQ(dest.Position, 1);
    EXPECT_EQ(Bytes(dest.Data() + 2, dest.Data() + 5), (Bytes{2, 3, 4}));

    FBytes cat;
    cat.Write(uint16_t{0x0102});
    cat.Contact(self);
    EXPECT_EQ(Written(cat), (Bytes{2, 1, 1, 2, 3, 4, 5}));
    cat.Trim();
    EXPECT_EQ(cat.Capacity(), 7);
    // Returns the Position from before the move, 7, and then advances to 10, past the trimmed
    // storage of seven bytes.
    EXPECT_EQ(cat.OffsetPos(3), 7);
    EXPECT_EQ(cat.Position, 10);

    std::istringstream in(std::string("\x09\x08\x07\x06", 4));
    FBytes s;
    // Skips one byte of the stream and takes two, leaving Position at 0, ready for reading.
    s.FromStreamRead(in, 1, 2);
    EXPECT_EQ(Written(s), (Bytes{8, 7}));
    EXPECT_EQ(s.Position, 0);
}

TEST(FBytes, AllScalarsRoundTripLittleEndian) {
    FBytes b;
    b.Write(int16_t{-2});
    b.Write(uint32_t{0xA1B2C3D4});
    b.Write(uint64_t{0x0102030405060708ULL});
    b.Write(true);
    EXPECT_EQ(Written(b), (Bytes{0xFE, 0xFF, 0xD4, 0xC3, 0xB2, 0xA1, 8, 7, 6, 5, 4, 3, 2, 1, 1}));
    b.Position = 0;
    EXPECT_EQ(b.ReadShort(), -2);
    EXPECT_EQ(b.ReadUInt(), 0xA1B2C3D4u);
    EXPECT_EQ(b.ReadULong(), 0x0102030405060708ULL);
    EXPECT_TRUE(b.ReadBool());
    // Stricter than ByteData, where any nonzero byte reads as true.
    FBytes two(Bytes{2}, true);
    EXPECT_FALSE(two.ReadBool());  // true only for the byte 1
}
