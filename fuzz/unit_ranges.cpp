// The call stacks' address-range reader on any bytes as a module's range table: it answers within
// its bytes, and the same address gets the same answer.
#include <cstdint>
#include <string>

#include "platform/diagnostics/unit_ranges.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    diag::UnitRanges table;
    if (!table.Read(input)) return 0;
    for (std::uint64_t address : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{0x1000}, ~std::uint64_t{0}})
        table.UnitAt(address);
    for (size_t i = 0; i + 8 <= size && i < 2048; i += 8) {
        std::uint64_t address = 0;
        for (int b = 0; b < 8; ++b) address |= static_cast<std::uint64_t>(data[i + b]) << (8 * b);
        if (table.UnitAt(address) != table.UnitAt(address)) __builtin_trap();
    }
    return 0;
}
