// The compile unit of an address from the address-range table read in place, against libdw's
// answer, on this program, the framework's platform library and the C library (whose debug
// sections may be compressed).
#include <dwarf.h>
#include <elfutils/libdw.h>
#include <elfutils/libdwfl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/diagnostics/call_stack.h"
#include "platform/diagnostics/unit_ranges.h"
#include "tests/platform/diagnostics/own_modules.h"

namespace {

// The entry offset of the unit the table names for `address`, or 0.
Dwarf_Off OursAt(Dwarf* dwarf, const diag::UnitRanges& table, Dwarf_Addr address) {
    const auto unit = table.UnitAt(address);
    if (!unit) return 0;
    Dwarf_Off next = 0;
    size_t headerSize = 0;
    if (dwarf_next_unit(dwarf, *unit, &next, &headerSize, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) != 0)
        return 0;
    return *unit + headerSize;
}

// Compares the unit of both ends and the middle of every range of every unit of the module
// holding `code`, and of the addresses just outside them (in gaps, the unit before them); returns
// the number compared.
size_t CompareUnits(const void* code) {
    OwnModules s;
    Dwfl_Module* module = dwfl_addrmodule(s.dwfl, reinterpret_cast<Dwarf_Addr>(code));
    EXPECT_NE(module, nullptr);
    if (!module) return 0;
    Dwarf_Addr bias = 0;
    Dwarf* dwarf = dwfl_module_getdwarf(module, &bias);
    if (!dwarf) return 0;  // no debug information installed for it
    diag::UnitRanges table;
    EXPECT_TRUE(table.Read(diag::ReadUnitRanges(dwarf_getelf(dwarf))));
    std::vector<Dwarf_Addr> probes;
    std::set<Dwarf_Addr> starts;
    for (Dwarf_Die* cu = nullptr; (cu = dwfl_module_nextcu(module, cu, &bias)) != nullptr;) {
        Dwarf_Addr base = 0, low = 0, high = 0;
        for (ptrdiff_t at = 0; (at = dwarf_ranges(cu, at, &base, &low, &high)) > 0;) {
            if (high <= low) continue;
            for (Dwarf_Addr a : {low - 1, low + 1, low + (high - low) / 2, high - 1, high}) probes.push_back(a);
            starts.insert(low);
        }
    }
    size_t compared = 0;
    for (Dwarf_Addr a : probes) {
        // Not a range's first byte: where several units claim one range (copies of one inline
        // function), libdw's answer there depends on the path of its binary search. A call's
        // return address never lies there.
        if (starts.count(a)) continue;
        Dwarf_Addr b = 0;
        Dwarf_Die* theirs = dwfl_module_addrdie(module, a + bias, &b);
        const Dwarf_Off expected = theirs ? dwarf_dieoffset(theirs) : 0;
        const Dwarf_Off got = OursAt(dwarf, table, a);
        EXPECT_EQ(got, expected) << "address " << std::hex << a;
        if (got != expected) return compared;  // one difference tells the story
        ++compared;
    }
    return compared;
}

TEST(UnitRanges, NameLibdwsUnitAroundEveryRangeOfThisProgramThePlatformAndTheCLibrary) {
    EXPECT_GT(CompareUnits(reinterpret_cast<const void*>(&CompareUnits)), 100u);
    EXPECT_GT(CompareUnits(reinterpret_cast<const void*>(&diag::CaptureCallStack)), 100u);
    CompareUnits(reinterpret_cast<const void*>(&::getpid));  // without libc's debug files: nothing to compare
}

// Addresses in ranges, in gaps and past the end; two units claiming one range (the later one
// answers, as in libdw); a table cut short or garbled anywhere is refused whole, as libdw refuses
// it. Nothing is read outside the bytes given (the sanitizer builds check that).
using Tuples = std::vector<std::pair<std::uint64_t, std::uint64_t>>;  // start, size

// One set of the table: its header, its tuples (8-byte addresses) and the pair that ends it.
std::string Set(std::uint32_t unit, const Tuples& tuples) {
    std::string bytes(16, '\0');  // header (12) padded to the tuple size
    const std::uint32_t length = static_cast<std::uint32_t>(12 + 16 * (tuples.size() + 1));
    std::memcpy(&bytes[0], &length, 4);
    bytes[4] = 2;  // version
    std::memcpy(&bytes[6], &unit, 4);
    bytes[10] = 8;  // address size
    for (auto [start, size] : tuples) {
        bytes.append(reinterpret_cast<const char*>(&start), 8);
        bytes.append(reinterpret_cast<const char*>(&size), 8);
    }
    bytes.append(16, '\0');
    return bytes;
}

TEST(UnitRanges, AnswerInRangesAndGapsAndRefuseATableCutShortOrGarbled) {
    const auto set = Set;
    const std::string first = set(0x10, {{0x1000, 0x100}, {0, 0}, {0x3000, 0x10}});
    const std::string table = first + set(0x80, {{0x2000, 0x40}, {0x1000, 0x20}});
    struct Case {
        std::uint64_t address;
        std::uint64_t unit;  // 0: none
    };
    const Case cases[] = {{0xfff, 0},      {0, 0},          {0x1005, 0x80},  {0x10ff, 0x80}, {0x1100, 0x80},
                          {0x2000, 0x80},  {0x203f, 0x80},  {0x2040, 0x80},  {0x2fff, 0x80}, {0x3005, 0x10},
                          {0x3010, 0x10},  {0x3011, 0},     {~0ull, 0}};
    diag::UnitRanges whole;
    ASSERT_TRUE(whole.Read(table));
    for (const Case& c : cases) EXPECT_EQ(whole.UnitAt(c.address).value_or(0), c.unit) << std::hex << c.address;
    for (size_t cut = 1; cut < table.size(); ++cut) {
        diag::UnitRanges part;
        // A cut at a set's end leaves a shorter table that is whole; anywhere else it is refused.
        const bool atSetEnd = cut == first.size();
        EXPECT_EQ(part.Read(std::string_view(table.data(), cut)), atSetEnd) << "cut " << cut;
        if (!atSetEnd) {
            EXPECT_FALSE(part.UnitAt(0x1005)) << "cut " << cut;
        }
    }
    for (size_t at : {size_t{4}, first.size() + 4, first.size() + 11}) {
        std::string garbled = table;
        garbled[at] = 3;  // a version or segment size this reader does not know
        diag::UnitRanges refused;
        EXPECT_FALSE(refused.Read(garbled)) << at;
        EXPECT_FALSE(refused.UnitAt(0x1005));
    }
}

// Random tables against the rule written out as a search of every range: the unit of the highest
// start at or below the address (of equal starts, the later in the table), none below the first
// start and none past the end of the range of the highest start. The starts are packed tight (many
// alike, within a set and across sets), spread over the whole address space, or bunched with one
// far outlier (most keys in one bucket); the probes are every start, its neighbours, every end and
// random addresses.
TEST(UnitRanges, AnswerAsTheRuleOnRandomTablesOfTightSpreadAndBunchedStarts) {
    std::mt19937_64 random(92);
    for (int round = 0; round < 300; ++round) {
        const int shape = round % 3;
        const std::size_t setCount = 1 + random() % 40;
        std::vector<std::pair<std::uint32_t, Tuples>> sets;
        for (std::size_t s = 0; s < setCount; ++s) {
            Tuples tuples;
            for (std::size_t t = random() % 30; t-- > 0;) {
                std::uint64_t start = 0;
                if (shape == 0) start = 0x1000 + random() % 64;
                else if (shape == 1) start = random() >> (8 + random() % 8);  // within what the packing holds
                else start = random() % 16 == 0 ? (std::uint64_t{1} << 56) + random() % 4096 : 0x400000 + random() % 512;
                if (start == 0) start = 1;  // a (0, 0) pair would end the set
                tuples.emplace_back(start, random() % 3 == 0 ? 0 : random() % 256);
            }
            sets.emplace_back(static_cast<std::uint32_t>(0x10 * (s + 1)), std::move(tuples));
        }
        std::string table;
        for (const auto& [unit, tuples] : sets) table += Set(unit, tuples);
        // The rule, and the probes.
        auto expected = [&](std::uint64_t address) -> std::uint64_t {
            bool any = false, top = false;
            std::uint64_t best = 0, unit = 0, highest = 0, highestSize = 0;
            for (const auto& [u, tuples] : sets)
                for (auto [start, size] : tuples) {
                    if (!top || start >= highest) highest = start, highestSize = size, top = true;
                    if (start <= address && (!any || start >= best)) best = start, unit = u, any = true;
                }
            if (!any || (address > highest && address - highest > highestSize)) return 0;
            return unit;
        };
        std::vector<std::uint64_t> probes{0, 1, ~std::uint64_t{0}};
        for (const auto& [u, tuples] : sets)
            for (auto [start, size] : tuples)
                for (std::uint64_t a : {start - 1, start, start + 1, start + size, start + size + 1}) probes.push_back(a);
        for (int i = 0; i < 50; ++i) probes.push_back(shape == 1 ? random() : 0x1000 + random() % 0x500000);
        diag::UnitRanges ranges;
        ASSERT_TRUE(ranges.Read(table)) << "round " << round;
        for (const std::uint64_t a : probes)
            ASSERT_EQ(ranges.UnitAt(a).value_or(0), expected(a)) << "round " << round << " address " << std::hex << a;
    }
}

}  // namespace
