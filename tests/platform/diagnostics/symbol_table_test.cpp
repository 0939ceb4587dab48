// The sorted symbol table's names against dwfl_module_addrname's: at every place where an answer
// can change (each symbol's start and end, and the byte before each) and stepping through the text
// (by 1 to 16 bytes), in this program, the platform library and the C library.
#include <elfutils/libdwfl.h>
#include <gelf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "platform/diagnostics/call_stack.h"
#include "platform/diagnostics/symbol_table.h"
#include "tests/platform/diagnostics/own_modules.h"

namespace {

struct Tally {
    size_t compared = 0;
    size_t sure = 0;  // answered by the table (the rest left to libdwfl)
};

// The module's code, [low, high) in process addresses.
std::vector<std::pair<Dwarf_Addr, Dwarf_Addr>> CodeOf(Dwfl_Module* module) {
    std::vector<std::pair<Dwarf_Addr, Dwarf_Addr>> code;
    Dwarf_Addr bias = 0;
    Elf* elf = dwfl_module_getelf(module, &bias);
    for (Elf_Scn* scn = nullptr; elf && (scn = elf_nextscn(elf, scn)) != nullptr;) {
        GElf_Shdr header;
        if (gelf_getshdr(scn, &header) && header.sh_type != SHT_NOBITS && (header.sh_flags & SHF_EXECINSTR) != 0)
            code.emplace_back(header.sh_addr + bias, header.sh_addr + bias + header.sh_size);
    }
    return code;
}

// The places compared: the ends of every `stride`-th symbol and the byte before each, within the
// code; and steps of 1 to 16 bytes through the first `stepped` bytes of each code section.
std::vector<Dwarf_Addr> PlacesOf(Dwfl_Module* module, int stride, Dwarf_Addr stepped) {
    const auto code = CodeOf(module);
    EXPECT_FALSE(code.empty());
    auto inCode = [&](Dwarf_Addr a) {
        return std::any_of(code.begin(), code.end(), [a](const auto& c) { return c.first <= a && a < c.second; });
    };
    std::vector<Dwarf_Addr> places;
    const int count = dwfl_module_getsymtab(module);
    for (int i = 1; i < count; i += stride) {
        GElf_Sym sym;
        GElf_Addr value = 0;
        if (!dwfl_module_getsym_info(module, i, &sym, &value, nullptr, nullptr, nullptr)) continue;
        for (const Dwarf_Addr a : {value - 1, value, value + sym.st_size - 1, value + sym.st_size})
            if (inCode(a)) places.push_back(a);
    }
    std::mt19937 random(92);
    std::uniform_int_distribution<int> step(1, 16);
    for (const auto& [low, high] : code)
        for (Dwarf_Addr a = low; a < high && a - low < stepped; a += static_cast<Dwarf_Addr>(step(random)))
            places.push_back(a);
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    return places;
}

// Compares the table with libdwfl at the places of the module holding `code`; a failure tells the
// first differences.
Tally Compare(const void* code, int stride, Dwarf_Addr stepped) {
    Tally tally;
    OwnModules s;
    Dwfl_Module* module = dwfl_addrmodule(s.dwfl, reinterpret_cast<Dwarf_Addr>(code));
    EXPECT_NE(module, nullptr);
    if (!module) return tally;
    diag::SymbolTable table;
    if (!table.Read(module)) return tally;
    int failures = 0;
    for (const Dwarf_Addr a : PlacesOf(module, stride, stepped)) {
        ++tally.compared;
        const auto ours = table.NameAt(module, a);
        if (!ours) continue;
        ++tally.sure;
        const char* theirs = dwfl_module_addrname(module, a);
        if ((*ours == nullptr) == (theirs == nullptr) && (!theirs || std::strcmp(*ours, theirs) == 0)) continue;
        ADD_FAILURE() << std::hex << "at 0x" << a << ": " << (*ours ? *ours : "(none)") << ", libdwfl "
                      << (theirs ? theirs : "(none)");
        if (++failures == 10) break;
    }
    return tally;
}

// Most places are answered by the table itself (those in the padding between functions, held by
// no sized symbol, are left to libdwfl: the more so where most places are symbols' ends), and each
// answer is libdwfl's.
void ExpectMostlySure(const Tally& t, size_t atLeast, size_t percent) {
    EXPECT_GE(t.compared, atLeast);
    EXPECT_GE(t.sure * 100, t.compared * percent) << t.sure << " of " << t.compared << " answered by the table";
}

TEST(SymbolTable, NamesAsLibdwflThroughTheWholeTextOfThisProgram) {
    ExpectMostlySure(Compare(reinterpret_cast<const void*>(&Compare), 1, ~Dwarf_Addr{0}), 10000, 90);
}

TEST(SymbolTable, NamesAsLibdwflAtEverySymbolsEndsInThePlatformLibrary) {
    ExpectMostlySure(Compare(reinterpret_cast<const void*>(&diag::CaptureCallStack), 1, 64 * 1024), 10000, 50);
}

// The C library's table (from its debug file, when installed) holds many aliases of one function,
// weak and global: libdwfl's choice among them.
TEST(SymbolTable, NamesAsLibdwflAmongTheAliasesOfTheCLibrary) {
    OwnModules s;
    Dwfl_Module* module = dwfl_addrmodule(s.dwfl, reinterpret_cast<Dwarf_Addr>(&std::qsort));
    ASSERT_NE(module, nullptr);
    diag::SymbolTable table;
    if (!table.Read(module)) GTEST_SKIP() << "the C library's symbol table is not one this reader models";
    ExpectMostlySure(Compare(reinterpret_cast<const void*>(&std::qsort), 7, 16 * 1024), 2000, 60);
}

}  // namespace
