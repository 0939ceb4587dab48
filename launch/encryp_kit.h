// EncrypKit: scrambles ByteData buffers by XOR with a key stream from a small seeded generator,
// and converts between a 32-bit integer and its four bytes.
//
// A key array is eight generator states; each key stream is the eight states after one more
// generator step, written high byte first (32 bytes). Scrambling and unscrambling are the same call:
// both ends start from the same seed (or key array) and make the same sequence of calls.
//
// The generator is the packet key generator of the game-server connection (PkCodeUtils); its
// constants are this kit's setting, by default the same values as the connection's. They are key
// material: never log them. The operations keep no state besides that setting; the generator state
// lives in the caller's key array.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "config/byte_data.h"
#include "core/pk_code_utils.h"

class EncrypKit {
public:
    using Bytes = std::vector<uint8_t>;
    static constexpr int kStates = 8;
    static constexpr int kKeyBytes = 32;

    // The generator constants (mask, multiplier, M / multiplier, modulus M, the eight start addends).
    static const QuarnCore::PkCodeSettings& Settings();
    // ArgumentException when rQ is not positive or M is not positive; the old setting then stays.
    static void SetSettings(const QuarnCore::PkCodeSettings& settings);
    static int32_t RAND_MASK() { return Settings().rMask; }
    static int32_t RAND_A() { return Settings().rA; }
    static int32_t RAND_Q() { return Settings().rQ; }

    // One generator step: x ^= RAND_MASK; k = x / RAND_Q; x = x*RAND_A - k*M (wrapping); x < 0 ? x + M.
    static int32_t GetRandome(int32_t seed);
    // A key array from a seed: state 1 = step(seed + c1), state i = step(state i-1 + ci).
    static std::vector<int32_t> GetPK(int32_t seed);
    // Advances every state of *pk by one step in place and gives ToPK(pk); none for a null pk.
    // ArgumentException for fewer than eight states, before any state changes.
    static std::optional<Bytes> NextPK(std::vector<int32_t>* pk);
    // The first eight states, high byte first: 32 bytes. ArgumentNullException for a null array,
    // ArgumentException for fewer than eight states.
    static Bytes ToPK(const std::vector<int32_t>* pks);
    // bytes[j] ^ keys[j mod keys length]; none when either array is null or empty.
    static std::optional<Bytes> EncodeXor(const Bytes* bytes, const Bytes* keys);

    // The bytes of data from its read position to its end, XORed with the next key stream of *code
    // (which advances the caller's key array), in a new buffer whose read position is 0. None when
    // data is null or has no bytes left to read, or code is null.
    static std::shared_ptr<FrameWork::ByteData> EncryptionCode(const FrameWork::ByteData* data, std::vector<int32_t>* code);
    // The same with the key array GetPK(seed).
    static std::shared_ptr<FrameWork::ByteData> EncryptionCode(const FrameWork::ByteData* data, int32_t seed);

    // The four bytes of value, low byte first.
    static Bytes IntToBytes(int32_t value);
    // The integer whose bytes, low byte first, are the first four of src. ArgumentNullException for
    // a null array, ArgumentException for fewer than four bytes.
    static int32_t BytesToInt(const Bytes* src);
};
