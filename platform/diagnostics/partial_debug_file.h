// A separate debug file with compressed debug sections, made cheaper to open. libdw expands every
// compressed debug section of a file when it opens it (about 15 MB for the C library, most of the
// CPU a first trace costs), though a trace reads a few units near the start of .debug_info and
// never a variable's locations. The copy made here expands .debug_info only up to the end of the
// units asked for, and .debug_abbrev and .debug_line up to the end of those units' tables and
// programs, and leaves the location lists out; every other byte of the file stays as it is.
#pragma once

#include <cstdint>
#include <string_view>

namespace diag {

struct PartialDebugFile {
    int fd = -1;                  // a memory file holding the copy; -1: use the file as it is
    std::uint64_t infoEnd = 0;    // .debug_info holds the units that start below this offset
};

// A copy of the ELF file open at `fd` (read from its start; `fd` stays open and unchanged) whose
// .debug_info holds at least every unit that starts below `infoFrom` and the unit of `address`
// (a module-relative address, looked up in the file's .debug_aranges), and at least the first
// unit. None (fd -1) when the file's .debug_info is not compressed with zlib, when the copy would
// hold the whole section anyway, or when the file is not a well-formed 64-bit little-endian ELF
// file; nothing is read outside the file's bytes.
// When `buildId` is not empty, the file's build-id note must hold it (the file is another build's
// otherwise: none).
PartialDebugFile MakePartialDebugFile(int fd, std::uint64_t address, std::uint64_t infoFrom,
                                      std::string_view buildId = {});

}  // namespace diag
