// Writing and reading a signed module manifest of 10,000 and 100,000 entries, checks included
// (plain names, digests, no name twice), against the same signing and splitting written by hand
// without the checks: the checks' share of the whole, which stays flat as the list grows.
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bench/pair_ratio.h"
#include "platform/modules/module_manifest.h"

namespace {

using modules::ModuleManifest;
using modules::ModuleManifestEntry;

// One prepared manifest: the PEM private key signs, the hexadecimal public key verifies, the
// entries feed the write benchmarks and the signed text feeds the read benchmarks.
struct Fixture {
    std::string pem, publicKey;
    std::vector<ModuleManifestEntry> entries;
    std::string text;
};

// Builds the fixture for a count once and hands out the same one afterwards, so key generation and
// the first signing stay outside the timed loops. The references stay valid when another count is
// added, because a std::map does not move its elements. An empty entry list marks a fixture as not
// yet built, so the count should be above zero.
const Fixture& F(int count) {
    static std::map<int, Fixture> made;
    Fixture& f = made[count];
    if (f.entries.empty()) {
        std::string error;
        modules::GenerateModuleKeyPair(f.pem, f.publicKey, error);
        const std::string d = modules::Sha256Hex("x");
        // The digest is shared but the names differ, since a manifest may not hold a name twice.
        for (int i = 0; i < count; ++i) f.entries.push_back({"Module" + std::to_string(i), d});
        ModuleManifest m;
        m.entries = f.entries;
        m.WriteSigned(f.pem, f.text, error);
    }
    return f;
}

// The signing part of a write, by hand: the body, one Ed25519 signature, its hexadecimal line.
std::string HandSigned(const std::string& pem, const std::vector<ModuleManifestEntry>& entries) {
    // The signature covers these exact bytes, header and last newline included, so a reader must
    // cut the body at the same place.
    std::string body = "code-module-manifest 1\n";
    for (const ModuleManifestEntry& e : entries) body += e.name + " " + e.sha256 + "\n";
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // An Ed25519 signature is 64 bytes long.
    unsigned char sig[64];
    std::size_t n = sizeof sig;
    // No digest is named because Ed25519 does its own hashing; for the same reason the whole body
    // goes to a single EVP_DigestSign call instead of being fed in pieces.
    EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key);
    // On entry n holds the room in sig, and on return the length written, which bounds the loop
    // below.
    EVP_DigestSign(ctx, sig, &n, reinterpret_cast<const unsigned char*>(body.data()), body.size());
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(key);
    BIO_free(bio);
    static const char* digits = "0123456789abcdef";
    body += "signature ";
    // The high half of each byte comes first, so 0xa7 becomes "a7".
    for (std::size_t i = 0; i < n; ++i) {
        body += digits[sig[i] >> 4];
        body += digits[sig[i] & 15];
    }
    body += "\n";
    return body;
}

void BM_HandSign(benchmark::State& state) {
    const Fixture& f = F(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(HandSigned(f.pem, f.entries));
}
BENCHMARK(BM_HandSign)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_WriteSigned(benchmark::State& state) {
    const Fixture& f = F(static_cast<int>(state.range(0)));
    ModuleManifest m;
    // The entries are copied before the loop, so only the writing is timed.
    m.entries = f.entries;
    for (auto _ : state) {
        // Fresh strings in each iteration make the write grow its output from nothing, as
        // HandSigned does.
        std::string text, error;
        if (!m.WriteSigned(f.pem, text, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_WriteSigned)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The reading part by hand: the signature checked over the body, the lines split into entries.
void BM_HandVerifyAndSplit(benchmark::State& state) {
    const Fixture& f = F(static_cast<int>(state.range(0)));
    unsigned char raw[32];
    // Two digits make one byte: byte 3 comes from characters 6 and 7. The key text is decoded
    // once, outside the timing.
    for (int i = 0; i < 32; ++i) raw[i] = static_cast<unsigned char>(std::stoi(f.publicKey.substr(2 * i, 2), nullptr, 16));
    for (auto _ : state) {
        const std::string_view text = f.text;
        // Searches from the end, since the signature is the last line.
        const std::size_t sigAt = text.rfind("\nsignature ");
        // The + 1 keeps the newline that ends the last entry, because it was signed as part of the
        // body.
        const std::string_view body = text.substr(0, sigAt + 1);
        unsigned char sig[64];
        // The digits begin 11 characters after sigAt: one newline, nine letters and one space.
        for (int i = 0; i < 64; ++i)
            sig[i] = static_cast<unsigned char>(std::stoi(std::string(text.substr(sigAt + 11 + 2 * i, 2)), nullptr, 16));
        EVP_PKEY* key = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, raw, sizeof raw);
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, key);
        // Only 1 means a valid signature; a mismatch gives 0 and other errors may give a negative
        // value, which would count as true without the comparison.
        const bool ok = EVP_DigestVerify(ctx, sig, sizeof sig, reinterpret_cast<const unsigned char*>(body.data()),
                                         body.size()) == 1;
        EVP_MD_CTX_free(ctx);
        EVP_PKEY_free(key);
        if (!ok) state.SkipWithError("the signature does not verify");
        std::vector<ModuleManifestEntry> entries;
        // Skips the header, then takes one line per round. With the header HandSigned writes, the
        // first entry starts at 23; for "Module0" the space is at 30, the 64-digit digest runs
        // from 31 to 94, the newline is at 95 and the next entry starts at 96.
        for (std::size_t pos = body.find('\n') + 1; pos < body.size();) {
            const std::size_t end = body.find('\n', pos), space = body.find(' ', pos);
            entries.push_back({std::string(body.substr(pos, space - pos)), std::string(body.substr(space + 1, end - space - 1))});
            pos = end + 1;
        }
        benchmark::DoNotOptimize(entries);
    }
}
BENCHMARK(BM_HandVerifyAndSplit)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ReadVerified(benchmark::State& state) {
    const Fixture& f = F(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new manifest for each iteration, so entries from the previous read cannot affect this
        // one.
        ModuleManifest m;
        std::string error;
        if (!ModuleManifest::ReadVerified(f.text, f.publicKey, m, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_ReadVerified)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

// The names include the argument that the benchmark library appends after a slash, so these pairs
// must change together with the Arg values above.
QN_PAIR("manifest write, 10,000 entries", "BM_HandSign/10000", "BM_WriteSigned/10000", 0.5);
QN_PAIR("manifest write, 100,000 entries", "BM_HandSign/100000", "BM_WriteSigned/100000", 0.5);
QN_PAIR("manifest read, 10,000 entries", "BM_HandVerifyAndSplit/10000", "BM_ReadVerified/10000", 0.5);
QN_PAIR("manifest read, 100,000 entries", "BM_HandVerifyAndSplit/100000", "BM_ReadVerified/100000", 0.5);
QN_PAIR_MAIN()
