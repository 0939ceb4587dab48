// The functions with code of one compile unit, read straight from the bytes of its debug entries:
// those at the unit's top level and in its namespaces (recursively); types, variables and the
// functions' own insides are stepped over whole, by their sibling links where they have them.
// A unit of a large unity build holds a hundred thousand entries at those levels, and reading
// each through libdw's entry calls was most of what finding a frame's function cost.
#pragma once

#include <libelf.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace diag {

// The raw bytes of the sections a unit's entries are read from.
struct UnitSections {
    std::string_view info;    // .debug_info
    std::string_view abbrev;  // .debug_abbrev
};

// The sections of an ELF file a unit's entries are read from (ReadSections in line_table.h).
UnitSections ReadUnitSections(Elf* elf);

// One function entry, in the order of the unit. Its code is [low, high) when `plain` (it has a
// low address and a high address or length of the usual forms, and no range list); otherwise the
// caller reads its ranges from the entry itself (a range list, an indexed address).
struct FunctionEntry {
    std::uint64_t entry = 0;  // the offset of the entry in .debug_info
    std::uint64_t low = 0, high = 0;
    bool plain = false;
};

// One entry of the levels read (the unit's top level and its namespaces, recursively): where the
// entry is in .debug_info, and its depth (1: a child of the unit's entry, 2: a child of a
// namespace there, ...). In entry order, each entry's children follow it.
struct WalkedEntry {
    std::uint64_t entry = 0;
    std::uint32_t depth = 0;
};

// The entries of the levels read, as WalkedEntry gives them, kept small (4 bytes an entry) so that
// a unit's first reading can keep them for finding the namespaces and types around a declaration
// later: each entry's offset from the unit's header, in entry order; and the namespaces whose
// children were read, in entry order, each with the span of its descendants in `entries`. An
// entry's depth is one more than the number of namespaces whose span holds it.
struct UnitLevels {
    struct Namespace {
        std::uint32_t entry = 0;  // the index in `entries` of the namespace's own entry
        std::uint32_t end = 0;    // one past the index of its last descendant
    };
    std::vector<std::uint32_t> entries;
    std::vector<Namespace> namespaces;
};

// Appends the function entries (tag DW_TAG_subprogram with a low address or a range list) of the
// unit whose header starts at `unitOffset`, and (when `walked` is given) every entry of the levels
// read; `levelEntries`, when given, is set to the number of those entries (the size a later
// reading's `walked` will take). False, with `out` and `walked` as they were, on a unit that is cut
// short or malformed, or that uses a form or unit kind this reader does not handle (the caller then
// asks another reader); nothing is read outside `sections`.
bool ReadUnitFunctions(const UnitSections& sections, std::uint64_t unitOffset, std::vector<FunctionEntry>& out,
                       std::vector<WalkedEntry>* walked = nullptr, std::size_t* levelEntries = nullptr);

// As above, with the entries of the levels read kept in `levels` (emptied first; empty again on
// false). A unit of 4 GB or more is refused.
bool ReadUnitFunctions(const UnitSections& sections, std::uint64_t unitOffset, std::vector<FunctionEntry>& out,
                       UnitLevels& levels);

// The offset of the unit's line program (the DW_AT_stmt_list of its first entry) of the unit whose
// header starts at `unitOffset`; none when it has none or the unit is one ReadUnitFunctions refuses.
std::optional<std::uint64_t> UnitLineOffset(const UnitSections& sections, std::uint64_t unitOffset);

// The end (past its closing zero) of the abbreviation table at `offset`; none when it runs past
// the bytes given or is malformed.
std::optional<std::uint64_t> AbbrevTableEnd(std::string_view abbrev, std::uint64_t offset);

}  // namespace diag
