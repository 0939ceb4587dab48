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

// The bytes of a literal, zeros included (not its closing one).
template <size_t N>
std::string Bytes(const char (&bytes)[N]) {
    return std::string(bytes, N - 1);
}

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

// A program made by hand: operands of one, two and three bytes, an opcode of the header's own with
// two operands, the fixed and constant address steps and a special opcode, at every distance from
// the program's end (its last opcodes are read by the bounded reader, the others in place).
TEST(LineTable, ReadsEveryOperandLengthAnywhereInTheProgram) {
    const std::string body = Bytes(
        "\x00\x09\x02\x00\x10\x00\x00\x00\x00\x00\x00"  // address 0x1000
        "\x03\xe3\x00"                                  // line +99: 100
        "\x01"                                          // row 0x1000 a.c:100
        "\x02\xc8\x01"                                  // address +200: 0x10c8
        "\x03\x4e"                                      // line -50: 50
        "\x04\x02"                                      // file 2
        "\x01"                                          // row 0x10c8 b.c:50
        "\x05\x80\x80\x01"                              // column, three bytes
        "\x0d\x05\x80\x01"                              // opcode 13 of the header: two operands
        "\x02\x80\x80\x01"                              // address +0x4000: 0x50c8
        "\x03\x90\xce\x00"                              // line +10000: 10050
        "\x01"                                          // row 0x50c8 b.c:10050
        "\x08"                                          // address +17: 0x50d9
        "\x09\x10\x00"                                  // address +16: 0x50e9
        "\x32"                                          // address +2, line +3: row 0x50eb b.c:10053
        "\x03\x4e"                                      // line -50: 10003
        "\x02\xac\x02"                                  // address +300: 0x5217
        "\x01"                                          // row 0x5217 b.c:10003
        "\x02\x05");                                    // address +5: 0x521c
    const std::string end("\x00\x01\x01", 3);
    const std::string header = Bytes(
        "\x03\x00"                                          // version 3
        "\x00\x00\x00\x00"                                  // header length, set below
        "\x01\x01\xfb\x0e\x0e"                              // instruction 1, statement, line base -5, range 14, opcodes from 14
        "\x00\x01\x01\x01\x01\x00\x00\x00\x01\x00\x00\x01\x02"  // operands of opcodes 1 to 13
        "\x00"                                              // no directories
        "a.c\x00\x00\x00\x00"
        "b.c\x00\x00\x00\x00\x00");
    const std::string longTail = std::string("\x01", 1) + std::string(24, '\x06') + end;  // another sequence, at 0
    struct Probe {
        std::uint64_t address;
        const char* place;
    };
    const Probe probes[] = {{0x0fff, "(none)"},          {0x1000, "/dir/a.c:100"},      {0x10c7, "/dir/a.c:100"},
                            {0x10c8, "/dir/b.c:50"},      {0x50c7, "/dir/b.c:50"},       {0x50c8, "/dir/b.c:10050"},
                            {0x50ea, "/dir/b.c:10050"},   {0x50eb, "/dir/b.c:10053"},    {0x5216, "/dir/b.c:10053"},
                            {0x5217, "/dir/b.c:10003"},   {0x521b, "/dir/b.c:10003"},    {0x521c, "(none)"}};
    for (int negations = 0; negations <= 20; ++negations) {
        for (const bool tail : {false, true}) {
            std::string program = body + std::string(static_cast<size_t>(negations), '\x06') + end + (tail ? longTail : "");
            std::string unit = header + program;
            const uint32_t headerLength = static_cast<uint32_t>(header.size() - 6);
            const uint32_t length = static_cast<uint32_t>(unit.size());
            unit.replace(2, 4, reinterpret_cast<const char*>(&headerLength), 4);
            unit.insert(0, reinterpret_cast<const char*>(&length), 4);
            diag::LineSections sections;
            sections.line = unit;
            LineTable table;
            ASSERT_TRUE(table.Read(sections, 0, "/dir")) << negations << " " << tail;
            for (const Probe& probe : probes) {
                const auto place = table.Find(probe.address);
                const std::string got = place ? Place(table.FileName(place->file)->c_str(), place->line) : "(none)";
                EXPECT_EQ(got, probe.place) << std::hex << probe.address << std::dec << " with " << negations
                                            << " negations" << (tail ? ", another sequence after" : "");
            }
        }
    }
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
