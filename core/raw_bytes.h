// Unaligned stores and loads of 1-, 2-, 4- and 8-byte values in a chosen byte order, for the byte
// buffers' fixed-width writes and reads, the bounds test of their reads, and the bounded cursor
// their write and read runs keep.
//
// A store through a byte pointer may change any object, so after each one the compiler reloads a
// buffer's cursor, length and storage pointer, and a load through one keeps it from holding a
// cursor in a register across a loop. Every access here goes through one packed union of
// enumerations instead (`detail::Lane`): its accesses may alias one another, whatever their widths
// (a value written at one width and read at another), but not the int, unsigned and pointer fields
// the buffers keep their state in. Bytes written or read any other way (memcpy, a byte pointer)
// may alias anything, so they stay ordered with these too.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace core::raw {

namespace detail {
enum class Lane8 : uint8_t {};
enum class Lane16 : uint16_t {};
enum class Lane32 : uint32_t {};
enum class Lane64 : uint64_t {};
union __attribute__((packed)) Lane {
    Lane8 b;
    Lane16 h;
    Lane32 w;
    Lane64 d;
};
static_assert(alignof(Lane) == 1);

template <class U>
constexpr U Swap(U v) {
    if constexpr (sizeof(U) == 1) return v;
    else if constexpr (sizeof(U) == 2) return static_cast<U>(__builtin_bswap16(static_cast<uint16_t>(v)));
    else if constexpr (sizeof(U) == 4) return static_cast<U>(__builtin_bswap32(static_cast<uint32_t>(v)));
    else return static_cast<U>(__builtin_bswap64(static_cast<uint64_t>(v)));
}

template <class U>
inline void StoreNative(uint8_t* p, U v) {
    Lane* l = reinterpret_cast<Lane*>(p);
    if constexpr (sizeof(U) == 1) l->b = static_cast<Lane8>(v);
    else if constexpr (sizeof(U) == 2) l->h = static_cast<Lane16>(v);
    else if constexpr (sizeof(U) == 4) l->w = static_cast<Lane32>(v);
    else l->d = static_cast<Lane64>(v);
}

template <class U>
inline U LoadNative(const uint8_t* p) {
    const Lane* l = reinterpret_cast<const Lane*>(p);
    if constexpr (sizeof(U) == 1) return static_cast<U>(l->b);
    else if constexpr (sizeof(U) == 2) return static_cast<U>(l->h);
    else if constexpr (sizeof(U) == 4) return static_cast<U>(l->w);
    else return static_cast<U>(l->d);
}
}  // namespace detail

// U is an unsigned integer type of 1, 2, 4 or 8 bytes.
template <class U>
inline void StoreBE(uint8_t* p, U v) {
    if constexpr (sizeof(U) == 2 && std::endian::native == std::endian::little) {
        // The swapped bytes come out of a 32-bit swap: a rotate of a 16-bit register costs a merge
        // with the register's upper bits, which halves the speed of a run of 16-bit stores.
        detail::StoreNative<uint16_t>(p, static_cast<uint16_t>(__builtin_bswap32(static_cast<uint32_t>(static_cast<uint16_t>(v)) << 16)));
    } else {
        detail::StoreNative<U>(p, std::endian::native == std::endian::little ? detail::Swap(v) : v);
    }
}
template <class U>
inline void StoreLE(uint8_t* p, U v) {
    detail::StoreNative<U>(p, std::endian::native == std::endian::big ? detail::Swap(v) : v);
}
// LoadBE also takes int16_t: the value then comes sign-extended out of a 64-bit swap and an
// arithmetic shift, one instruction less than a swap followed by a sign extension.
template <class U>
inline U LoadBE(const uint8_t* p) {
    U v = detail::LoadNative<U>(p);
    if constexpr (sizeof(U) == 2 && std::endian::native == std::endian::little) {
        const uint16_t u = static_cast<uint16_t>(v);
        if constexpr (std::is_signed_v<U>)
            return static_cast<U>(static_cast<int64_t>(__builtin_bswap64(u)) >> 48);
        else
            return static_cast<U>(__builtin_bswap32(u) >> 16);   // see StoreBE
    } else {
        return std::endian::native == std::endian::little ? detail::Swap(v) : v;
    }
}
template <class U>
inline U LoadLE(const uint8_t* p) {
    U v = detail::LoadNative<U>(p);
    return std::endian::native == std::endian::big ? detail::Swap(v) : v;
}

// Whether n bytes at pos pass a capacity, for a cursor and a count taken as unsigned 32-bit values
// (so that a negative one never fits): pos > capacity - n in signed 64 bits, the same test as
// pos + n > capacity over the integers, but its right side stays the same through a loop of reads
// of one width, so it stays in a register (one compare a read instead of an add and a compare).
inline bool Overruns(uint64_t pos, uint32_t n, uint64_t capacity) {
    return static_cast<int64_t>(pos) > static_cast<int64_t>(capacity) - static_cast<int64_t>(n);
}

// v, through an empty asm, so that the compiler cannot see where it came from. A read's failure
// path puts the cursor back from the unsigned copy the read addresses with; seen through, that
// copy is the old cursor itself, which a loop of reads would then keep in a second register for
// the failure path alone (one move a value).
inline uint64_t Opaque(uint64_t v) {
    asm("" : "+r"(v));
    return v;
}

// A cursor over the bytes [data, data + limit), kept so that one add both moves it and tells
// whether it passed the limit: left = ~(limit - pos), so left + n carries out of 64 bits exactly
// when pos + n > limit, and the byte at pos is at base + left (base = data + limit + 1, an address
// never read itself). A cursor that starts past its limit takes the limit where it stands, so that
// every advance fails. Two words, so that it passes to and from a function in registers.
class Run {
public:
    Run() = default;
    Run(const uint8_t* data, uint64_t pos, uint64_t limit) {
        const uint64_t lim = pos > limit ? pos : limit;
        base_ = reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(data) + lim + 1);
        left_ = pos - lim - 1;
    }
    // Moves n bytes on; false, without moving, when that would pass the limit.
    bool Advance(uint64_t n) {
        if (__builtin_add_overflow(left_, n, &left_)) [[unlikely]] {
            left_ -= n;
            return false;
        }
        return true;
    }
    // The n bytes just passed.
    uint8_t* Last(uint64_t n) const { return base_ + static_cast<int64_t>(left_ - n); }
    // The cursor, given the data the run was made over.
    uint64_t Pos(const uint8_t* data) const {
        return reinterpret_cast<uintptr_t>(base_) + left_ - reinterpret_cast<uintptr_t>(data);
    }

private:
    uint8_t* base_ = nullptr;
    uint64_t left_ = 0;
};

}  // namespace core::raw
