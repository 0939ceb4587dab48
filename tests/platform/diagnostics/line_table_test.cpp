// The line tables of the call stacks against libdw's full tables, on this program's own debug
// information: every unit's files, and the place of each row's address and its neighbours.
#include <dwarf.h>
#include <elfutils/libdw.h>
#include <elfutils/libdwfl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/diagnostics/call_stack.h"
#include "platform/diagnostics/line_table.h"
#include "tests/platform/diagnostics/own_modules.h"

namespace {

using diag::LineTable;

std::string Place(const char* file, int line) { return (file ? std::string(file) : "(none)") + ":" + std::to_string(line); }

// Compares every unit of the module holding `code`; returns the number of addresses compared.
size_t CompareModule(const void* code) {
    OwnModules s;
    Dwfl_Module* module = dwfl_addrmodule(s.dwfl, reinterpret_cast<Dwarf_Addr>(code));
    EXPECT_NE(module, nullptr);
    if (!module) return 0;
    Dwarf_Addr bias = 0;
    Dwarf* dwarf = dwfl_module_getdwarf(module, &bias);
    EXPECT_NE(dwarf, nullptr) << "the tests are built with debug information";
    if (!dwarf) return 0;
    const diag::LineSections sections = diag::ReadLineSections(dwarf_getelf(dwarf));
    EXPECT_FALSE(sections.line.empty());
    size_t compared = 0, units = 0;
    for (Dwarf_Die* cu = nullptr; (cu = dwfl_module_nextcu(module, cu, &bias)) != nullptr;) {
        Dwarf_Attribute attr;
        Dwarf_Word offset = 0;
        if (dwarf_formudata(dwarf_attr(cu, DW_AT_stmt_list, &attr), &offset) != 0) continue;
        const char* compDir = dwarf_formstring(dwarf_attr(cu, DW_AT_comp_dir, &attr));
        LineTable table;
        EXPECT_TRUE(table.Read(sections, offset, compDir ? compDir : "")) << dwarf_diename(cu);
        ++units;
        Dwarf_Files* files = nullptr;
        size_t fileCount = 0;
        if (dwarf_getsrcfiles(cu, &files, &fileCount) == 0) {
            for (size_t i = 0; i < fileCount; ++i) {
                const char* name = dwarf_filesrc(files, i, nullptr, nullptr);
                const std::string* ours = table.FileName(i);
                EXPECT_EQ(ours ? *ours : "(none)", name ? name : "(none)") << "file " << i << " of " << dwarf_diename(cu);
            }
            EXPECT_EQ(table.FileName(fileCount), nullptr);
        }
        Dwarf_Lines* lines = nullptr;
        size_t count = 0;
        if (dwarf_getsrclines(cu, &lines, &count) != 0) continue;
        // The addresses where a sequence closes. At and past a sequence's end libdw still answers
        // with the row of no length some sequences end with (an ordinary row at the closing
        // address); the table gives no line from that sequence there.
        std::vector<Dwarf_Addr> closings;
        for (size_t i = 0; i < count; ++i) {
            Dwarf_Addr a = 0;
            bool closing = false;
            dwarf_lineaddr(dwarf_onesrcline(lines, i), &a);
            dwarf_lineendsequence(dwarf_onesrcline(lines, i), &closing);
            if (closing) closings.push_back(a);
        }
        std::sort(closings.begin(), closings.end());
        // Each row's address and its neighbours; a large unit is sampled evenly.
        const size_t step = count > 3000 ? count / 3000 : 1;
        for (size_t i = 0; i < count; i += step) {
            Dwarf_Addr at = 0;
            dwarf_lineaddr(dwarf_onesrcline(lines, i), &at);
            for (Dwarf_Addr probe : {at - 1, at, at + 1}) {
                std::string expected = "(no line)";
                Dwarf_Addr rowAt = 0;
                if (Dwarf_Line* l = dwarf_getsrc_die(cu, probe)) {
                    int lineNo = 0;
                    dwarf_lineno(l, &lineNo);
                    dwarf_lineaddr(l, &rowAt);
                    expected = Place(dwarf_linesrc(l, nullptr, nullptr), lineNo);
                }
                std::string got = "(no line)";
                if (const auto place = table.Find(probe)) {
                    const std::string* name = table.FileName(place->file);
                    got = Place(name ? name->c_str() : nullptr, place->line);
                }
                // A row at an address where a sequence closes may be the row of no length that
                // the table leaves out.
                if (got != expected && std::binary_search(closings.begin(), closings.end(), rowAt)) continue;
                EXPECT_EQ(got, expected) << "address " << std::hex << probe << " of " << dwarf_diename(cu);
                if (got != expected) return compared;  // one difference tells the story
                ++compared;
            }
        }
    }
    EXPECT_GT(units, 0u);
    return compared;
}

TEST(LineTable, GivesLibdwsPlaceForEveryRowOfThisProgramAndTheFrameworksPlatformLibrary) {
    EXPECT_GT(CompareModule(reinterpret_cast<const void*>(&CompareModule)), 1000u);
    EXPECT_GT(CompareModule(reinterpret_cast<const void*>(&diag::CaptureCallStack)), 1000u);
}

// A cut or garbled program is refused or read within its bytes, never beyond them.
TEST(LineTable, RefusesProgramsCutShortOrMalformed) {
    OwnModules s;
    Dwfl_Module* module = dwfl_addrmodule(s.dwfl, reinterpret_cast<Dwarf_Addr>(&CompareModule));
    ASSERT_NE(module, nullptr);
    Dwarf_Addr bias = 0;
    Dwarf* dwarf = dwfl_module_getdwarf(module, &bias);
    ASSERT_NE(dwarf, nullptr);
    const diag::LineSections whole = diag::ReadLineSections(dwarf_getelf(dwarf));
    Dwarf_Die* cu = dwfl_module_nextcu(module, nullptr, &bias);
    ASSERT_NE(cu, nullptr);
    Dwarf_Attribute attr;
    Dwarf_Word offset = 0;
    ASSERT_EQ(dwarf_formudata(dwarf_attr(cu, DW_AT_stmt_list, &attr), &offset), 0);
    LineTable table;
    ASSERT_TRUE(table.Read(whole, offset, "/dir"));
    const std::string program(whole.line.substr(offset, 4096));
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases = {
        {"empty", ""},
        {"cut in the length", program.substr(0, 3)},
        {"cut in the header", program.substr(0, 20)},
        {"length beyond the section", std::string("\xf0\xff\xff\x0f", 4) + program.substr(4, 100)},
        {"version 1", program.substr(0, 4) + std::string("\x01\x00", 2) + program.substr(6)},
        {"line range 0", [&] { std::string b = program; b[4 + 2 + 2 + 4 + 4] = 0; return b; }()},
    };
    for (const Case& c : cases) {
        diag::LineSections cut = whole;
        cut.line = c.bytes;
        EXPECT_FALSE(table.Read(cut, 0, "/dir")) << c.what;
        EXPECT_FALSE(table.Find(0x1000).has_value()) << c.what;
    }
    EXPECT_FALSE(table.Read(whole, whole.line.size(), "/dir")) << "an offset past the section";
}

}  // namespace
