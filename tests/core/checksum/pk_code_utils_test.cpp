#include "core/pk_code_utils.h"

#include "core/failures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

using QuarnCore::PkCodeSettings;
using QuarnCore::PkCodeUtils;

namespace {

// The step computed exactly in 64 bits: for these constants the exact value already lies in the
// signed 32-bit range, so it must equal the wrapping 32-bit computation.
int32_t ReferenceStep(int32_t x, const PkCodeSettings& c) {
    const int64_t s = static_cast<int32_t>(x ^ c.rMask);
    const int64_t k = s / c.rQ;
    int64_t r = s * c.rA - k * c.M;
    if (r < 0) r += c.M;
    return static_cast<int32_t>(r);
}

}  // namespace

TEST(PkCodeUtils, StepWorkedValues) {
    // seed 0: s = 123459876, k = 966, r = 16807*123459876 - 966*2147483647 = 520932930
    EXPECT_EQ(PkCodeUtils::GetRandom(0), 520932930);
    const int32_t seeds[] = {0, 1, -1, 42, 123459876, INT32_MIN, INT32_MAX, -987654321, 127773};
    const PkCodeSettings def;
    for (int32_t seed : seeds) {
        const int32_t r = PkCodeUtils::GetRandom(seed);
        EXPECT_EQ(r, ReferenceStep(seed, def)) << seed;
        EXPECT_GE(r, 0) << seed;
        EXPECT_LT(r, def.M) << seed;
    }
}

TEST(PkCodeUtils, WithoutMaskTheStepIsTheMinimalStandardGenerator) {
    // With no mask the step is x -> 16807 x mod (2^31 - 1); from 1 the 10000th value is the
    // published check value 1043618065.
    PkCodeSettings noMask;
    noMask.rMask = 0;
    int32_t x = 1;
    EXPECT_EQ(PkCodeUtils::GetRandom(x, noMask), 16807);
    for (int i = 0; i < 10000; ++i) x = PkCodeUtils::GetRandom(x, noMask);
    EXPECT_EQ(x, 1043618065);
}

TEST(PkCodeUtils, KeyStateChainsTheOffsets) {
    const PkCodeSettings def;
    const int32_t seed = 20260305;
    const std::vector<int32_t> pk = PkCodeUtils::GetPkCode(seed);
    ASSERT_EQ(pk.size(), 8u);
    int32_t prev = seed;
    for (int n = 0; n < 8; ++n) {
        prev = ReferenceStep(static_cast<int32_t>(static_cast<uint32_t>(prev) + def.offsets[n]), def);
        EXPECT_EQ(pk[n], prev) << n;
    }
    EXPECT_EQ(PkCodeUtils::GetPkCode(seed), pk);
    EXPECT_NE(PkCodeUtils::GetPkCode(seed + 1), pk);
    // the chain's additions wrap instead of overflowing
    EXPECT_EQ(PkCodeUtils::GetPkCode(INT32_MAX)[0],
              ReferenceStep(static_cast<int32_t>(static_cast<uint32_t>(INT32_MAX) + def.offsets[0]), def));
}

TEST(PkCodeUtils, NextPkAdvancesThenWritesBigEndian) {
    const std::vector<int32_t> initial = PkCodeUtils::GetPkCode(7);
    std::vector<int32_t> pk = initial;
    std::vector<uint8_t> key(32);
    PkCodeUtils::NextPk(&pk, &key);
    for (int n = 0; n < 8; ++n) {
        const int32_t w = PkCodeUtils::GetRandom(initial[n]);  // one further step, no offset
        EXPECT_EQ(pk[n], w);
        const uint32_t u = static_cast<uint32_t>(w);
        EXPECT_EQ(key[4 * n + 0], u >> 24);
        EXPECT_EQ(key[4 * n + 1], (u >> 16) & 0xFF);
        EXPECT_EQ(key[4 * n + 2], (u >> 8) & 0xFF);
        EXPECT_EQ(key[4 * n + 3], u & 0xFF);
    }
    // both ends running the same sequence hold the same key for every frame
    std::vector<int32_t> peer = PkCodeUtils::GetPkCode(7);
    std::vector<uint8_t> peerKey(32);
    PkCodeUtils::NextPk(&peer, &peerKey);
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_EQ(peerKey, key);
        PkCodeUtils::NextPk(&pk, &key);
        PkCodeUtils::NextPk(&peer, &peerKey);
    }
}

TEST(PkCodeUtils, NextPkIgnoresMissingArguments) {
    std::vector<int32_t> pk = PkCodeUtils::GetPkCode(1);
    const std::vector<int32_t> before = pk;
    std::vector<uint8_t> key(32, 0xAA);
    EXPECT_NO_THROW(PkCodeUtils::NextPk(nullptr, &key));
    EXPECT_NO_THROW(PkCodeUtils::NextPk(&pk, nullptr));
    EXPECT_EQ(pk, before);
    EXPECT_EQ(key, std::vector<uint8_t>(32, 0xAA));
}

TEST(PkCodeUtils, ToPkChecksItsArguments) {
    std::vector<uint8_t> key(32);
    std::vector<int32_t> pk{0x01020304, -1, 0, 0, 0, 0, 0, 0x7F000080};
    PkCodeUtils::ToPk(&pk, &key);
    EXPECT_EQ((std::vector<uint8_t>(key.begin(), key.begin() + 8)),
              (std::vector<uint8_t>{1, 2, 3, 4, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(key[28], 0x7F);
    EXPECT_EQ(key[31], 0x80);

    try {
        PkCodeUtils::ToPk(nullptr, &key);
        FAIL() << "no failure";
    } catch (const core::ArgumentNullException& e) {
        EXPECT_NE(std::string(e.what()).find("pks"), std::string::npos);
    }
    std::vector<int32_t> shortPk(7);
    std::vector<uint8_t> shortKey(31, 0x55);
    EXPECT_THROW(PkCodeUtils::ToPk(&shortPk, &key), std::out_of_range);
    EXPECT_THROW(PkCodeUtils::ToPk(&pk, &shortKey), std::out_of_range);
    EXPECT_EQ(shortKey, std::vector<uint8_t>(31, 0x55));
    // a failing NextPk leaves the state where it was
    std::vector<int32_t> state = PkCodeUtils::GetPkCode(3);
    const auto before = state;
    EXPECT_THROW(PkCodeUtils::NextPk(&state, &shortKey), std::out_of_range);
    EXPECT_EQ(state, before);
}

TEST(PkCodeUtils, CodeCyclesTheKeyAndInvertsItself) {
    std::vector<uint8_t> key(32);
    for (int i = 0; i < 32; ++i) key[i] = static_cast<uint8_t>(0x10 + i);
    std::vector<uint8_t> data(45);
    for (int i = 0; i < 45; ++i) data[i] = static_cast<uint8_t>(i * 3);
    const std::vector<uint8_t> original = data;

    PkCodeUtils::Code(&data, 5, 40, &key);  // key bytes 0..31, then 0..7 again
    for (int i = 0; i < 45; ++i) {
        const uint8_t expected = i < 5 ? original[i] : static_cast<uint8_t>(original[i] ^ key[(i - 5) % 32]);
        EXPECT_EQ(data[i], expected) << i;
    }
    PkCodeUtils::Code(&data, 5, 40, &key);
    EXPECT_EQ(data, original);

    // odd key lengths, key position restarting at 0 in every call
    const std::vector<uint8_t> k3{1, 2, 4};
    std::vector<uint8_t> d(7, 0);
    PkCodeUtils::Code(&d, 0, 4, &k3);
    PkCodeUtils::Code(&d, 4, 3, &k3);
    EXPECT_EQ(d, (std::vector<uint8_t>{1, 2, 4, 1, 1, 2, 4}));
}

TEST(PkCodeUtils, CodeEdgeCases) {
    const std::vector<uint8_t> key{0xFF};
    std::vector<uint8_t> data{1, 2, 3};
    const auto original = data;
    PkCodeUtils::Code(&data, 0, 0, &key);
    PkCodeUtils::Code(&data, 1, -4, &key);
    const std::vector<uint8_t> noKey;
    PkCodeUtils::Code(&data, 0, 3, &noKey);
    std::vector<uint8_t> noData;
    PkCodeUtils::Code(&noData, 0, 3, &key);
    EXPECT_EQ(data, original);

    EXPECT_THROW(PkCodeUtils::Code(nullptr, 0, 1, &key), core::ArgumentNullException);
    EXPECT_THROW(PkCodeUtils::Code(&data, 0, 1, nullptr), core::ArgumentNullException);
    // ranges outside the array fail before any byte changes
    EXPECT_THROW(PkCodeUtils::Code(&data, 1, 3, &key), std::out_of_range);
    EXPECT_THROW(PkCodeUtils::Code(&data, -1, 2, &key), std::out_of_range);
    EXPECT_THROW(PkCodeUtils::Code(&data, 3, 1, &key), std::out_of_range);
    EXPECT_THROW(PkCodeUtils::Code(&data, 1, INT32_MAX, &key), std::out_of_range);
    EXPECT_EQ(data, original);
}

TEST(PkCodeUtils, RefusesADivisorThatCannotWork) {
    PkCodeSettings bad;
    bad.rQ = 0;
    EXPECT_THROW(PkCodeUtils::GetRandom(1, bad), core::ArgumentException);
    bad.rQ = -1;  // INT32_MIN / -1 would overflow
    EXPECT_THROW(PkCodeUtils::GetRandom(INT32_MIN, bad), core::ArgumentException);
}
