// ByteBuffer against a hand-written big-endian writer and reader with bounds checks, on a 9-field
// message (u16, u32, u64, u8, four u32, a 12-byte string), 100 messages a pass.
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/pair_ratio.h"
#include "net/byte_buffer.h"

using QuarnCore::ByteBuffer;

namespace {

constexpr int kMessages = 100;
// 12 characters, so 13 bytes with the prefix. A hand-written message is then 2 + 4 + 8 + 1 + 16 +
// 13 = 44 bytes, and a pass 4,400.
const std::string kName = "commander_01";

// A growing big-endian writer. top is both the number of bytes written and the next write
// position, and never exceeds buf.size(), which serves as the capacity.
struct HandWriter {
    std::vector<uint8_t> buf = std::vector<uint8_t>(32);
    size_t top = 0;
    // Makes sure n bytes fit at top and returns their address without moving top; the caller
    // advances it after writing. With 32 bytes, top at 30 and n = 4, the buffer grows to 2 * 32 +
    // 4 = 68. The resize may move the storage, so a returned pointer holds only until the next
    // call.
    uint8_t* Room(size_t n) {
        if (top + n > buf.size()) buf.resize(2 * buf.size() + n);
        return buf.data() + top;
    }
    void U8(uint8_t v) { *Room(1) = v; top += 1; }
    void U16(uint16_t v) {
        uint8_t* p = Room(2);
        p[0] = static_cast<uint8_t>(v >> 8);
        p[1] = static_cast<uint8_t>(v);
        top += 2;
    }
    void U32(uint32_t v) {
        uint8_t* p = Room(4);
        // The shifts run 24, 16, 8, 0, so the highest byte goes first: 0x01020304 is stored as 01
        // 02 03 04.
        for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(v >> (24 - 8 * k));
        top += 4;
    }
    void U64(uint64_t v) {
        uint8_t* p = Room(8);
        for (int k = 0; k < 8; ++k) p[k] = static_cast<uint8_t>(v >> (56 - 8 * k));
        top += 8;
    }
    void Str(std::string_view s) {   // strings here are short: a one-byte length prefix
        // The prefix is 0x80 plus the length plus one: 12 characters give 0x8D. One byte can carry
        // lengths up to 126, which gives 0xFF.
        U8(static_cast<uint8_t>(0x80 + s.size() + 1));
        // Room is asked only after U8 has written the prefix, since that write moves top and may
        // have moved the storage.
        std::memcpy(Room(s.size()), s.data(), s.size());
        top += s.size();
    }
};

// Reads what HandWriter wrote, in the same order. It borrows the bytes, so the writer's buffer
// must stay alive and unchanged while it is in use.
struct HandReader {
    const uint8_t* p;
    size_t n, pos = 0;
    const uint8_t* Take(size_t k) {
        // The check comes before pos moves, so a read that throws leaves the position where it
        // was.
        if (pos + k > n) throw std::out_of_range("read past the end");
        const uint8_t* at = p + pos;
        pos += k;
        return at;
    }
    uint8_t U8() { return *Take(1); }
    uint16_t U16() {
        const uint8_t* q = Take(2);
        return static_cast<uint16_t>(q[0] << 8 | q[1]);
    }
    uint32_t U32() {
        const uint8_t* q = Take(4);
        // Each of the upper bytes is widened to 32 unsigned bits before its shift; as a plain int,
        // a byte of 0x80 or more shifted by 24 would not fit.
        return static_cast<uint32_t>(q[0]) << 24 | static_cast<uint32_t>(q[1]) << 16 | static_cast<uint32_t>(q[2]) << 8 | q[3];
    }
    uint64_t U64() {
        const uint8_t* q = Take(8);
        uint64_t v = 0;
        // Each round moves the earlier bytes up by eight bits and adds the next one, so the first
        // byte ends highest.
        for (int k = 0; k < 8; ++k) v = v << 8 | q[k];
        return v;
    }
    std::string Str() {
        // Undoes the prefix of HandWriter::Str: 0x8D - 0x80 - 1 = 12.
        size_t len = static_cast<size_t>(U8() - 0x80 - 1);
        const uint8_t* q = Take(len);
        return std::string(reinterpret_cast<const char*>(q), len);
    }
};

// The field order must stay the same as in ProjectWrite and in both read passes, or the two sides
// no longer do the same work. The 64-bit value has bits at both ends: i = 1 is written as 00 00 01
// 00 00 00 00 05.
void HandWrite(HandWriter& w, int i) {
    w.U16(static_cast<uint16_t>(i));
    w.U32(static_cast<uint32_t>(i * 7));
    w.U64(static_cast<uint64_t>(i) << 40 | 5);
    w.U8(static_cast<uint8_t>(i));
    for (int k = 0; k < 4; ++k) w.U32(static_cast<uint32_t>(i + k));
    w.Str(kName);
}

// Takes the name as a ready OptString, which the benchmarks build once before their loops, so its
// construction from kName is not part of the timing.
void ProjectWrite(ByteBuffer& b, int i, const ByteBuffer::OptString& name) {
    b.WriteShort(i);
    b.WriteInt(i * 7);
    b.WriteLong(static_cast<int64_t>(i) << 40 | 5);
    b.WriteByte(i);
    for (int k = 0; k < 4; ++k) b.WriteInt(i + k);
    b.WriteUtf(name);
}

// One pass of each side, kept out of line so that an instruction count can be taken per pass.
[[gnu::noinline]] void HandWritePass(HandWriter& w) {
    // Only the position goes back and the grown storage stays, so later passes of the same size no
    // longer resize.
    w.top = 0;
    for (int i = 0; i < kMessages; ++i) HandWrite(w, i);
}

[[gnu::noinline]] void ProjectWritePass(ByteBuffer& b, const ByteBuffer::OptString& name) {
    b.Clear();
    for (int i = 0; i < kMessages; ++i) ProjectWrite(b, i, name);
}

[[gnu::noinline]] uint64_t HandReadPass(const HandWriter& w) {
    // The limit is w.top and not the buffer's size, so the spare bytes behind the last message
    // count as past the end.
    HandReader r{w.buf.data(), w.top};
    uint64_t sum = 0;
    for (int i = 0; i < kMessages; ++i) {
        // Every field goes into the returned sum, which the caller passes to DoNotOptimize, so no
        // read can be removed as unused.
        sum += r.U16();
        sum += r.U32();
        sum += r.U64();
        sum += r.U8();
        for (int k = 0; k < 4; ++k) sum += r.U32();
        std::string s = r.Str();
        sum += s.size();
        benchmark::DoNotOptimize(s.data());
    }
    return sum;
}

[[gnu::noinline]] uint64_t ProjectReadPass(ByteBuffer& b) {
    // Rewinds to the first message, so that every pass reads the same 100.
    b.SetPosition(0);
    uint64_t sum = 0;
    for (int i = 0; i < kMessages; ++i) {
        sum += static_cast<uint64_t>(b.ReadUnsignedShort());
        // The signed results are cast to unsigned before they are added, so the sum follows the
        // same arithmetic as HandReadPass.
        sum += static_cast<uint32_t>(b.ReadInt());
        sum += static_cast<uint64_t>(b.ReadLong());
        sum += b.ReadByte();
        for (int k = 0; k < 4; ++k) sum += static_cast<uint32_t>(b.ReadInt());
        ByteBuffer::OptString s = b.ReadUtf();
        // Dereferenced without a test, because the buffer was filled only with messages that carry
        // a name.
        sum += s->size();
        benchmark::DoNotOptimize(s->data());
    }
    return sum;
}

void BM_HandMessageWrite(benchmark::State& state) {
    HandWriter w;
    for (auto _ : state) {
        HandWritePass(w);
        benchmark::DoNotOptimize(w.buf.data());
        benchmark::ClobberMemory();
    }
    // An item is a message and not a pass, so the reported rate is messages per second.
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_HandMessageWrite);

void BM_ByteBufferMessageWrite(benchmark::State& state) {
    ByteBuffer b;
    const ByteBuffer::OptString name = kName;
    for (auto _ : state) {
        ProjectWritePass(b, name);
        benchmark::DoNotOptimize(b.Data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_ByteBufferMessageWrite);

void BM_HandMessageRead(benchmark::State& state) {
    HandWriter w;
    // The messages are written once before the loop, so that only reading is timed;
    // BM_ByteBufferMessageRead does the same.
    for (int i = 0; i < kMessages; ++i) HandWrite(w, i);
    for (auto _ : state) benchmark::DoNotOptimize(HandReadPass(w));
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_HandMessageRead);

void BM_ByteBufferMessageRead(benchmark::State& state) {
    ByteBuffer b;
    const ByteBuffer::OptString name = kName;
    for (int i = 0; i < kMessages; ++i) ProjectWrite(b, i, name);
    for (auto _ : state) benchmark::DoNotOptimize(ProjectReadPass(b));
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_ByteBufferMessageRead);

}  // namespace

QN_PAIR("ByteBuffer 9-field message write", "BM_HandMessageWrite", "BM_ByteBufferMessageWrite", 0.8);
QN_PAIR("ByteBuffer 9-field message read", "BM_HandMessageRead", "BM_ByteBufferMessageRead", 0.8);
QN_PAIR_MAIN()
