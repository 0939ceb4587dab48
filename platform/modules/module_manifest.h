// The signed module manifest: which code modules may run, by plain name and SHA-256 digest, with an
// Ed25519 signature over the list. Text, one line a module:
//
//   code-module-manifest 1
//   BattleSystem 9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08
//   signature <128 hexadecimal digits>
//
// The signature covers every byte before the "signature" line. Digests and keys are lower-case
// hexadecimal; a public key is the 32 raw bytes of an Ed25519 key (64 digits), a private key a PEM
// file (PKCS #8). Nothing in a manifest is trusted until Verify has passed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace modules {

// A plain module name: 1 to 128 characters of letters, digits, '_', '-' and '.', not "." or "..",
// so never a path.
bool IsPlainModuleName(std::string_view name);

// SHA-256 of `bytes` as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);

struct ModuleManifestEntry {
    std::string name;
    std::string sha256;  // 64 lower-case hexadecimal digits
};

class ModuleManifest {
public:
    std::vector<ModuleManifestEntry> entries;

    // The entry of that name, or none.
    const ModuleManifestEntry* Find(std::string_view name) const;

    // Reads a manifest and checks its signature with `publicKeyHex`. False with `error` set for a
    // missing or malformed key, a malformed manifest (header, lines, names, digests, a name listed
    // twice) or a signature that does not verify; `out` is then left empty.
    static bool ReadVerified(std::string_view text, std::string_view publicKeyHex, ModuleManifest& out,
                             std::string& error);

    // The manifest text signed with the private key in `privateKeyPem`. False with `error` set for
    // a bad key, a name that is not plain, a malformed digest or a name listed twice.
    bool WriteSigned(std::string_view privateKeyPem, std::string& text, std::string& error) const;
};

// A new Ed25519 key pair: the private key as PEM, the public key as 64 hexadecimal digits.
bool GenerateModuleKeyPair(std::string& privateKeyPem, std::string& publicKeyHex, std::string& error);

}  // namespace modules
