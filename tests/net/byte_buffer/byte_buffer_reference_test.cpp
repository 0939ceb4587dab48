// ByteBuffer's fixed-width and prefixed writes and reads against a plain reference written here:
// random sequences of fields, the bytes compared with the reference's, then read back.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "core/failures.h"
#include "net/byte_buffer.h"

using QuarnCore::ByteBuffer;
using Bytes = std::vector<uint8_t>;

namespace {

// The reference: big-endian stores one byte at a time, the length prefix by its table.
struct Reference {
    Bytes out;
    // Appends the low `width` bytes of `v`, most significant first, and the cast drops whatever
    // lies above them: Put(0x12345, 2) appends 0x23, 0x45. A width above 8 would shift by 64 or
    // more, which is undefined.
    void Put(uint64_t v, int width) {
        for (int k = width - 1; k >= 0; --k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
    }
    // The added constant sets a marker bit above the value, so the first byte tells the width:
    // 0x7F gives 0xFF, 0x80 gives 0x40 0x80, and 0x4000 gives 0x20 0x00 0x40 0x00. `n` must stay
    // below 0x20000000, which is not checked here.
    void Length(uint32_t n) {
        if (n < 0x80) Put(n + 0x80, 1);
        else if (n < 0x4000) Put(n + 0x4000, 2);
        else Put(n + 0x20000000u, 4);
    }
    // The prefix holds the byte count plus one, because zero stands for an absent string. Bytes
    // are copied unchecked, so the caller decides whether they are valid UTF-8.
    void Text(const std::string& s) {
        Length(static_cast<uint32_t>(s.size() + 1));
        for (char c : s) out.push_back(static_cast<uint8_t>(c));
    }
};

// RandomFields casts a number below 9 to this type, so a new kind needs that number raised and a
// case in both switches below.
enum class Kind { Bool, Byte, Short, Int, Float, Long, Double, Utf, NoUtf };

// `bits` is a full random 64-bit value whatever the kind; writer and checker cut it to the width
// they need. `text` is filled for Utf alone.
struct Field {
    Kind kind;
    uint64_t bits;
    std::string text;
};

// Appends whole UTF-8 sequences of one to four bytes, so the text is valid and must come back
// unchanged. `n` is a least size in bytes that the last piece can overshoot by up to three: 298 +
// 4 = 302 for n = 299.
std::string RandomText(std::mt19937_64& rng) {
    static const std::vector<std::string> pieces = {"a", "Z", "0", " ", "\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80"};
    std::string s;
    const size_t n = rng() % 4 == 0 ? rng() % 300 : rng() % 20;   // sometimes past a one-byte prefix
    while (s.size() < n) s += pieces[rng() % pieces.size()];
    return s;
}

std::vector<Field> RandomFields(std::mt19937_64& rng, int count) {
    std::vector<Field> fields;
    for (int i = 0; i < count; ++i) {
        // Braced initialisers run left to right, so the kind is drawn before the bits and a seed
        // gives one fixed sequence.
        Field f{static_cast<Kind>(rng() % 9), rng(), {}};
        if (f.kind == Kind::Utf) f.text = RandomText(rng);
        fields.push_back(f);
    }
    return fields;
}

void WriteBoth(const std::vector<Field>& fields, ByteBuffer& b, Reference& ref) {
    for (const Field& f : fields) {
        switch (f.kind) {
            case Kind::Bool: b.WriteBoolean(f.bits & 1); ref.Put(f.bits & 1, 1); break;
            case Kind::Byte: b.WriteByte(static_cast<int>(f.bits)); ref.Put(f.bits & 0xFF, 1); break;
            case Kind::Short: b.WriteShort(static_cast<int>(f.bits)); ref.Put(f.bits & 0xFFFF, 2); break;
            case Kind::Int: b.WriteInt(static_cast<int>(f.bits)); ref.Put(f.bits & 0xFFFFFFFF, 4); break;
            case Kind::Float:
                b.WriteFloat(std::bit_cast<float>(static_cast<uint32_t>(f.bits)));
                ref.Put(f.bits & 0xFFFFFFFF, 4);
                break;
            case Kind::Long: b.WriteLong(static_cast<int64_t>(f.bits)); ref.Put(f.bits, 8); break;
            case Kind::Double: b.WriteDouble(std::bit_cast<double>(f.bits)); ref.Put(f.bits, 8); break;
            case Kind::Utf: b.WriteUtf(ByteBuffer::OptString(f.text)); ref.Text(f.text); break;
            case Kind::NoUtf: b.WriteUtf(ByteBuffer::OptString()); ref.Put(0x80, 1); break;
        }
    }
}

// Must walk the fields in the order WriteBoth used: the bytes carry no type marks, so one wrong
// width would shift every later read.
void ReadAndCheck(const std::vector<Field>& fields, ByteBuffer& b) {
    for (const Field& f : fields) {
        switch (f.kind) {
            case Kind::Bool: EXPECT_EQ(b.ReadBoolean(), (f.bits & 1) != 0); break;
            case Kind::Byte: EXPECT_EQ(b.ReadUnsignedByte(), static_cast<int>(f.bits & 0xFF)); break;
            // The 16-bit cast restores the sign: bits ending in 0xFFFE are expected as -2.
            case Kind::Short: EXPECT_EQ(b.ReadShort(), static_cast<int16_t>(f.bits)); break;
            case Kind::Int: EXPECT_EQ(b.ReadInt(), static_cast<int32_t>(f.bits)); break;
            case Kind::Float:
                EXPECT_EQ(std::bit_cast<uint32_t>(b.ReadFloat()), static_cast<uint32_t>(f.bits));   // NaN bits kept
                break;
            case Kind::Long: EXPECT_EQ(b.ReadLong(), static_cast<int64_t>(f.bits)); break;
            case Kind::Double: EXPECT_EQ(std::bit_cast<uint64_t>(b.ReadDouble()), f.bits); break;
            case Kind::Utf: EXPECT_EQ(b.ReadUtf(), ByteBuffer::OptString(f.text)); break;
            case Kind::NoUtf: EXPECT_EQ(b.ReadUtf(), std::nullopt); break;
        }
    }
}

}  // namespace

TEST(ByteBufferReference, RandomFieldSequencesMatchThePlainWriterAndReadBack) {
    std::mt19937_64 rng(24);
    for (int round = 0; round < 300; ++round) {
        const auto fields = RandomFields(rng, 1 + static_cast<int>(rng() % 60));
        ByteBuffer b(1 + static_cast<int>(rng() % 40));   // small capacities: growth on the way
        Reference ref;
        WriteBoth(fields, b, ref);
        // Compared before any read, because ToArray starts at the read position and reading moves
        // it.
        ASSERT_EQ(b.ToArray(), ref.out) << "round " << round;
        ReadAndCheck(fields, b);
        EXPECT_EQ(b.Position(), b.Top());
    }
}

TEST(ByteBufferReference, GrowthFollowsTheFixedWidthRule) {
    // Each fixed-width write that does not fit grows to the first 2c + 1 at or above top + 32.
    ByteBuffer b;
    for (int i = 0; i < 30; ++i) b.WriteByte(i);
    // Top is 30 and four more bytes pass the capacity of 32, so the goal is 30 + 32 = 62, which 32
    // -> 65 reaches in one step.
    b.WriteInt(7);
    EXPECT_EQ(b.Capacity(), 65);
    ByteBuffer one(1);
    one.WriteLong(1);   // 1 -> 3 -> 7 -> 15 -> 31 -> 63 >= 0 + 32
    EXPECT_EQ(one.Capacity(), 63);
}

TEST(ByteBufferReference, FailedFixedWidthReadsLeaveThePositionAndNameTheOffset) {
    for (int have = 0; have < 8; ++have) {
        ByteBuffer b(Bytes(static_cast<size_t>(have), 0xAB));
        struct Case { int width; std::function<void()> read; };
        const std::vector<Case> cases = {
            {1, [&] { b.ReadByte(); }}, {2, [&] { b.ReadShort(); }}, {2, [&] { b.ReadUnsignedShort(); }},
            {2, [&] { b.ReadChar(); }}, {4, [&] { b.ReadInt(); }},   {4, [&] { b.ReadFloat(); }},
            {8, [&] { b.ReadLong(); }}, {8, [&] { b.ReadDouble(); }},
        };
        for (const Case& c : cases) {
            // A read that fits would succeed and move the position. Skipping it keeps the position
            // at 0, so one buffer serves all cases and the refused offset is 0 + width.
            if (c.width <= have) continue;
            try {
                c.read();
                ADD_FAILURE() << "no failure reading " << c.width << " of " << have;
            } catch (const core::ArgumentOutOfRangeException& e) {
                EXPECT_EQ(std::string(e.what()), "QuarnCore.ByteBuffer[" + std::to_string(have) + ",0," +
                                                     std::to_string(have) + "] setOffset, invalid offset:" +
                                                     std::to_string(c.width));
            }
            EXPECT_EQ(b.Position(), 0);
        }
    }
}

TEST(ByteBufferReference, WorkedExamples) {
    ByteBuffer s;
    s.WriteShort(0x12345);
    EXPECT_EQ(s.ToArray(), (Bytes{0x23, 0x45}));
    ByteBuffer r(Bytes{0xFF, 0xFE, 0xFF, 0xFE});
    EXPECT_EQ(r.ReadShort(), -2);
    EXPECT_EQ(r.ReadUnsignedShort(), 65534);

    ByteBuffer t;
    // 126 + 1 = 127 is the last value that fits one byte, 0x80 + 0x7F = 0xFF. One more character
    // makes 128 and needs two bytes.
    t.WriteUtf(ByteBuffer::OptString(std::string(126, 'x')));
    EXPECT_EQ(t.Read(0), 0xFF);
    ByteBuffer u;
    u.WriteUtf(ByteBuffer::OptString(std::string(127, 'x')));
    EXPECT_EQ(u.Read(0), 0x40);
    EXPECT_EQ(u.Read(1), 0x80);
    ByteBuffer e;
    e.WriteUtf(ByteBuffer::OptString(std::string()));
    e.WriteUtf(ByteBuffer::OptString());
    EXPECT_EQ(e.ToArray(), (Bytes{0x81, 0x80}));
}

TEST(ByteBufferReference, InvalidUtf8IsStillReplacedOnWriteAndRead) {
    // A lone continuation byte and a truncated sequence each become U+FFFD; valid text around them
    // is kept. The read of raw invalid bytes decodes the same way.
    const std::string bad = "ok\x80\xE4\xB8" "end";
    // The literal is split before "end" because `e` is a hex digit and would otherwise join the
    // escape.
    const std::string fixed = "ok\xEF\xBF\xBD\xEF\xBF\xBD" "end";
    ByteBuffer w;
    w.WriteUtf(ByteBuffer::OptString(bad));
    Reference ref;
    // The prefix has to count the repaired text, 11 bytes and so 0x8C, not the 8 bytes passed in.
    ref.Text(fixed);
    EXPECT_EQ(w.ToArray(), ref.out);

    Reference raw;
    raw.Text(bad);
    ByteBuffer r(raw.out);
    EXPECT_EQ(r.ReadUtf(), ByteBuffer::OptString(fixed));
}
