// The SDK log and utilities against the same work written by hand, in one run:
//   a silenced Log.i against a hand test of the same atomic switch (goal: at least half the speed);
//   GetMD5HashFromFile of a 64 MiB file against OpenSSL's EVP MD5 over the file read by hand
//   (goal: 0.9).
#include <openssl/evp.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/pair_ratio.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/kest_utils.h"

namespace {

using KestSpace::Log;

void BM_DisabledLogI(benchmark::State& state) {
    Log::EnableLog(false);
    for (auto _ : state) Log::i("a line nobody reads");
    Log::EnableLog(true);
}
BENCHMARK(BM_DisabledLogI);

void BM_HandSwitchTest(benchmark::State& state) {
    Log::EnableLog(false);
    std::string_view line = "a line nobody reads";
    for (auto _ : state)
        if (Log::enable.load(std::memory_order_relaxed)) benchmark::DoNotOptimize(line);
    Log::EnableLog(true);
}
BENCHMARK(BM_HandSwitchTest);

// One 64 MiB file of varied bytes for the digests (made once, removed at exit).
const std::string& BigFile() {
    static const std::string path = [] {
        const std::string p = (std::filesystem::temp_directory_path() / ("qn_bench_md5_" + std::to_string(::getpid()) + ".bin")).string();
        std::ofstream out(p, std::ios::binary);
        std::string block(1 << 20, '\0');
        uint32_t x = 2463534242u;
        for (int m = 0; m < 64; ++m) {
            for (char& c : block) {
                x ^= x << 13, x ^= x >> 17, x ^= x << 5;
                c = static_cast<char>(x);
            }
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
        std::atexit([] { std::remove(BigFile().c_str()); });
        return p;
    }();
    return path;
}

void BM_GetMD5HashFromFile(benchmark::State& state) {
    const std::string& path = BigFile();
    for (auto _ : state) benchmark::DoNotOptimize(KestSpace::KestUtils::GetMD5HashFromFile(path, false));
    state.SetBytesProcessed(state.iterations() * (int64_t{64} << 20));
}
BENCHMARK(BM_GetMD5HashFromFile)->Unit(benchmark::kMillisecond);

void BM_HandEvpMD5(benchmark::State& state) {
    const std::string& path = BigFile();
    std::vector<unsigned char> buffer(64 * 1024);
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
        for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0;) EVP_DigestUpdate(ctx, buffer.data(), n);
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        EVP_DigestFinal_ex(ctx, digest, &size);
        EVP_MD_CTX_free(ctx);
        std::fclose(f);
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string hex(size * 2, '0');
        for (unsigned i = 0; i < size; ++i) hex[2 * i] = kDigits[digest[i] >> 4], hex[2 * i + 1] = kDigits[digest[i] & 15];
        benchmark::DoNotOptimize(hex);
    }
    state.SetBytesProcessed(state.iterations() * (int64_t{64} << 20));
}
BENCHMARK(BM_HandEvpMD5)->Unit(benchmark::kMillisecond);

}  // namespace

QN_PAIR("silenced Log.i vs a hand test of its switch", "BM_HandSwitchTest", "BM_DisabledLogI", 0.5);
QN_PAIR("GetMD5HashFromFile 64 MiB vs EVP MD5 by hand", "BM_HandEvpMD5", "BM_GetMD5HashFromFile", 0.9);
QN_PAIR_MAIN()
