// The buffers' fixed-width stores and loads: byte orders, and accesses of different widths over the
// same bytes staying in program order.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/raw_bytes.h"

namespace {

template <class U>
void Store(uint8_t* p, uint64_t v) { core::raw::StoreLE<U>(p, static_cast<U>(v)); }
template <class U>
uint64_t Load(const uint8_t* p) { return core::raw::LoadLE<U>(p); }

// A store at p, a load at q, a second store at p, in one function; p and q come in apart (the
// same address when run), so that only the types of the accesses could tell the compiler they
// do not overlap. The load must see the first store, and the first store must not be dropped as
// overwritten before anything read it.
template <class S, class L>
__attribute__((noinline)) uint64_t StoreLoadStore(uint8_t* p, const uint8_t* q) {
    Store<S>(p, 0x5566778899AABBCCull);
    const uint64_t v = Load<L>(q);
    Store<S>(p, 0x0102030405060708ull);
    return v;
}

template <class S, class L>
void ExpectOrdered(const char* what) {
    std::vector<uint8_t> buf(16, 0xEE);
    const uint64_t v = StoreLoadStore<S, L>(buf.data() + 3, buf.data() + 3);
    // The load covers the store's bytes and (when wider) the untouched 0xEE bytes after them.
    uint64_t want = 0;
    for (size_t k = 0; k < sizeof(L); ++k) {
        const uint64_t byte = k < sizeof(S) ? (0x5566778899AABBCCull >> (8 * k)) & 0xFF : 0xEE;
        want |= byte << (8 * k);
    }
    EXPECT_EQ(v, want) << what;
    EXPECT_EQ(buf[3], 0x08) << what;
}

}  // namespace

TEST(RawBytes, AccessesOfDifferentWidthsOverTheSameBytesStayInOrder) {
    ExpectOrdered<uint16_t, uint64_t>("16 then 64");
    ExpectOrdered<uint16_t, uint32_t>("16 then 32");
    ExpectOrdered<uint32_t, uint64_t>("32 then 64");
    ExpectOrdered<uint8_t, uint64_t>("8 then 64");
    ExpectOrdered<uint64_t, uint16_t>("64 then 16");
    ExpectOrdered<uint64_t, uint32_t>("64 then 32");
    ExpectOrdered<uint32_t, uint16_t>("32 then 16");
    ExpectOrdered<uint16_t, uint8_t>("16 then 8");
}

TEST(RawBytes, ByteOrders) {
    uint8_t b[8] = {};
    core::raw::StoreBE<uint32_t>(b, 0x11223344u);
    EXPECT_EQ(b[0], 0x11);
    EXPECT_EQ(b[3], 0x44);
    EXPECT_EQ(core::raw::LoadLE<uint32_t>(b), 0x44332211u);
    core::raw::StoreBE<uint16_t>(b, 0x8001);
    EXPECT_EQ(core::raw::LoadBE<uint16_t>(b), 0x8001);
    EXPECT_EQ(core::raw::LoadBE<int16_t>(b), -32767);   // sign-extended
    core::raw::StoreBE<uint16_t>(b, 0x7FFF);
    EXPECT_EQ(core::raw::LoadBE<int16_t>(b), 32767);
    core::raw::StoreLE<uint64_t>(b, 0x0102030405060708ull);
    EXPECT_EQ(core::raw::LoadBE<uint64_t>(b), 0x0807060504030201ull);
}
