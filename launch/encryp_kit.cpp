#include "launch/encryp_kit.h"

#include <string>

#include "core/failures.h"

using QuarnCore::PkCodeSettings;
using QuarnCore::PkCodeUtils;

namespace {

PkCodeSettings& Current() {
    static PkCodeSettings settings;
    return settings;
}

void RequireStates(const std::vector<int32_t>& pk) {
    if (pk.size() < static_cast<size_t>(EncrypKit::kStates))
        throw core::ArgumentException("EncrypKit: a key array needs 8 states, this one has " +
                                      std::to_string(pk.size()));
}

}  // namespace

const PkCodeSettings& EncrypKit::Settings() { return Current(); }

void EncrypKit::SetSettings(const PkCodeSettings& settings) {
    if (settings.rQ <= 0 || settings.M <= 0)
        throw core::ArgumentException("EncrypKit: the generator's RAND_Q and modulus must be positive");
    Current() = settings;
}

int32_t EncrypKit::GetRandome(int32_t seed) { return PkCodeUtils::GetRandom(seed, Current()); }

std::vector<int32_t> EncrypKit::GetPK(int32_t seed) { return PkCodeUtils::GetPkCode(seed, Current()); }

std::optional<EncrypKit::Bytes> EncrypKit::NextPK(std::vector<int32_t>* pk) {
    if (pk == nullptr) return std::nullopt;
    RequireStates(*pk);
    Bytes key(kKeyBytes);
    PkCodeUtils::NextPk(pk, &key, Current());
    return key;
}

EncrypKit::Bytes EncrypKit::ToPK(const std::vector<int32_t>* pks) {
    if (pks == nullptr) throw core::ArgumentNullException("Value cannot be null. (Parameter 'pks')");
    RequireStates(*pks);
    Bytes key(kKeyBytes);
    PkCodeUtils::ToPk(pks, &key);
    return key;
}

std::optional<EncrypKit::Bytes> EncrypKit::EncodeXor(const Bytes* bytes, const Bytes* keys) {
    if (bytes == nullptr || keys == nullptr || bytes->empty() || keys->empty()) return std::nullopt;
    Bytes out(*bytes);
    PkCodeUtils::Code(std::span<uint8_t>(out), 0, static_cast<int>(out.size()), std::span<const uint8_t>(*keys));
    return out;
}

std::shared_ptr<FrameWork::ByteData> EncrypKit::EncryptionCode(const FrameWork::ByteData* data,
                                                              std::vector<int32_t>* code) {
    if (data == nullptr || code == nullptr) return nullptr;
    const Bytes plain = data->toArray();
    if (plain.empty()) return nullptr;
    const std::optional<Bytes> key = NextPK(code);
    std::optional<Bytes> mixed = EncodeXor(&plain, &*key);
    auto out = std::make_shared<FrameWork::ByteData>(std::move(mixed));
    out->set_position(0);
    return out;
}

std::shared_ptr<FrameWork::ByteData> EncrypKit::EncryptionCode(const FrameWork::ByteData* data, int32_t seed) {
    std::vector<int32_t> code = GetPK(seed);
    return EncryptionCode(data, &code);
}

EncrypKit::Bytes EncrypKit::IntToBytes(int32_t value) {
    const auto u = static_cast<uint32_t>(value);
    return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
            static_cast<uint8_t>(u >> 24)};
}

int32_t EncrypKit::BytesToInt(const Bytes* src) {
    if (src == nullptr) throw core::ArgumentNullException("Value cannot be null. (Parameter 'src')");
    if (src->size() < 4)
        throw core::ArgumentException("EncrypKit: BytesToInt needs 4 bytes, the array has " +
                                      std::to_string(src->size()));
    const Bytes& b = *src;
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
}
