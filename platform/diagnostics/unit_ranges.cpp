#include "platform/diagnostics/unit_ranges.h"

#include <gelf.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <type_traits>

namespace diag {

namespace {

inline std::uint64_t ReadLittle(const char* at, std::size_t size) {
    if constexpr (std::endian::native == std::endian::little) {
        if (size == 8) {
            std::uint64_t value;
            std::memcpy(&value, at, 8);
            return value;
        }
        if (size == 4) {
            std::uint32_t value;
            std::memcpy(&value, at, 4);
            return value;
        }
    }
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(at[i])) << (8 * i);
    return value;
}

}  // namespace

bool UnitRanges::Read(std::string_view aranges) {
    keys_.clear();
    units_.clear();
    lastStart_ = lastLength_ = 0;
    const char* const bytes = aranges.data();
    // The sets' headers first: each set's unit and where its tuples lie.
    struct Set {
        std::size_t tuples, end;
        std::uint8_t addressSize;
    };
    std::vector<Set> sets;
    std::size_t at = 0;
    while (aranges.size() - at >= 4) {
        // Set header: length, version 2, unit offset, address size, segment selector size.
        const std::size_t setStart = at;
        std::uint64_t length = ReadLittle(bytes + at, 4);
        std::size_t offsetSize = 4;
        at += 4;
        bool whole = true;
        if (length == 0xffffffffu) {
            if (aranges.size() - at < 8) whole = false;
            else length = ReadLittle(bytes + at, 8), offsetSize = 8, at += 8;
        } else if (length >= 0xfffffff0u) {
            whole = false;
        }
        if (!whole || length > aranges.size() - at || length < 2 + offsetSize + 2) {
            units_.clear();
            return false;
        }
        const std::size_t setEnd = at + static_cast<std::size_t>(length);
        const std::uint64_t version = ReadLittle(bytes + at, 2);
        at += 2;
        const std::uint64_t unit = ReadLittle(bytes + at, offsetSize);
        at += offsetSize;
        const auto addressSize = static_cast<unsigned char>(bytes[at]);
        const auto segmentSize = static_cast<unsigned char>(bytes[at + 1]);
        at += 2;
        if (version != 2 || (addressSize != 4 && addressSize != 8) || segmentSize != 0) {
            units_.clear();
            return false;
        }
        // The tuples start at a multiple of their size from the set's start.
        const std::size_t tuple = 2u * addressSize;
        at = setStart + (at - setStart + tuple - 1) / tuple * tuple;
        sets.push_back({at, setEnd, addressSize});
        units_.push_back(unit);
        at = setEnd;
    }
    if (at != aranges.size()) {  // a few bytes left over: a set cut short
        units_.clear();
        return false;
    }
    // Each range as one number: its start above the index of its set, so that of two ranges of
    // one start the later set's is the higher. The first pass checks the starts and finds the
    // keys' span; the second counts the keys of each bucket (a slice of that span), the third
    // puts each key in its bucket.
    unsigned setBits = 0;
    while ((std::size_t{1} << setBits) < sets.size()) ++setBits;
    const std::uint64_t startLimit = setBits == 0 ? ~std::uint64_t{0} : ~std::uint64_t{0} >> setBits;
    // Each range of the table in order: take(start, size, key), false to stop.
    auto eachKey = [&](auto&& take) {
        auto tuples = [&](const Set& set, std::size_t index, auto addressSize) {
            constexpr std::size_t tuple = 2 * decltype(addressSize)::value;
            for (std::size_t t = set.tuples; t <= set.end && set.end - t >= tuple; t += tuple) {
                const std::uint64_t start = ReadLittle(bytes + t, addressSize);
                const std::uint64_t size = ReadLittle(bytes + t + addressSize, addressSize);
                if (start == 0 && size == 0) continue;  // ends the set; some tools leave such pairs inside too
                if (!take(start, size, (start << setBits) | index)) return false;
            }
            return true;
        };
        for (std::size_t index = 0; index < sets.size(); ++index) {
            const Set& set = sets[index];
            if (!(set.addressSize == 8 ? tuples(set, index, std::integral_constant<std::size_t, 8>())
                                       : tuples(set, index, std::integral_constant<std::size_t, 4>())))
                return false;
        }
        return true;
    };
    std::size_t count = 0;
    std::uint64_t lowKey = ~std::uint64_t{0}, highKey = 0;
    const bool fits = eachKey([&](std::uint64_t start, std::uint64_t size, std::uint64_t key) {
        if (start > startLimit) return false;  // a start this packing cannot hold: left to the other reader
        if (count == 0 || start >= lastStart_) {  // of equal starts, the later in the table
            lastStart_ = start;
            lastLength_ = size;
        }
        lowKey = std::min(lowKey, key);
        highKey = std::max(highKey, key);
        ++count;
        return true;
    });
    if (!fits || count > std::numeric_limits<std::uint32_t>::max()) {
        units_.clear();
        lastStart_ = lastLength_ = 0;
        return false;
    }
    setBits_ = setBits;
    if (count == 0) return true;
    lowKey_ = lowKey;
    highKey_ = highKey;
    // About kPerBucket keys a bucket where the starts spread evenly: 2^bucketBits buckets of 2^bucketShift_
    // keys' span each (two at least, so that the shift stays below 64).
    const int bucketBits = static_cast<int>(std::bit_width(std::bit_ceil(std::max<std::size_t>(count / kPerBucket, 2)))) - 1;
    bucketShift_ = static_cast<unsigned>(std::max(0, static_cast<int>(std::bit_width(highKey - lowKey)) - bucketBits));
    firsts_.assign(static_cast<std::size_t>(((highKey - lowKey) >> bucketShift_) + 2), 0);
    eachKey([&](std::uint64_t, std::uint64_t, std::uint64_t key) {
        ++firsts_[static_cast<std::size_t>(((key - lowKey) >> bucketShift_) + 1)];
        return true;
    });
    for (std::size_t i = 1; i < firsts_.size(); ++i) firsts_[i] += firsts_[i - 1];
    keys_.resize(count);
    std::vector<std::uint32_t> next(firsts_.begin(), firsts_.end() - 1);
    eachKey([&](std::uint64_t, std::uint64_t, std::uint64_t key) {
        keys_[next[static_cast<std::size_t>((key - lowKey) >> bucketShift_)]++] = key;
        return true;
    });
    return true;
}

std::optional<std::uint64_t> UnitRanges::UnitAt(std::uint64_t address) const {
    if (keys_.empty()) return std::nullopt;
    if (address > lastStart_ && address - lastStart_ > lastLength_) return std::nullopt;
    const std::uint64_t setMask = (std::uint64_t{1} << setBits_) - 1;
    if (address >= lastStart_) return units_[highKey_ & setMask];
    // The highest key below the first one of the next start (below the last start, it does not
    // overflow, and it is at most the highest key): in its bucket, else the highest of the nearest
    // bucket below that has any (the bucket of the key placed last before this bucket's keys).
    const std::uint64_t below = (address + 1) << setBits_;
    if (below <= lowKey_) return std::nullopt;
    const std::size_t bucket = static_cast<std::size_t>((below - 1 - lowKey_) >> bucketShift_);
    const std::uint64_t* best = nullptr;
    for (const std::uint64_t* k = keys_.data() + firsts_[bucket]; k != keys_.data() + firsts_[bucket + 1]; ++k)
        if (*k < below && (!best || *k > *best)) best = k;
    if (!best) {
        if (firsts_[bucket] == 0) return std::nullopt;
        const auto lower = static_cast<std::size_t>((keys_[firsts_[bucket] - 1] - lowKey_) >> bucketShift_);
        best = std::max_element(keys_.data() + firsts_[lower], keys_.data() + firsts_[lower + 1]);
    }
    return units_[*best & setMask];
}

std::string_view ReadUnitRanges(Elf* elf) {
    size_t names = 0;
    if (!elf || elf_getshdrstrndx(elf, &names) != 0) return {};
    for (Elf_Scn* scn = nullptr; (scn = elf_nextscn(elf, scn)) != nullptr;) {
        GElf_Shdr header;
        if (!gelf_getshdr(scn, &header) || header.sh_type == SHT_NOBITS) continue;
        const char* name = elf_strptr(elf, names, header.sh_name);
        if (!name || std::strcmp(name, ".debug_aranges") != 0) continue;
        if ((header.sh_flags & SHF_COMPRESSED) != 0 && elf_compress(scn, 0, 0) < 0) return {};
        if (Elf_Data* data = elf_getdata(scn, nullptr); data && data->d_buf)
            return std::string_view(static_cast<const char*>(data->d_buf), data->d_size);
        return {};
    }
    return {};
}

}  // namespace diag
