// Scalar write and read rates of FBytes and ByteData (target: 500 million a second or more).
#include <benchmark/benchmark.h>

#include <vector>

#include "config/byte_data.h"
#include "config/fbytes.h"

namespace {

// Values per pass; at 4 bytes each they take 16,384 bytes, the size the FBytes buffers are made
// with. The item rates multiply the passes by this count, so 500 million a second means a pass in
// about 8.2 microseconds.
constexpr int kCount = 4096;

void BM_FBytesWriteInt(benchmark::State& state) {
    FrameWork::FBytes b(kCount * 4);
    for (auto _ : state) {
        b.Position = 0;
        b.Length = 0;
        for (int i = 0; i < kCount; ++i) b.Write(static_cast<int32_t>(i));
        benchmark::DoNotOptimize(b.Data());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_FBytesReadInt(benchmark::State& state) {
    FrameWork::FBytes b(kCount * 4);
    for (int i = 0; i < kCount; ++i) b.Write(static_cast<int32_t>(i));
    for (auto _ : state) {
        b.Position = 0;
        int64_t sum = 0;
        // The sum is handed to DoNotOptimize below, which keeps the reads from being dropped as
        // unused.
        for (int i = 0; i < kCount; ++i) sum += b.ReadInt();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_FBytesWriteFloat(benchmark::State& state) {
    FrameWork::FBytes b(kCount * 4);
    std::vector<float> values(kCount);
    // Computed ahead of the loop, so the conversion from int and the multiplication stay out of
    // the timed writes.
    for (int i = 0; i < kCount; ++i) values[static_cast<size_t>(i)] = static_cast<float>(i) * 0.25f;
    for (auto _ : state) {
        b.Position = 0;
        b.Length = 0;
        for (float v : values) b.Write(v);
        benchmark::DoNotOptimize(b.Data());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_FBytesReadFloat(benchmark::State& state) {
    FrameWork::FBytes b(kCount * 4);
    for (int i = 0; i < kCount; ++i) b.Write(static_cast<float>(i) * 0.25f);
    for (auto _ : state) {
        b.Position = 0;
        float sum = 0;
        // Under strict floating-point rules these additions keep their order, so the chain of sums
        // is part of the measured time.
        for (int i = 0; i < kCount; ++i) sum += b.ReadFloat();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_ByteDataWriteInt(benchmark::State& state) {
    // Made 64 bytes larger than the ints take; clear() starts each pass over, as resetting
    // Position and Length does for FBytes.
    FrameWork::ByteData b(kCount * 4 + 64);
    for (auto _ : state) {
        b.clear();
        for (int i = 0; i < kCount; ++i) b.writeInt(i);
        benchmark::DoNotOptimize(b.getArray().data());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_ByteDataReadInt(benchmark::State& state) {
    FrameWork::ByteData b(kCount * 4 + 64);
    for (int i = 0; i < kCount; ++i) b.writeInt(i);
    for (auto _ : state) {
        // Back to the first int, since the pass before read up to the last one.
        b.set_position(0);
        int64_t sum = 0;
        for (int i = 0; i < kCount; ++i) sum += b.readInt();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

}  // namespace

BENCHMARK(BM_FBytesWriteInt);
BENCHMARK(BM_FBytesReadInt);
BENCHMARK(BM_FBytesWriteFloat);
BENCHMARK(BM_FBytesReadFloat);
BENCHMARK(BM_ByteDataWriteInt);
BENCHMARK(BM_ByteDataReadInt);
