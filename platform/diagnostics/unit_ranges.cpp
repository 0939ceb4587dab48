#include "platform/diagnostics/unit_ranges.h"

#include <gelf.h>

#include <algorithm>
#include <cstring>

namespace diag {

namespace {

std::uint64_t ReadLittle(const char* at, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(at[i])) << (8 * i);
    return value;
}

}  // namespace

bool UnitRanges::Read(std::string_view aranges) {
    ranges_.clear();
    // A tuple of 64-bit addresses takes 16 bytes: room for all of them at once (no copies as the
    // list grows; a table of 32-bit addresses may still grow it).
    ranges_.reserve(aranges.size() / 16);
    const char* const bytes = aranges.data();
    std::size_t at = 0;
    bool sorted = true;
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
            ranges_.clear();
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
            ranges_.clear();
            return false;
        }
        // The tuples start at a multiple of their size from the set's start.
        const std::size_t tuple = 2u * addressSize;
        at = setStart + (at - setStart + tuple - 1) / tuple * tuple;
        for (; at <= setEnd && setEnd - at >= tuple; at += tuple) {
            const std::uint64_t start = ReadLittle(bytes + at, addressSize);
            const std::uint64_t size = ReadLittle(bytes + at + addressSize, addressSize);
            if (start == 0 && size == 0) continue;  // ends the set; some tools leave such pairs inside too
            if (!ranges_.empty() && start < ranges_.back().start) sorted = false;
            ranges_.push_back({start, size, unit});
        }
        at = setEnd;
    }
    if (at != aranges.size()) {  // a few bytes left over: a set cut short
        ranges_.clear();
        return false;
    }
    if (!sorted)
        std::stable_sort(ranges_.begin(), ranges_.end(), [](const Range& a, const Range& b) { return a.start < b.start; });
    return true;
}

std::optional<std::uint64_t> UnitRanges::UnitAt(std::uint64_t address) const {
    if (ranges_.empty()) return std::nullopt;
    const auto after = std::upper_bound(ranges_.begin(), ranges_.end(), address,
                                        [](std::uint64_t a, const Range& r) { return a < r.start; });
    if (after == ranges_.begin()) return std::nullopt;
    const Range& last = ranges_.back();
    if (address > last.start && address - last.start > last.length) return std::nullopt;
    return (after - 1)->unit;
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
