#include "platform/diagnostics/unit_ranges.h"

#include <gelf.h>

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

std::optional<std::uint64_t> UnitOffsetAt(std::string_view aranges, std::uint64_t address) {
    const char* const bytes = aranges.data();
    std::size_t at = 0;
    while (aranges.size() - at >= 4) {
        // Set header: length, version 2, unit offset, address size, segment selector size.
        const std::size_t setStart = at;
        std::uint64_t length = ReadLittle(bytes + at, 4);
        std::size_t offsetSize = 4;
        at += 4;
        if (length == 0xffffffffu) {
            if (aranges.size() - at < 8) return std::nullopt;
            length = ReadLittle(bytes + at, 8);
            offsetSize = 8;
            at += 8;
        } else if (length >= 0xfffffff0u) {
            return std::nullopt;
        }
        if (length > aranges.size() - at) return std::nullopt;
        const std::size_t setEnd = at + static_cast<std::size_t>(length);
        if (setEnd - at < 2 + offsetSize + 2) return std::nullopt;
        const std::uint64_t version = ReadLittle(bytes + at, 2);
        at += 2;
        const std::uint64_t unit = ReadLittle(bytes + at, offsetSize);
        at += offsetSize;
        const auto addressSize = static_cast<unsigned char>(bytes[at]);
        const auto segmentSize = static_cast<unsigned char>(bytes[at + 1]);
        at += 2;
        if (version != 2 || (addressSize != 4 && addressSize != 8) || segmentSize != 0) return std::nullopt;
        // The tuples start at a multiple of their size from the set's start.
        const std::size_t tuple = 2u * addressSize;
        at = setStart + (at - setStart + tuple - 1) / tuple * tuple;
        for (; at <= setEnd && setEnd - at >= tuple; at += tuple) {
            const std::uint64_t start = ReadLittle(bytes + at, addressSize);
            const std::uint64_t size = ReadLittle(bytes + at + addressSize, addressSize);
            // A pair of zeros ends the set; some tools leave such pairs inside it too.
            if (address >= start && address - start < size) return unit;
        }
        at = setEnd;
    }
    return std::nullopt;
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
