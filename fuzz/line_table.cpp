// The call stacks' line-table reader on any bytes as a unit's line program (and as the string
// sections its names point into): it refuses the program or reads it within its bytes, and a
// look-up changes nothing.
#include <cstdint>
#include <string>

#include "platform/diagnostics/line_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    diag::LineSections sections{input, input, input};
    diag::LineTable table;
    if (!table.Read(sections, 0, "/comp")) return 0;
    for (std::uint64_t address : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{0x1000}, ~std::uint64_t{0}})
        if (const auto place = table.Find(address)) table.FileName(place->file);
    // Addresses taken from the input, as the program's own addresses are.
    for (size_t i = 0; i + 8 <= size && i < 4096; i += 8) {
        std::uint64_t address = 0;
        for (int b = 0; b < 8; ++b) address |= static_cast<std::uint64_t>(data[i + b]) << (8 * b);
        const auto first = table.Find(address);
        const auto again = table.Find(address);
        if (first.has_value() != again.has_value() ||
            (first && (first->file != again->file || first->line != again->line)))
            __builtin_trap();  // a look-up changes nothing
    }
    return 0;
}
