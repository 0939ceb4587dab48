/*
 * Pins ByteBuffer down with literal bytes, capacities and failure texts. Writes append at the top
 * and reads advance a separate position, so most tests write a few values, compare the unread
 * bytes between the two, then read the values back in the order written. Small helpers build a
 * buffer over given bytes and turn a thrown exception into its text, which lets one comparison
 * check both that a call failed and what state the buffer was in. Tests share no buffers, but
 * inside a test each step depends on the position and top left by the steps before it.
 */
#include "net/byte_buffer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using QuarnCore::ByteBuffer;
using Bytes = std::vector<uint8_t>;

namespace {

// Holds only the bytes from the position up to the top, so what a test has already read no longer
// appears.
Bytes Unread(const ByteBuffer& b) { return b.ToArray(); }

// Runs `f` and answers the failure text, or "" when nothing was thrown.
std::string FailureOf(const std::function<void()>& f) {
    // Only exceptions derived from std::exception are turned into text. Comparing the result with
    // "" by EXPECT_NE asks for some failure without fixing its wording.
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// The buffer starts at position 0 with top and capacity both equal to the number of bytes, so a
// read past the given bytes fails at once.
ByteBuffer Over(Bytes bytes) { return ByteBuffer(std::move(bytes)); }

}  // namespace

TEST(ByteBuffer, DefaultAndExplicitCapacity) {
    ByteBuffer a;
    EXPECT_EQ(a.Capacity(), 32);
    EXPECT_EQ(a.Top(), 0);
    EXPECT_EQ(a.Position(), 0);
    EXPECT_EQ(ByteBuffer(7).Capacity(), 7);
    // Constructor failures start with a blank where other failures carry the buffer's description.
    EXPECT_EQ(FailureOf([] { ByteBuffer b(0); }), " <init>, invalid capatity:0");
    EXPECT_EQ(FailureOf([] { ByteBuffer b(-3); }), " <init>, invalid capatity:-3");
}

TEST(ByteBuffer, WrapsCallerArrayWithoutCopy) {
    auto data = std::make_shared<Bytes>(Bytes{1, 2, 3, 4, 5});
    // Index and length become position 1 and top 1 + 3 = 4. The array stays shared, so the later
    // store through `data` is seen by the read.
    ByteBuffer b(data, 1, 3);
    EXPECT_EQ(b.Position(), 1);
    EXPECT_EQ(b.Top(), 4);
    EXPECT_EQ(b.GetArray().get(), data.get());
    (*data)[1] = 9;
    EXPECT_EQ(b.ReadByte(), 9);
    EXPECT_EQ(FailureOf([&] { ByteBuffer x(nullptr); }), " <init>, null data");
    EXPECT_EQ(FailureOf([&] { ByteBuffer x(data, 6, 0); }), " <init>, invalid index:6");
    EXPECT_EQ(FailureOf([&] { ByteBuffer x(data, -1, 0); }), " <init>, invalid index:-1");
    EXPECT_EQ(FailureOf([&] { ByteBuffer x(data, 2, 4); }), " <init>, invalid length:4");
    EXPECT_EQ(FailureOf([&] { ByteBuffer x(data, 2, -1); }), " <init>, invalid length:-1");
    // An index equal to the array size is accepted with length 0, giving an empty view at the end;
    // index 6 above is refused.
    EXPECT_EQ(FailureOf([&] { ByteBuffer x(data, 5, 0); }), "");
}

TEST(ByteBuffer, DescriptionHeadsEveryFailure) {
    ByteBuffer b;
    b.WriteBytes(Bytes{1, 2, 3, 4, 5});
    // The three numbers are top, position and capacity, in that order.
    EXPECT_EQ(b.ToString(), "QuarnCore.ByteBuffer[5,0,32]");
    EXPECT_EQ(FailureOf([&] { b.SetPosition(6); }), "QuarnCore.ByteBuffer[5,0,32] setOffset, invalid offset:6");
    EXPECT_EQ(FailureOf([&] { b.SetPosition(-1); }), "QuarnCore.ByteBuffer[5,0,32] setOffset, invalid offset:-1");
    b.SetPosition(2);
    // The top may not drop below the position, here 1 < 2, and a refused call leaves it at 5.
    EXPECT_EQ(FailureOf([&] { b.SetTop(1); }), "QuarnCore.ByteBuffer[5,2,32] SetTop, invalid top:1");
    EXPECT_EQ(b.Top(), 5);
    // SetTop grows only until 100 fits. With the extra 32 that fixed-width writes ask for, the
    // goal would be 132 and the capacity 263.
    b.SetTop(100);
    EXPECT_EQ(b.Capacity(), 131);   // 32 -> 65 -> 131
    EXPECT_EQ(b.Top(), 100);
}

TEST(ByteBuffer, FixedWidthBigEndian) {
    ByteBuffer b;
    b.WriteBoolean(true);
    // Only the low 8 bits are kept, so 0x1FF is stored as 0xFF; WriteShort likewise cuts 0x12345
    // to 0x2345.
    b.WriteByte(0x1FF);
    b.WriteShort(0x12345);
    b.WriteChar(0x4E2D);
    b.WriteInt(0x01020304);
    b.WriteLong(1);
    b.WriteDouble(1.0);
    b.WriteFloat(1.5f);
    EXPECT_EQ(Unread(b), (Bytes{1, 0xFF, 0x23, 0x45, 0x4E, 0x2D, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 1, 0x3F, 0xF0, 0, 0,
                                0, 0, 0, 0, 0x3F, 0xC0, 0, 0}));
    EXPECT_TRUE(b.ReadBoolean());
    EXPECT_EQ(b.ReadUnsignedByte(), 255);
    EXPECT_EQ(b.ReadShort(), 0x2345);
    EXPECT_EQ(b.ReadChar(), u'\u4E2D');
    EXPECT_EQ(b.ReadInt(), 0x01020304);
    EXPECT_EQ(b.ReadLong(), 1);
    EXPECT_EQ(b.ReadDouble(), 1.0);
    EXPECT_EQ(b.ReadFloat(), 1.5f);
    // Length is what remains between position and top, so zero shows that the reads used up
    // exactly the 30 bytes written.
    EXPECT_EQ(b.Length(), 0);

    ByteBuffer s = Over({0xFF, 0xFE, 0xFF, 0xFE, 0x05});
    EXPECT_EQ(s.ReadShort(), -2);
    EXPECT_EQ(s.ReadUnsignedShort(), 65534);
    // The byte is 0x05: a boolean need not be stored as 1 to read as true.
    EXPECT_TRUE(s.ReadBoolean());
}

TEST(ByteBuffer, GrowthIsTwoCPlusOneFromWriteEndPlus32) {
    ByteBuffer b;
    // Moves the top without writing values, which leaves two free bytes for a four-byte write. The
    // goal is then 30 + 32 = 62, so 32 -> 65.
    b.SetTop(30);
    b.WriteInt(7);
    EXPECT_EQ(b.Capacity(), 65);
    EXPECT_EQ(b.Top(), 34);
    ByteBuffer c(1);
    c.WriteByte(1);
    c.WriteByte(2);   // needs 2: 1 -> 3 ... until >= 1 + 32 = 33 -> 63
    EXPECT_EQ(c.Capacity(), 63);
    EXPECT_EQ(Unread(c), (Bytes{1, 2}));
    ByteBuffer d(2);
    d.WriteBytes(Bytes(10, 7));   // block write grows to exactly what is needed: 2 -> 5 -> 11
    EXPECT_EQ(d.Capacity(), 11);
    // Asking for less than the current capacity changes nothing; the buffer does not shrink.
    d.SetCapacity(4);
    EXPECT_EQ(d.Capacity(), 11);
}

TEST(ByteBuffer, FailedReadLeavesPositionUnchanged) {
    ByteBuffer b = Over({1, 2, 3});
    b.ReadByte();
    // The offset named is the one the read would have reached: 1 + 4 = 5, and 1 + 8 = 9 for the
    // long below. The position stays at 1, so the two bytes left can still be read as a short.
    EXPECT_EQ(FailureOf([&] { b.ReadInt(); }), "QuarnCore.ByteBuffer[3,1,3] setOffset, invalid offset:5");
    EXPECT_EQ(b.Position(), 1);
    EXPECT_EQ(FailureOf([&] { b.ReadLong(); }), "QuarnCore.ByteBuffer[3,1,3] setOffset, invalid offset:9");
    EXPECT_EQ(b.ReadUnsignedShort(), 0x0203);
    EXPECT_NE(FailureOf([&] { b.ReadByte(); }), "");
    EXPECT_EQ(b.Position(), 3);
}

// Length prefixes at each boundary: (n, expected bytes).
TEST(ByteBuffer, LengthPrefixBoundaries) {
    struct Case { int n; Bytes bytes; };
    // Each pair of neighbours sits on either side of a change in width: 0x7F + 0x80 = 0xFF still
    // fits one byte, while 0x80 becomes 0x80 + 0x4000 = 0x4080. The last entry is the largest
    // length the four-byte form accepts.
    const Case cases[] = {
        {0, {0x80}},
        {1, {0x81}},
        {0x7F, {0xFF}},
        {0x80, {0x40, 0x80}},
        {0x3FFF, {0x7F, 0xFF}},
        {0x4000, {0x20, 0x00, 0x40, 0x00}},
        {0x1FFFFFFF, {0x3F, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        ByteBuffer b;
        b.WriteLength(c.n);
        EXPECT_EQ(Unread(b), c.bytes) << c.n;
        EXPECT_EQ(b.ReadLength(), c.n) << c.n;
        EXPECT_EQ(b.Length(), 0);
    }
    ByteBuffer b;
    EXPECT_EQ(FailureOf([&] { b.WriteLength(0x20000000); }),
              "QuarnCore.ByteBuffer[0,0,32] writeLength, invalid len:536870912");
    EXPECT_EQ(FailureOf([&] { b.WriteLength(-1); }), "QuarnCore.ByteBuffer[0,0,32] writeLength, invalid len:-1");
    // Both refusals came before any byte was written.
    EXPECT_EQ(b.Top(), 0);
}

TEST(ByteBuffer, ReadLengthFailures) {
    // 0x1F has none of the top three bits set, so it opens no prefix form. The failure gives the
    // byte in decimal, 31, and does not consume it.
    ByteBuffer b = Over({0x1F, 0x00});
    EXPECT_EQ(FailureOf([&] { b.ReadLength(); }), "QuarnCore.ByteBuffer[2,0,2] readLength, invalid number:31");
    EXPECT_EQ(b.Position(), 0);
    ByteBuffer two = Over({0x40});   // two-byte prefix cut short
    EXPECT_EQ(FailureOf([&] { two.ReadLength(); }), "QuarnCore.ByteBuffer[1,0,1] setOffset, invalid offset:2");
    EXPECT_EQ(two.Position(), 0);
    ByteBuffer end = Over({0x81});
    end.ReadByte();
    EXPECT_NE(FailureOf([&] { end.ReadLength(); }), "");   // end of the backing array: index error
    ByteBuffer beyond;                                      // byte beyond the write end is 0: invalid number
    EXPECT_EQ(FailureOf([&] { beyond.ReadLength(); }), "QuarnCore.ByteBuffer[0,0,32] readLength, invalid number:0");
}

// Strings of each length around the prefix boundaries: (UTF-8 byte count, prefix bytes).
TEST(ByteBuffer, StringPrefixAtEachBoundary) {
    struct Case { int len; Bytes prefix; };
    // The prefix carries the byte count plus one, so each change of width comes one byte earlier
    // than for a bare length: 126 gives 127 and one byte, 127 gives 128 and two, 16383 gives 16384
    // and four.
    const Case cases[] = {
        {0, {0x81}},
        {126, {0xFF}},
        {127, {0x40, 0x80}},
        {128, {0x40, 0x81}},
        {16382, {0x7F, 0xFF}},
        {16383, {0x20, 0x00, 0x40, 0x00}},
        {16384, {0x20, 0x00, 0x40, 0x01}},
    };
    for (const Case& c : cases) {
        std::string s(static_cast<size_t>(c.len), 'x');
        ByteBuffer b;
        b.WriteUtf(s);
        ASSERT_EQ(b.Top(), static_cast<int>(c.prefix.size()) + c.len) << c.len;
        Bytes head(b.Data(), b.Data() + c.prefix.size());
        EXPECT_EQ(head, c.prefix) << c.len;
        EXPECT_EQ(b.ReadUtf(), s);
        EXPECT_EQ(b.Length(), 0);
    }
}

TEST(ByteBuffer, NullAndEmptyStrings) {
    ByteBuffer b;
    b.WriteUtf(std::nullopt);
    b.WriteUtf(std::string());
    b.WriteString(std::nullopt);
    b.WriteString(std::string());
    b.WriteUtf("中文😀");
    // Four one-byte prefixes for the absent and empty strings, then one prefix and 3 + 3 + 4 = 10
    // bytes of text.
    EXPECT_EQ(Unread(b).size(), 4u + 1 + 10);
    EXPECT_EQ(b.ReadUtf(), std::nullopt);
    EXPECT_EQ(b.ReadUtf(), std::string());
    EXPECT_EQ(b.ReadString(), std::nullopt);
    EXPECT_EQ(b.ReadString(), std::string());
    EXPECT_EQ(b.ReadUtf(), std::string("中文😀"));
}

TEST(ByteBuffer, StringOverflowAndTruncation) {
    // Prefix value 0x100002: a count of 1048577 bytes.
    ByteBuffer over = Over({0x20, 0x10, 0x00, 0x02});
    // 0x100002 less one is 1048577, one above maxDataLength. The limit is tested before the bytes
    // at hand, since an empty remainder would otherwise give the setOffset failure seen with `cut`
    // below.
    EXPECT_EQ(FailureOf([&] { over.ReadUtf(); }), "QuarnCore.ByteBuffer[4,4,4] readUTF, data overflow:1048577");
    EXPECT_EQ(over.Position(), 4);   // the prefix is consumed
    ByteBuffer s = Over({0x20, 0x10, 0x00, 0x02});
    EXPECT_EQ(FailureOf([&] { s.ReadString(); }), "QuarnCore.ByteBuffer[4,4,4] readString, data overflow:1048577");
    ByteBuffer d = Over({0x20, 0x10, 0x00, 0x02});
    EXPECT_EQ(FailureOf([&] { d.ReadData(); }), "QuarnCore.ByteBuffer[4,4,4] readData, data overflow:1048577");
    ByteBuffer target;
    ByteBuffer src = Over({0x20, 0x10, 0x00, 0x02});
    // The failure describes the buffer being filled, [0,0,32], not the source that held the
    // prefix.
    EXPECT_EQ(FailureOf([&] { target.BytesRead(src); }),
              "QuarnCore.ByteBuffer[0,0,32] bytesRead, data overflow:1048577");
    ByteBuffer u;
    EXPECT_EQ(FailureOf([&] { u.ReadUTFBytes(1048577); }), "QuarnCore.ByteBuffer[0,0,32] readUTF, data overflow:1048577");

    // Exactly 1048576 bytes is accepted.
    ByteBuffer big;
    std::string max(static_cast<size_t>(ByteBuffer::maxDataLength), 'a');
    big.WriteUtf(max);
    EXPECT_EQ(big.ReadUtf()->size(), max.size());

    ByteBuffer cut = Over({0x85, 'a', 'b'});   // says 4 bytes, has 2
    // The prefix 0x85 is consumed first, so the refused offset is 1 + 4 = 5 and the position stays
    // at 1.
    EXPECT_EQ(FailureOf([&] { cut.ReadUtf(); }), "QuarnCore.ByteBuffer[3,1,3] setOffset, invalid offset:5");
}

TEST(ByteBuffer, InvalidUtf8DecodesToReplacement) {
    // 0xC3 opens a two-byte sequence, but 0x28 cannot continue it: only 0xC3 is replaced and "("
    // is kept. 0xFF is invalid anywhere.
    ByteBuffer b = Over({0x85, 'a', 0xC3, 0x28, 0xFF});
    EXPECT_EQ(b.ReadUtf(), std::string("a\xEF\xBF\xBD(\xEF\xBF\xBD"));
    ByteBuffer w;
    w.WriteUtf(std::string("\xED\xA0\x80"));   // an encoded surrogate is three invalid bytes
    EXPECT_EQ(w.ReadUtf(), std::string("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"));
}

TEST(ByteBuffer, NamedCharsets) {
    ByteBuffer b;
    b.WriteString(std::string("中文"), "GBK");
    EXPECT_EQ(Unread(b), (Bytes{0x85, 0xD6, 0xD0, 0xCE, 0xC4}));
    // Charset names match without regard to case: written as "GBK", read as "gbk".
    EXPECT_EQ(b.ReadString("gbk"), std::string("中文"));
    b.WriteString(std::string("ab"), "unicode");
    // The text is stored low byte first and without a byte order mark, and "utf-16" reads the same
    // layout.
    EXPECT_EQ(Unread(b), (Bytes{0x85, 'a', 0, 'b', 0}));
    EXPECT_EQ(b.ReadString("utf-16"), std::string("ab"));
    b.WriteString(std::string("ab"), "UTF-8");
    EXPECT_EQ(b.ReadString("utf8"), std::string("ab"));
    // The reads so far took 5 + 5 + 3 = 13 bytes. An unknown charset fails with the top still at
    // 13, so no prefix is left behind.
    EXPECT_EQ(FailureOf([&] { b.WriteString(std::string("x"), "no-such-set"); }),
              "QuarnCore.ByteBuffer[13,13,32] writeString, invalid charsetName:no-such-set unsupported encoding");
    b.WriteString(std::string("x"));
    EXPECT_EQ(FailureOf([&] { b.ReadString("no-such-set"); }),
              "QuarnCore.ByteBuffer[15,13,32] readString, invalid charsetName:no-such-set unsupported encoding");
    // An unknown name leaves the prefix unread, unlike the overflow failures, which consume it.
    EXPECT_EQ(b.Position(), 13);
    ByteBuffer bad = Over({0x82, 0x80});
    // 0x80 lies outside ASCII, and ReadString fails here where ReadUtf would substitute U+FFFD.
    // Only the middle of the text is matched, leaving the reason after the name open.
    EXPECT_NE(FailureOf([&] { bad.ReadString("ASCII"); }).find(" readString, invalid charsetName:ASCII "),
              std::string::npos);
}

TEST(ByteBuffer, DataBlocks) {
    ByteBuffer b;
    Bytes data{1, 2, 3, 4};
    // The cast gives the null a type so that the pointer overload is chosen; it is written as
    // 0x80, while the empty block further down is written as 0x81.
    b.WriteData(static_cast<const Bytes*>(nullptr));
    b.WriteData(&data);
    b.WriteData(&data, 1, 2);
    Bytes empty;
    b.WriteData(&empty);
    EXPECT_EQ(Unread(b), (Bytes{0x80, 0x85, 1, 2, 3, 4, 0x83, 2, 3, 0x81}));
    EXPECT_EQ(b.ReadData(), nullptr);
    EXPECT_EQ(*b.ReadData(), data);
    EXPECT_EQ(*b.ReadData(), (Bytes{2, 3}));
    // Compares the pointers, not the contents: a block of length zero yields the shared empty
    // array.
    EXPECT_EQ(b.ReadData(), ByteBuffer::EMPTY_ARRAY());
    EXPECT_NE(FailureOf([&] { b.WriteData(&data, 3, 2); }), "");
}

TEST(ByteBuffer, UtfBytesWithoutPrefix) {
    ByteBuffer b;
    b.WriteUTFBytes(std::nullopt);
    b.WriteUTFBytes(std::string());
    b.WriteUTFBytes(std::string("héllo"));
    EXPECT_EQ(b.Top(), 6);
    // With no prefix in the bytes, the caller must supply the length: -1 means absent and 0 means
    // empty. Neither of the first two writes left a byte, so all 6 belong to the last text, where
    // é takes two.
    EXPECT_EQ(b.ReadUTFBytes(-1), std::nullopt);
    EXPECT_EQ(b.ReadUTFBytes(0), std::string());
    EXPECT_EQ(b.ReadUTFBytes(6), std::string("héllo"));
}

TEST(ByteBuffer, RawBlockCopies) {
    ByteBuffer b;
    Bytes src{9, 8, 7, 6};
    b.WriteBytes(src, 1, 2);
    b.WriteBytes(src, 0, 0);
    b.Write(src, 3, 1);
    EXPECT_EQ(Unread(b), (Bytes{8, 7, 6}));
    // 3 + 2 passes the four source bytes, and the call fails before the top moves.
    EXPECT_NE(FailureOf([&] { b.WriteBytes(src, 3, 2); }), "");
    EXPECT_EQ(b.Top(), 3);

    Bytes out(5, 0);
    // The offset 2 applies to `out`, not to the buffer, so its first two bytes stay zero.
    b.ReadBytes(out, 2, 3);
    EXPECT_EQ(out, (Bytes{0, 0, 8, 7, 6}));
    EXPECT_NE(FailureOf([&] { b.ReadBytes(out, 0, 1); }), "");

    ByteBuffer other = Over({1, 2, 3, 4, 5});
    other.ReadByte();
    ByteBuffer c;
    c.WriteBytes(other, 1, 2);   // from the other's unread bytes 2 3 4 5
    EXPECT_EQ(Unread(c), (Bytes{3, 4}));

    ByteBuffer target(2);
    ByteBuffer from = Over({1, 2, 3});
    from.ReadBytes(target, 0, 3);
    EXPECT_EQ(target.Capacity(), 47);   // grown to at least top + len + 32 = 35: 2 -> 5 -> 11 -> 23 -> 47
    EXPECT_EQ(target.Top(), 3);
    EXPECT_EQ(target.Position(), 0);
    EXPECT_EQ(Unread(target), (Bytes{1, 2, 3}));
}

TEST(ByteBuffer, BlockTransferBetweenBuffers) {
    ByteBuffer a = Over({5, 6, 7});
    a.ReadByte();
    ByteBuffer wire;
    // Writes the unread bytes 6 and 7 as a block with prefix 2 + 1, without moving the position of
    // `a`.
    a.BytesWrite(wire);
    EXPECT_EQ(a.Position(), 1);
    EXPECT_EQ(Unread(wire), (Bytes{0x83, 6, 7}));
    ByteBuffer into(1);
    EXPECT_EQ(into.BytesRead(wire), &into);
    // Grown to exactly the two bytes needed; the 2c + 1 rule would have given 3.
    EXPECT_EQ(into.Capacity(), 2);
    EXPECT_EQ(Unread(into), (Bytes{6, 7}));
    ByteBuffer none = Over({0x80});
    // The prefix 0x80 marks an absent block: the answer is null and the earlier contents stay.
    EXPECT_EQ(into.BytesRead(none), nullptr);
    EXPECT_EQ(Unread(into), (Bytes{6, 7}));
}

TEST(ByteBuffer, WholeBufferOperations) {
    ByteBuffer a(64);
    for (int i = 0; i < 10; ++i) a.WriteByte(i);
    a.ReadByte();
    ByteBuffer c = a.Clone();
    // The clone's capacity is cut to the top, 64 -> 10, while the position is kept. Equality and
    // hash therefore must not depend on capacity.
    EXPECT_EQ(c.Capacity(), 10);
    EXPECT_EQ(c.Top(), 10);
    EXPECT_EQ(c.Position(), 1);
    EXPECT_TRUE(a.Equals(c));
    EXPECT_EQ(a.GetHashCode(), c.GetHashCode());
    // The arguments are value, then index; a store by index leaves the top at 10.
    a.Write(99, 40);   // beyond the write end: ignored by Equals
    EXPECT_TRUE(a.Equals(c));
    c.SetPosition(0);
    EXPECT_FALSE(a.Equals(c));
    ByteBuffer h = Over({1, 2});
    // Starts from 17 and takes the bytes from last to first, 2 and then 1, multiplying by 65537
    // before each is added. Unsigned arithmetic lets the product wrap at 32 bits without undefined
    // behaviour.
    EXPECT_EQ(h.GetHashCode(), static_cast<int32_t>((17u * 65537u + 2u) * 65537u + 1u));
    h.SetPosition(2);
    EXPECT_TRUE(h.ToArray().empty());
    // Cloning an empty buffer gives capacity 0, a value the capacity constructor refuses.
    EXPECT_EQ(ByteBuffer().Clone().Capacity(), 0);
    h.Clear();
    EXPECT_EQ(h.Top(), 0);
    EXPECT_EQ(h.Position(), 0);
    EXPECT_NE(FailureOf([&] { h.Read(2); }), "");
    EXPECT_NE(FailureOf([&] { h.Write(1, -1); }), "");
}
