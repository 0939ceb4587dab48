// FBytes (little-endian) and ByteData (big-endian) scalar writes and reads against a hand-written
// loop of memcpy stores and loads of the same width into a raw array, for ByteData with the bytes
// swapped (the same work: a big-endian writer and reader). The hand loops are kept scalar (one
// value a step, as the stream calls are), so that the pair compares per-value costs.
// Each is measured as single member calls (the cursors stored and reloaded around every value)
// and as a run through one open cursor.
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "bench/pair_ratio.h"
#include "config/byte_data.h"
#include "config/fbytes.h"

namespace {

// Values per run, giving 8, 16 or 32 KiB of data for the three widths. The values written are 0 to
// 4095, which fit in an int16_t; a count above 32,768 would no longer fit there.
constexpr int kCount = 4096;

// Every measured loop, hand-written or not, starts on a 64-byte line: one that happens to cross a
// line runs at about half speed on the machines measured, which says nothing about the code in it.
// Jump targets are aligned too: the body of a loop entered at its test is one, not a loop start.
#define QN_SCALAR __attribute__((noinline, optimize("no-tree-vectorize", "align-loops=64", "align-jumps=64")))

// Reverses the bytes of v, going through the unsigned type so that the sign bit is moved like any
// other bit. An int16_t 1 (0x0001) becomes 256 (0x0100), and a second call restores it. Any width
// other than 2 or 4 takes the 64-bit branch, so T has to be a 2-, 4- or 8-byte integer.
template <class T>
T ByteSwapped(T v) {
    using U = std::make_unsigned_t<T>;
    if constexpr (sizeof(T) == 2) return static_cast<T>(__builtin_bswap16(static_cast<U>(v)));
    else if constexpr (sizeof(T) == 4) return static_cast<T>(__builtin_bswap32(static_cast<U>(v)));
    else return static_cast<T>(__builtin_bswap64(static_cast<U>(v)));
}

// kSwap: the big-endian loops (a byte swap a value).
template <class T, bool kSwap>
QN_SCALAR void HandWriteLoop(uint8_t* p, int n) {
    for (int i = 0; i < n; ++i) {
        T v = static_cast<T>(i);
        // On a little-endian machine the int32_t 258 is stored as 02 01 00 00 without the swap and
        // as 00 00 01 02 with it. The choice is made at compile time, so the unswapped loop
        // carries no test for it.
        if constexpr (kSwap) v = ByteSwapped(v);
        // memcpy of a fixed size compiles to a plain store and keeps clear of the alignment and
        // aliasing rules that a cast of p to T* would have to meet.
        std::memcpy(p + sizeof(T) * static_cast<size_t>(i), &v, sizeof(T));
    }
}

// Reads back what HandWriteLoop wrote with the same T and kSwap. Returning the sum gives every
// load a use, so that the loop cannot be dropped.
template <class T, bool kSwap>
QN_SCALAR int64_t HandReadLoop(const uint8_t* p, int n) {
    // 64 bits wide for every T: the values 0 to 4095 add up to 8,386,560, far beyond an int16_t.
    int64_t sum = 0;
    for (int i = 0; i < n; ++i) {
        T v;
        std::memcpy(&v, p + sizeof(T) * static_cast<size_t>(i), sizeof(T));
        // The swap has to come before the sum, as the loaded bytes are still in big-endian order.
        if constexpr (kSwap) v = ByteSwapped(v);
        sum += static_cast<int64_t>(v);
    }
    return sum;
}

// Times the write loop over one buffer that is allocated once, outside the timing.
template <class T, bool kSwap>
void HandWriteRuns(benchmark::State& state) {
    std::vector<uint8_t> buf(kCount * sizeof(T));
    for (auto _ : state) {
        HandWriteLoop<T, kSwap>(buf.data(), kCount);
        // Lets the buffer's address escape; ClobberMemory then makes the compiler treat its bytes
        // as read, so the stores of each round have to be carried out.
        benchmark::DoNotOptimize(buf.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

// Fills the buffer once, untimed, with the same kSwap as the reads, so that each round decodes 0
// to 4095.
template <class T, bool kSwap>
void HandReadRuns(benchmark::State& state) {
    std::vector<uint8_t> buf(kCount * sizeof(T));
    HandWriteLoop<T, kSwap>(buf.data(), kCount);
    for (auto _ : state) benchmark::DoNotOptimize(HandReadLoop<T, kSwap>(buf.data(), kCount));
    state.SetItemsProcessed(state.iterations() * kCount);
}

// These four fix kSwap and leave the width as the only template argument, which gives names such
// as "BM_HandRead<int16_t>" for the pairs. The unswapped ones are the base for FBytes, the BE ones
// for ByteData.
template <class T> void BM_HandWrite(benchmark::State& state) { HandWriteRuns<T, false>(state); }
template <class T> void BM_HandRead(benchmark::State& state) { HandReadRuns<T, false>(state); }
template <class T> void BM_HandWriteBE(benchmark::State& state) { HandWriteRuns<T, true>(state); }
template <class T> void BM_HandReadBE(benchmark::State& state) { HandReadRuns<T, true>(state); }

// The cast tells Write which width to store; a bare i would be passed as an int for every T.
template <class T>
QN_SCALAR void FBytesWrite(FrameWork::FBytes& b, int n) {
    for (int i = 0; i < n; ++i) b.Write(static_cast<T>(i));
}

// The stream has to hold n values of the same width from its current position on, so callers
// rewind it first. The width picks the read method at compile time, leaving one call per step.
template <class T>
QN_SCALAR int64_t FBytesRead(FrameWork::FBytes& b, int n) {
    int64_t sum = 0;
    for (int i = 0; i < n; ++i) {
        if constexpr (sizeof(T) == 2) sum += b.ReadShort();
        else if constexpr (sizeof(T) == 4) sum += b.ReadInt();
        else sum += b.ReadLong();
    }
    return sum;
}

template <class T>
void BM_FBytesWrite(benchmark::State& state) {
    FrameWork::FBytes b(kCount * sizeof(T));
    for (auto _ : state) {
        // Both are set back, so that each round writes the same bytes from the start instead of
        // adding another 4,096 values after the last round's.
        b.Position = 0;
        b.Length = 0;
        FBytesWrite<T>(b, kCount);
        benchmark::DoNotOptimize(b.Data());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

template <class T>
void BM_FBytesRead(benchmark::State& state) {
    FrameWork::FBytes b(kCount * sizeof(T));
    // One untimed run supplies the values that all the timed rounds read.
    FBytesWrite<T>(b, kCount);
    for (auto _ : state) {
        // Only Position goes back; Length stays as the fill left it, since the data is still
        // wanted.
        b.Position = 0;
        benchmark::DoNotOptimize(FBytesRead<T>(b, kCount));
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

// Here the method name and not the argument's type selects the width, so i needs no cast.
template <class T>
QN_SCALAR void ByteDataWrite(FrameWork::ByteData& b, int n) {
    for (int i = 0; i < n; ++i) {
        if constexpr (sizeof(T) == 2) b.writeShort(i);
        else if constexpr (sizeof(T) == 4) b.writeInt(i);
        else b.writeLong(i);
    }
}

// The counterpart of ByteDataWrite for the same T; it adds into 64 bits like the hand loop, so
// that both sides do the same work besides decoding.
template <class T>
QN_SCALAR int64_t ByteDataRead(FrameWork::ByteData& b, int n) {
    int64_t sum = 0;
    for (int i = 0; i < n; ++i) {
        if constexpr (sizeof(T) == 2) sum += b.readShort();
        else if constexpr (sizeof(T) == 4) sum += b.readInt();
        else sum += b.readLong();
    }
    return sum;
}

template <class T>
void BM_ByteDataWrite(benchmark::State& state) {
    // The size passed is 64 bytes more than a run writes, for example 8,256 for int16_t.
    FrameWork::ByteData b(kCount * sizeof(T) + 64);
    for (auto _ : state) {
        // Empties the stream before each round, doing for ByteData what the two assignments do in
        // the FBytes version. It is inside the timing, but is spread over 4,096 values.
        b.clear();
        ByteDataWrite<T>(b, kCount);
        benchmark::DoNotOptimize(b.getArray().data());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

template <class T>
void BM_ByteDataRead(benchmark::State& state) {
    FrameWork::ByteData b(kCount * sizeof(T) + 64);
    ByteDataWrite<T>(b, kCount);
    for (auto _ : state) {
        // Goes back to the first value without clearing, as every round reads the one fill made
        // above.
        b.set_position(0);
        benchmark::DoNotOptimize(ByteDataRead<T>(b, kCount));
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

// The same runs through one open cursor (FBytes::WriteCursor / ReadCursor, ByteData's likewise),
// the form for many values in a row: the cursors stay in registers and are handed back at the end.
template <class T>
QN_SCALAR void FBytesCursorWrite(FrameWork::FBytes& b, int n) {
    // The cursor lives only within this function, so opening it and handing its state back are
    // part of the timed call, and b is up to date again when the caller looks at it. Until then
    // values go through w and not through b.
    FrameWork::FBytes::WriteCursor w(b);
    for (int i = 0; i < n; ++i) w.Write(static_cast<T>(i));
}

// Differs from FBytesRead only in reading through r, so the gap between the two is the cost of
// storing and reloading the position around each value.
template <class T>
QN_SCALAR int64_t FBytesCursorRead(FrameWork::FBytes& b, int n) {
    FrameWork::FBytes::ReadCursor r(b);
    int64_t sum = 0;
    for (int i = 0; i < n; ++i) {
        if constexpr (sizeof(T) == 2) sum += r.ReadShort();
        else if constexpr (sizeof(T) == 4) sum += r.ReadInt();
        else sum += r.ReadLong();
    }
    return sum;
}

// The cursor offers the same method names as ByteData itself, so this loop matches ByteDataWrite
// call for call.
template <class T>
QN_SCALAR void ByteDataCursorWrite(FrameWork::ByteData& b, int n) {
    FrameWork::ByteData::WriteCursor w(b);
    for (int i = 0; i < n; ++i) {
        if constexpr (sizeof(T) == 2) w.writeShort(i);
        else if constexpr (sizeof(T) == 4) w.writeInt(i);
        else w.writeLong(i);
    }
}

// Reads from b's current position, so the caller rewinds before the cursor is opened.
template <class T>
QN_SCALAR int64_t ByteDataCursorRead(FrameWork::ByteData& b, int n) {
    FrameWork::ByteData::ReadCursor r(b);
    int64_t sum = 0;
    for (int i = 0; i < n; ++i) {
        if constexpr (sizeof(T) == 2) sum += r.readShort();
        else if constexpr (sizeof(T) == 4) sum += r.readInt();
        else sum += r.readLong();
    }
    return sum;
}

template <class T>
void BM_FBytesCursorWrite(benchmark::State& state) {
    FrameWork::FBytes b(kCount * sizeof(T));
    for (auto _ : state) {
        // The reset has to come before the call, because the cursor is opened from b inside it.
        b.Position = 0;
        b.Length = 0;
        FBytesCursorWrite<T>(b, kCount);
        benchmark::DoNotOptimize(b.Data());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

template <class T>
void BM_FBytesCursorRead(benchmark::State& state) {
    FrameWork::FBytes b(kCount * sizeof(T));
    // The fill uses the member calls and not a cursor, so the input is made in the same way as for
    // BM_FBytesRead and only the reading differs.
    FBytesWrite<T>(b, kCount);
    for (auto _ : state) {
        b.Position = 0;
        benchmark::DoNotOptimize(FBytesCursorRead<T>(b, kCount));
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

template <class T>
void BM_ByteDataCursorWrite(benchmark::State& state) {
    FrameWork::ByteData b(kCount * sizeof(T) + 64);
    for (auto _ : state) {
        // Cleared while no cursor is open: the one from the round before ended with its call.
        b.clear();
        ByteDataCursorWrite<T>(b, kCount);
        benchmark::DoNotOptimize(b.getArray().data());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

template <class T>
void BM_ByteDataCursorRead(benchmark::State& state) {
    FrameWork::ByteData b(kCount * sizeof(T) + 64);
    // Filled through the member calls, so this also depends on both forms using the same byte
    // layout.
    ByteDataWrite<T>(b, kCount);
    for (auto _ : state) {
        b.set_position(0);
        benchmark::DoNotOptimize(ByteDataCursorRead<T>(b, kCount));
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

// Each registration's name is its text, as in "BM_HandWrite<int16_t>", so the type has to be
// spelled here as in the pairs below. The hand loops are registered once per width and serve both
// the member-call and the cursor pairs.
BENCHMARK_TEMPLATE(BM_HandWrite, int16_t);
BENCHMARK_TEMPLATE(BM_HandWrite, int32_t);
BENCHMARK_TEMPLATE(BM_HandWrite, int64_t);
BENCHMARK_TEMPLATE(BM_HandRead, int16_t);
BENCHMARK_TEMPLATE(BM_HandRead, int32_t);
BENCHMARK_TEMPLATE(BM_HandRead, int64_t);
BENCHMARK_TEMPLATE(BM_HandWriteBE, int16_t);
BENCHMARK_TEMPLATE(BM_HandWriteBE, int32_t);
BENCHMARK_TEMPLATE(BM_HandWriteBE, int64_t);
BENCHMARK_TEMPLATE(BM_HandReadBE, int16_t);
BENCHMARK_TEMPLATE(BM_HandReadBE, int32_t);
BENCHMARK_TEMPLATE(BM_HandReadBE, int64_t);
BENCHMARK_TEMPLATE(BM_FBytesWrite, int16_t);
BENCHMARK_TEMPLATE(BM_FBytesWrite, int32_t);
BENCHMARK_TEMPLATE(BM_FBytesWrite, int64_t);
BENCHMARK_TEMPLATE(BM_FBytesRead, int16_t);
BENCHMARK_TEMPLATE(BM_FBytesRead, int32_t);
BENCHMARK_TEMPLATE(BM_FBytesRead, int64_t);
BENCHMARK_TEMPLATE(BM_ByteDataWrite, int16_t);
BENCHMARK_TEMPLATE(BM_ByteDataWrite, int32_t);
BENCHMARK_TEMPLATE(BM_ByteDataWrite, int64_t);
BENCHMARK_TEMPLATE(BM_ByteDataRead, int16_t);
BENCHMARK_TEMPLATE(BM_ByteDataRead, int32_t);
BENCHMARK_TEMPLATE(BM_ByteDataRead, int64_t);
BENCHMARK_TEMPLATE(BM_FBytesCursorWrite, int16_t);
BENCHMARK_TEMPLATE(BM_FBytesCursorWrite, int32_t);
BENCHMARK_TEMPLATE(BM_FBytesCursorWrite, int64_t);
BENCHMARK_TEMPLATE(BM_FBytesCursorRead, int16_t);
BENCHMARK_TEMPLATE(BM_FBytesCursorRead, int32_t);
BENCHMARK_TEMPLATE(BM_FBytesCursorRead, int64_t);
BENCHMARK_TEMPLATE(BM_ByteDataCursorWrite, int16_t);
BENCHMARK_TEMPLATE(BM_ByteDataCursorWrite, int32_t);
BENCHMARK_TEMPLATE(BM_ByteDataCursorWrite, int64_t);
BENCHMARK_TEMPLATE(BM_ByteDataCursorRead, int16_t);
BENCHMARK_TEMPLATE(BM_ByteDataCursorRead, int32_t);
BENCHMARK_TEMPLATE(BM_ByteDataCursorRead, int64_t);

}  // namespace

QN_PAIR("FBytes int16 write", "BM_HandWrite<int16_t>", "BM_FBytesWrite<int16_t>", 0.8);
QN_PAIR("FBytes int32 write", "BM_HandWrite<int32_t>", "BM_FBytesWrite<int32_t>", 0.8);
QN_PAIR("FBytes int64 write", "BM_HandWrite<int64_t>", "BM_FBytesWrite<int64_t>", 0.8);
QN_PAIR("FBytes int16 read", "BM_HandRead<int16_t>", "BM_FBytesRead<int16_t>", 0.8);
QN_PAIR("FBytes int32 read", "BM_HandRead<int32_t>", "BM_FBytesRead<int32_t>", 0.8);
QN_PAIR("FBytes int64 read", "BM_HandRead<int64_t>", "BM_FBytesRead<int64_t>", 0.8);
// ByteData is held against the swapping loops; against the plain ones it would be charged for the
// byte swap as well.
QN_PAIR("ByteData int16 write", "BM_HandWriteBE<int16_t>", "BM_ByteDataWrite<int16_t>", 0.8);
QN_PAIR("ByteData int32 write", "BM_HandWriteBE<int32_t>", "BM_ByteDataWrite<int32_t>", 0.8);
QN_PAIR("ByteData int64 write", "BM_HandWriteBE<int64_t>", "BM_ByteDataWrite<int64_t>", 0.8);
QN_PAIR("ByteData int16 read", "BM_HandReadBE<int16_t>", "BM_ByteDataRead<int16_t>", 0.8);
QN_PAIR("ByteData int32 read", "BM_HandReadBE<int32_t>", "BM_ByteDataRead<int32_t>", 0.8);
QN_PAIR("ByteData int64 read", "BM_HandReadBE<int64_t>", "BM_ByteDataRead<int64_t>", 0.8);
// The same bases and the same limit again for the cursor form, so a cost in the member calls shows
// up as a difference between the two groups.
QN_PAIR("FBytes int16 write, one cursor", "BM_HandWrite<int16_t>", "BM_FBytesCursorWrite<int16_t>", 0.8);
QN_PAIR("FBytes int32 write, one cursor", "BM_HandWrite<int32_t>", "BM_FBytesCursorWrite<int32_t>", 0.8);
QN_PAIR("FBytes int64 write, one cursor", "BM_HandWrite<int64_t>", "BM_FBytesCursorWrite<int64_t>", 0.8);
QN_PAIR("FBytes int16 read, one cursor", "BM_HandRead<int16_t>", "BM_FBytesCursorRead<int16_t>", 0.8);
QN_PAIR("FBytes int32 read, one cursor", "BM_HandRead<int32_t>", "BM_FBytesCursorRead<int32_t>", 0.8);
QN_PAIR("FBytes int64 read, one cursor", "BM_HandRead<int64_t>", "BM_FBytesCursorRead<int64_t>", 0.8);
QN_PAIR("ByteData int16 write, one cursor", "BM_HandWriteBE<int16_t>", "BM_ByteDataCursorWrite<int16_t>", 0.8);
QN_PAIR("ByteData int32 write, one cursor", "BM_HandWriteBE<int32_t>", "BM_ByteDataCursorWrite<int32_t>", 0.8);
QN_PAIR("ByteData int64 write, one cursor", "BM_HandWriteBE<int64_t>", "BM_ByteDataCursorWrite<int64_t>", 0.8);
QN_PAIR("ByteData int16 read, one cursor", "BM_HandReadBE<int16_t>", "BM_ByteDataCursorRead<int16_t>", 0.8);
QN_PAIR("ByteData int32 read, one cursor", "BM_HandReadBE<int32_t>", "BM_ByteDataCursorRead<int32_t>", 0.8);
QN_PAIR("ByteData int64 read, one cursor", "BM_HandReadBE<int64_t>", "BM_ByteDataCursorRead<int64_t>", 0.8);
QN_PAIR_MAIN()
