// The call stacks' reader of a unit's function entries on any bytes: the input is split into the
// entries' section and the abbreviations' section at a place its first byte names. The reader
// refuses the unit or answers within its bytes, and answers the same twice (the second time with
// the entries walked, which lie in the unit, each level one below the level around it; the third
// time keeping them in short form, which names the same entries at the same depths).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/diagnostics/unit_functions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t split = input.size() * data[0] / 255;
    diag::UnitSections sections{std::string_view(input).substr(0, split), std::string_view(input).substr(split)};
    std::vector<diag::FunctionEntry> first, again;
    std::vector<diag::WalkedEntry> walked;
    const bool read = diag::ReadUnitFunctions(sections, 0, first);
    if (read != diag::ReadUnitFunctions(sections, 0, again, &walked) || first.size() != again.size()) __builtin_trap();
    if (!read && (!first.empty() || !walked.empty())) __builtin_trap();  // a refused unit adds nothing
    for (const diag::FunctionEntry& f : first)
        if (f.entry >= sections.info.size()) __builtin_trap();  // every entry lies in the unit
    for (size_t i = 0; i < walked.size(); ++i) {
        const diag::WalkedEntry& e = walked[i];
        if (e.entry >= sections.info.size() || e.depth == 0) __builtin_trap();
        if (i == 0 ? e.depth != 1 : e.depth > walked[i - 1].depth + 1) __builtin_trap();
    }
    // The levels kept in short form are the entries walked, each at its depth.
    std::vector<diag::FunctionEntry> third;
    diag::UnitLevels levels;
    if (read != diag::ReadUnitFunctions(sections, 0, third, levels) || third.size() != first.size()) __builtin_trap();
    if (levels.entries.size() != walked.size()) __builtin_trap();
    for (const diag::UnitLevels::Namespace& n : levels.namespaces)
        if (n.entry >= n.end || n.end > levels.entries.size()) __builtin_trap();
    for (size_t i = 0; i < walked.size(); ++i) {
        std::uint32_t depth = 1;
        for (const diag::UnitLevels::Namespace& n : levels.namespaces) depth += n.entry < i && i < n.end;
        if (levels.entries[i] != walked[i].entry || depth != walked[i].depth) __builtin_trap();
    }
    return 0;
}
