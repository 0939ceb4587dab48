// KestTokenStore: the automatic-login token at rest. The token is kept in the SDK's stored
// preferences under KestSDKCache::login_token_cache_key ("auto_login_token"), sealed with
// AES-256-GCM; the key is a file of 32 random bytes in the persistent folder, readable and
// writable by the owner only (standing in for the platform's key store). A stored value that does
// not open (another key, damaged, or an old plain text) reads as no token. Main thread only.
#pragma once

#include <optional>
#include <string>

namespace KestSpace {

class KestTokenStore {
public:
    static constexpr const char* kKeyFile = "kest_token.key";

    static bool Has();                        // a value is stored under the key (usable or not)
    static std::optional<std::string> Load();  // the opened token; none when absent or unusable
    static void Save(const std::string& token);
    static void Delete();

    // Sealing itself (tests): "v1:" + Base64(nonce | ciphertext | tag); none on a failure.
    static std::optional<std::string> Seal(const std::string& plain);
    static std::optional<std::string> Open(const std::string& sealed);
};

}  // namespace KestSpace
