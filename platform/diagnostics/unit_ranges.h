// The compile unit that holds an address, read straight from a module's address-range table
// (.debug_aranges): one pass over the table's sets up to the first range that holds the address,
// with nothing sorted or kept. A large module's table has a hundred thousand ranges; sorting them
// all to answer a few dozen look-ups costs more than the look-ups.
#pragma once

#include <libelf.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace diag {

// The offset in .debug_info of the unit of the first range in `aranges` that holds `address`
// (start <= address < start + length), or none when no range does. The search stops, with
// none, at a set that is cut short or of a kind this reader does not handle (the caller then
// asks another reader); nothing is read outside `aranges`.
std::optional<std::uint64_t> UnitOffsetAt(std::string_view aranges, std::uint64_t address);

// The raw bytes of an ELF file's .debug_aranges (expanded in the file's memory when compressed);
// empty when it has none.
std::string_view ReadUnitRanges(Elf* elf);

}  // namespace diag
