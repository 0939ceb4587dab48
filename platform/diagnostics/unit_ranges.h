// The compile unit that holds an address, from a module's address-range table (.debug_aranges),
// answered as libdwfl answers: the unit of the range with the highest start at or below the
// address (of two with one start, the later in the table), so an address in a gap between ranges
// belongs to the unit before it; none below the first range and past the end of the last. The
// table is read into a flat list of one 8-byte number a range (its start and its set), put in
// buckets by the number (one pass to count, one to place) and not sorted further: a module is
// asked about a few hundred addresses, each answered by the few keys of one bucket. libdw's own
// reading allocates and looks up the unit of every range, slow for the hundred thousand ranges of
// a large module.
#pragma once

#include <libelf.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace diag {

class UnitRanges {
public:
    // Reads `aranges`; false (and no ranges) when a set is cut short or of a kind this reader does
    // not handle (the caller then asks another reader). Nothing is read outside `aranges`.
    bool Read(std::string_view aranges);

    // The offset in .debug_info of the unit of `address`, or none.
    std::optional<std::uint64_t> UnitAt(std::uint64_t address) const;

private:
    // Each range's start shifted up by `setBits_`, or-ed with the index of its set in `units_`,
    // so that of equal starts the later set's key is the higher. Bucket b holds the keys k with
    // (k - lowKey_) >> bucketShift_ == b, in keys_[firsts_[b], firsts_[b + 1]) (in no order).
    static constexpr std::size_t kPerBucket = 8;
    std::vector<std::uint64_t> keys_;
    std::vector<std::uint32_t> firsts_;
    std::uint64_t lowKey_ = 0, highKey_ = 0;  // the lowest and the highest key
    unsigned bucketShift_ = 0;
    std::vector<std::uint64_t> units_;  // each set's unit
    unsigned setBits_ = 0;
    // The range of the highest start (of equal ones, the later in the table): nothing lies past its end.
    std::uint64_t lastStart_ = 0, lastLength_ = 0;
};

// The raw bytes of an ELF file's .debug_aranges (expanded in the file's memory when compressed);
// empty when it has none.
std::string_view ReadUnitRanges(Elf* elf);

}  // namespace diag
