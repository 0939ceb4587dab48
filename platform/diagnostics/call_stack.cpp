#include "platform/diagnostics/call_stack.h"

#include "platform/diagnostics/line_table.h"
#include "platform/diagnostics/partial_debug_file.h"
#include "platform/diagnostics/symbol_table.h"
#include "platform/diagnostics/unit_functions.h"
#include "platform/diagnostics/unit_ranges.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <dwarf.h>
#include <elfutils/libdwfl.h>
#include <link.h>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace diag {

namespace {

constexpr int kMaxFrames = 128;
constexpr size_t kMaxCached = 4096;

std::string Demangle(const char* raw) {
    // A versioned symbol of a shared library: "name@@VERSION".
    std::string plain = raw;
    if (auto at = plain.find('@'); at != std::string::npos && at > 0) plain.resize(at);
    const char* symbol = plain.c_str();
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(symbol, nullptr, nullptr, &status),
                                                         &std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(symbol);
}

// The process's modules and their debug information. libdw is not thread-safe: one lock guards it.
class DebugInfo {
public:
    static DebugInfo& Get() {
        // Never destroyed: other threads may still log while the process ends.
        static DebugInfo* const info = new DebugInfo();
        return *info;
    }

    // The frames of the return addresses (each one's inlined calls first), appended to `out`. Each
    // address is resolved once per process, until a library is unloaded (another may then load
    // at its addresses). The modules are read again after a library was loaded: it may lie in a
    // gap between the mappings of one already known.
    void Append(void* const* addresses, int count, std::vector<CallFrame>& out) {
        std::lock_guard lock(mutex_);
        if (const LibraryCounts counts = ReadLibraryCounts(); counts.unloads != counts_.unloads) {
            counts_ = counts;
            resolved_.clear();
            modules_.clear();
            if (dwfl_) Report();
        } else if (counts.loads != counts_.loads) {
            counts_ = counts;
            if (dwfl_) Report();
        }
        if (resolved_.size() > kMaxCached) resolved_.clear();
        // Each address's frames, from the cache or resolved now. An address whose unit lies past
        // the part of a debug file read so far waits: the modules are then read again once for
        // all such addresses of the trace (each reading expands that file from its start).
        std::vector<std::vector<CallFrame>> frames(static_cast<size_t>(count));
        std::vector<bool> fresh(static_cast<size_t>(count), false);
        std::vector<int> waiting;
        for (int i = 0; i < count; ++i) {
            if (auto it = resolved_.find(addresses[i]); it != resolved_.end()) {
                frames[i] = it->second;
                continue;
            }
            fresh[i] = true;
            if (!ResolveIn(reinterpret_cast<uintptr_t>(addresses[i]), frames[i]) && dwfl_) {
                frames[i].clear();
                waiting.push_back(i);
            }
        }
        if (!waiting.empty()) {
            // A unit past the part of a debug file read so far: read the modules again, with it.
            Rebuild();
            for (const int i : waiting) ResolveIn(reinterpret_cast<uintptr_t>(addresses[i]), frames[i]);
        }
        for (int i = 0; i < count; ++i) {
            out.insert(out.end(), frames[i].begin(), frames[i].end());
            if (fresh[i]) resolved_.emplace(addresses[i], std::move(frames[i]));
        }
    }

private:
    // How many libraries the process has loaded and unloaded so far (the dynamic loader's counts).
    struct LibraryCounts {
        unsigned long long loads = 0;
        unsigned long long unloads = 0;
    };
    static LibraryCounts ReadLibraryCounts() {
        LibraryCounts counts;
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t size, void* data) {
                if (size >= offsetof(dl_phdr_info, dlpi_subs) + sizeof(info->dlpi_subs)) {
                    auto* c = static_cast<LibraryCounts*>(data);
                    c->loads = info->dlpi_adds;
                    c->unloads = info->dlpi_subs;
                }
                return 1;  // the counts are the same in every entry: the first one is enough
            },
            &counts);
        return counts;
    }

    // The frames of one return address (inlined calls first), appended to `out`; false (with
    // `out` unfinished) when the unit of the address lies past the part of its module's debug
    // file read so far.
    bool ResolveIn(uintptr_t returnAddress, std::vector<CallFrame>& out) {
        // The return address lies after the call: look up the call instruction itself.
        const Dwarf_Addr pc = returnAddress - 1;
        Dwfl_Module* module = dwfl_ ? dwfl_addrmodule(dwfl_, pc) : nullptr;
        if (!module && dwfl_) {  // a library loaded since the last report
            Report();
            module = dwfl_addrmodule(dwfl_, pc);
        }
        if (!module) {
            out.push_back(FromDynamicSymbols(returnAddress));
            return true;
        }
        const size_t first = out.size();
        Dwarf_Addr bias = 0;
        Dwarf_Die unitDie;
        bool pastRead = false;
        if (Dwarf_Die* cu = UnitAt(module, pc, unitDie, bias, pastRead)) Inlined(module, cu, pc, bias, out);
        if (pastRead) return false;
        if (out.size() == first) {
            CallFrame frame;
            if (const char* name = SymbolName(module, pc)) SplitFunctionName(Demangle(name), frame);
            const char* file = nullptr;
            dwfl_module_info(module, nullptr, nullptr, nullptr, nullptr, nullptr, &file, nullptr);
            if (file) frame.file = file;
            out.push_back(std::move(frame));
        }
        return true;
    }

    // The name of the symbol holding `pc`, as dwfl_module_addrname gives it: from the module's
    // symbols sorted once (see SymbolTable) where they are sure of it, else from libdwfl's search.
    const char* SymbolName(Dwfl_Module* module, Dwarf_Addr pc) {
        ModuleCache& cache = CacheOf(module);
        if (!cache.symbolsRead) {
            cache.symbolsRead = true;
            cache.symbolsKnown = cache.symbols.Read(module);
        }
        if (cache.symbolsKnown)
            if (const auto name = cache.symbols.NameAt(module, pc)) return *name;
        return dwfl_module_addrname(module, pc);
    }

    // The compile unit holding `pc`, from the module's address-range table (see UnitRanges);
    // libdw's own search where that table does not answer.
    // `pastRead` is set, with no unit, when the unit lies past the part of the module's debug file
    // read so far.
    Dwarf_Die* UnitAt(Dwfl_Module* module, Dwarf_Addr pc, Dwarf_Die& die, Dwarf_Addr& bias, bool& pastRead) {
        // The debug file may be opened now (FindDebugInfo): the address tells it which unit to read.
        Dwarf_Addr mainBias = 0;
        wantedModule_ = module;
        wantedAddress_ = dwfl_module_getelf(module, &mainBias) ? pc - mainBias : 0;
        Dwarf* dwarf = dwfl_module_getdwarf(module, &bias);
        wantedModule_ = nullptr;
        if (!dwarf) return nullptr;
        ModuleCache& cache = CacheOf(module);
        if (!cache.rangesRead) {
            cache.rangesRead = true;
            cache.rangesKnown = cache.ranges.Read(ReadUnitRanges(dwarf_getelf(dwarf)));
        }
        if (const auto unit = cache.rangesKnown ? cache.ranges.UnitAt(pc - bias) : std::nullopt) {
            Dwarf_Off next = 0;
            size_t headerSize = 0;
            if (dwarf_next_unit(dwarf, *unit, &next, &headerSize, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr) == 0 &&
                dwarf_offdie(dwarf, *unit + headerSize, &die) && dwarf_tag(&die) == DW_TAG_compile_unit)
                return &die;
            const char* name = dwfl_module_info(module, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
            if (auto part = partial_.find(name ? name : ""); part != partial_.end() && part->second.infoEnd != 0 &&
                                                             *unit >= part->second.infoEnd) {
                part->second.want = std::max(part->second.want, *unit + 1);
                pastRead = true;
                return nullptr;
            }
        }
        return dwfl_module_addrdie(module, pc, &bias);
    }

    // The debug file of a module, found where libdwfl looks. The C library's (and any other found
    // by build id whose .debug_info is compressed) is handed over as a copy that expands only the
    // units asked for (see PartialDebugFile). libdwfl's own search keeps the file it opens, so the
    // build-id file, the first place it looks, is tried here first.
    static int FindDebugInfo(Dwfl_Module* module, void** userdata, const char* moduleName, Dwarf_Addr base,
                             const char* fileName, const char* debugLink, GElf_Word debugLinkCrc, char** debugFileName) {
        if (DebugInfo* self = self_) {
            Partial& part = self->partial_[moduleName ? moduleName : ""];
            part.infoEnd = 0;
            const unsigned char* bits = nullptr;
            GElf_Addr noteAt = 0;
            const int size = dwfl_module_build_id(module, &bits, &noteAt);
            if (size > 1) {
                static constexpr char kHex[] = "0123456789abcdef";
                std::string path = "/usr/lib/debug/.build-id/";
                for (int i = 0; i < size; ++i) {
                    if (i == 1) path += '/';
                    path += kHex[bits[i] >> 4];
                    path += kHex[bits[i] & 15];
                }
                path += ".debug";
                if (const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
                    const PartialDebugFile copy = MakePartialDebugFile(
                        fd, module == self->wantedModule_ ? self->wantedAddress_ : 0, part.want,
                        std::string_view(reinterpret_cast<const char*>(bits), static_cast<size_t>(size)));
                    ::close(fd);
                    if (copy.fd >= 0) {
                        part.infoEnd = copy.infoEnd;
                        if (debugFileName) *debugFileName = ::strdup(path.c_str());
                        return copy.fd;
                    }
                }
            }
        }
        return dwfl_standard_find_debuginfo(module, userdata, moduleName, base, fileName, debugLink, debugLinkCrc,
                                            debugFileName);
    }

    // Every module, read again from its files (the units' and sections' views pointed into them).
    void Rebuild() {
        modules_.clear();
        dwfl_end(dwfl_);
        dwfl_ = dwfl_begin(&callbacks_);
        if (dwfl_) Report();
    }

    DebugInfo() {
        callbacks_.find_elf = dwfl_linux_proc_find_elf;
        callbacks_.find_debuginfo = &DebugInfo::FindDebugInfo;
        self_ = this;
        counts_ = ReadLibraryCounts();
        dwfl_ = dwfl_begin(&callbacks_);
        if (dwfl_) Report();
    }

    // The process's modules, read again. Only the mappings that lie inside a loaded object's
    // segments (as the dynamic loader lists them) are reported: libelf maps the files it reads
    // debug information from, and a mapping of an object's file outside its segments would
    // otherwise be taken as part of the object. Its module would then be reported anew, with a
    // range (and a load bias) that is wrong, and the old module freed under what was read from it.
    void Report() {
        dwfl_report_begin(dwfl_);
        std::string maps = LoadedObjectMappings();
        FILE* f = maps.empty() ? nullptr : ::fmemopen(maps.data(), maps.size(), "r");
        if (f) {
            dwfl_linux_proc_maps_report(dwfl_, f);
            std::fclose(f);
        } else {
            dwfl_linux_proc_report(dwfl_, ::getpid());
        }
        dwfl_report_end(dwfl_, nullptr, nullptr);
        DropReplacedModules();
    }

    // The lines of /proc/self/maps that overlap a loaded object's segments (empty when it
    // cannot be read).
    static std::string LoadedObjectMappings() {
        std::vector<std::pair<uintptr_t, uintptr_t>> spans;
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void* data) {
                auto* out = static_cast<std::vector<std::pair<uintptr_t, uintptr_t>>*>(data);
                for (int i = 0; i < info->dlpi_phnum; ++i) {
                    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                    if (ph.p_type != PT_LOAD || ph.p_memsz == 0) continue;
                    const uintptr_t low = info->dlpi_addr + ph.p_vaddr;
                    out->emplace_back(low, low + ph.p_memsz);
                }
                return 0;
            },
            &spans);
        std::sort(spans.begin(), spans.end());
        std::string all;
        if (const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC); fd >= 0) {
            char buf[16384];
            for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) all.append(buf, static_cast<size_t>(n));
            ::close(fd);
        }
        std::string kept;
        kept.reserve(all.size());
        for (size_t at = 0; at < all.size();) {
            size_t end = all.find('\n', at);
            end = end == std::string::npos ? all.size() : end + 1;
            const std::string_view line(all.data() + at, end - at);
            at = end;
            char* rest = nullptr;
            const std::string lineText(line.substr(0, std::min<size_t>(line.size(), 40)));
            const uintptr_t start = std::strtoull(lineText.c_str(), &rest, 16);
            if (!rest || *rest != '-') continue;
            const uintptr_t stop = std::strtoull(rest + 1, nullptr, 16);
            // The last segment starting before the mapping's end (segments do not overlap, so no
            // earlier one reaches further): the mapping holds part of it when it ends past the start.
            const auto it = std::lower_bound(spans.begin(), spans.end(), std::make_pair(stop, uintptr_t{0}));
            if (it != spans.begin() && std::prev(it)->second > start) kept.append(line);
        }
        return kept;
    }

    // The cache of each module reported anew (its range or name changed) or gone is dropped, with
    // the frames resolved so far: what was read from the old module is freed with it.
    void DropReplacedModules() {
        if (modules_.empty()) return;
        std::unordered_set<const Dwfl_Module*> live;
        dwfl_getmodules(
            dwfl_,
            [](Dwfl_Module* m, void**, const char*, Dwarf_Addr, void* data) -> int {
                static_cast<std::unordered_set<const Dwfl_Module*>*>(data)->insert(m);
                return DWARF_CB_OK;
            },
            &live, 0);
        bool dropped = false;
        for (auto it = modules_.begin(); it != modules_.end();) {
            if (live.count(it->first) && it->second.span == SpanOf(const_cast<Dwfl_Module*>(it->first))) {
                ++it;
            } else {
                it = modules_.erase(it);
                dropped = true;
            }
        }
        if (dropped) resolved_.clear();
    }

    static CallFrame FromDynamicSymbols(uintptr_t address) {
        CallFrame frame;
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(address), &info) == 0) return frame;
        if (info.dli_fname) frame.file = info.dli_fname;
        if (info.dli_sname) SplitFunctionName(Demangle(info.dli_sname), frame);
        return frame;
    }

    // One function's code: [low, high) in the module's debug addresses. `reach` is the highest end
    // of this and every earlier entry, so a search backwards can stop once nothing more can hold pc.
    struct CodeRange {
        Dwarf_Addr low, high, reach;
        Dwarf_Off function;  // the offset of its entry
    };

    // The functions with code of one compile unit, by low address, found once (a unity unit holds
    // a dozen source files and every header they read: searching it again for each address is what
    // made traces slow).
    struct UnitIndex {
        std::vector<CodeRange> functions;  // by low address
        // The entries of the unit's top level and its namespaces (see UnitLevels), kept from the
        // reading of its functions; empty when the bytes reader refuses the unit, or (LevelsOf)
        // when they are out of order.
        UnitLevels levels;
        bool levelsChecked = false;
        LineTable lines;
        bool haveLines = false;  // false: the table is left to libdw
    };

    static bool HasCodeAddress(Dwarf_Die* die) {
        return dwarf_hasattr(die, DW_AT_low_pc) || dwarf_hasattr(die, DW_AT_ranges);
    }

    static bool NamesFunctions(int tag) {
        return tag == DW_TAG_namespace || tag == DW_TAG_class_type || tag == DW_TAG_structure_type ||
               tag == DW_TAG_union_type;
    }

    // The functions with code at the unit's top and in its namespaces; everything else (types,
    // variables, the functions' own insides) is stepped over whole. A pc outside these functions
    // is named by its symbol alone, as libdw's scope search names it.
    static void Collect(Dwarf_Die* parent, UnitIndex& unit) {
        Dwarf_Die child;
        if (dwarf_child(parent, &child) != 0) return;
        do {
            const int tag = dwarf_tag(&child);
            if (tag == DW_TAG_subprogram && HasCodeAddress(&child)) {
                Dwarf_Addr base = 0, low = 0, high = 0;
                ptrdiff_t offset = 0;
                while ((offset = dwarf_ranges(&child, offset, &base, &low, &high)) > 0)
                    if (high > low) unit.functions.push_back({low, high, 0, dwarf_dieoffset(&child)});
            }
            if (tag == DW_TAG_namespace && dwarf_haschildren(&child)) Collect(&child, unit);
        } while (dwarf_siblingof(&child, &child) == 0);
    }

    // As Collect, from the bytes of the unit's entries (see ReadUnitFunctions); false when that
    // reader refuses the unit.
    bool CollectFromBytes(Dwfl_Module* module, Dwarf_Die* cu, UnitIndex& unit) {
        ModuleCache& cache = CacheOf(module);
        Dwarf_Addr bias = 0;
        Dwarf* dwarf = dwfl_module_getdwarf(module, &bias);
        if (!dwarf) return false;
        if (!cache.unitSectionsRead) {
            cache.unitSectionsRead = true;
            cache.unitSections = ReadUnitSections(dwarf_getelf(dwarf));
        }
        if (cache.unitSections.info.empty()) return false;
        std::vector<FunctionEntry>& entries = functionEntries_;
        entries.clear();
        if (!ReadUnitFunctions(cache.unitSections, dwarf_dieoffset(cu) - dwarf_cuoffset(cu), entries, unit.levels))
            return false;
        unit.functions.reserve(entries.size());  // one range each, most of them
        for (const FunctionEntry& f : entries) {
            if (f.plain) {
                if (f.high > f.low) unit.functions.push_back({f.low, f.high, 0, f.entry});
                continue;
            }
            Dwarf_Die die;
            if (!dwarf_offdie(dwarf, f.entry, &die)) return false;
            Dwarf_Addr base = 0, low = 0, high = 0;
            ptrdiff_t offset = 0;
            while ((offset = dwarf_ranges(&die, offset, &base, &low, &high)) > 0)
                if (high > low) unit.functions.push_back({low, high, 0, f.entry});
        }
        return true;
    }

    UnitIndex& IndexOf(Dwfl_Module* module, Dwarf_Die* cu) {
        auto [it, added] = CacheOf(module).units.try_emplace(cu->addr);
        if (added) {
            UnitIndex& unit = it->second;
            if (!CollectFromBytes(module, cu, unit)) {
                unit.functions.clear();
                Collect(cu, unit);
            }
            std::sort(unit.functions.begin(), unit.functions.end(), [](const CodeRange& a, const CodeRange& b) {
                return a.low != b.low ? a.low < b.low : a.high > b.high;
            });
            Dwarf_Addr reach = 0;
            for (CodeRange& r : unit.functions) r.reach = reach = std::max(reach, r.high);
            Dwarf_Attribute attr;
            Dwarf_Word offset = 0;
            if (dwarf_formudata(dwarf_attr(cu, DW_AT_stmt_list, &attr), &offset) == 0) {
                const char* compDir = dwarf_formstring(dwarf_attr(cu, DW_AT_comp_dir, &attr));
                unit.haveLines = unit.lines.Read(SectionsOf(module), offset, compDir ? compDir : "");
            }
        }
        return it->second;
    }

    // The line-table sections of a module's debug information (empty when it has none).
    const LineSections& SectionsOf(Dwfl_Module* module) {
        ModuleCache& cache = CacheOf(module);
        if (!cache.sectionsRead) {
            cache.sectionsRead = true;
            Dwarf_Addr bias = 0;
            Dwarf* dwarf = dwfl_module_getdwarf(module, &bias);
            if (Elf* elf = dwarf ? dwarf_getelf(dwarf) : nullptr) cache.sections = ReadLineSections(elf);
        }
        return cache.sections;
    }

    // The entries of the top level and the namespaces of a unit already indexed.
    static const UnitLevels& LevelsOf(UnitIndex& unit) {
        if (unit.levelsChecked) return unit.levels;
        unit.levelsChecked = true;
        // Sibling links that lead back (a damaged unit) leave the entries out of order: ScopeOf then
        // steps through the unit as libdw does.
        const std::vector<std::uint32_t>& entries = unit.levels.entries;
        if (std::adjacent_find(entries.begin(), entries.end(), std::greater_equal<>()) != entries.end()) {
            unit.levels.entries.clear();
            unit.levels.namespaces.clear();
        }
        return unit.levels;
    }

    // The names of the namespaces and types around the entry `target` of `cu`, outermost first
    // ("ns::Type"). Entries are stored in tree order, so each level steps over whole subtrees to
    // the one child that holds the target. `levels` (the unit's entries of its top level and its
    // namespaces, when known) gives the entries down to the last of them at or before the target,
    // without stepping over the thousands before it; the steps go on from there.
    static std::string ScopeOf(Dwarf_Die* cu, const Dwarf_Die& target, const UnitLevels& levels) {
        const Dwarf_Off unitStart = dwarf_dieoffset(cu) - dwarf_cuoffset(cu);
        const Dwarf_Off offset = dwarf_dieoffset(const_cast<Dwarf_Die*>(&target));
        const std::vector<std::uint32_t>& entries = levels.entries;
        const auto after = offset < unitStart ? entries.begin()
                                              : std::upper_bound(entries.begin(), entries.end(), offset - unitStart,
                                                                 [](Dwarf_Off o, std::uint32_t e) { return o < e; });
        if (after == entries.begin()) return ScopeFrom(*cu, std::string(), target.addr);
        // The namespaces around the last entry at or before the target (outermost first: their spans
        // nest, in entry order), then that entry.
        const auto last = static_cast<std::uint32_t>(after - entries.begin()) - 1;
        std::vector<std::uint32_t> path;
        for (const UnitLevels::Namespace& n : levels.namespaces) {
            if (n.entry >= last) break;
            if (n.end > last) path.push_back(n.entry);
        }
        path.push_back(last);
        Dwarf* dwarf = dwarf_cu_getdwarf(cu->cu);
        std::string scope;
        for (auto at = path.begin(); at != path.end(); ++at) {
            Dwarf_Die die;
            if (!dwarf_offdie(dwarf, unitStart + entries[*at], &die)) return ScopeFrom(*cu, std::string(), target.addr);
            if (die.addr == target.addr) return scope;
            AddScope(&die, scope);
            if (at + 1 == path.end()) return ScopeFrom(die, std::move(scope), target.addr);
        }
        return scope;
    }

    // ScopeOf from the entry `at` on (an entry around the target), `scope` holding the names
    // around `at` and its own.
    static std::string ScopeFrom(Dwarf_Die at, std::string scope, const void* target) {
        Dwarf_Die child;
        while (at.addr != target && dwarf_child(&at, &child) == 0) {
            bool inside = false;
            for (;;) {
                if (child.addr == target) return scope;
                Dwarf_Die next;
                const bool more = dwarf_siblingof(&child, &next) == 0;
                if (child.addr < target && (!more || target < next.addr)) {
                    inside = true;
                    break;
                }
                if (!more) break;
                child = next;
            }
            if (!inside) break;
            AddScope(&child, scope);
            at = child;
        }
        return scope;
    }

    // Adds the name of an entry around a function (a namespace or type) to `scope`.
    static void AddScope(Dwarf_Die* die, std::string& scope) {
        if (NamesFunctions(dwarf_tag(die))) {
            if (const char* part = dwarf_diename(die)) scope = scope.empty() ? part : scope + "::" + part;
        }
    }

    // A function's name from its debug entry: the mangled linkage name (of the declaration it
    // completes or the function it is an inlined copy of); for functions that have none (those of
    // types in anonymous namespaces), its plain name qualified by the types and namespaces that
    // hold its declaration.
    static const char* LinkageName(Dwarf_Die* die) {
        Dwarf_Attribute attr;
        const char* name = dwarf_formstring(dwarf_attr_integrate(die, DW_AT_linkage_name, &attr));
        return name ? name : dwarf_formstring(dwarf_attr_integrate(die, DW_AT_MIPS_linkage_name, &attr));
    }

    void NameOf(Dwfl_Module* module, Dwarf_Die* die, CallFrame& frame) {
        Dwarf_Attribute attr;
        const char* name = LinkageName(die);
        if (name) {
            SplitFunctionName(Demangle(name), frame);
            return;
        }
        name = dwarf_formstring(dwarf_attr_integrate(die, DW_AT_name, &attr));
        if (!name) return;
        frame.method = name;
        Dwarf_Die decl = *die, next;
        for (int hops = 0; hops < 8; ++hops) {
            if (dwarf_formref_die(dwarf_attr(&decl, DW_AT_abstract_origin, &attr), &next) ||
                dwarf_formref_die(dwarf_attr(&decl, DW_AT_specification, &attr), &next)) {
                decl = next;
            } else {
                break;
            }
        }
        // The declaration lies in the unit of the code, or (rarely) in another one.
        Dwarf_Die unit;
        if (!dwarf_diecu(&decl, &unit, nullptr, nullptr)) {
            frame.declaringClass.clear();
            return;
        }
        ModuleCache& cache = CacheOf(module);
        const auto known = cache.units.find(unit.addr);
        frame.declaringClass = ScopeOf(&unit, decl, known != cache.units.end() ? LevelsOf(known->second) : kNoLevels);
    }

    // The innermost function whose code holds `addr` (the smallest range, when functions nest).
    static const Dwarf_Off* FunctionAt(const UnitIndex& unit, Dwarf_Addr addr) {
        const std::vector<CodeRange>& ranges = unit.functions;
        auto it = std::upper_bound(ranges.begin(), ranges.end(), addr,
                                   [](Dwarf_Addr a, const CodeRange& r) { return a < r.low; });
        const CodeRange* best = nullptr;
        while (it != ranges.begin()) {
            --it;
            if (it->reach <= addr) break;
            if (addr < it->high && (!best || it->high - it->low < best->high - best->low)) best = &*it;
        }
        return best ? &best->function : nullptr;
    }

    // The inlined calls around `addr` inside `scope`, outermost first; false when none holds it.
    static bool InlinedChain(Dwarf_Die* scope, Dwarf_Addr addr, std::vector<Dwarf_Die>& chain) {
        Dwarf_Die child;
        if (dwarf_child(scope, &child) != 0) return false;
        do {
            const int tag = dwarf_tag(&child);
            if (tag != DW_TAG_inlined_subroutine && tag != DW_TAG_lexical_block && tag != DW_TAG_try_block &&
                tag != DW_TAG_catch_block)
                continue;
            if (dwarf_haspc(&child, addr) > 0) {
                if (tag == DW_TAG_inlined_subroutine) chain.push_back(child);
                InlinedChain(&child, addr, chain);
                return true;
            }
            // A block without addresses of its own may still hold calls that have them.
            if (!HasCodeAddress(&child) && dwarf_haschildren(&child)) {
                const size_t depth = chain.size();
                if (InlinedChain(&child, addr, chain)) return true;
                chain.resize(depth);
            }
        } while (dwarf_siblingof(&child, &child) == 0);
        return false;
    }

    // The chain of inlined calls at `pc`: the innermost function at the line-table position, then
    // each enclosing function at the place where it made the inlined call, out to the function
    // that holds the code (named by its symbol, the most exact name there is).
    void Inlined(Dwfl_Module* module, Dwarf_Die* cu, Dwarf_Addr pc, Dwarf_Addr bias, std::vector<CallFrame>& out) {
        const UnitIndex& unit = IndexOf(module, cu);
        std::string file;
        int line = 0;
        if (unit.haveLines) {
            if (const auto place = unit.lines.Find(pc - bias)) {
                if (const std::string* name = unit.lines.FileName(place->file)) {
                    file = *name;
                    line = place->line;
                }
            }
        } else if (Dwfl_Line* l = dwfl_module_getsrc(module, pc)) {
            int lineNo = 0;
            if (const char* src = dwfl_lineinfo(l, nullptr, &lineNo, nullptr, nullptr, nullptr)) {
                file = src;
                line = lineNo;
            }
        }
        const Dwarf_Off* functionEntry = FunctionAt(unit, pc - bias);
        Dwarf_Die functionDie;
        const Dwarf_Die* function =
            functionEntry && dwarf_offdie(dwarf_cu_getdwarf(cu->cu), *functionEntry, &functionDie) ? &functionDie : nullptr;
        // The function that holds the code, named by its symbol: the linkage name of its entry
        // where it has one (the module's symbol table is sorted on first use, slow in a large
        // module), else the symbol table's name (a C function's entry may name the function an
        // exported alias stands for).
        CallFrame holderName;
        Dwarf_Die die;
        if (function) die = *function;
        if (const char* linkage = function ? LinkageName(&die) : nullptr) {
            SplitFunctionName(Demangle(linkage), holderName);
        } else if (const char* symbol = SymbolName(module, pc)) {
            SplitFunctionName(Demangle(symbol), holderName);
        } else if (function) {
            NameOf(module, &die, holderName);
        }
        auto outermost = [&] {
            CallFrame frame = holderName;
            frame.file = file;
            frame.line = line;
            out.push_back(std::move(frame));
        };
        if (!function) {
            if (line > 0 || !holderName.method.empty()) outermost();
            return;
        }
        Dwarf_Die holder = *function;
        std::vector<Dwarf_Die> chain;
        InlinedChain(&holder, pc - bias, chain);
        Dwarf_Files* files = nullptr;
        size_t fileCount = 0;
        const bool haveFiles = !chain.empty() && !unit.haveLines && dwarf_getsrcfiles(cu, &files, &fileCount) == 0;
        for (auto call = chain.rbegin(); call != chain.rend(); ++call) {
            CallFrame frame;
            NameOf(module, &*call, frame);
            frame.file = file;
            frame.line = line;
            out.push_back(std::move(frame));
            // The enclosing function is at the inlined call.
            Dwarf_Attribute attr;
            Dwarf_Word callFile = 0, callLine = 0;
            file.clear();
            line = 0;
            if (dwarf_formudata(dwarf_attr(&*call, DW_AT_call_file, &attr), &callFile) == 0) {
                if (unit.haveLines) {
                    if (const std::string* name = unit.lines.FileName(callFile)) file = *name;
                } else if (haveFiles && callFile < fileCount) {
                    if (const char* src = dwarf_filesrc(files, callFile, nullptr, nullptr)) file = src;
                }
            }
            if (dwarf_formudata(dwarf_attr(&*call, DW_AT_call_line, &attr), &callLine) == 0)
                line = static_cast<int>(callLine);
        }
        outermost();
    }

    static inline const UnitLevels kNoLevels;
    // The function entries of the unit being indexed (CollectFromBytes), kept for the next unit: a
    // large unit's list, grown step by step in fresh memory each time, cost page faults and copies.
    std::vector<FunctionEntry> functionEntries_;
    std::mutex mutex_;
    Dwfl_Callbacks callbacks_{};
    Dwfl* dwfl_ = nullptr;
    // What was read from one module: it points into the module's debug information and goes
    // with the module. `span` is the module's name and range when the cache was made.
    struct ModuleSpan {
        std::string name;
        Dwarf_Addr low = 0, high = 0;
        bool operator==(const ModuleSpan&) const = default;
    };
    struct ModuleCache {
        ModuleSpan span;
        // The compile units looked at so far, by the unit's entry.
        std::unordered_map<const void*, UnitIndex> units;
        LineSections sections;
        bool sectionsRead = false;
        UnitSections unitSections;
        bool unitSectionsRead = false;
        // The address-range table; `rangesKnown` false when it could not be read.
        UnitRanges ranges;
        bool rangesRead = false, rangesKnown = false;
        // The symbol table sorted by address; `symbolsKnown` false when it is left to libdwfl.
        SymbolTable symbols;
        bool symbolsRead = false, symbolsKnown = false;
    };
    static ModuleSpan SpanOf(Dwfl_Module* module) {
        ModuleSpan span;
        if (const char* name = dwfl_module_info(module, nullptr, &span.low, &span.high, nullptr, nullptr, nullptr,
                                                nullptr))
            span.name = name;
        return span;
    }
    ModuleCache& CacheOf(Dwfl_Module* module) {
        auto [it, added] = modules_.try_emplace(module);
        if (added) it->second.span = SpanOf(module);
        return it->second;
    }
    std::unordered_map<const Dwfl_Module*, ModuleCache> modules_;
    // The modules whose debug file is read in part, by name: how far its .debug_info was read (0:
    // all of it) and from where on units are wanted when it is read again.
    struct Partial {
        std::uint64_t infoEnd = 0;
        std::uint64_t want = 0;
    };
    std::unordered_map<std::string, Partial> partial_;
    Dwfl_Module* wantedModule_ = nullptr;  // the module whose debug file is being opened, and the
    Dwarf_Addr wantedAddress_ = 0;         // address (module-relative) it is opened for
    static inline DebugInfo* self_ = nullptr;
    std::unordered_map<const void*, std::vector<CallFrame>> resolved_;
    LibraryCounts counts_;
};

}  // namespace

void SplitFunctionName(const std::string& demangled, CallFrame& frame) {
    std::string whole = demangled;
    // A lambda is reported as the function that holds it.
    if (auto l = whole.find("::{lambda"); l != std::string::npos) whole.resize(l);
    // Anonymous namespaces add nothing a reader can use.
    for (std::string_view anon : {"(anonymous namespace)::", "{anonymous}::"})
        for (size_t p; (p = whole.find(anon)) != std::string::npos;) whole.erase(p, anon.size());
    std::string_view name = whole;
    // Cut the parameter list and qualifiers: the last top-level "(...)".
    int depth = 0;
    size_t end = name.size();
    for (size_t i = name.size(); i-- > 0;) {
        const char c = name[i];
        if (c == ')' || c == '>' || c == ']') ++depth;
        else if (c == '(' || c == '<' || c == '[') {
            if (--depth == 0 && c == '(') {
                end = i;
                break;
            }
        }
    }
    name = name.substr(0, end);
    // Drop template arguments of the method itself.
    if (!name.empty() && name.back() == '>') {
        depth = 0;
        for (size_t i = name.size(); i-- > 0;) {
            if (name[i] == '>') ++depth;
            else if (name[i] == '<' && --depth == 0) {
                name = name.substr(0, i);
                break;
            }
        }
    }
    // The last top-level "::" separates the declaring scope from the method; a return type before
    // a blank at the top level (templates) is dropped.
    depth = 0;
    size_t sep = std::string_view::npos, start = 0;
    for (size_t i = 0; i + 1 < name.size(); ++i) {
        const char c = name[i];
        if (c == '<' || c == '(' || c == '{') ++depth;
        else if (c == '>' || c == ')' || c == '}') --depth;
        else if (depth == 0 && c == ' ' && name.substr(i + 1, 8) != "operator") start = i + 1;
        else if (depth == 0 && c == ':' && name[i + 1] == ':') {
            sep = i;
            ++i;
        }
    }
    if (sep == std::string_view::npos || sep < start) {
        frame.declaringClass.clear();
        frame.method = std::string(name.substr(start));
    } else {
        frame.declaringClass = std::string(name.substr(start, sep - start));
        frame.method = std::string(name.substr(sep + 2));
    }
}

std::vector<CallFrame> CaptureCallStack() {
    void* addresses[kMaxFrames];
    const int count = backtrace(addresses, kMaxFrames);
    std::vector<CallFrame> frames;
    frames.reserve(static_cast<size_t>(count) + 8);
    // Address 0 lies in CaptureCallStack itself.
    if (count > 1) DebugInfo::Get().Append(addresses + 1, count - 1, frames);
    // Where backtrace is interposed (sanitizer builds), this function's own frame comes back too.
    size_t own = 0;
    while (own < frames.size() && frames[own].declaringClass == "diag" && frames[own].method == "CaptureCallStack") ++own;
    frames.erase(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(own));
    return frames;
}

}  // namespace diag
