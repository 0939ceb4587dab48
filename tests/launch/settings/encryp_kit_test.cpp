/*
 * Exercises a symmetric XOR scrambler whose key stream comes from a seeded generator. GetPK turns
 * a seed into eight chained states, NextPK advances the states and writes them out as key bytes
 * through the same layout as ToPK, and EncryptionCode XORs a buffer's unread bytes with that key.
 * Running the same operation again with equal states restores the input, so two peers must start
 * from one seed and make their calls in step. The generator constants are shared by the whole
 * class through SetSettings.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "config/byte_data.h"
#include "core/failures.h"
#include "core/pk_code_utils.h"
#include "launch/encryp_kit.h"

using Bytes = std::vector<uint8_t>;
using FrameWork::ByteData;

namespace {

// Takes the string's bytes as they are, so a non-ASCII character counts as several bytes.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

ByteData Buffer(const Bytes& b) { return ByteData(std::optional<Bytes>(b)); }

// x * a mod M in the range 0..M-1, the value the generator step computes without overflow.
int32_t Reference(int32_t seed, const QuarnCore::PkCodeSettings& s) {
    // The product needs 64 bits: the masked seed and the multiplier each fit in 32 bits, so it
    // can't overflow here.
    const int64_t x = seed ^ s.rMask;
    int64_t r = (x * s.rA) % s.M;
    // The C++ remainder takes the sign of the dividend. A masked seed of -1 gives -rA, and adding
    // M turns that into M - rA.
    if (r < 0) r += s.M;
    return static_cast<int32_t>(r);
}

class EncrypKitTest : public ::testing::Test {
protected:
    // Settings outlive a test, so the defaults are put back; otherwise a test that installs its
    // own would change the key streams of those that follow.
    void TearDown() override { EncrypKit::SetSettings(QuarnCore::PkCodeSettings{}); }
};

}  // namespace

TEST_F(EncrypKitTest, TheDefaultGeneratorIsTheConnectionsMinimalStandardOne) {
    const QuarnCore::PkCodeSettings connection;
    EXPECT_EQ(EncrypKit::RAND_MASK(), connection.rMask);
    EXPECT_EQ(EncrypKit::RAND_A(), connection.rA);
    EXPECT_EQ(EncrypKit::RAND_Q(), connection.rQ);
    EXPECT_EQ(EncrypKit::Settings().M, connection.M);
    EXPECT_EQ(EncrypKit::Settings().offsets, connection.offsets);
    // rQ is not a free choice: it is the whole quotient of M by rA, so the three have to change
    // together.
    EXPECT_EQ(EncrypKit::RAND_Q(), EncrypKit::Settings().M / EncrypKit::RAND_A());
}

TEST_F(EncrypKitTest, AStepIsTheMultiplicationModuloM) {
    const QuarnCore::PkCodeSettings& s = EncrypKit::Settings();
    // Covers both signs and the ends of the int range. 123459876 and -123459877 are bitwise
    // complements, so whatever the mask, they reach the multiplication as complements too.
    for (int32_t seed : {0, 1, -1, 42, 123459876, -123459877, INT_MAX, INT_MIN, 2147483646, 987654321}) {
        const int32_t r = EncrypKit::GetRandome(seed);
        EXPECT_EQ(r, Reference(seed, s)) << seed;
        EXPECT_GE(r, 0) << seed;
        EXPECT_LT(r, s.M) << seed;
    }
}

TEST_F(EncrypKitTest, AKeyArrayChainsEightStepsWithTheAddends) {
    for (int32_t seed : {7, INT_MAX, INT_MIN}) {
        const std::vector<int32_t> pk = EncrypKit::GetPK(seed);
        ASSERT_EQ(pk.size(), 8u);
        uint32_t prev = static_cast<uint32_t>(seed);
        for (int i = 0; i < 8; ++i) {
            // Unsigned addition wraps, where INT_MAX plus an addend would be undefined in signed
            // arithmetic. With an addend of 2, INT_MAX becomes -2147483647. Each result is the
            // input of the next step, so the states can't be computed independently.
            const auto input = static_cast<int32_t>(prev + static_cast<uint32_t>(EncrypKit::Settings().offsets[i]));
            EXPECT_EQ(pk[i], EncrypKit::GetRandome(input)) << seed << " state " << i + 1;
            prev = static_cast<uint32_t>(pk[i]);
        }
    }
}

TEST_F(EncrypKitTest, ScramblingTwiceWithOneSeedRestoresTheBytes) {
    const Bytes plain = Text("登录令牌 token=🎮 0123456789abcdef0123456789");
    ByteData data = Buffer(plain);
    auto once = EncrypKit::EncryptionCode(&data, 20240101);
    ASSERT_TRUE(once);
    // The result is ready to read from its start, which lets the second call take it directly.
    EXPECT_EQ(once->position(), 0);
    EXPECT_EQ(once->length(), static_cast<int>(plain.size()));
    EXPECT_NE(once->toArray(), plain);
    auto twice = EncrypKit::EncryptionCode(once.get(), 20240101);
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->toArray(), plain);
    EXPECT_EQ(data.toArray(), plain);  // the source buffer is left as it was
}

TEST_F(EncrypKitTest, OneKeyArrayGivesANewKeyStreamPerCallAndAPeerFollows) {
    const Bytes plain = Text("same bytes, twice");
    ByteData data = Buffer(plain);
    std::vector<int32_t> sender = EncrypKit::GetPK(555);
    const std::vector<int32_t> start = sender;
    // The pointer overload advances the caller's states in place, so the second call continues
    // from where the first one stopped.
    auto first = EncrypKit::EncryptionCode(&data, &sender);
    auto second = EncrypKit::EncryptionCode(&data, &sender);
    ASSERT_TRUE(first && second);
    EXPECT_NE(sender, start);
    EXPECT_NE(first->toArray(), second->toArray());

    std::vector<int32_t> receiver = EncrypKit::GetPK(555);
    // The receiver has to unscramble in sending order. Taking the second buffer first would use up
    // the first key stream on it and give wrong bytes for both.
    auto back1 = EncrypKit::EncryptionCode(first.get(), &receiver);
    auto back2 = EncrypKit::EncryptionCode(second.get(), &receiver);
    ASSERT_TRUE(back1 && back2);
    EXPECT_EQ(back1->toArray(), plain);
    EXPECT_EQ(back2->toArray(), plain);
    EXPECT_EQ(receiver, sender);
}

TEST_F(EncrypKitTest, TheKeyStreamRepeatsEvery32BytesHighByteFirst) {
    const int32_t seed = -99;
    std::vector<int32_t> states = EncrypKit::GetPK(seed);
    for (int32_t& s : states) s = EncrypKit::GetRandome(s);  // the first stream uses one more step
    // Zero XOR key is the key, so scrambling zeros exposes the stream. Forty bytes are one full
    // 32-byte key and the first 8 bytes of its repeat.
    ByteData zeros = Buffer(Bytes(40, 0));
    auto out = EncrypKit::EncryptionCode(&zeros, seed);
    ASSERT_TRUE(out);
    const Bytes key = out->toArray();
    ASSERT_EQ(key.size(), 40u);
    for (int i = 0; i < 8; ++i) {
        const auto u = static_cast<uint32_t>(states[i]);
        EXPECT_EQ(key[4 * i], static_cast<uint8_t>(u >> 24)) << i;
        EXPECT_EQ(key[4 * i + 1], static_cast<uint8_t>(u >> 16)) << i;
        EXPECT_EQ(key[4 * i + 2], static_cast<uint8_t>(u >> 8)) << i;
        EXPECT_EQ(key[4 * i + 3], static_cast<uint8_t>(u)) << i;
    }
    EXPECT_EQ(Bytes(key.begin() + 32, key.end()), Bytes(key.begin(), key.begin() + 8));
    EXPECT_EQ(EncrypKit::ToPK(&states), Bytes(key.begin(), key.begin() + 32));
}

TEST_F(EncrypKitTest, OnlyTheUnreadBytesAreScrambled) {
    ByteData data = Buffer(Text("HEADpayload"));
    // Skips "HEAD", leaving 7 of the 11 bytes. The key starts at the first unread byte, not at the
    // buffer's start, so the result equals that of "payload" alone.
    data.set_position(4);
    auto out = EncrypKit::EncryptionCode(&data, 1);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->length(), 7);
    ByteData tail = Buffer(Text("payload"));
    EXPECT_EQ(out->toArray(), EncrypKit::EncryptionCode(&tail, 1)->toArray());
}

TEST_F(EncrypKitTest, NothingToScrambleGivesNone) {
    ByteData empty = Buffer(Bytes());
    EXPECT_EQ(EncrypKit::EncryptionCode(&empty, 3), nullptr);
    ByteData read = Buffer(Text("abc"));
    // Position 3 of 3 bytes: the buffer has content but nothing unread, and is treated like an
    // empty one.
    read.set_position(3);
    std::vector<int32_t> pk = EncrypKit::GetPK(3);
    const std::vector<int32_t> start = pk;
    EXPECT_EQ(EncrypKit::EncryptionCode(&read, &pk), nullptr);
    EXPECT_EQ(pk, start);  // no key stream was used
    EXPECT_EQ(EncrypKit::EncryptionCode(nullptr, 3), nullptr);
    EXPECT_EQ(EncrypKit::EncryptionCode(&read, nullptr), nullptr);
}

TEST_F(EncrypKitTest, XorAndKeyArrayEdges) {
    const Bytes bytes = {1, 2, 3, 4, 5};
    const Bytes keys = {0xFF, 0x0F};
    const Bytes none;
    // The key repeats over the input: 1^FF = FE, 2^0F = 0D, 3^FF = FC, 4^0F = 0B, 5^FF = FA.
    EXPECT_EQ(EncrypKit::EncodeXor(&bytes, &keys), (Bytes{0xFE, 0x0D, 0xFC, 0x0B, 0xFA}));
    EXPECT_FALSE(EncrypKit::EncodeXor(nullptr, &keys));
    EXPECT_FALSE(EncrypKit::EncodeXor(&bytes, nullptr));
    // Empty input yields no value, the same as null, rather than an empty array.
    EXPECT_FALSE(EncrypKit::EncodeXor(&none, &keys));
    EXPECT_FALSE(EncrypKit::EncodeXor(&bytes, &none));

    EXPECT_FALSE(EncrypKit::NextPK(nullptr));
    std::vector<int32_t> shortPk = {1, 2, 3};
    // The length is checked before any state advances, so the array is unchanged after the
    // exception. At least eight states are needed; a null array gives no value here, but ToPK
    // throws for it.
    EXPECT_THROW(EncrypKit::NextPK(&shortPk), core::ArgumentException);
    EXPECT_EQ(shortPk, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_THROW(EncrypKit::ToPK(&shortPk), core::ArgumentException);
    EXPECT_THROW(EncrypKit::ToPK(nullptr), core::ArgumentNullException);

    // A longer array: every state advances, the key comes from the first eight.
    std::vector<int32_t> longPk = EncrypKit::GetPK(9);
    longPk.push_back(77);
    const std::optional<Bytes> key = EncrypKit::NextPK(&longPk);
    ASSERT_TRUE(key);
    EXPECT_EQ(longPk[8], EncrypKit::GetRandome(77));
    // Holds because NextPK steps the states first and then builds the key from the new ones.
    EXPECT_EQ(*key, EncrypKit::ToPK(&longPk));
}

TEST_F(EncrypKitTest, IntegerBytesAreLowByteFirst) {
    EXPECT_EQ(EncrypKit::IntToBytes(1), (Bytes{1, 0, 0, 0}));
    const Bytes one = EncrypKit::IntToBytes(1);
    EXPECT_EQ(EncrypKit::BytesToInt(&one), 1);
    for (int32_t v : {0, -2, 0x12345678, INT_MIN, INT_MAX}) {
        const Bytes b = EncrypKit::IntToBytes(v);
        EXPECT_EQ(EncrypKit::BytesToInt(&b), v) << v;
    }
    // -2 is 0xFFFFFFFE, so its lowest byte, FE, comes first.
    EXPECT_EQ(EncrypKit::IntToBytes(-2), (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
    // Bytes after the fourth are ignored, so 0x99 has no effect; fewer than four are an error.
    const Bytes longer = {0x78, 0x56, 0x34, 0x12, 0x99};
    EXPECT_EQ(EncrypKit::BytesToInt(&longer), 0x12345678);
    const Bytes shorter = {1, 2, 3};
    EXPECT_THROW(EncrypKit::BytesToInt(&shorter), core::ArgumentException);
    EXPECT_THROW(EncrypKit::BytesToInt(nullptr), core::ArgumentNullException);

    // The key stream writes a state the other way round.
    const std::vector<int32_t> states = {1, 0, 0, 0, 0, 0, 0, 0};
    const Bytes key = EncrypKit::ToPK(&states);
    EXPECT_EQ(Bytes(key.begin(), key.begin() + 4), (Bytes{0, 0, 0, 1}));
}

TEST_F(EncrypKitTest, TheGeneratorConstantsAreASetting) {
    const Bytes plain = Text("settings change the stream");
    ByteData data = Buffer(plain);
    const Bytes withDefaults = EncrypKit::EncryptionCode(&data, 11)->toArray();

    QuarnCore::PkCodeSettings other;
    other.rMask = 0x5A5A5A5A;
    other.rA = 48271;
    // Integer division gives 44488, matching the new multiplier; M keeps its default.
    other.rQ = 2147483647 / 48271;
    other.offsets = {2, 4, 6, 8, 10, 12, 14, 16};
    EncrypKit::SetSettings(other);
    EXPECT_EQ(EncrypKit::RAND_A(), 48271);
    EXPECT_EQ(EncrypKit::GetRandome(5), Reference(5, other));
    auto mixed = EncrypKit::EncryptionCode(&data, 11);
    EXPECT_NE(mixed->toArray(), withDefaults);
    // Both directions need the same settings as well as the same seed.
    EXPECT_EQ(EncrypKit::EncryptionCode(mixed.get(), 11)->toArray(), plain);

    QuarnCore::PkCodeSettings bad = other;
    bad.rQ = 0;
    EXPECT_THROW(EncrypKit::SetSettings(bad), core::ArgumentException);
    // The rejected settings were not stored: the previous ones stay in force.
    EXPECT_EQ(EncrypKit::RAND_Q(), other.rQ);
}
