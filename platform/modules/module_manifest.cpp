/*
 * Writes and reads a signed text list of module names and digests, and supplies the hashing and
 * key making that go with it. Signing and reading share CheckEntries, so a list that can be signed
 * is also one whose entries the reader accepts. Reading keeps a fixed order: key, header,
 * signature line, verification, and only then the entry lines, so the parser works on signed bytes
 * alone. Signing, reading and key making report failure as false with an error text. Nothing is
 * kept between calls.
 */
#include "platform/modules/module_manifest.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <string_view>
#include <unordered_set>

namespace modules {
namespace {

constexpr std::string_view kHeader = "code-module-manifest 1\n";
constexpr std::string_view kSignature = "signature ";

// The deleters free OpenSSL's C objects on the early returns below; unique_ptr doesn't call them
// for a null pointer.
struct PkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;
using Bio = std::unique_ptr<BIO, BioFree>;

// The high half comes first: the byte 159 gives '9' (159 >> 4 = 9) and 'f' (159 & 15 = 15).
std::string Hex(const unsigned char* p, std::size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out(n * 2, '0');
    for (std::size_t i = 0; i < n; ++i) {
        out[2 * i] = digits[p[i] >> 4];
        out[2 * i + 1] = digits[p[i] & 15];
    }
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;  // upper case is not the manifest's form
}

bool FromHex(std::string_view hex, std::size_t bytes, std::vector<unsigned char>& out) {
    // This test keeps the index 2 * i + 1 inside the text and refuses odd lengths; 32 bytes need
    // exactly 64 digits. The pair "9f" then becomes 9 * 16 + 15 = 159.
    if (hex.size() != bytes * 2) return false;
    out.assign(bytes, 0);
    for (std::size_t i = 0; i < bytes; ++i) {
        int hi = HexValue(hex[2 * i]), lo = HexValue(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        out[i] = static_cast<unsigned char>(hi * 16 + lo);
    }
    return true;
}

bool IsDigest(std::string_view hex) {
    std::vector<unsigned char> ignored;
    return FromHex(hex, 32, ignored);
}

// Checks the entries in order (plain names, digests, no name twice) and reports the first fault;
// the names seen so far are kept in a hash set, so the check is linear in the number of entries.
bool CheckEntries(const std::vector<ModuleManifestEntry>& entries, std::string& error) {
    // The views point into the names of `entries`, so the list must stay unchanged while the set
    // lives.
    std::unordered_set<std::string_view> seen;
    seen.reserve(entries.size());
    for (const ModuleManifestEntry& e : entries) {
        if (!IsPlainModuleName(e.name)) {
            error = "the module name \"" + e.name + "\" is not a plain name";
            return false;
        }
        if (!IsDigest(e.sha256)) {
            error = "the digest of module \"" + e.name + "\" is not a SHA-256 in lower-case hexadecimal";
            return false;
        }
        if (!seen.insert(e.name).second) {
            error = "the module \"" + e.name + "\" is listed twice";
            return false;
        }
    }
    return true;
}

// These are the exact bytes that get signed. The text ends in a newline even without entries, and
// ReadVerified needs that newline to find the signature line after it.
std::string Body(const std::vector<ModuleManifestEntry>& entries) {
    std::string body(kHeader);
    for (const ModuleManifestEntry& e : entries) body += e.name + " " + e.sha256 + "\n";
    return body;
}

// Reports the oldest error in the thread's OpenSSL queue and drops the rest, so that leftovers
// can't turn up in a later, unrelated message.
std::string OpenSslError(const std::string& what) {
    unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return what;
    char buf[256];
    ERR_error_string_n(code, buf, sizeof buf);
    return what + " (" + buf + ")";
}

}  // namespace

bool IsPlainModuleName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name == "." || name == "..") return false;
    for (char c : name) {
        // Written-out ranges keep the locale out of the decision. Space and newline are refused
        // too, which matters because they separate the fields and lines of a manifest.
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

std::string Sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    // A failed hash gives an empty text, which can't equal a digest that passed IsDigest.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &n, EVP_sha256(), nullptr) != 1) return "";
    return Hex(digest, n);
}

// The pointer leads into `entries` and holds only until that vector is changed.
const ModuleManifestEntry* ModuleManifest::Find(std::string_view name) const {
    for (const ModuleManifestEntry& e : entries)
        if (e.name == name) return &e;
    return nullptr;
}

bool ModuleManifest::ReadVerified(std::string_view text, std::string_view publicKeyHex, ModuleManifest& out,
                                  std::string& error) {
    // Cleared before the first check and filled after the last one, so a failure leaves neither
    // old nor partial entries behind.
    out.entries.clear();
    std::vector<unsigned char> key;
    if (publicKeyHex.empty()) {
        error = "no public key for code modules is set";
        return false;
    }
    if (!FromHex(publicKeyHex, 32, key)) {
        error = "the public key for code modules is not 64 lower-case hexadecimal digits";
        return false;
    }
    if (text.substr(0, kHeader.size()) != kHeader) {
        error = "the module manifest does not start with \"code-module-manifest 1\"";
        return false;
    }
    // The signature line is the last line.
    std::size_t sigAt = text.rfind("\n" + std::string(kSignature));
    // A module may itself be called "signature", so the search runs from the end to get past such
    // an entry line. With no entries the newline found is the header's own at index 22; sigAt + 1
    // is then 23, the header's length, and the empty list is accepted.
    if (sigAt == std::string_view::npos || sigAt + 1 < kHeader.size()) {
        error = "the module manifest has no signature line";
        return false;
    }
    const std::string_view body = text.substr(0, sigAt + 1);
    std::string_view sigHex = text.substr(sigAt + 1 + kSignature.size());
    // One final newline is optional. Anything more after the digits changes the length from 128,
    // and FromHex refuses it.
    if (!sigHex.empty() && sigHex.back() == '\n') sigHex.remove_suffix(1);
    std::vector<unsigned char> signature;
    if (!FromHex(sigHex, 64, signature)) {
        error = "the signature of the module manifest is not 128 lower-case hexadecimal digits";
        return false;
    }

    Pkey pkey(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()));
    MdCtx ctx(EVP_MD_CTX_new());
    // Ed25519 does its own hashing, so the digest argument has to be null and the message goes in
    // as one piece.
    if (!pkey || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) {
        error = OpenSslError("the public key for code modules can't be used");
        return false;
    }
    if (EVP_DigestVerify(ctx.get(), signature.data(), signature.size(),
                         reinterpret_cast<const unsigned char*>(body.data()), body.size()) != 1) {
        ERR_clear_error();
        error = "the signature of the module manifest does not verify";
        return false;
    }

    // Signed: now read the lines.
    std::vector<ModuleManifestEntry> entries;
    std::size_t pos = kHeader.size();
    while (pos < body.size()) {
        // The body ends in a newline, so this search can't come back empty-handed and `end` is a
        // valid index.
        std::size_t end = body.find('\n', pos);
        std::string_view line = body.substr(pos, end - pos);
        pos = end + 1;
        std::size_t space = line.find(' ');
        // Exactly one space is allowed: an empty line has none and a doubled space has two, and
        // both are refused.
        if (space == std::string_view::npos || line.find(' ', space + 1) != std::string_view::npos) {
            error = "the module manifest has a malformed line \"" + std::string(line) + "\"";
            return false;
        }
        entries.push_back(ModuleManifestEntry{std::string(line.substr(0, space)), std::string(line.substr(space + 1))});
    }
    if (!CheckEntries(entries, error)) return false;
    out.entries = std::move(entries);
    return true;
}

bool ModuleManifest::WriteSigned(std::string_view privateKeyPem, std::string& text, std::string& error) const {
    if (!CheckEntries(entries, error)) return false;
    Bio bio(BIO_new_mem_buf(privateKeyPem.data(), static_cast<int>(privateKeyPem.size())));
    Pkey pkey(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    if (!pkey || EVP_PKEY_id(pkey.get()) != EVP_PKEY_ED25519) {
        error = OpenSslError("the private key is not an Ed25519 key in PEM form");
        return false;
    }
    const std::string body = Body(entries);
    MdCtx ctx(EVP_MD_CTX_new());
    unsigned char signature[64];
    std::size_t n = sizeof signature;
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1 ||
        EVP_DigestSign(ctx.get(), signature, &n, reinterpret_cast<const unsigned char*>(body.data()), body.size()) != 1) {
        error = OpenSslError("signing the module manifest failed");
        return false;
    }
    // The caller's text is assigned only here, so a failed signing leaves it as it was.
    text = body + std::string(kSignature) + Hex(signature, n) + "\n";
    return true;
}

bool GenerateModuleKeyPair(std::string& privateKeyPem, std::string& publicKeyHex, std::string& error) {
    Pkey pkey(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    if (!pkey) {
        error = OpenSslError("making an Ed25519 key failed");
        return false;
    }
    Bio bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), pkey.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
        error = OpenSslError("writing the private key failed");
        return false;
    }
    char* data = nullptr;
    long len = BIO_get_mem_data(bio.get(), &data);
    // `data` points into memory the BIO owns, so the text is copied before the BIO is freed on
    // return. The pair counts only when true is returned, since the public key is still to be
    // read.
    privateKeyPem.assign(data, static_cast<std::size_t>(len));
    unsigned char raw[32];
    std::size_t n = sizeof raw;
    if (EVP_PKEY_get_raw_public_key(pkey.get(), raw, &n) != 1) {
        error = OpenSslError("reading the public key failed");
        return false;
    }
    publicKeyHex = Hex(raw, n);
    return true;
}

}  // namespace modules
