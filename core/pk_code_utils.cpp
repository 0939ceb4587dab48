#include "core/pk_code_utils.h"

#include "core/bytes_utils.h"
#include "core/failures.h"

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

}  // namespace

int32_t PkCodeUtils::GetRandom(int32_t seed, const PkCodeSettings& settings) {
    if (settings.rQ <= 0) throw core::ArgumentException("PkCodeSettings: rQ must be positive");
    const int32_t s = seed ^ settings.rMask;
    const int32_t k = s / settings.rQ;  // truncates toward zero; rQ > 0 so it cannot overflow
    int32_t r = S(U(s) * U(settings.rA) - U(k) * U(settings.M));
    if (r < 0) r = S(U(r) + U(settings.M));
    return r;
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
    for (int32_t& word : *pk) word = GetRandom(word, settings);
    ToPk(pk, bytes);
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
    // Key-sized chunks: the inner loop is a plain XOR of two arrays, which the compiler vectorises.
    uint8_t* p = bytes.data() + index;
    const uint8_t* key = keys.data();
    const size_t keyLen = keys.size();
    size_t left = static_cast<size_t>(length);
    while (left >= keyLen) {
        for (size_t j = 0; j < keyLen; ++j) p[j] ^= key[j];
        p += keyLen;
        left -= keyLen;
    }
    for (size_t j = 0; j < left; ++j) p[j] ^= key[j];
}

}  // namespace QuarnCore
