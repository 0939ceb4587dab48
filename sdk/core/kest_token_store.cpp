#include "sdk/core/kest_token_store.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "platform/engine/application.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/kest_utils.h"
#include "sdk/core/kest_prefs_access.h"
#include "sdk/core/kest_sdk_cache.h"

namespace KestSpace {
namespace {

constexpr std::size_t kKeySize = 32, kNonceSize = 12, kTagSize = 16;
constexpr const char* kPrefix = "v1:";

std::string KeyPath() { return engine::Application::PersistentDataPath() + "/" + KestTokenStore::kKeyFile; }

bool ReadAll(int fd, unsigned char* out, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(fd, out + got, n - got);
        if (r <= 0) return false;
        got += static_cast<std::size_t>(r);
    }
    return true;
}

// The key file's bytes; made (owner-only) when missing. None when it can't be read or made.
std::optional<std::array<unsigned char, kKeySize>> Key() {
    std::array<unsigned char, kKeySize> key{};
    const std::string path = KeyPath();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st {};
        const bool ok = ::fstat(fd, &st) == 0 && (st.st_mode & 077) == 0 && ReadAll(fd, key.data(), key.size());
        ::close(fd);
        if (ok) return key;
        Log::e("KestTokenStore: the key file is unusable (size or permissions)");
        return std::nullopt;
    }
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) return std::nullopt;
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return std::nullopt;
    const bool ok = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    ::close(fd);
    if (!ok) {
        ::unlink(path.c_str());
        return std::nullopt;
    }
    return key;
}

using Ctx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

}  // namespace

std::optional<std::string> KestTokenStore::Seal(const std::string& plain) {
    const auto key = Key();
    if (!key) return std::nullopt;
    std::vector<unsigned char> out(kNonceSize + plain.size() + kTagSize);
    if (RAND_bytes(out.data(), kNonceSize) != 1) return std::nullopt;
    Ctx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int len = 0;
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key->data(), out.data()) != 1 ||
        EVP_EncryptUpdate(ctx.get(), out.data() + kNonceSize, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), out.data() + kNonceSize + len, &len) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, out.data() + kNonceSize + plain.size()) != 1)
        return std::nullopt;
    return kPrefix + KestUtils::Base64Encode(std::string_view(reinterpret_cast<const char*>(out.data()), out.size()));
}

std::optional<std::string> KestTokenStore::Open(const std::string& sealed) {
    if (sealed.rfind(kPrefix, 0) != 0) return std::nullopt;
    const std::string bytes = KestUtils::Base64Decode(std::string_view(sealed).substr(3));
    if (bytes.size() < kNonceSize + kTagSize) return std::nullopt;
    const auto key = Key();
    if (!key) return std::nullopt;
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size() - kNonceSize - kTagSize;
    std::vector<unsigned char> plain(n + 1);
    Ctx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int len = 0;
    std::array<unsigned char, kTagSize> tag{};
    std::copy(in + kNonceSize + n, in + bytes.size(), tag.begin());
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key->data(), in) != 1 ||
        EVP_DecryptUpdate(ctx.get(), plain.data(), &len, in + kNonceSize, static_cast<int>(n)) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), plain.data() + len, &len) != 1)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(plain.data()), n);
}

bool KestTokenStore::Has() { return KestPrefsAccess::Has(KestSDKCache::login_token_cache_key); }

std::optional<std::string> KestTokenStore::Load() {
    if (!Has()) return std::nullopt;
    const std::string stored = KestPrefsAccess::Get(KestSDKCache::login_token_cache_key);
    if (stored.empty()) return std::string();
    return Open(stored);
}

void KestTokenStore::Save(const std::string& token) {
    if (auto sealed = Seal(token)) KestPrefsAccess::Set(KestSDKCache::login_token_cache_key, *sealed);
    else Log::e("KestTokenStore: the automatic-login token could not be sealed; it is not kept");
}

void KestTokenStore::Delete() { KestPrefsAccess::Delete(KestSDKCache::login_token_cache_key); }

}  // namespace KestSpace
