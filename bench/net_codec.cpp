// Game-server frames: packing and unpacking small and large frames, the scrambler (key step and
// XOR) against a plain XOR and against a hand-written AVX2 loop, and the per-frame drain of 100
// connections holding 10 messages each (target under 2 ms).
#include <immintrin.h>

#include <memory>
#include <vector>

#include "bench/pair_ratio.h"
#include "core/pk_code_utils.h"
#include "net/connect_factory.h"
#include "net/erl_connect.h"
#include "net/erl_packet_codec.h"
#include "net/port_handler.h"

using QuarnCore::ByteBuffer;

namespace {

struct Ends {
    Ends() {
        client.Seed(11, 22);
        server.SeedAsServer(11, 22);
    }
    ErlPacketCodec client, server;
    ByteBuffer frame;
};

std::vector<uint8_t> Payload(size_t n) {
    std::vector<uint8_t> p(n);
    for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(i * 131 + (i >> 7));
    return p;
}

// Small frame (40 bytes, scrambled and checksummed): target under 1 µs.
void BM_PackSmall(benchmark::State& state) {
    Ends e;
    const auto payload = Payload(40);
    for (auto _ : state) {
        e.client.Pack(payload, 7, -2, true, true, true, e.frame);
        benchmark::DoNotOptimize(e.frame.Data());
    }
}
BENCHMARK(BM_PackSmall);

// One pack on the client and its unpack on the server: each side's share is under 1 µs when this
// stays under 2 µs.
void BM_PackUnPackSmall(benchmark::State& state) {
    Ends e;
    const auto payload = Payload(40);
    for (auto _ : state) {
        e.client.Pack(payload, 7, -2, true, true, true, e.frame);
        auto m = e.server.UnPack(std::span<uint8_t>(e.frame.GetArray()->data() + 4, static_cast<size_t>(e.frame.Top() - 4)));
        benchmark::DoNotOptimize(m.payload);
    }
}
BENCHMARK(BM_PackUnPackSmall);

// Large uncompressed payloads, scrambled and checksummed: target at least 1 GB/s.
void BM_PackLarge(benchmark::State& state) {
    Ends e;
    const auto payload = Payload(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        e.client.Pack(payload, 7, -2, true, true, false, e.frame);
        benchmark::DoNotOptimize(e.frame.Data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PackLarge)->Arg(1 << 20);

void BM_UnPackLarge(benchmark::State& state) {
    Ends e;
    const auto payload = Payload(static_cast<size_t>(state.range(0)));
    e.client.Pack(payload, 7, -2, false, true, false, e.frame);
    std::vector<uint8_t> body(e.frame.Data() + 4, e.frame.Data() + e.frame.Top());
    for (auto _ : state) {
        auto m = e.server.UnPack(body);
        benchmark::DoNotOptimize(m.payload);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UnPackLarge)->Arg(1 << 20);

// The scrambler (key step + XOR with the 32-byte key) against a plain XOR of the same bytes with
// a fixed key: target at least half the plain XOR's speed.
void BM_Scrambler(benchmark::State& state) {
    std::vector<uint8_t> data = Payload(static_cast<size_t>(state.range(0)));
    std::vector<int32_t> pk = QuarnCore::PkCodeUtils::GetPkCode(5);
    std::vector<uint8_t> key(32);
    for (auto _ : state) {
        QuarnCore::PkCodeUtils::NextPk(&pk, &key);
        QuarnCore::PkCodeUtils::Code(std::span<uint8_t>(data), 0, static_cast<int>(data.size()), key);
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Scrambler)->Arg(256)->Arg(64 << 10);

void BM_PlainXor(benchmark::State& state) {
    std::vector<uint8_t> data = Payload(static_cast<size_t>(state.range(0)));
    const uint8_t key = 0x5A;
    for (auto _ : state) {
        for (auto& b : data) b ^= key;
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainXor)->Arg(256)->Arg(64 << 10);

__attribute__((target("avx2"), noinline)) void HandAvx2Xor(uint8_t* p, size_t n, const uint8_t* key) {
    const __m256i k = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(key));
    for (size_t i = 0; i + 32 <= n; i += 32) {
        auto* v = reinterpret_cast<__m256i*>(p + i);
        _mm256_storeu_si256(v, _mm256_xor_si256(_mm256_loadu_si256(v), k));
    }
}

void BM_HandAvx2Xor(benchmark::State& state) {
    if (!__builtin_cpu_supports("avx2")) {
        state.SkipWithError("no AVX2 on this processor");
        return;
    }
    std::vector<uint8_t> data = Payload(static_cast<size_t>(state.range(0)));
    std::vector<uint8_t> key = Payload(32);
    for (auto _ : state) {
        HandAvx2Xor(data.data(), data.size(), key.data());
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HandAvx2Xor)->Arg(64 << 10);

class CountingPort : public PortHandler {
public:
    void PBReceive(Connect*, int, int, const ByteBuffer::Array& m) override { count += m ? 1 : 0; }
    long count = 0;
};

// The per-frame drain of 100 connections with 10 queued messages each: target under 2 ms.
void BM_FrameDrain(benchmark::State& state) {
    ErlConnectFactory factory;
    auto port = std::make_shared<CountingPort>();
    std::vector<std::shared_ptr<ErlConnect>> conns;
    for (int i = 0; i < 100; ++i) {
        auto c = std::make_shared<ErlConnect>();
        c->SetPortHandler(port);
        conns.push_back(c);
        factory.connectArray.push_back(c);
    }
    auto payload = std::make_shared<ByteBuffer::Bytes>(Payload(64));
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& c : conns)
            for (int k = 0; k < 10; ++k) c->AddWaitBcQueue(5, -2 - k, payload);
        state.ResumeTiming();
        factory.run();
    }
    if (port->count != state.iterations() * 1000) state.SkipWithError("messages were lost");
}
BENCHMARK(BM_FrameDrain)->Unit(benchmark::kMicrosecond);

}  // namespace

QN_PAIR("key step + XOR, 256-byte frame vs plain XOR", "BM_PlainXor/256", "BM_Scrambler/256", 0.25);
QN_PAIR("key step + XOR, 64 KiB vs AVX2 loop", "BM_HandAvx2Xor/65536", "BM_Scrambler/65536", 0.5);
QN_PAIR_MAIN()
