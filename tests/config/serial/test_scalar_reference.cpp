// FBytes (little-endian) and ByteData (big-endian) scalar writes and reads against a plain
// reference written here: random sequences, bytes compared, then read back.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "config/byte_data.h"
#include "config/fbytes.h"

using FrameWork::ByteData;
using FrameWork::FBytes;
using Bytes = std::vector<uint8_t>;

namespace {

// Appends the low width bytes of v, lowest first; the cast drops the rest. 0x01020304 with width 4
// gives 4, 3, 2, 1. Shifting keeps the result independent of the byte order of the machine, which
// a memory copy would not. The width must not exceed 8, as a shift by 64 bits is undefined.
void PutLE(Bytes& out, uint64_t v, int width) {
    for (int k = 0; k < width; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}
// Gives the bytes of PutLE from the other end: k counts down, so 0x01020304 with width 4 appends
// 1, 2, 3, 4.
void PutBE(Bytes& out, uint64_t v, int width) {
    for (int k = width - 1; k >= 0; --k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

// One random write. The width picks the method to call, and the tests replay the same list for the
// reference, the writes and the reads, so these must keep the same order.
struct Op {
    int width;   // 1, 2, 4, 8; 5 is a raw float, 9 a raw double
    // Narrow operations use only the low bits; a raw float takes the low 32.
    uint64_t bits;
};

// Gives 1 to 80 operations. A braced list is evaluated from left to right, so the width is drawn
// before the bits and a given seed yields the same sequence whatever the compiler.
std::vector<Op> RandomOps(std::mt19937_64& rng) {
    static const int widths[] = {1, 2, 4, 8, 5, 9};
    std::vector<Op> ops;
    const int n = 1 + static_cast<int>(rng() % 80);
    for (int i = 0; i < n; ++i) ops.push_back({widths[rng() % 6], rng()});
    return ops;
}

// Copies Length bytes, not the capacity, so unused room at the end does not enter the comparison.
Bytes Written(const FBytes& b) { return Bytes(b.Data(), b.Data() + b.Length); }

}  // namespace

TEST(ScalarReference, FBytesMatchesThePlainLittleEndianWriter) {
    // The fixed seed makes a failing round repeatable.
    std::mt19937_64 rng(2120);
    for (int round = 0; round < 300; ++round) {
        const auto ops = RandomOps(rng);
        // The buffer starts with 1 to 40 bytes while a run can need up to 80 * 8 = 640, so long
        // runs have to grow it on the way.
        FBytes b(1 + static_cast<int>(rng() % 40));
        b.FloatPrecision = 0;   // raw IEEE bits
        Bytes ref;
        for (const Op& op : ops) {
            switch (op.width) {
                case 1: b.Write(static_cast<uint8_t>(op.bits)); PutLE(ref, op.bits, 1); break;
                case 2: b.Write(static_cast<int16_t>(op.bits)); PutLE(ref, op.bits, 2); break;
                case 4: b.Write(static_cast<int32_t>(op.bits)); PutLE(ref, op.bits, 4); break;
                case 8: b.Write(static_cast<uint64_t>(op.bits)); PutLE(ref, op.bits, 8); break;
                // The random bits are reinterpreted, not converted, so NaN patterns can come up.
                // The reads below therefore compare bits, because a NaN is not equal to itself.
                case 5: b.Write(std::bit_cast<float>(static_cast<uint32_t>(op.bits))); PutLE(ref, op.bits, 4); break;
                case 9: b.Write(std::bit_cast<double>(op.bits)); PutLE(ref, op.bits, 8); break;
            }
        }
        // ASSERT ends the test here, since reading back bytes that are already wrong would only
        // add noise.
        ASSERT_EQ(Written(b), ref) << "round " << round;
        EXPECT_EQ(b.Position, b.Length);
        {   // the same run through one open cursor, growing on the way
            FBytes c(1 + static_cast<int>(rng() % 40));
            c.FloatPrecision = 0;
            FBytes::WriteCursor w(c);
            for (const Op& op : ops) {
                switch (op.width) {
                    case 1: w.Write(static_cast<uint8_t>(op.bits)); break;
                    case 2: w.Write(static_cast<int16_t>(op.bits)); break;
                    case 4: w.Write(static_cast<int32_t>(op.bits)); break;
                    case 8: w.Write(static_cast<uint64_t>(op.bits)); break;
                    case 5: w.Write(std::bit_cast<float>(static_cast<uint32_t>(op.bits))); break;
                    case 9: w.Write(std::bit_cast<double>(op.bits)); break;
                }
            }
            // The cursor is still open here, so Sync has to bring c up to date before c is
            // inspected.
            w.Sync();
            ASSERT_EQ(Written(c), ref) << "round " << round;
            EXPECT_EQ(c.Position, b.Length);
            EXPECT_EQ(c.Length, b.Length);
            // FBytes reads and writes at the same Position, so reading back starts with a return
            // to 0.
            c.Position = 0;
            FBytes::ReadCursor r(c);
            for (const Op& op : ops) {
                switch (op.width) {
                    case 1: EXPECT_EQ(r.ReadByte(), static_cast<uint8_t>(op.bits)); break;
                    case 2: EXPECT_EQ(r.ReadShort(), static_cast<int16_t>(op.bits)); break;
                    case 4: EXPECT_EQ(r.ReadInt(), static_cast<int32_t>(op.bits)); break;
                    case 8: EXPECT_EQ(r.ReadULong(), op.bits); break;
                    case 5: EXPECT_EQ(std::bit_cast<uint32_t>(r.ReadFloat()), static_cast<uint32_t>(op.bits)); break;
                    case 9: EXPECT_EQ(std::bit_cast<uint64_t>(r.ReadDouble()), op.bits); break;
                }
            }
            // Reading on past the storage fails and hands back the cursor of the last whole read.
            const int end = c.Capacity();
            // The loop has no exit but the exception. The limit is the capacity, not Length: with
            // 32 bytes of storage and Position 5, the reads at 5, 13 and 21 succeed and the one at
            // 29 throws. Position stays at 29, which lies above 32 - 8.
            EXPECT_ANY_THROW(for (;;) r.ReadLong());
            r.Sync();
            EXPECT_GT(c.Position, end - 8);
            EXPECT_LE(c.Position, end);
        }
        // Reads the same run a second time, now through the buffer's own methods instead of a
        // cursor.
        b.Position = 0;
        for (const Op& op : ops) {
            switch (op.width) {
                case 1: EXPECT_EQ(b.ReadByte(), static_cast<uint8_t>(op.bits)); break;
                case 2: EXPECT_EQ(b.ReadShort(), static_cast<int16_t>(op.bits)); break;
                case 4: EXPECT_EQ(b.ReadInt(), static_cast<int32_t>(op.bits)); break;
                case 8: EXPECT_EQ(b.ReadULong(), op.bits); break;
                case 5: EXPECT_EQ(std::bit_cast<uint32_t>(b.ReadFloat()), static_cast<uint32_t>(op.bits)); break;
                case 9: EXPECT_EQ(std::bit_cast<uint64_t>(b.ReadDouble()), op.bits); break;
            }
        }
    }
}

TEST(ScalarReference, FBytesWriteBeforeTheEndOverwritesAndStillAddsToLength) {
    // A write at Position stores there and adds its width to Length, whatever the two are.
    FBytes b;
    b.Write(int32_t{0x01020304});
    b.Write(int32_t{0x05060708});
    // Going back to 2 leaves Length at 8. The next write replaces the bytes at 2 and 3, moves
    // Position to 4 and makes Length 8 + 2 = 10.
    b.Position = 2;
    b.Write(int16_t{-1});
    EXPECT_EQ(b.Length, 10);
    EXPECT_EQ(b.Position, 4);
    // Only the 8 bytes really stored are compared; Length now counts two more that nothing has
    // written.
    EXPECT_EQ(Bytes(b.Data(), b.Data() + 8), (Bytes{4, 3, 0xFF, 0xFF, 8, 7, 6, 5}));
}

TEST(ScalarReference, ByteDataMatchesThePlainBigEndianWriter) {
    std::mt19937_64 rng(2121);
    for (int round = 0; round < 300; ++round) {
        const auto ops = RandomOps(rng);
        ByteData b(1 + static_cast<int>(rng() % 40));
        Bytes ref;
        for (const Op& op : ops) {
            switch (op.width) {
                // The method takes an int and stores its lowest byte, so the cast may cut the
                // random bits without changing the result.
                case 1: b.writeByte(static_cast<int>(op.bits)); PutBE(ref, op.bits, 1); break;
                case 2: b.writeShort(static_cast<int>(op.bits)); PutBE(ref, op.bits, 2); break;
                case 4: b.writeInt(static_cast<int>(op.bits)); PutBE(ref, op.bits, 4); break;
                case 8: b.writeLong(static_cast<int64_t>(op.bits)); PutBE(ref, op.bits, 8); break;
                case 5: b.writeFloat(std::bit_cast<float>(static_cast<uint32_t>(op.bits))); PutBE(ref, op.bits, 4); break;
                case 9: b.writeDouble(std::bit_cast<double>(op.bits)); PutBE(ref, op.bits, 8); break;
            }
        }
        ASSERT_EQ(b.toArray(), ref) << "round " << round;
        // Nothing has been read yet, so the unread count equals all that was written.
        EXPECT_EQ(b.bytesAvailable, ref.size());
        {   // the same run through one open cursor, growing on the way
            ByteData c(1 + static_cast<int>(rng() % 40));
            {
                // There is no Sync call in this block. Closing it ends the cursor, and that is
                // what brings c up to date before the checks that follow.
                ByteData::WriteCursor w(c);
                for (const Op& op : ops) {
                    switch (op.width) {
                        case 1: w.writeByte(static_cast<int>(op.bits)); break;
                        case 2: w.writeShort(static_cast<int>(op.bits)); break;
                        case 4: w.writeInt(static_cast<int>(op.bits)); break;
                        case 8: w.writeLong(static_cast<int64_t>(op.bits)); break;
                        case 5: w.writeFloat(std::bit_cast<float>(static_cast<uint32_t>(op.bits))); break;
                        case 9: w.writeDouble(std::bit_cast<double>(op.bits)); break;
                    }
                }
            }
            ASSERT_EQ(c.toArray(), ref) << "round " << round;
            EXPECT_EQ(c.bytesAvailable, ref.size());
            {
                // ByteData keeps its read position apart from its write end, so no rewind is
                // needed after writing.
                ByteData::ReadCursor r(c);
                for (const Op& op : ops) {
                    switch (op.width) {
                        // These reads give signed values, so the expected side is narrowed to the
                        // signed type: a stored 0xFF comes back as -1.
                        case 1: EXPECT_EQ(r.readByte(), static_cast<int8_t>(op.bits)); break;
                        case 2: EXPECT_EQ(r.readShort(), static_cast<int16_t>(op.bits)); break;
                        case 4: EXPECT_EQ(r.readInt(), static_cast<int32_t>(op.bits)); break;
                        case 8: EXPECT_EQ(r.readLong(), static_cast<int64_t>(op.bits)); break;
                        case 5: EXPECT_EQ(std::bit_cast<uint32_t>(r.readFloat()), static_cast<uint32_t>(op.bits)); break;
                        case 9: EXPECT_EQ(std::bit_cast<uint64_t>(r.readDouble()), op.bits); break;
                    }
                }
                // Brings the unread count of c up to date while r is still open.
                r.Sync();
                EXPECT_EQ(c.bytesAvailable, 0u);
                // Reads may go on beyond top as far as the capacity, so the exception comes only
                // when fewer than 8 bytes of storage are left.
                EXPECT_ANY_THROW(for (;;) r.readLong());
            }
            EXPECT_GT(c.position(), c.capacity() - 8);
            EXPECT_LE(c.position(), c.capacity());
            // The position has now reached or passed top. The count is the distance between the
            // two, so it can rise again from zero.
            EXPECT_EQ(c.bytesAvailable, static_cast<uint32_t>(c.position() - c.top()));
        }
        for (const Op& op : ops) {
            switch (op.width) {
                case 1: EXPECT_EQ(b.readByte(), static_cast<int8_t>(op.bits)); break;
                case 2: EXPECT_EQ(b.readShort(), static_cast<int16_t>(op.bits)); break;
                case 4: EXPECT_EQ(b.readInt(), static_cast<int32_t>(op.bits)); break;
                case 8: EXPECT_EQ(b.readLong(), static_cast<int64_t>(op.bits)); break;
                case 5: EXPECT_EQ(std::bit_cast<uint32_t>(b.readFloat()), static_cast<uint32_t>(op.bits)); break;
                case 9: EXPECT_EQ(std::bit_cast<uint64_t>(b.readDouble()), op.bits); break;
            }
        }
        EXPECT_EQ(b.bytesAvailable, 0u);
    }
}

TEST(ScalarReference, ByteDataWorkedValues) {
    ByteData b;
    // Only the low 16 bits are kept: 0x12345 is stored as 0x23 0x45 and reads back as 0x2345.
    b.writeShort(0x12345);
    b.writeInt(-2);
    b.writeLong(0x0102030405060708LL);
    EXPECT_EQ(b.toArray(), (Bytes{0x23, 0x45, 0xFF, 0xFF, 0xFF, 0xFE, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(b.readUnsignedShort(), 0x2345);
    EXPECT_EQ(b.readInt(), -2);
    EXPECT_EQ(b.readLong(), 0x0102030405060708LL);
}

TEST(ScalarReference, FBytesNegativeCursorsFailWithoutTouchingTheStorage) {
    // A cursor just below zero must not wrap round to a small unsigned offset: every width fails
    // with the range failure and leaves both cursors and the bytes as they were.
    struct Case {
        int32_t position, length;
    };
    // The pairs cover a negative Position, a negative Length and both. Some are a width with its
    // sign changed: at Position -4 a 4-byte write ends at 0, so a check of the end alone would let
    // it pass. At INT32_MIN, subtracting a width would overflow.
    const Case cases[] = {{-1, 0}, {-2, 4}, {-4, 0}, {-8, 8}, {0, -1}, {4, -3}, {-1, -1}, {INT32_MIN, 0}};
    for (const Case& c : cases) {
        for (int width : {1, 2, 4, 8}) {
            FBytes b(64);
            b.Position = c.position;
            b.Length = c.length;
            // The snapshot covers the whole capacity, since a stray write could land beyond
            // Length.
            const Bytes before(b.Data(), b.Data() + b.Capacity());
            EXPECT_ANY_THROW({
                switch (width) {
                    case 1: b.Write(uint8_t{1}); break;
                    case 2: b.Write(int16_t{1}); break;
                    case 4: b.Write(int32_t{1}); break;
                    default: b.Write(int64_t{1}); break;
                }
            }) << c.position << "/" << c.length << " width " << width;
            EXPECT_EQ(b.Position, c.position);
            EXPECT_EQ(b.Length, c.length);
            EXPECT_EQ(Bytes(b.Data(), b.Data() + b.Capacity()), before);
            // Reads do not depend on Length, so only the cases with a negative Position are
            // expected to fail here.
            if (c.position < 0) {
                EXPECT_ANY_THROW({
                    switch (width) {
                        case 1: b.ReadByte(); break;
                        case 2: b.ReadShort(); break;
                        case 4: b.ReadInt(); break;
                        default: b.ReadLong(); break;
                    }
                }) << c.position << " read width " << width;
                EXPECT_EQ(b.Position, c.position);
            }
        }
    }
}

namespace {

// One value of width w (1, 2, 4 or 8) through a FBytes read cursor, a FBytes member call, a
// ByteData read cursor or a ByteData member call.
enum class Path { FBytesCursor, FBytesMember, ByteDataCursor, ByteDataMember };

// Reads one value and drops it; the caller judges by the exception and the position left in b. The
// read cursor is a local object, so it is destroyed on return, and also while an exception passes
// through, before the caller looks at b. A path other than FBytesCursor takes the member call.
void ReadOne(FBytes& b, Path path, int w) {
    if (path == Path::FBytesCursor) {
        FBytes::ReadCursor r(b);
        switch (w) {
            case 1: r.ReadByte(); break;
            case 2: r.ReadShort(); break;
            case 4: r.ReadInt(); break;
            default: r.ReadLong(); break;
        }
        return;
    }
    switch (w) {
        case 1: b.ReadByte(); break;
        case 2: b.ReadShort(); break;
        case 4: b.ReadInt(); break;
        default: b.ReadLong(); break;
    }
}

// ByteData counterpart of the overload above, chosen by the type of the first argument. Here too
// the local cursor is gone before the caller inspects b.
void ReadOne(ByteData& b, Path path, int w) {
    if (path == Path::ByteDataCursor) {
        ByteData::ReadCursor r(b);
        switch (w) {
            case 1: r.readByte(); break;
            case 2: r.readShort(); break;
            case 4: r.readInt(); break;
            default: r.readLong(); break;
        }
        return;
    }
    switch (w) {
        case 1: b.readByte(); break;
        case 2: b.readShort(); break;
        case 4: b.readInt(); break;
        default: b.readLong(); break;
    }
}

// Writes one value whose lowest byte is 0xA1, whatever the width: 0x7A1 is stored as A1 07,
// followed by zeros in the wider forms. In little-endian order that byte comes first, so the
// caller looks for it at the offset where the write began.
void WriteOne(FBytes& b, bool cursor, int w) {
    if (cursor) {
        FBytes::WriteCursor c(b);
        switch (w) {
            case 1: c.Write(uint8_t{0xA1}); break;
            case 2: c.Write(int16_t{0x7A1}); break;
            case 4: c.Write(int32_t{0x7A1}); break;
            default: c.Write(int64_t{0x7A1}); break;
        }
        return;
    }
    switch (w) {
        case 1: b.Write(uint8_t{0xA1}); break;
        case 2: b.Write(int16_t{0x7A1}); break;
        case 4: b.Write(int32_t{0x7A1}); break;
        default: b.Write(int64_t{0x7A1}); break;
    }
}

// Big-endian counterpart: the same values now end in 0xA1, so the byte to look for is the last one
// written.
void WriteOne(ByteData& b, bool cursor, int w) {
    if (cursor) {
        ByteData::WriteCursor c(b);
        switch (w) {
            case 1: c.writeByte(0xA1); break;
            case 2: c.writeShort(0x7A1); break;
            case 4: c.writeInt(0x7A1); break;
            default: c.writeLong(0x7A1); break;
        }
        return;
    }
    switch (w) {
        case 1: b.writeByte(0xA1); break;
        case 2: b.writeShort(0x7A1); break;
        case 4: b.writeInt(0x7A1); break;
        default: b.writeLong(0x7A1); break;
    }
}

}  // namespace

TEST(ScalarReference, ReadsStopExactlyAtTheStorageEnd) {
    // A read of w bytes at p succeeds exactly when p + w <= capacity, whatever Length or top say;
    // a refused one throws and leaves the cursor where it was. Negative cursors never read.
    constexpr int kCap = 32;
    for (Path path : {Path::FBytesCursor, Path::FBytesMember, Path::ByteDataCursor, Path::ByteDataMember}) {
        for (int w : {1, 2, 4, 8}) {
            // With w = 4 the starts are 27, 28, 29, 31, 32 and 37, then -1, -4 and INT32_MIN. 28
            // is the last one that fits, as 28 + 4 = 32. For w = 1 some starts repeat, which does
            // no harm.
            for (int start : {kCap - w - 1, kCap - w, kCap - w + 1, kCap - 1, kCap, kCap + 5, -1, -w, INT32_MIN}) {
                // The sign has to be tested as well: -4 + 4 is below the capacity and would
                // otherwise count as fitting.
                const bool fits = start >= 0 && start + w <= kCap;
                int after = 0;
                if (path == Path::FBytesCursor || path == Path::FBytesMember) {
                    FBytes b(kCap);
                    b.Position = start;
                    if (fits) EXPECT_NO_THROW(ReadOne(b, path, w)); else EXPECT_ANY_THROW(ReadOne(b, path, w));
                    after = b.Position;
                } else {
                    ByteData b(kCap);
                    // The setter accepts a start outside the storage, so the refusal has to come
                    // from the read.
                    b.set_position(start);
                    if (fits) EXPECT_NO_THROW(ReadOne(b, path, w)); else EXPECT_ANY_THROW(ReadOne(b, path, w));
                    after = b.position();
                    // top is 0 here, so the count is the distance of the position from 0, on
                    // whichever side it lies. The widening before abs matters for INT32_MIN, whose
                    // magnitude 2147483648 fits a uint32_t but not an int32_t.
                    EXPECT_EQ(b.bytesAvailable, static_cast<uint32_t>(std::abs(static_cast<int64_t>(after))));
                }
                EXPECT_EQ(after, fits ? start + w : start) << "path " << static_cast<int>(path) << " width " << w << " at " << start;
            }
        }
    }
}

TEST(ScalarReference, WritesGrowOnlyWhenTheValueDoesNotFit) {
    // Writing w bytes at the write end grows the storage only when fewer than w bytes are left
    // (FBytes to the next power of two, ByteData by 2c + 1), through a cursor and a member call alike.
    constexpr int kCap = 32;
    for (bool cursor : {true, false}) {
        for (int w : {1, 2, 4, 8}) {
            // For w = 4 the ends are 27, 28, 29 and 32: the first two fit, the others need 33 and
            // 36 bytes.
            for (int end : {kCap - w - 1, kCap - w, kCap - w + 1, kCap}) {
                const bool fits = end + w <= kCap;
                FBytes f(kCap);
                // Both are set so that the write lands at the end of the data and the two stay
                // equal afterwards.
                f.Position = f.Length = end;
                WriteOne(f, cursor, w);
                // A capacity of 32 becomes 64 here, and 65 for ByteData below.
                EXPECT_EQ(f.Capacity(), fits ? kCap : 2 * kCap) << cursor << " " << w << " " << end;
                EXPECT_EQ(f.Position, end + w);
                EXPECT_EQ(f.Length, end + w);
                EXPECT_EQ(f.Data()[end], 0xA1);

                ByteData d(kCap);
                d.set_top(end);
                WriteOne(d, cursor, w);
                EXPECT_EQ(d.capacity(), fits ? kCap : 2 * kCap + 1) << cursor << " " << w << " " << end;
                EXPECT_EQ(d.top(), end + w);
                EXPECT_EQ(d.getArray()[static_cast<size_t>(end + w - 1)], 0xA1);
                EXPECT_EQ(d.bytesAvailable, static_cast<uint32_t>(end + w));
            }
            // A Length beyond Position: the room needed is counted from the larger of the two.
            FBytes f(kCap);
            f.Position = 0;
            // With w = 4, Length is 29, and 29 + 4 = 33 exceeds 32, so the storage doubles
            // although the write itself lands on bytes 0 to 3. Length ends at 33.
            f.Length = kCap - w + 1;
            WriteOne(f, cursor, w);
            EXPECT_EQ(f.Capacity(), 2 * kCap);
            EXPECT_EQ(f.Length, kCap + 1);
            // Negative cursors fail through a cursor too, leaving everything as it was.
            for (int32_t bad : {-1, -w, INT32_MIN}) {
                FBytes g(kCap);
                g.Position = bad;
                EXPECT_ANY_THROW(WriteOne(g, cursor, w));
                EXPECT_EQ(g.Position, bad);
                EXPECT_EQ(g.Length, 0);
                // The refusal must come before any growth, so the capacity is unchanged too.
                EXPECT_EQ(g.Capacity(), kCap);
                ByteData d(kCap);
                d.set_top(bad);
                EXPECT_ANY_THROW(WriteOne(d, cursor, w));
                EXPECT_EQ(d.top(), bad);
            }
        }
    }
}
