#include "core/bytes_utils.h"

#include <gtest/gtest.h>

#include "core/failures.h"
#include <vector>

using QuarnCore::BytesUtils;
using Bytes = std::vector<uint8_t>;

TEST(BytesUtils, IntegersInBothByteOrders) {
    Bytes b(4);
    BytesUtils::WriteInt(0x01020304, b, 0);
    EXPECT_EQ(b, (Bytes{1, 2, 3, 4}));
    BytesUtils::WriteInt(0x01020304, b, 0, true);
    EXPECT_EQ(b, (Bytes{4, 3, 2, 1}));
    EXPECT_EQ(BytesUtils::ReadInt(b, 0, true), 0x01020304);

    Bytes s{0xFF, 0xFE};
    EXPECT_EQ(BytesUtils::ReadUnsignedShort(s), 65534);
    EXPECT_EQ(BytesUtils::ReadShort(s, 0), -2);
    EXPECT_EQ(BytesUtils::ReadUnsignedShort(s, 0, true), 65279);
    EXPECT_EQ(BytesUtils::ReadShort(s, 0, true), -257);
    Bytes w(2);
    BytesUtils::WriteShort(0x12345, w, 0);
    EXPECT_EQ(w, (Bytes{0x23, 0x45}));
    BytesUtils::WriteShort(0x1234, w, 0, true);
    EXPECT_EQ(w, (Bytes{0x34, 0x12}));

    Bytes all(4, 0xFF);
    EXPECT_EQ(BytesUtils::ReadUint(all), 4294967295u);
    EXPECT_EQ(BytesUtils::ReadInt(all), -1);

    Bytes l(8);
    BytesUtils::WriteLong(1, l, 0);
    EXPECT_EQ(l, (Bytes{0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(BytesUtils::ReadLong(l, 0), 1);

    Bytes one(1);
    BytesUtils::WriteBoolean(true, one, 0);
    EXPECT_TRUE(BytesUtils::ReadBoolean(one, 0));
    BytesUtils::WriteByte(200, one, 0);
    EXPECT_EQ(BytesUtils::ReadUnsignedByte(one, 0), 200);
    EXPECT_TRUE(BytesUtils::ReadBoolean(one, 0));
}

TEST(BytesUtils, WholeNumberFormsRoundHalfToEven) {
    Bytes b(4);
    struct Case { float in; int stored; };
    for (Case c : {Case{-0.5f, 0}, Case{2.5f, 2}, Case{3.5f, 4}, Case{1.75f, 2}, Case{-2.5f, -2}}) {
        BytesUtils::WriteFloat(c.in, b, 0);
        EXPECT_EQ(BytesUtils::ReadInt(b), c.stored) << c.in;
        EXPECT_EQ(BytesUtils::ReadFloat(b, 0), static_cast<float>(c.stored));
    }
    Bytes keep{9, 9, 9, 9};
    EXPECT_THROW(BytesUtils::WriteFloat(3e9f, keep, 0), core::OverflowException);
    EXPECT_EQ(keep, (Bytes{9, 9, 9, 9}));

    Bytes d(8);
    BytesUtils::WriteDouble(-2.0, d, 0);
    EXPECT_EQ(d, (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}));
    EXPECT_EQ(BytesUtils::ReadDouble(d, 0), -2.0);
    EXPECT_THROW(BytesUtils::WriteDouble(2147483648.0, d, 0), core::OverflowException);
    BytesUtils::WriteDouble(2147483647.4, d, 0);
    EXPECT_EQ(BytesUtils::ReadLong(d, 0), 2147483647);
}

TEST(BytesUtils, RangesAreChecked) {
    Bytes b(4);
    EXPECT_THROW(BytesUtils::WriteInt(1, b, 1), core::ArgumentOutOfRangeException);
    EXPECT_THROW(BytesUtils::ReadInt(b, -1), core::ArgumentOutOfRangeException);
    EXPECT_THROW(BytesUtils::ReadLong(b, 0), core::ArgumentOutOfRangeException);
    EXPECT_THROW(BytesUtils::ReadByte(b, 4), core::ArgumentOutOfRangeException);
    EXPECT_THROW(BytesUtils::WriteUtf("abcde", b, 0), core::ArgumentOutOfRangeException);
    EXPECT_EQ(b, Bytes(4, 0));
    EXPECT_THROW(BytesUtils::ReadUtf(b, 3, 2), core::ArgumentOutOfRangeException);
    EXPECT_EQ(BytesUtils::ReadUtf(b, 4, 0), "");
}

TEST(BytesUtils, Utf8Text) {
    EXPECT_EQ(BytesUtils::GetUtfLength("中文"), 6);
    EXPECT_EQ(BytesUtils::WriteUtf("中文").size(), 6u);
    Bytes out(10, 0);
    EXPECT_EQ(BytesUtils::WriteUtf("a😀", out, 1), 5);
    EXPECT_EQ(BytesUtils::ReadUtf(out, 1, 5), "a😀");

    std::u16string u = u"x中😀";
    EXPECT_EQ(BytesUtils::GetUtfLength(u, 0, 4), 1 + 3 + 4);
    EXPECT_EQ(BytesUtils::GetUtfLength(u, 1, 2), 3 + 3);   // the pair cut in half: U+FFFD
    Bytes t(8);
    EXPECT_EQ(BytesUtils::WriteUtf(u, 2, 2, t, 0), 4);
    EXPECT_EQ(BytesUtils::ReadUtf(Bytes(t.begin(), t.begin() + 4)), "😀");
    EXPECT_THROW(BytesUtils::GetUtfLength(u, 3, 2), core::ArgumentOutOfRangeException);

    // A byte-order mark is an ordinary character; invalid bytes become U+FFFD.
    EXPECT_EQ(BytesUtils::ReadUtf(Bytes{0xEF, 0xBB, 0xBF, 'a'}), "\xEF\xBB\xBF" "a");
    EXPECT_EQ(BytesUtils::ReadUtf(Bytes{'a', 0x80, 0xE4, 0xB8}), "a\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(BytesUtils::ReadUtf(Bytes{0xF0, 0x9F, 0x98, 0x41}), "\xEF\xBF\xBD" "A");
    EXPECT_EQ(BytesUtils::GetUtfLength("\xFF"), 3);
}
