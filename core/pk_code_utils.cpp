#include "core/pk_code_utils.h"

#include "core/bytes_utils.h"
#include "core/failures.h"
#include "core/raw_bytes.h"

#include <immintrin.h>

#include <stdexcept>
#include <string>

namespace QuarnCore {

namespace {

[[noreturn]] void ThrowMissing(const char* name) {
    throw core::ArgumentNullException(std::string("Value cannot be null. (Parameter '") + name + "')");
}

// Wrapping arithmetic is done on unsigned values and read back as signed.
inline uint32_t U(int32_t v) { return static_cast<uint32_t>(v); }
inline int32_t S(uint32_t v) { return static_cast<int32_t>(v); }

[[noreturn]] void ThrowBadQ() { throw core::ArgumentException("PkCodeSettings: rQ must be positive"); }

// One generator step; q > 0. Called with the default constants it compiles to multiplications.
inline int32_t Step(int32_t x, int32_t mask, int32_t a, int32_t q, int32_t m) {
    const int32_t s = x ^ mask;
    const int32_t k = s / q;  // truncates toward zero; q > 0 so it cannot overflow
    int32_t r = S(U(s) * U(a) - U(k) * U(m));
    if (r < 0) r = S(U(r) + U(m));
    return r;
}

constexpr PkCodeSettings kDefaults{};

bool HasDefaultSteps(const PkCodeSettings& s) {
    return s.rMask == kDefaults.rMask && s.rA == kDefaults.rA && s.rQ == kDefaults.rQ && s.M == kDefaults.M;
}

// XOR of n bytes with a 32-byte key repeated from key byte 0.
using Xor32Fn = void (*)(uint8_t* p, size_t n, const uint8_t* key);

void Xor32Plain(uint8_t* p, size_t n, const uint8_t* key) {
    while (n >= 32) {
        for (size_t j = 0; j < 32; ++j) p[j] ^= key[j];
        p += 32;
        n -= 32;
    }
    for (size_t j = 0; j < n; ++j) p[j] ^= key[j];
}

__attribute__((target("avx2"))) void Xor32Avx2(uint8_t* p, size_t n, const uint8_t* key) {
    const __m256i k = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(key));
    auto* v = reinterpret_cast<__m256i*>(p);
    size_t blocks = n / 32;
    size_t i = 0;
    for (; i + 4 <= blocks; i += 4) {
        __m256i a = _mm256_loadu_si256(v + i), b = _mm256_loadu_si256(v + i + 1);
        __m256i c = _mm256_loadu_si256(v + i + 2), d = _mm256_loadu_si256(v + i + 3);
        _mm256_storeu_si256(v + i, _mm256_xor_si256(a, k));
        _mm256_storeu_si256(v + i + 1, _mm256_xor_si256(b, k));
        _mm256_storeu_si256(v + i + 2, _mm256_xor_si256(c, k));
        _mm256_storeu_si256(v + i + 3, _mm256_xor_si256(d, k));
    }
    for (; i < blocks; ++i) _mm256_storeu_si256(v + i, _mm256_xor_si256(_mm256_loadu_si256(v + i), k));
    for (size_t j = blocks * 32; j < n; ++j) p[j] ^= key[j - blocks * 32];
}

// Chosen once from the processor's features.
Xor32Fn PickXor32() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? Xor32Avx2 : Xor32Plain;
}

}  // namespace

int32_t PkCodeUtils::GetRandom(int32_t seed, const PkCodeSettings& settings) {
    if (settings.rQ <= 0) ThrowBadQ();
    return Step(seed, settings.rMask, settings.rA, settings.rQ, settings.M);
}

std::vector<int32_t> PkCodeUtils::GetPkCode(int32_t seed, const PkCodeSettings& settings) {
    std::vector<int32_t> pk(kWords);
    int32_t prev = seed;
    for (int n = 0; n < kWords; ++n) {
        prev = GetRandom(S(U(prev) + U(settings.offsets[n])), settings);
        pk[n] = prev;
    }
    return pk;
}

void PkCodeUtils::NextPk(std::vector<int32_t>* pk, std::vector<uint8_t>* bytes,
                         const PkCodeSettings& settings) {
    if (pk == nullptr || bytes == nullptr) return;
    if (pk->size() < static_cast<size_t>(kWords) || bytes->size() < static_cast<size_t>(kKeyBytes)) {
        throw std::out_of_range("NextPk: the key state needs 8 words and the key 32 bytes");
    }
    // The settings are checked once; the key bytes were bounds-checked above.
    int32_t* w = pk->data();
    if (HasDefaultSteps(settings)) {
        for (int n = 0; n < kWords; ++n) w[n] = Step(w[n], kDefaults.rMask, kDefaults.rA, kDefaults.rQ, kDefaults.M);
    } else {
        if (settings.rQ <= 0) ThrowBadQ();
        for (int n = 0; n < kWords; ++n) w[n] = Step(w[n], settings.rMask, settings.rA, settings.rQ, settings.M);
    }
    uint8_t* out = bytes->data();
    for (int n = 0; n < kWords; ++n) core::raw::StoreBE<uint32_t>(out + 4 * n, static_cast<uint32_t>(w[n]));
}

void PkCodeUtils::ToPk(const std::vector<int32_t>* pks, std::vector<uint8_t>* bytes) {
    if (pks == nullptr) ThrowMissing("pks");
    if (bytes == nullptr) ThrowMissing("bytes");
    if (pks->size() < static_cast<size_t>(kWords) || bytes->size() < static_cast<size_t>(kKeyBytes)) {
        throw std::out_of_range("ToPk: the key state needs 8 words and the key 32 bytes");
    }
    for (int n = 0; n < kWords; ++n) BytesUtils::WriteInt((*pks)[n], *bytes, 4 * n);
}

void PkCodeUtils::Code(std::vector<uint8_t>* bytes, int index, int length,
                       const std::vector<uint8_t>* keys) {
    if (bytes == nullptr) ThrowMissing("bytes");
    if (keys == nullptr) ThrowMissing("keys");
    Code(std::span<uint8_t>(*bytes), index, length, std::span<const uint8_t>(*keys));
}

void PkCodeUtils::Code(std::span<uint8_t> bytes, int index, int length,
                       std::span<const uint8_t> keys) {
    if (bytes.empty() || keys.empty() || length <= 0) return;
    if (index < 0 || static_cast<uint64_t>(index) + static_cast<uint64_t>(length) > bytes.size()) {
        throw std::out_of_range("Code: range [" + std::to_string(index) + ", +" +
                                std::to_string(length) + ") outside an array of " +
                                std::to_string(bytes.size()) + " bytes");
    }
    uint8_t* p = bytes.data() + index;
    const uint8_t* key = keys.data();
    const size_t keyLen = keys.size();
    if (keyLen == static_cast<size_t>(kKeyBytes)) {   // the frame key
        static const Xor32Fn xor32 = PickXor32();
        xor32(p, static_cast<size_t>(length), key);
        return;
    }
    // Key-sized chunks: the inner loop is a plain XOR of two arrays, which the compiler vectorises.
    size_t left = static_cast<size_t>(length);
    while (left >= keyLen) {
        for (size_t j = 0; j < keyLen; ++j) p[j] ^= key[j];
        p += keyLen;
        left -= keyLen;
    }
    for (size_t j = 0; j < left; ++j) p[j] ^= key[j];
}

}  // namespace QuarnCore
