// Resource-name table keys: the hash and equality of the handle table, and the look-up key that a
// Get builds in one pass over the caller's path and name.
//
// A name hashes as the sequence of its little-endian 8-byte words from its first byte, the last
// word padded with zero bytes, then its length: ResNameHash gives the same value for a stored
// std::string and for a ResNameKey whose words spell the same text, so a Get looks the table up
// with the hash it computed while it joined and lowered the name, without reading it again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace ResourceLoad {

namespace res_name {

inline uint64_t Load8(const char* p) {
    uint64_t x;
    std::memcpy(&x, p, 8);
    return x;
}

// The n bytes at p (0 < n < 8) in the low bytes, zero above. `whole` is the length of the text p
// lies in counted from p's text start `start`; with eight bytes or more before the end, one load
// ending at the end is shifted down, else the bytes are read in 4-, 2- and 1-byte steps.
inline uint64_t LoadTail(const char* start, const char* p, size_t n) {
    if (p + n - start >= 8) return Load8(p + n - 8) >> (8 * (8 - n));
    uint64_t x = 0;
    size_t i = 0;
    if (n & 4) {
        uint32_t w;
        std::memcpy(&w, p, 4);
        x = w;
        i = 4;
    }
    if (n & 2) {
        uint16_t w;
        std::memcpy(&w, p + i, 2);
        x |= static_cast<uint64_t>(w) << (8 * i);
        i += 2;
    }
    if (n & 1) x |= static_cast<uint64_t>(static_cast<uint8_t>(p[i])) << (8 * i);
    return x;
}

// One 64 x 64 -> 128-bit multiply folded to 64 bits: every input bit reaches every output bit.
inline uint64_t Fold(uint64_t a, uint64_t b) {
    const unsigned __int128 m = static_cast<unsigned __int128>(a) * b;
    return static_cast<uint64_t>(m) ^ static_cast<uint64_t>(m >> 64);
}

constexpr uint64_t kSeed = 0x243F6A8885A308D3ull;
constexpr uint64_t kWord = 0xA0761D6478BD642Full;
constexpr uint64_t kState = 0xE7037ED1A0B428DBull;
constexpr uint64_t kLength = 0x8EBC6AF09C88C6E3ull;

inline uint64_t Step(uint64_t h, uint64_t word) { return Fold(word ^ kWord, h ^ kState); }
inline uint64_t Finish(uint64_t h, size_t length) { return Fold(h ^ static_cast<uint64_t>(length), kLength); }

inline uint64_t Hash(std::string_view s) {
    uint64_t h = kSeed;
    const char* p = s.data();
    size_t n = s.size();
    for (; n >= 8; p += 8, n -= 8) h = Step(h, Load8(p));
    if (n != 0) h = Step(h, LoadTail(s.data(), p, n));
    return Finish(h, s.size());
}

// Whether the text spelled by `words` (whole words, zero-padded) is s.
inline bool WordsEqual(const uint64_t* words, std::string_view s) {
    const char* p = s.data();
    size_t n = s.size();
    for (; n >= 8; p += 8, n -= 8, ++words)
        if (Load8(p) != *words) return false;
    return n == 0 || LoadTail(s.data(), p, n) == *words;
}

}  // namespace res_name

// A name joined in words with its hash already taken (ResourceManager builds it per Get).
struct ResNameKey {
    std::string_view text;
    const uint64_t* words;
    size_t hash;
};

// Not noexcept on purpose: the table then keeps each entry's hash, so that walking a bucket and
// growing the table never hash a stored name again.
struct ResNameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return res_name::Hash(s); }
    size_t operator()(const std::string& s) const { return res_name::Hash(s); }
    size_t operator()(const char* s) const { return res_name::Hash(s); }
    size_t operator()(const ResNameKey& k) const { return k.hash; }
};

struct ResNameEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return a == b; }
    bool operator()(const ResNameKey& k, std::string_view s) const {
        return k.text.size() == s.size() && res_name::WordsEqual(k.words, s);
    }
    bool operator()(std::string_view s, const ResNameKey& k) const { return (*this)(k, s); }
};

}  // namespace ResourceLoad
