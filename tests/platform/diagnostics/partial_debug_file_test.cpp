// A compressed debug file expanded in part reads, for every unit it holds, exactly what the whole
// file reads; and call stacks through units of the C library past the part read first still get
// their files and lines. Needs the C library's separate debug file with compressed sections;
// skipped where it is not installed.
#include <dwarf.h>
#include <elfutils/libdw.h>
#include <elfutils/libdwfl.h>
#include <fcntl.h>
#include <gelf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <search.h>
#include <string>
#include <vector>

#include "platform/diagnostics/call_stack.h"
#include "platform/diagnostics/partial_debug_file.h"

namespace {

struct LibcDebugFile {
    std::string path;
    Dwarf_Addr probe = 0;  // module-relative address of a function of the C library
};

LibcDebugFile FindLibcDebugFile() {
    LibcDebugFile found;
    Dwfl_Callbacks callbacks{};
    callbacks.find_elf = dwfl_linux_proc_find_elf;
    callbacks.find_debuginfo = dwfl_standard_find_debuginfo;
    Dwfl* dwfl = dwfl_begin(&callbacks);
    dwfl_report_begin(dwfl);
    dwfl_linux_proc_report(dwfl, ::getpid());
    dwfl_report_end(dwfl, nullptr, nullptr);
    // getpid: a function no sanitizer runtime stands in for.
    const auto code = reinterpret_cast<Dwarf_Addr>(&::getpid);
    if (Dwfl_Module* module = dwfl_addrmodule(dwfl, code)) {
        Dwarf_Addr bias = 0;
        const char* debugFile = nullptr;
        if (dwfl_module_getdwarf(module, &bias)) {
            dwfl_module_info(module, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &debugFile);
            if (debugFile) found = {debugFile, code - bias};
        }
    }
    dwfl_end(dwfl);
    return found;
}

// Every entry of a unit, in order: offset, tag, name, low address.
void Entries(Dwarf_Die* die, std::string& out) {
    Dwarf_Addr low = 0;
    const char* name = dwarf_diename(die);
    out += std::to_string(dwarf_dieoffset(die)) + " " + std::to_string(dwarf_tag(die)) + " " + (name ? name : "") + " " +
           (dwarf_lowpc(die, &low) == 0 ? std::to_string(low) : "-") + "\n";
    Dwarf_Die child;
    if (dwarf_child(die, &child) != 0) return;
    do Entries(&child, out);
    while (dwarf_siblingof(&child, &child) == 0);
}

struct OpenDwarf {
    int fd = -1;
    Elf* elf = nullptr;
    Dwarf* dwarf = nullptr;
    explicit OpenDwarf(int file) : fd(file) {
        elf = elf_begin(fd, ELF_C_READ_MMAP, nullptr);
        dwarf = elf ? dwarf_begin_elf(elf, DWARF_C_READ, nullptr) : nullptr;
    }
    ~OpenDwarf() {
        if (dwarf) dwarf_end(dwarf);
        if (elf) elf_end(elf);
        if (fd >= 0) close(fd);
    }
};

TEST(PartialDebugFile, HoldsTheUnitsAskedForAndReadsThemAsTheWholeFileDoes) {
    elf_version(EV_CURRENT);
    const LibcDebugFile libc = FindLibcDebugFile();
    if (libc.path.empty()) GTEST_SKIP() << "no debug file for the C library";
    const int fd = open(libc.path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    OpenDwarf whole(fd);
    ASSERT_NE(whole.dwarf, nullptr);
    Dwarf_Die probeUnit;
    ASSERT_NE(dwarf_addrdie(whole.dwarf, libc.probe, &probeUnit), nullptr);
    const Dwarf_Off probeAt = dwarf_dieoffset(&probeUnit);
    struct Case {
        Dwarf_Addr address;
        std::uint64_t from;
    };
    for (const Case c : {Case{0, 0}, Case{libc.probe, 0}, Case{0, 5000}, Case{0, probeAt}}) {
        const diag::PartialDebugFile part = diag::MakePartialDebugFile(fd, c.address, c.from);
        if (part.fd < 0) {
            // Only a file that is not compressed is handed back as it is.
            Elf_Scn* scn = nullptr;
            size_t names = 0;
            elf_getshdrstrndx(whole.elf, &names);
            bool compressed = false;
            while ((scn = elf_nextscn(whole.elf, scn)) != nullptr) {
                GElf_Shdr h;
                gelf_getshdr(scn, &h);
                if (std::string(elf_strptr(whole.elf, names, h.sh_name)) == ".debug_info")
                    compressed = (h.sh_flags & SHF_COMPRESSED) != 0;
            }
            EXPECT_FALSE(compressed);
            GTEST_SKIP() << "the C library's debug sections are not compressed";
        }
        OpenDwarf partial(part.fd);
        ASSERT_NE(partial.dwarf, nullptr);
        size_t units = 0;
        Dwarf_Off at = 0, next = 0, last = 0;
        size_t header = 0;
        bool haveAddressUnit = c.address == 0;
        for (; dwarf_next_unit(partial.dwarf, at, &next, &header, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == 0;
             at = next) {
            Dwarf_Die mine, theirs;
            ASSERT_NE(dwarf_offdie(partial.dwarf, at + header, &mine), nullptr);
            ASSERT_NE(dwarf_offdie(whole.dwarf, at + header, &theirs), nullptr);
            std::string a, b;
            Entries(&mine, a);
            Entries(&theirs, b);
            ASSERT_EQ(a, b) << "unit at " << at;
            if (at + header == probeAt) haveAddressUnit = true;
            last = at;
            ++units;
        }
        EXPECT_GE(units, 1u);
        EXPECT_EQ(at, part.infoEnd);  // where the units end
        EXPECT_GE(part.infoEnd, c.from);
        EXPECT_LT(last, std::max<std::uint64_t>({c.from, c.address ? probeAt : 0, 1}));  // no more than asked for
        EXPECT_TRUE(haveAddressUnit) << "the unit of the address asked for";
        // The same unit of an address, the same line table.
        Dwarf_Die unit;
        if (c.address != 0 && dwarf_addrdie(partial.dwarf, c.address, &unit)) {
            Dwarf_Lines* lines = nullptr;
            size_t count = 0, theirCount = 0;
            Dwarf_Lines* theirLines = nullptr;
            ASSERT_EQ(dwarf_getsrclines(&unit, &lines, &count), 0);
            ASSERT_EQ(dwarf_getsrclines(&probeUnit, &theirLines, &theirCount), 0);
            EXPECT_EQ(count, theirCount);
        }
    }
}

std::vector<diag::CallFrame> g_searchFrames;

int CompareCapturing(const void* a, const void* b) {
    if (g_searchFrames.empty()) g_searchFrames = diag::CaptureCallStack();
    return *static_cast<const int*>(a) - *static_cast<const int*>(b);
}

// The main thread's frames at the bottom of every stack lie in the first units of the C library;
// a tree search's frames lie far past them.
TEST(PartialDebugFile, AFrameInAUnitPastThePartReadFirstGetsItsFileAndLine) {
    if (FindLibcDebugFile().path.empty()) GTEST_SKIP() << "no debug file for the C library";
    const std::vector<diag::CallFrame> first = diag::CaptureCallStack();
    bool bottomHasLine = false;
    for (const diag::CallFrame& f : first) bottomHasLine = bottomHasLine || (f.method.starts_with("__libc_start") && f.line > 0);
    EXPECT_TRUE(bottomHasLine);
    static int numbers[] = {5, 3};
    void* root = nullptr;
    for (int& n : numbers) tsearch(&n, &root, &CompareCapturing);
    std::string text;
    bool searchHasLine = false;
    for (size_t i = 0; i + 1 < g_searchFrames.size(); ++i) {
        const diag::CallFrame& f = g_searchFrames[i];
        text += f.method + " " + f.file + ":" + std::to_string(f.line) + "\n";
        if (f.method == "CompareCapturing") {
            const diag::CallFrame& caller = g_searchFrames[i + 1];
            searchHasLine = caller.line > 0 && caller.file.find("tsearch") != std::string::npos;
        }
    }
    EXPECT_TRUE(searchHasLine) << text;
    for (int& n : numbers) tdelete(&n, &root, &CompareCapturing);
}

}  // namespace
