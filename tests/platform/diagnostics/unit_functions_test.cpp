// The functions of a compile unit read from its entries' bytes, against libdw's walk of the same
// entries, on every unit of this program and of the framework's platform library.
#include <dwarf.h>
#include <elfutils/libdw.h>
#include <elfutils/libdwfl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/diagnostics/call_stack.h"
#include "platform/diagnostics/unit_functions.h"
#include "tests/platform/diagnostics/own_modules.h"

namespace {

using Function = std::tuple<Dwarf_Off, Dwarf_Addr, Dwarf_Addr>;  // entry, low, high

void PushRanges(Dwarf_Die* die, std::vector<Function>& out) {
    Dwarf_Addr base = 0, low = 0, high = 0;
    for (ptrdiff_t at = 0; (at = dwarf_ranges(die, at, &base, &low, &high)) > 0;)
        if (high > low) out.emplace_back(dwarf_dieoffset(die), low, high);
}

// libdw's walk: the functions with code at the top level and in namespaces, in entry order.
void LibdwFunctions(Dwarf_Die* parent, std::vector<Function>& out) {
    Dwarf_Die child;
    if (dwarf_child(parent, &child) != 0) return;
    do {
        const int tag = dwarf_tag(&child);
        if (tag == DW_TAG_subprogram && (dwarf_hasattr(&child, DW_AT_low_pc) || dwarf_hasattr(&child, DW_AT_ranges)))
            PushRanges(&child, out);
        if (tag == DW_TAG_namespace && dwarf_haschildren(&child)) LibdwFunctions(&child, out);
    } while (dwarf_siblingof(&child, &child) == 0);
}

using Walked = std::pair<Dwarf_Off, unsigned>;  // entry, depth

// libdw's walk of the same levels: every entry of the top level and of the namespaces, in entry
// order, with its depth.
void LibdwWalked(Dwarf_Die* parent, unsigned depth, std::vector<Walked>& out) {
    Dwarf_Die child;
    if (dwarf_child(parent, &child) != 0) return;
    do {
        out.emplace_back(dwarf_dieoffset(&child), depth);
        if (dwarf_tag(&child) == DW_TAG_namespace && dwarf_haschildren(&child)) LibdwWalked(&child, depth + 1, out);
    } while (dwarf_siblingof(&child, &child) == 0);
}

// The entries and depths that UnitLevels holds in short form (each entry's depth: one more than
// the namespaces whose span holds it).
std::vector<Walked> LevelsWalked(const diag::UnitLevels& levels, Dwarf_Off unitOffset) {
    std::vector<Walked> out;
    for (std::uint32_t i = 0; i < levels.entries.size(); ++i) {
        unsigned depth = 1;
        for (const diag::UnitLevels::Namespace& n : levels.namespaces) depth += n.entry < i && i < n.end;
        out.emplace_back(unitOffset + levels.entries[i], depth);
    }
    return out;
}

// The same from the bytes (the functions, and the entries walked); false when the reader refuses
// the unit.
bool ByteFunctions(Dwarf* dwarf, const diag::UnitSections& sections, Dwarf_Die* cu, std::vector<Function>& out,
                   std::vector<Walked>& walked) {
    std::vector<diag::FunctionEntry> entries;
    std::vector<diag::WalkedEntry> read;
    if (!diag::ReadUnitFunctions(sections, dwarf_dieoffset(cu) - dwarf_cuoffset(cu), entries, &read)) return false;
    for (const diag::WalkedEntry& e : read) walked.emplace_back(e.entry, e.depth);
    // A reading that only counts the entries walked counts those of a reading that lists them.
    std::vector<diag::FunctionEntry> counting;
    std::size_t counted = 0;
    EXPECT_TRUE(diag::ReadUnitFunctions(sections, dwarf_dieoffset(cu) - dwarf_cuoffset(cu), counting, nullptr, &counted));
    EXPECT_EQ(counted, read.size()) << "unit at " << dwarf_dieoffset(cu);
    EXPECT_EQ(counting.size(), entries.size());
    // A reading that keeps the levels in short form keeps the entries of the listing walk and,
    // through the namespaces' spans, their depths.
    std::vector<diag::FunctionEntry> keeping;
    diag::UnitLevels levels;
    EXPECT_TRUE(diag::ReadUnitFunctions(sections, dwarf_dieoffset(cu) - dwarf_cuoffset(cu), keeping, levels));
    EXPECT_EQ(keeping.size(), entries.size());
    EXPECT_TRUE(LevelsWalked(levels, dwarf_dieoffset(cu) - dwarf_cuoffset(cu)) == walked) << "unit at " << dwarf_dieoffset(cu);
    for (const diag::FunctionEntry& f : entries) {
        if (f.plain) {
            if (f.high > f.low) out.emplace_back(f.entry, f.low, f.high);
            continue;
        }
        Dwarf_Die die;
        if (!dwarf_offdie(dwarf, f.entry, &die)) return false;
        PushRanges(&die, out);
    }
    return true;
}

// Whether a unit's list read from the bytes is libdw's; a failure tells the first difference.
template <typename T>
bool Agree(Dwarf_Die* cu, const char* what, const std::vector<T>& ours, const std::vector<T>& theirs) {
    if (ours == theirs) return true;
    size_t i = 0;
    while (i < ours.size() && i < theirs.size() && ours[i] == theirs[i]) ++i;
    ADD_FAILURE() << "unit at " << dwarf_dieoffset(cu) << ": " << ours.size() << " " << what << ", libdw "
                  << theirs.size() << "; the first difference is number " << i;
    return false;
}

// Compares every unit of the module holding `code`; returns the number of functions compared.
size_t CompareUnitFunctions(const void* code) {
    OwnModules s;
    Dwfl_Module* module = dwfl_addrmodule(s.dwfl, reinterpret_cast<Dwarf_Addr>(code));
    EXPECT_NE(module, nullptr);
    if (!module) return 0;
    Dwarf_Addr bias = 0;
    Dwarf* dwarf = dwfl_module_getdwarf(module, &bias);
    if (!dwarf) return 0;
    const diag::UnitSections sections = diag::ReadUnitSections(dwarf_getelf(dwarf));
    EXPECT_FALSE(sections.info.empty());
    size_t compared = 0;
    for (Dwarf_Die* cu = nullptr; (cu = dwfl_module_nextcu(module, cu, &bias)) != nullptr;) {
        std::vector<Function> theirs, ours;
        std::vector<Walked> theirWalk, ourWalk;
        LibdwFunctions(cu, theirs);
        LibdwWalked(cu, 1, theirWalk);
        EXPECT_TRUE(ByteFunctions(dwarf, sections, cu, ours, ourWalk)) << "unit at " << dwarf_dieoffset(cu);
        if (!Agree(cu, "entries walked", ourWalk, theirWalk) || !Agree(cu, "functions read", ours, theirs))
            return compared;
        compared += ours.size();
    }
    return compared;
}

TEST(UnitFunctions, ReadLibdwsFunctionsOfEveryUnitOfThisProgramAndThePlatformLibrary) {
    EXPECT_GT(CompareUnitFunctions(reinterpret_cast<const void*>(&CompareUnitFunctions)), 100u);
    EXPECT_GT(CompareUnitFunctions(reinterpret_cast<const void*>(&diag::CaptureCallStack)), 1000u);
}

// A unit cut short anywhere, or with a header this reader does not know, is refused whole; nothing
// is read outside the bytes given (the sanitizer builds check that).
TEST(UnitFunctions, RefuseAUnitCutShortOrWithAnUnknownHeader) {
    OwnModules s;
    Dwfl_Module* module = dwfl_addrmodule(s.dwfl, reinterpret_cast<Dwarf_Addr>(&CompareUnitFunctions));
    ASSERT_NE(module, nullptr);
    Dwarf_Addr bias = 0;
    Dwarf* dwarf = dwfl_module_getdwarf(module, &bias);
    ASSERT_NE(dwarf, nullptr);
    const diag::UnitSections sections = diag::ReadUnitSections(dwarf_getelf(dwarf));
    Dwarf_Die* cu = dwfl_module_nextcu(module, nullptr, &bias);
    ASSERT_NE(cu, nullptr);
    const Dwarf_Off unit = dwarf_dieoffset(cu) - dwarf_cuoffset(cu);
    std::vector<diag::FunctionEntry> whole;
    ASSERT_TRUE(diag::ReadUnitFunctions(sections, unit, whole));
    Dwarf_Off next = 0;
    ASSERT_EQ(dwarf_next_unit(dwarf, unit, &next, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    // Cut inside the unit, at a few hundred places: refused, and what was in the list stays.
    const size_t step = std::max<size_t>(1, (next - unit) / 300);
    for (Dwarf_Off cut = unit; cut < next; cut += step) {
        diag::UnitSections part = sections;
        part.info = sections.info.substr(0, cut);
        std::vector<diag::FunctionEntry> out(1);
        EXPECT_FALSE(diag::ReadUnitFunctions(part, unit, out)) << "cut at " << cut;
        EXPECT_EQ(out.size(), 1u);
    }
    // An unknown version, or a unit kind other than a compile unit.
    for (size_t at : {size_t{4}, size_t{6}}) {
        std::string garbled(sections.info.substr(0, next));
        garbled[unit + at] = 9;
        diag::UnitSections part{garbled, sections.abbrev};
        std::vector<diag::FunctionEntry> out;
        EXPECT_FALSE(diag::ReadUnitFunctions(part, unit, out)) << "byte " << at;
        EXPECT_TRUE(out.empty());
    }
}

}  // namespace
