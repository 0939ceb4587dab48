// Throughput of the check values, the digest and the packet key coder.
#include "core/checksum_util.h"
#include "core/md5_utils.h"
#include "core/pk_code_utils.h"

#include <benchmark/benchmark.h>

#include <vector>

using QuarnCore::ChecksumUtil;
using QuarnCore::PkCodeUtils;
using QuarnCore::Misc::MD5Utils;

namespace {

// Takes the top byte of each step of a 32-bit generator that wraps on overflow. The seed is fixed,
// so every run and every benchmark sees the same bytes; the first is 60.
std::vector<uint8_t> Data(size_t n) {
    std::vector<uint8_t> b(n);
    uint32_t x = 1;
    for (auto& v : b) v = static_cast<uint8_t>((x = x * 1664525u + 1013904223u) >> 24);
    return b;
}

void BM_Crc32(benchmark::State& state) {
    const auto b = Data(static_cast<size_t>(state.range(0)));
    // The input is built before the loop and stays unchanged, so only the checksum is timed;
    // DoNotOptimize keeps the unused result from being dropped.
    for (auto _ : state) benchmark::DoNotOptimize(ChecksumUtil::Crc32(b, 0, static_cast<uint32_t>(b.size())));
    // Iterations times buffer size: three passes over 65,536 bytes count as 196,608.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Crc32)->Arg(64 << 10)->Arg(1 << 20);

void BM_Adler32(benchmark::State& state) {
    const auto b = Data(static_cast<size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(ChecksumUtil::Adler32(b, 0, static_cast<uint32_t>(b.size())));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Adler32)->Arg(64 << 10)->Arg(1 << 20);

void BM_MD5(benchmark::State& state) {
    const auto b = Data(static_cast<size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(MD5Utils::GetMD5(b));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_MD5)->Arg(1 << 20);

// The key coder against the plain loop it must keep up with (compare the two bytes/s figures).
void BM_PkCode(benchmark::State& state) {
    auto b = Data(static_cast<size_t>(state.range(0)));
    // Same generator and seed as the buffer, so the key equals the buffer's first 32 bytes.
    const auto key = Data(32);
    for (auto _ : state) {
        // Codes the buffer in place, so each iteration works on what the last one left.
        PkCodeUtils::Code(&b, 0, static_cast<int>(b.size()), &key);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_PkCode)->Arg(1 << 10)->Arg(64 << 10);

void BM_PlainXorLoop(benchmark::State& state) {
    auto b = Data(static_cast<size_t>(state.range(0)));
    const auto key = Data(32);
    for (auto _ : state) {
        const size_t n = b.size(), k = key.size();
        // The remainder repeats the key, so byte 32 meets key[0] again. A second pass restores the
        // original bytes.
        for (size_t j = 0; j < n; ++j) b[j] ^= key[j % k];
        // Makes the compiler treat the written bytes as read, so passes can't be merged or
        // removed.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
// Same sizes as BM_PkCode, so the figures compare line by line.
BENCHMARK(BM_PlainXorLoop)->Arg(1 << 10)->Arg(64 << 10);

}  // namespace
