// The packet key generator and XOR coder of the game-server connection.
//
// Each direction of a connection keeps a key state of eight 32-bit words. GetPkCode derives the
// state from the seed delivered at certification; before every scrambled frame NextPk advances each
// word by one generator step and writes the eight words big-endian into the 32-byte frame key;
// Code XORs the frame with that key repeated. Both ends run the same generator, so they always hold
// the same key for the next frame.
//
// The generator's constants are the connection's setting (PkCodeSettings); the defaults are the
// values the game server shares. They are key material: never log them. Stateless: safe on any
// thread as long as no two threads use the same state or buffer.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace QuarnCore {

struct PkCodeSettings {
    int32_t rMask = 123459876;    // XOR mask applied to the input of every step
    int32_t rA = 16807;           // multiplier
    int32_t rQ = 127773;          // whole part of M / rA; must be positive
    int32_t M = 2147483647;       // modulus
    std::array<int32_t, 8> offsets = {1, 3, 5, 7, 11, 13, 17, 19};  // added before each seeding step
};

class PkCodeUtils {
public:
    static constexpr int kWords = 8;
    static constexpr int kKeyBytes = 32;

    // One generator step, in wrapping signed 32-bit arithmetic:
    // s = x ^ rMask; k = s / rQ (truncating); r = s*rA - k*M; r < 0 ? r + M : r.
    // Throws core::ArgumentException when the settings' rQ is not positive.
    static int32_t GetRandom(int32_t seed, const PkCodeSettings& settings = {});

    // Initial key state: word 1 = step(seed + offset 1), word n = step(word n-1 + offset n).
    static std::vector<int32_t> GetPkCode(int32_t seed, const PkCodeSettings& settings = {});

    // Replaces each word of *pk by one step (no offset), then ToPk(pk, bytes). Does nothing when
    // either pointer is null.
    static void NextPk(std::vector<int32_t>* pk, std::vector<uint8_t>* bytes,
                       const PkCodeSettings& settings = {});

    // Writes the eight words big-endian at positions 0, 4, ..., 28. A null pks (or bytes) throws
    // core::ArgumentNullException naming it; fewer than eight words or fewer than 32 bytes throws
    // std::out_of_range, before anything is written.
    static void ToPk(const std::vector<int32_t>* pks, std::vector<uint8_t>* bytes);

    // XORs `length` bytes from `index` in place with `keys` repeated, key byte 0 against
    // bytes[index]. The same call scrambles and unscrambles. Null bytes or keys throws
    // core::ArgumentNullException naming it; empty bytes or keys, or length <= 0, does nothing; a range
    // outside the array throws std::out_of_range before any byte changes.
    static void Code(std::vector<uint8_t>* bytes, int index, int length,
                     const std::vector<uint8_t>* keys);
    static void Code(std::span<uint8_t> bytes, int index, int length, std::span<const uint8_t> keys);
};

}  // namespace QuarnCore
