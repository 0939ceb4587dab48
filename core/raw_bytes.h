// Unaligned stores and loads of 2-, 4- and 8-byte values in a chosen byte order, for the byte
// buffers' fixed-width writes and reads, and the bounded cursor their write and read runs keep.
//
// A store through a byte pointer may change any object, so after each one the compiler reloads a
// buffer's cursor, length and storage pointer. The stores here go through a 16-bit integer, a float
// or a double type of alignment 1 instead, which cannot alias the int, unsigned and pointer fields
// the buffers keep their state in; the bits stored are the value's, whatever they mean as a float.
// The loads go through the same types, so that a buffer's cursor update need not wait for them.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace core::raw {

namespace detail {
typedef uint16_t Unaligned16 __attribute__((aligned(1)));
typedef float Unaligned32 __attribute__((aligned(1)));
typedef double Unaligned64 __attribute__((aligned(1)));

template <class U>
constexpr U Swap(U v) {
    if constexpr (sizeof(U) == 1) return v;
    else if constexpr (sizeof(U) == 2) return static_cast<U>(__builtin_bswap16(static_cast<uint16_t>(v)));
    else if constexpr (sizeof(U) == 4) return static_cast<U>(__builtin_bswap32(static_cast<uint32_t>(v)));
    else return static_cast<U>(__builtin_bswap64(static_cast<uint64_t>(v)));
}

template <class U>
inline void StoreNative(uint8_t* p, U v) {
    if constexpr (sizeof(U) == 1) *p = static_cast<uint8_t>(v);
    else if constexpr (sizeof(U) == 2) *reinterpret_cast<Unaligned16*>(p) = static_cast<uint16_t>(v);
    else if constexpr (sizeof(U) == 4) *reinterpret_cast<Unaligned32*>(p) = std::bit_cast<float>(static_cast<uint32_t>(v));
    else *reinterpret_cast<Unaligned64*>(p) = std::bit_cast<double>(static_cast<uint64_t>(v));
}

template <class U>
inline U LoadNative(const uint8_t* p) {
    if constexpr (sizeof(U) == 1) return *p;
    else if constexpr (sizeof(U) == 2) return static_cast<U>(*reinterpret_cast<const Unaligned16*>(p));
    else if constexpr (sizeof(U) == 4) {
        const float f = *reinterpret_cast<const Unaligned32*>(p);
        return static_cast<U>(std::bit_cast<uint32_t>(f));
    } else {
        const double d = *reinterpret_cast<const Unaligned64*>(p);
        return static_cast<U>(std::bit_cast<uint64_t>(d));
    }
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
template <class U>
inline U LoadBE(const uint8_t* p) {
    U v = detail::LoadNative<U>(p);
    if constexpr (sizeof(U) == 2 && std::endian::native == std::endian::little)
        return static_cast<U>(__builtin_bswap32(static_cast<uint32_t>(static_cast<uint16_t>(v))) >> 16);  // see StoreBE
    else
        return std::endian::native == std::endian::little ? detail::Swap(v) : v;
}
template <class U>
inline U LoadLE(const uint8_t* p) {
    U v = detail::LoadNative<U>(p);
    return std::endian::native == std::endian::big ? detail::Swap(v) : v;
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
