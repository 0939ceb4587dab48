/*
 * Checks a byte buffer that writes at its top, reads from a separate position and stores numbers
 * in big-endian order. Blocks and texts carry a variable-width length prefix in which the stored
 * number is the length plus one, leaving zero for a missing value. Failure messages show the state
 * as [top, position, capacity], and the tests compare them to see what a failed call changed.
 * Values must be read in the order they were written, since the fixed-width ones carry no type
 * marker.
 */
#include <gtest/gtest.h>

#include "core/failures.h"

#include "config/byte_data.h"

using FrameWork::ByteData;
using Bytes = std::vector<uint8_t>;

namespace {
// Returns the bytes between position and top without moving the position, so a test can inspect
// the output and then read it.
Bytes Written(ByteData& b) { return b.toArray(); }
// Returns the message of the exception thrown by f. The placeholder makes a call that wrongly
// succeeds show up as a readable text mismatch.
std::string FailureText(const std::function<void()>& f) {
    try { f(); } catch (const std::exception& e) { return e.what(); }
    return "<no failure>";
}
}  // namespace

TEST(ByteData, LengthPrefixBytesAtEveryWidthBoundary) {
    // The highest set bit of the first byte gives the width: 0x80 for one byte up to 127, 0x40 for
    // two up to 16383, 0x20 for four up to 536870911. For example, 128 becomes 0x4000 + 0x80,
    // written as 40 80, and 16384 becomes 0x20000000 + 0x4000.
    const struct { int len; Bytes bytes; } cases[] = {
        {0, {0x80}}, {127, {0xFF}}, {128, {0x40, 0x80}}, {16383, {0x7F, 0xFF}},
        {16384, {0x20, 0x00, 0x40, 0x00}}, {536870911, {0x3F, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        ByteData b;
        b.writeLength(c.len);
        EXPECT_EQ(Written(b), c.bytes) << c.len;
        EXPECT_EQ(b.readLength(), c.len);
    }
    // 536870912 is 2^29, one more than the 29 bits the four-byte form leaves for the length. The
    // check comes before writing, so top stays 0.
    for (int bad : {536870912, -1}) {
        ByteData b;
        EXPECT_EQ(FailureText([&] { b.writeLength(bad); }),
                  "FrameWork.ByteData[0,0,32] writeLength, invalid len:" + std::to_string(bad));
        EXPECT_EQ(b.top(), 0);
    }
}

TEST(ByteData, FixedWidthValuesAreBigEndian) {
    ByteData b;
    b.writeBoolean(true);
    // Only the low eight bits are kept: 0x1FF is stored as 0xFF, which the signed read below
    // returns as -1.
    b.writeByte(0x1FF);
    b.writeShort(0x1234);
    b.writeInt(0x01020304);
    b.writeLong(0x0102030405060708LL);
    b.writeFloat(1.5f);
    b.writeDouble(-2.0);
    EXPECT_EQ(Written(b), (Bytes{1, 0xFF, 0x12, 0x34, 1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8, 0x3F, 0xC0, 0, 0,
                                 0xC0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(b.readBoolean());
    EXPECT_EQ(b.readByte(), -1);
    EXPECT_EQ(b.readShort(), 0x1234);
    EXPECT_EQ(b.readInt(), 0x01020304);
    EXPECT_EQ(b.readLong(), 0x0102030405060708LL);
    EXPECT_EQ(b.readFloat(), 1.5f);
    EXPECT_EQ(b.readDouble(), -2.0);
    EXPECT_EQ(b.bytesAvailable, 0u);
}

TEST(ByteData, SignedAndUnsignedReadsOfTheSameBits) {
    ByteData b(Bytes{0xFF, 0xFF, 0xFE, 0x00, 0x41});
    EXPECT_EQ(b.readUnsignedByte(), 255);
    // Moving the position back lets the same bytes be read again at another width or sign. The
    // last short read ends at index 2, so the character takes FE 00 and the boolean takes 0x41.
    b.set_position(0);
    EXPECT_EQ(b.readUnsignedShort(), 65535);
    b.set_position(0);
    EXPECT_EQ(b.readShort(), -1);
    EXPECT_EQ(b.readChar(), u'\xFE00');
    EXPECT_TRUE(b.readBoolean());  // any byte other than 0
}

// Prefix 0x80 holds 0 for missing, 0x81 holds 1 for an empty block, and 0x84 holds 4 for three
// bytes.
TEST(ByteData, PrefixedBlocksMissingEmptyAndFull) {
    ByteData b;
    b.writeData(std::nullopt);
    b.writeData(Bytes{});
    b.writeData(Bytes{7, 8, 9});
    EXPECT_EQ(Written(b), (Bytes{0x80, 0x81, 0x84, 7, 8, 9}));
    EXPECT_FALSE(b.readData().has_value());
    auto empty = b.readData();
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
    EXPECT_EQ(*b.readData(), (Bytes{7, 8, 9}));
}

TEST(ByteData, TextsWithAndWithoutCharset) {
    ByteData b;
    b.writeByString(std::string("abc"));
    EXPECT_EQ(Written(b), (Bytes{0x84, 0x61, 0x62, 0x63}));
    b.writeByString(std::nullopt);
    b.writeByString(std::string());
    // The plain utf-16 name means little-endian without a byte order mark: U+4E2D is stored as 2D
    // 4E, and the prefix 0x85 stands for four bytes plus one. The BE variant stores 4E 2D.
    b.writeByString(std::string("中a"), "utf-16");
    b.writeByString(std::string("中"), "UTF-16BE");
    EXPECT_EQ(*b.readString(), "abc");
    EXPECT_FALSE(b.readString().has_value());
    EXPECT_EQ(*b.readString(), "");
    // The first three texts have been read by now, so only the two UTF-16 blocks remain. Charset
    // names match regardless of case, as the lower-case read below shows.
    const Bytes rest = b.toArray();
    EXPECT_EQ(rest, (Bytes{0x85, 0x2D, 0x4E, 0x61, 0x00, 0x83, 0x4E, 0x2D}));
    EXPECT_EQ(*b.readString("utf-16"), "中a");
    EXPECT_EQ(*b.readString("utf-16be"), "中");
}

// An unknown charset is rejected before anything is written, but on reading only after prefix and
// block are consumed: the message shows position 2, the end of the two-byte text. Only the start
// of the message is compared.
TEST(ByteData, UnsupportedCharsetFailsWithoutWritingAndAfterConsumingOnRead) {
    ByteData b;
    const std::string w = FailureText([&] { b.writeByString(std::string("x"), "klingon"); });
    EXPECT_EQ(w.rfind("FrameWork.ByteData[0,0,32] writeString, invalid charsetName:klingon ", 0), 0u) << w;
    EXPECT_EQ(b.top(), 0);
    b.writeByString(std::string("x"));
    const std::string r = FailureText([&] { b.readString("klingon"); });
    EXPECT_EQ(r.rfind("FrameWork.ByteData[2,2,32] readString, invalid charsetName:klingon ", 0), 0u) << r;
}

// The limit of 409600 bytes applies on reading; writing accepts a longer block. For 409601 bytes
// the prefix stores 409602, which takes four bytes, so the position stops at 4 with the block
// unread.
TEST(ByteData, BlockLengthLimit) {
    for (const int n : {ByteData::MAX_DATA_LENGTH, ByteData::MAX_DATA_LENGTH + 1}) {
        ByteData b;
        b.writeData(Bytes(static_cast<size_t>(n), 0xAB));
        if (n == ByteData::MAX_DATA_LENGTH) {
            EXPECT_EQ(b.readData()->size(), static_cast<size_t>(n));
        } else {
            const std::string text = FailureText([&] { b.readData(); });
            EXPECT_NE(text.find(" readData, data overflow:409601"), std::string::npos) << text;
            EXPECT_EQ(b.position(), 4);  // the prefix is consumed
        }
    }
    ByteData s;
    s.writeData(Bytes(static_cast<size_t>(ByteData::MAX_DATA_LENGTH + 1), 'a'));
    EXPECT_NE(FailureText([&] { s.readString(); }).find(" readString, data overflow:409601"), std::string::npos);
    ByteData d;
    // Writes a prefix alone, announcing 409601 bytes that do not follow. The overflow message
    // shows that the limit is tested before the available bytes.
    d.writeLength(ByteData::MAX_DATA_LENGTH + 2);
    ByteData into;
    EXPECT_NE(FailureText([&] { into.bytesRead(d); }).find(" bytesRead, data overflow:409601"), std::string::npos);
}

// 0x1F has none of the three width bits set, so no prefix form matches and the position stays put.
TEST(ByteData, InvalidPrefixByteDoesNotMove) {
    ByteData b(Bytes{0x1F, 0x00});
    EXPECT_EQ(FailureText([&] { b.readLength(); }), "FrameWork.ByteData[2,0,2] readLength, invalid number:31");
    EXPECT_EQ(b.position(), 0);
}

TEST(ByteData, BlockCutShortIsABoundsFailureAndConsumesNothing) {
    // The prefix announces four bytes but two follow. The position ends at 0, so even the prefix
    // counts as unread.
    ByteData b(Bytes{0x85, 1, 2});
    EXPECT_THROW(b.readData(), core::ArgumentOutOfRangeException);
    EXPECT_EQ(b.position(), 0);
    ByteData e(Bytes{});
    EXPECT_THROW(e.readInt(), core::ArgumentOutOfRangeException);
}

TEST(ByteData, GrowthDoublesPlusOne) {
    ByteData b;
    EXPECT_EQ(b.capacity(), 32);
    for (int i = 0; i < 32; ++i) b.writeByte(i);
    EXPECT_EQ(b.capacity(), 32);
    b.writeByte(32);
    EXPECT_EQ(b.capacity(), 65);
    // Growth repeats 2n + 1 until the request fits: 65, 131, 263. The bytes already written
    // survive both enlargements.
    b.setCapacity(200);
    EXPECT_EQ(b.capacity(), 263);
    for (int i = 0; i < 33; ++i) EXPECT_EQ(b.readUnsignedByte(), i);
}

// An empty buffer hashes to 17, and the single byte 1 gives 17 * 65537 + 1 = 1114130. Equality
// takes the position into account, so two buffers with the same bytes differ once one of them has
// been advanced.
TEST(ByteData, HashAndEquality) {
    EXPECT_EQ(ByteData().getHashCode(), 17);
    ByteData one;
    one.writeByte(1);
    EXPECT_EQ(one.getHashCode(), 1114130);
    ByteData a(Bytes{1, 2, 3}), c(Bytes{1, 2, 3});
    EXPECT_TRUE(a.equals(&c));
    c.set_position(1);
    EXPECT_FALSE(a.equals(&c));
    EXPECT_FALSE(a.equals(nullptr));
    EXPECT_TRUE(a.equals(&a));
}

// The position may reach top but not pass it, and top may not fall below the position. Rejected
// calls leave both as they were, while raising top to 10 enlarges the four-byte storage.
TEST(ByteData, CursorChecks) {
    ByteData b(Bytes{1, 2, 3, 4});
    b.setOffset(4);
    EXPECT_EQ(b.length(), 0);
    EXPECT_EQ(FailureText([&] { b.setOffset(5); }), "FrameWork.ByteData[4,4,4] setOffset, invalid offset:5");
    EXPECT_EQ(FailureText([&] { b.setTop(3); }), "FrameWork.ByteData[4,4,4] setTop, invalid top:3");
    b.setTop(10);
    EXPECT_EQ(b.top(), 10);
    EXPECT_GE(b.capacity(), 10);
}

// Failures inside a constructor report [0,0,0] whatever the arguments. The messages are compared
// letter for letter, including their spelling.
TEST(ByteData, ConstructionFailures) {
    EXPECT_EQ(FailureText([] { ByteData b(0); }), "FrameWork.ByteData[0,0,0] <init>, invalid capatity:0");
    EXPECT_EQ(FailureText([] { ByteData b(std::nullopt); }), "FrameWork.ByteData[0,0,0] <init>, null data");
    EXPECT_EQ(FailureText([] { ByteData b(Bytes{1, 2}, 3, 0); }), "FrameWork.ByteData[0,0,0] <init>, invalid index:3");
    EXPECT_EQ(FailureText([] { ByteData b(Bytes{1, 2}, 1, 2); }), "FrameWork.ByteData[0,0,0] <init>, invalid length:2");
    // The third argument is a length counted from the index, so top is 1 + 2 = 3.
    ByteData ok(Bytes{1, 2, 3}, 1, 2);
    EXPECT_EQ(ok.position(), 1);
    EXPECT_EQ(ok.top(), 3);
    EXPECT_EQ(ok.ToString(), "FrameWork.ByteData[3,1,3]");
}

TEST(ByteData, ZeroOffsetCloneAndBlockCopies) {
    ByteData b;
    b.writeBytes(Bytes{1, 2, 3, 4, 5});
    b.readByte();
    b.readByte();
    ByteData clone = b.Clone();
    // The clone's storage is cut to the five bytes in use, although b has room for 32.
    EXPECT_EQ(clone.capacity(), 5);
    EXPECT_TRUE(clone.equals(&b));
    // Moves the three unread bytes to the front; the two already read are dropped.
    b.zeroOffset();
    EXPECT_EQ(b.position(), 0);
    EXPECT_EQ(b.top(), 3);
    EXPECT_EQ(b.toArray(), (Bytes{3, 4, 5}));

    ByteData dest;
    b.readBytes(dest, 0, 2);
    EXPECT_EQ(dest.toArray(), (Bytes{3, 4}));
    EXPECT_EQ(b.position(), 2);

    ByteData outer;
    // Writes the unread part of b as a prefixed block: one byte remains, so the prefix is 0x82.
    b.bytesWrite(outer);
    EXPECT_EQ(outer.toArray(), (Bytes{0x82, 5}));
    ByteData target(2);
    ASSERT_EQ(target.bytesRead(outer), &target);
    EXPECT_EQ(target.toArray(), (Bytes{5}));
    // A missing block makes bytesRead return null and leaves the target's contents alone, whereas
    // success returns the target itself.
    ByteData none(Bytes{0x80});
    EXPECT_EQ(target.bytesRead(none), nullptr);
    EXPECT_EQ(target.toArray(), (Bytes{5}));
}

// Without a prefix the reader must know the byte count, which is not the character count: é takes
// two bytes, so the five characters take six. A missing text writes nothing. A negative count
// reads as missing and zero as empty, and neither moves the position.
TEST(ByteData, UtfBytesWithoutPrefix) {
    ByteData b;
    b.writeUTFBytes(std::string("héllo"));
    b.writeUTFBytes(std::nullopt);
    EXPECT_EQ(b.top(), 6);
    EXPECT_FALSE(b.readUTFBytes(-1).has_value());
    EXPECT_EQ(*b.readUTFBytes(0), "");
    EXPECT_EQ(*b.readUTFBytes(6), "héllo");
    EXPECT_NE(FailureText([&] { b.readUTFBytes(ByteData::MAX_DATA_LENGTH + 1); }).find(" readUTF, data overflow:409601"),
              std::string::npos);
}
