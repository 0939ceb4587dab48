// The name of the symbol holding an address, as libdwfl's dwfl_module_addrname names it, from the
// module's symbols sorted by address once (libdwfl reads the whole table again on every call).
// libdwfl's choice: of the symbols (index 0 aside) with a name, a section, a value at or below the
// address and a kind other than section, file or thread-local, the sized ones holding the address,
// first among the globals (indices from the table's first global on) and only when none holds it
// among the locals; of several, it keeps the first met in index order and takes a later one that
// starts higher, binds stronger (global over weak over local), or starts alike but is shorter and
// binds no weaker. Where no sized symbol holds the address, it falls back on symbols without a
// size, compared by section: those answers (and tables of a kind this reader does not model) are
// left to libdwfl.
#pragma once

#include <elfutils/libdwfl.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace diag {

class SymbolTable {
public:
    // Reads the table libdwfl searches for `module`; false when it is of a kind not modelled here
    // (several tables, extended section indices, relocatable files, other machines).
    bool Read(Dwfl_Module* module);

    // libdwfl's name at `address` (nullptr: none), or nullopt where this table cannot be sure of it.
    std::optional<const char*> NameAt(Dwfl_Module* module, Dwarf_Addr address) const;

private:
    // Sized symbols by start: each key is the start (less `base_`) above the symbol's index; `ends`
    // and `reach` follow the keys' order, `reach` the highest end of this and every earlier entry.
    struct Sorted {
        std::vector<std::uint64_t> keys;
        std::vector<std::uint32_t> ends, reach;
        void Finish(const std::vector<std::uint32_t>& sizes);  // `sizes` by symbol index
    };
    struct Far {  // a sized symbol whose range does not fit the 32-bit packing
        Dwarf_Addr value;
        std::uint64_t size;
        std::uint32_t index;
    };
    // The symbols of one search pass holding `address`, in index order; false when unsure.
    static bool Holding(const Sorted& pass, const std::vector<Far>& far, std::uint32_t from, std::uint32_t to,
                        Dwarf_Addr base, Dwarf_Addr address, std::vector<std::uint32_t>& out);
    std::optional<const char*> Pick(Dwfl_Module* module, const std::vector<std::uint32_t>& indices,
                                    Dwarf_Addr address) const;

    Elf* elf_ = nullptr;  // the file holding the table
    Dwarf_Addr base_ = 0;  // the module's lowest address
    std::uint32_t firstGlobal_ = 0, count_ = 0;
    Sorted globals_, locals_;
    std::vector<Far> far_;
    std::vector<Dwarf_Addr> sizelessGlobals_;  // the values of global symbols without a size, sorted
};

}  // namespace diag
