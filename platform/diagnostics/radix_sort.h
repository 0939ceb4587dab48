// An in-order radix sort of 64-bit keys, for the large flat tables read from a module.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace diag {

// Sorts `keys` by their bytes from `firstByte` up (keys alike there keep their order), a byte at a
// time from the lowest, skipping the bytes every key shares.
inline void RadixSort(std::vector<std::uint64_t>& keys, unsigned firstByte = 0) {
    if (keys.empty()) return;
    std::vector<std::size_t> counts(8 * 256);
    for (const std::uint64_t key : keys)
        for (unsigned digit = firstByte; digit < 8; ++digit) ++counts[digit * 256 + ((key >> (8 * digit)) & 0xff)];
    std::vector<std::uint64_t> other(keys.size());
    for (unsigned digit = firstByte; digit < 8; ++digit) {
        std::size_t* const count = counts.data() + digit * 256;
        if (count[(keys.front() >> (8 * digit)) & 0xff] == keys.size()) continue;
        std::size_t place = 0;
        for (unsigned b = 0; b < 256; ++b) {
            const std::size_t n = count[b];
            count[b] = place;
            place += n;
        }
        for (const std::uint64_t key : keys) other[count[(key >> (8 * digit)) & 0xff]++] = key;
        keys.swap(other);
    }
}

}  // namespace diag
