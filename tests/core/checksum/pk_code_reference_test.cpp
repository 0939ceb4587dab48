// The key step and the frame XOR against a plain reference written here: the step in wrapping
// 32-bit arithmetic done by hand on unsigned values, the key bytes shifted out one at a time, the
// XOR one byte at a time with the key position j mod key length.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "core/failures.h"
#include "core/pk_code_utils.h"

using QuarnCore::PkCodeSettings;
using QuarnCore::PkCodeUtils;

namespace {

int32_t PlainStep(int32_t x, const PkCodeSettings& c) {
    const int32_t s = x ^ c.rMask;
    const int32_t k = s / c.rQ;
    uint32_t r = static_cast<uint32_t>(s) * static_cast<uint32_t>(c.rA) - static_cast<uint32_t>(k) * static_cast<uint32_t>(c.M);
    if (static_cast<int32_t>(r) < 0) r += static_cast<uint32_t>(c.M);
    return static_cast<int32_t>(r);
}

std::vector<uint8_t> PlainKey(const std::vector<int32_t>& words) {
    std::vector<uint8_t> key;
    for (int32_t w : words)
        for (int k = 3; k >= 0; --k) key.push_back(static_cast<uint8_t>(static_cast<uint32_t>(w) >> (8 * k)));
    return key;
}

void PlainXor(std::vector<uint8_t>& bytes, int index, int length, const std::vector<uint8_t>& keys) {
    for (int j = 0; j < length; ++j) bytes[static_cast<size_t>(index + j)] ^= keys[static_cast<size_t>(j) % keys.size()];
}

std::vector<uint8_t> RandomBytes(std::mt19937_64& rng, size_t n) {
    std::vector<uint8_t> b(n);
    for (auto& x : b) x = static_cast<uint8_t>(rng());
    return b;
}

}  // namespace

TEST(PkCodeReference, NextPkMatchesThePlainStepForDefaultAndOtherSettings) {
    std::mt19937_64 rng(1145);
    PkCodeSettings other;
    other.rMask = 0x5A5A5A5A;
    other.rA = 48271;
    other.rQ = 44488;
    other.M = 2147483647;
    for (const PkCodeSettings& settings : {PkCodeSettings{}, other}) {
        for (int round = 0; round < 200; ++round) {
            const int32_t seed = static_cast<int32_t>(rng());
            std::vector<int32_t> state = PkCodeUtils::GetPkCode(seed, settings);
            std::vector<int32_t> ref = state;
            std::vector<uint8_t> key(32);
            for (int frame = 0; frame < 5; ++frame) {
                PkCodeUtils::NextPk(&state, &key, settings);
                for (int32_t& w : ref) w = PlainStep(w, settings);
                ASSERT_EQ(state, ref);
                ASSERT_EQ(key, PlainKey(ref));
            }
        }
    }
}

TEST(PkCodeReference, NextPkChecksTheSettingsBeforeChangingAnything) {
    PkCodeSettings bad;
    bad.rQ = 0;
    std::vector<int32_t> state = PkCodeUtils::GetPkCode(5);
    const std::vector<int32_t> before = state;
    std::vector<uint8_t> key(32, 0xEE);
    EXPECT_THROW(PkCodeUtils::NextPk(&state, &key, bad), core::ArgumentException);
    EXPECT_EQ(state, before);
    EXPECT_EQ(key, std::vector<uint8_t>(32, 0xEE));
}

TEST(PkCodeReference, CodeMatchesThePlainXorForEveryLengthOffsetAndKeySize) {
    std::mt19937_64 rng(2051);
    for (size_t keyLen : {32u, 1u, 7u, 16u, 31u, 33u, 64u}) {
        for (int round = 0; round < 60; ++round) {
            const size_t size = rng() % 3 == 0 ? 1 + rng() % 70000 : 1 + rng() % 600;
            std::vector<uint8_t> bytes = RandomBytes(rng, size);
            const std::vector<uint8_t> keys = RandomBytes(rng, keyLen);
            const int index = static_cast<int>(rng() % size);
            const int length = static_cast<int>(rng() % (size - static_cast<size_t>(index) + 1));
            std::vector<uint8_t> ref = bytes;
            PlainXor(ref, index, length, keys);
            PkCodeUtils::Code(&bytes, index, length, &keys);
            ASSERT_EQ(bytes, ref) << "key " << keyLen << " size " << size << " index " << index << " length " << length;
        }
    }
}

TEST(PkCodeReference, WorkedExamples) {
    // A 32-byte key over 40 bytes uses key bytes 0..31, then 0..7 again; twice gives the start back.
    std::vector<uint8_t> keys(32);
    for (int i = 0; i < 32; ++i) keys[static_cast<size_t>(i)] = static_cast<uint8_t>(i + 1);
    std::vector<uint8_t> bytes(40, 0);
    PkCodeUtils::Code(&bytes, 0, 40, &keys);
    for (int j = 0; j < 40; ++j) EXPECT_EQ(bytes[static_cast<size_t>(j)], keys[static_cast<size_t>(j % 32)]);
    PkCodeUtils::Code(&bytes, 0, 40, &keys);
    EXPECT_EQ(bytes, std::vector<uint8_t>(40, 0));
    // Length 0 changes nothing; the first frame's key comes from the words after one more step.
    PkCodeUtils::Code(&bytes, 3, 0, &keys);
    EXPECT_EQ(bytes, std::vector<uint8_t>(40, 0));
    std::vector<int32_t> state = PkCodeUtils::GetPkCode(77);
    std::vector<int32_t> stepped = state;
    for (int32_t& w : stepped) w = PlainStep(w, PkCodeSettings{});
    std::vector<uint8_t> key(32);
    PkCodeUtils::NextPk(&state, &key);
    EXPECT_EQ(key, PlainKey(stepped));
    EXPECT_NE(key, PlainKey(PkCodeUtils::GetPkCode(77)));
}
