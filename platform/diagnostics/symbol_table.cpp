#include "platform/diagnostics/symbol_table.h"

#include "platform/diagnostics/radix_sort.h"

#include <elfutils/libdw.h>
#include <gelf.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace diag {

namespace {

constexpr std::uint32_t kMax32 = std::numeric_limits<std::uint32_t>::max();
constexpr int kMaxSteps = 64;    // entries looked at backwards from the address, at most
constexpr size_t kMaxHolding = 16;  // symbols holding one address, at most

// The file's one symbol table (not the dynamic one); none when it has none, several, or extended
// section indices. `absent` tells the first case.
Elf_Scn* OnlySymbolTable(Elf* elf, bool& absent) {
    Elf_Scn* table = nullptr;
    int tables = 0;
    absent = false;
    for (Elf_Scn* scn = nullptr; (scn = elf_nextscn(elf, scn)) != nullptr;) {
        GElf_Shdr header;
        if (!gelf_getshdr(scn, &header)) return nullptr;
        if (header.sh_type == SHT_SYMTAB_SHNDX) return nullptr;
        if (header.sh_type == SHT_SYMTAB) {
            table = scn;
            ++tables;
        }
    }
    absent = tables == 0;
    return tables == 1 ? table : nullptr;
}

bool Modelled(Elf* elf) {
    GElf_Ehdr header;
    if (!gelf_getehdr(elf, &header) || header.e_type == ET_REL) return false;
    // Machines whose symbol values are addresses as they stand (no function descriptors, no mode bit).
    return header.e_machine == EM_X86_64 || header.e_machine == EM_386 || header.e_machine == EM_AARCH64;
}

// The symbols of `data` as the array libelf holds them, when that is what gelf_getsym reads them
// from (a 64-bit file of the host's byte order, its data in memory form: Elf64_Sym is GElf_Sym)
// and it holds `count` of them; else nullptr.
const Elf64_Sym* NativeSymbols(Elf* elf, const Elf_Data* data, std::uint32_t count) {
    static_assert(std::is_same_v<GElf_Sym, Elf64_Sym>);
    constexpr unsigned char kHostOrder = std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;
    const char* ident = elf_getident(elf, nullptr);
    if (!ident || ident[EI_DATA] != kHostOrder || gelf_getclass(elf) != ELFCLASS64 || data->d_type != ELF_T_SYM ||
        !data->d_buf ||
        data->d_size / sizeof(Elf64_Sym) < count ||
        reinterpret_cast<std::uintptr_t>(data->d_buf) % alignof(Elf64_Sym) != 0)
        return nullptr;
    return static_cast<const Elf64_Sym*>(data->d_buf);
}

int BindingRank(unsigned char info) {
    switch (GELF_ST_BIND(info)) {
        case STB_GLOBAL: return 3;
        case STB_WEAK: return 2;
        case STB_LOCAL: return 1;
        default: return 0;
    }
}

// One symbol as libdwfl reads it (its value with the bias applied, the file it comes from).
struct LibdwflSymbol {
    const char* name = nullptr;  // nullptr when libdwfl cannot read it
    GElf_Sym sym{};
    GElf_Addr value = 0;
    Elf* elf = nullptr;
    Dwarf_Addr bias = 0;
};
LibdwflSymbol LibdwflSymbolAt(Dwfl_Module* module, std::uint32_t index) {
    LibdwflSymbol s;
    GElf_Word section = 0;
    s.name = dwfl_module_getsym_info(module, static_cast<int>(index), &s.sym, &s.value, &section, &s.elf, &s.bias);
    return s;
}

}  // namespace

bool SymbolTable::Read(Dwfl_Module* module) {
    const int count = dwfl_module_getsymtab(module);
    const int firstGlobal = dwfl_module_getsymtab_first_global(module);
    if (count < 1 || firstGlobal < 0 || firstGlobal > count) return false;
    Dwarf_Addr bias = 0;
    Elf* main = dwfl_module_getelf(module, &bias);
    if (!main || !Modelled(main)) return false;
    // libdwfl searches the main file's table, else the debug file's (a module with only its dynamic
    // symbols, or an extra table beside them, is not modelled).
    bool absent = false;
    Elf* elf = main;
    Elf_Scn* table = OnlySymbolTable(main, absent);
    if (!table) {
        if (!absent) return false;
        Dwarf* dwarf = dwfl_module_getdwarf(module, &bias);
        elf = dwarf ? dwarf_getelf(dwarf) : nullptr;
        if (!elf || elf == main || !Modelled(elf) || !(table = OnlySymbolTable(elf, absent))) return false;
    }
    GElf_Shdr header;
    if (!gelf_getshdr(table, &header) || header.sh_entsize != gelf_fsize(elf, ELF_T_SYM, 1, EV_CURRENT) ||
        header.sh_size / header.sh_entsize != static_cast<std::uint64_t>(count) ||
        header.sh_info != static_cast<std::uint64_t>(firstGlobal))
        return false;
    // The table libdwfl reads is this one: its first symbol comes from this file, with this bias.
    if (count > 1) {
        const LibdwflSymbol first = LibdwflSymbolAt(module, 1);
        if (first.elf != elf || first.bias != bias) return false;
    }
    Elf_Data* data = elf_getdata(table, nullptr);
    if (!data || data->d_size / header.sh_entsize < static_cast<std::uint64_t>(count)) return false;
    if (!dwfl_module_info(module, nullptr, &base_, nullptr, nullptr, nullptr, nullptr, nullptr)) return false;
    size_t sections = 0;
    if (elf_getshdrnum(elf, &sections) != 0) return false;
    // Which sections are loaded: libdwfl adds the bias to the values of their symbols only.
    std::vector<bool> loaded(sections);
    for (size_t i = 0; i < sections; ++i) {
        GElf_Shdr s;
        loaded[i] = !gelf_getshdr(elf_getscn(elf, i), &s) || (s.sh_flags & SHF_ALLOC) != 0;
    }
    elf_ = elf;
    count_ = static_cast<std::uint32_t>(count);
    firstGlobal_ = static_cast<std::uint32_t>(firstGlobal);
    const std::uint32_t globalsFrom = firstGlobal_ == 0 ? 1 : firstGlobal_;
    std::vector<std::uint32_t> sizes(count_);  // of the keyed symbols, by index
    // Room for every symbol of each pass at once (pages never written cost nothing).
    globals_.keys.reserve(count_ - globalsFrom);
    locals_.keys.reserve(globalsFrom - 1);
    // The table of a 64-bit file is read in place: libelf's data of it is an array of Elf64_Sym in
    // the host's order (gelf_getsym copies one from there); anything else goes through gelf_getsym.
    const Elf64_Sym* const inPlace = NativeSymbols(elf, data, count_);
    for (std::uint32_t i = 1; i < count_; ++i) {
        GElf_Sym copied;
        if (!inPlace && !gelf_getsym(data, static_cast<int>(i), &copied)) return false;
        const GElf_Sym& sym = inPlace ? inPlace[i] : copied;
        const int type = GELF_ST_TYPE(sym.st_info);
        if (type == STT_SECTION || type == STT_FILE || type == STT_TLS || sym.st_shndx == SHN_UNDEF) continue;
        Dwarf_Addr value = sym.st_value;
        if (sym.st_shndx >= SHN_LORESERVE) {
            if (sym.st_shndx != SHN_ABS && sym.st_shndx != SHN_COMMON) return false;
        } else if (sym.st_shndx >= sections || loaded[sym.st_shndx]) {
            value += bias;
        }
        const bool global = i >= globalsFrom;
        if (sym.st_size == 0) {
            if (global) sizelessGlobals_.push_back(value);
            continue;
        }
        const Dwarf_Addr offset = value - base_;
        if (value >= base_ && offset <= kMax32 && sym.st_size <= kMax32 - offset) {
            (global ? globals_ : locals_).keys.push_back(offset << 32 | i);
            sizes[i] = static_cast<std::uint32_t>(sym.st_size);
        } else
            far_.push_back({value, sym.st_size, i});
    }
    std::sort(sizelessGlobals_.begin(), sizelessGlobals_.end());
    globals_.Finish(sizes);
    locals_.Finish(sizes);
    return true;
}

void SymbolTable::Sorted::Finish(const std::vector<std::uint32_t>& sizes) {
    RadixSort(keys, 4);  // by start only: the keys are made in index order, which starts alike keep
    ends.resize(keys.size());
    reach.resize(keys.size());
    std::uint32_t highest = 0;
    for (size_t k = 0; k < keys.size(); ++k) {
        ends[k] = static_cast<std::uint32_t>(keys[k] >> 32) + sizes[keys[k] & kMax32];
        reach[k] = highest = std::max(highest, ends[k]);
    }
}

bool SymbolTable::Holding(const Sorted& pass, const std::vector<Far>& far, std::uint32_t from, std::uint32_t to,
                          Dwarf_Addr base, Dwarf_Addr address, std::vector<std::uint32_t>& out) {
    if (address < base || address - base > kMax32) return false;
    const std::uint64_t offset = address - base;
    size_t at = static_cast<size_t>(std::upper_bound(pass.keys.begin(), pass.keys.end(), offset << 32 | kMax32) -
                                    pass.keys.begin());
    for (int steps = 0; at > 0 && pass.reach[at - 1] > offset; ++steps) {
        if (steps == kMaxSteps) return false;
        --at;
        if (pass.ends[at] > offset) out.push_back(static_cast<std::uint32_t>(pass.keys[at] & kMax32));
    }
    for (const Far& f : far)
        if (f.index >= from && f.index < to && f.value <= address && address - f.value < f.size) out.push_back(f.index);
    if (out.size() > kMaxHolding) return false;
    std::sort(out.begin(), out.end());
    return true;
}

std::optional<const char*> SymbolTable::Pick(Dwfl_Module* module, const std::vector<std::uint32_t>& indices,
                                             Dwarf_Addr address) const {
    const char* best = nullptr;
    Dwarf_Addr bestValue = 0;
    std::uint64_t bestSize = 0;
    int bestRank = 0;
    for (const std::uint32_t index : indices) {
        const LibdwflSymbol s = LibdwflSymbolAt(module, index);
        if (!s.name || s.name[0] == '\0') continue;
        // libdwfl's reading of the symbol must be the one this table was built from.
        if (s.elf != elf_ || s.value > address || address - s.value >= s.sym.st_size) return std::nullopt;
        const int rank = BindingRank(s.sym.st_info);
        if (!best || bestValue < s.value || bestRank < rank ||
            (bestValue == s.value && bestSize > s.sym.st_size && bestRank <= rank)) {
            best = s.name;
            bestValue = s.value;
            bestSize = s.sym.st_size;
            bestRank = rank;
        }
    }
    return best;
}

std::optional<const char*> SymbolTable::NameAt(Dwfl_Module* module, Dwarf_Addr address) const {
    std::vector<std::uint32_t> holding;
    if (!Holding(globals_, far_, firstGlobal_ == 0 ? 1 : firstGlobal_, count_, base_, address, holding))
        return std::nullopt;
    if (const auto name = Pick(module, holding, address); !name || *name) return name;
    // No sized global holds the address: libdwfl then searches the locals, unless a global without
    // a size starts at the address.
    if (firstGlobal_ <= 1 || std::binary_search(sizelessGlobals_.begin(), sizelessGlobals_.end(), address))
        return std::nullopt;
    holding.clear();
    if (!Holding(locals_, far_, 1, firstGlobal_, base_, address, holding)) return std::nullopt;
    if (const auto name = Pick(module, holding, address); !name || *name) return name;
    return std::nullopt;  // the answer rests on symbols without a size
}

}  // namespace diag
