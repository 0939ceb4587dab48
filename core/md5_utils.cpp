/*
 * Computes MD5 digests of memory or files and spells them as hexadecimal text. Data in memory goes
 * through a context reused per thread, while each file gets its own context and is fed in blocks.
 * Both routes take the algorithm from Md5 and finish in ToHex. A failing library call surfaces as
 * an InvalidOperationException, a failing file operation as an IOException.
 */
#include "core/md5_utils.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <openssl/evp.h>

#include "core/failures.h"

namespace QuarnCore::Misc {

namespace {

constexpr unsigned kDigestBytes = 16;

std::string ToHex(const unsigned char* digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(kDigestBytes * 2, '0');
    for (unsigned i = 0; i < kDigestBytes; ++i) {
        // The high half of each byte comes first, so 0xAF becomes "af".
        out[2 * i] = kDigits[digest[i] >> 4];
        out[2 * i + 1] = kDigits[digest[i] & 0x0F];
    }
    return out;
}

struct CtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct FileClose {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

[[noreturn]] void ThrowDigestFailure() {
    throw core::InvalidOperationException("MD5 digest failed inside the crypto library");
}

// The digest's implementation, fetched from the crypto library once (a digest named by EVP_md5()
// is looked up again on every use), and a context per thread, reset for each digest.
const EVP_MD* Md5() {
    // Initialization of a function-local static runs once even when several threads arrive
    // together, and later calls just read the pointer.
    static const EVP_MD* const md = []() -> const EVP_MD* {
        const EVP_MD* fetched = EVP_MD_fetch(nullptr, "MD5", nullptr);
        return fetched ? fetched : EVP_md5();
    }();
    return md;
}

EVP_MD_CTX* ThreadContext() {
    // If the allocation fails, the pointer stays null for this thread, which is why GetMD5 tests
    // it before use.
    thread_local std::unique_ptr<EVP_MD_CTX, CtxFree> ctx(EVP_MD_CTX_new());
    return ctx.get();
}

}  // namespace

std::string MD5Utils::GetMD5(std::span<const uint8_t> bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_MD_CTX* ctx = ThreadContext();
    // The init call restarts the reused context, so nothing from an earlier or failed digest
    // carries over.
    if (!ctx || EVP_DigestInit_ex(ctx, Md5(), nullptr) != 1 || EVP_DigestUpdate(ctx, bytes.data(), bytes.size()) != 1 ||
        EVP_DigestFinal_ex(ctx, digest, &size) != 1 || size != kDigestBytes) {
        ThrowDigestFailure();
    }
    return ToHex(digest);
}

std::string MD5Utils::GetMD5(std::string_view str) {
    return GetMD5(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(str.data()), str.size()));
}

std::optional<std::string> MD5Utils::GetMD5(const std::filesystem::directory_entry& file) {
    const std::filesystem::path& path = file.path();
    if (path.filename().string().starts_with(".")) return std::nullopt;
    return GetFileMD5(path);
}

std::string MD5Utils::GetFileMD5(const std::filesystem::path& path) {
    // The smart pointer closes the file on every way out, including the throws below.
    std::unique_ptr<std::FILE, FileClose> in(std::fopen(path.c_str(), "rb"));
    if (!in) {
        throw core::IOException("cannot open " + path.string() + ": " + std::strerror(errno));
    }
    std::unique_ptr<EVP_MD_CTX, CtxFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), Md5(), nullptr) != 1) ThrowDigestFailure();

    // Read to the end of the file rather than trusting its size or a single read.
    std::vector<unsigned char> buffer(64 * 1024);
    // A file of 150000 bytes is read as 65536, 65536 and 18928 bytes, and the short last block
    // ends the loop. A file of exactly 65536 bytes needs a second read that returns 0.
    for (;;) {
        const size_t n = std::fread(buffer.data(), 1, buffer.size(), in.get());
        if (n > 0 && EVP_DigestUpdate(ctx.get(), buffer.data(), n) != 1) ThrowDigestFailure();
        if (n < buffer.size()) {
            // A short read means either the end of the file or an error; without this test a
            // failed read would yield the digest of a truncated file.
            if (std::ferror(in.get())) {
                throw core::IOException("cannot read " + path.string() + ": " +
                                        std::strerror(errno ? errno : EIO));
            }
            break;
        }
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest, &size) != 1 || size != kDigestBytes) ThrowDigestFailure();
    return ToHex(digest);
}

}  // namespace QuarnCore::Misc
