#include "platform/diagnostics/call_stack.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <dwarf.h>
#include <elfutils/libdwfl.h>
#include <execinfo.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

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

    // The frames of one return address (inlined calls first), appended to `out`.
    void Resolve(uintptr_t returnAddress, std::vector<CallFrame>& out) {
        // The return address lies after the call: look up the call instruction itself.
        const Dwarf_Addr pc = returnAddress - 1;
        std::lock_guard lock(mutex_);
        Dwfl_Module* module = dwfl_ ? dwfl_addrmodule(dwfl_, pc) : nullptr;
        if (!module && dwfl_) {  // a library loaded since the last report
            Report();
            module = dwfl_addrmodule(dwfl_, pc);
        }
        if (!module) {
            out.push_back(FromDynamicSymbols(returnAddress));
            return;
        }
        const size_t first = out.size();
        Dwarf_Addr bias = 0;
        if (Dwarf_Die* cu = dwfl_module_addrdie(module, pc, &bias)) Inlined(module, cu, pc, bias, out);
        if (out.size() == first) {
            CallFrame frame;
            if (const char* name = dwfl_module_addrname(module, pc)) SplitFunctionName(Demangle(name), frame);
            const char* file = nullptr;
            dwfl_module_info(module, nullptr, nullptr, nullptr, nullptr, nullptr, &file, nullptr);
            if (file) frame.file = file;
            out.push_back(std::move(frame));
        }
    }

private:
    DebugInfo() {
        callbacks_.find_elf = dwfl_linux_proc_find_elf;
        callbacks_.find_debuginfo = dwfl_standard_find_debuginfo;
        dwfl_ = dwfl_begin(&callbacks_);
        if (dwfl_) Report();
    }

    void Report() {
        dwfl_report_begin(dwfl_);
        dwfl_linux_proc_report(dwfl_, ::getpid());
        dwfl_report_end(dwfl_, nullptr, nullptr);
    }

    static CallFrame FromDynamicSymbols(uintptr_t address) {
        CallFrame frame;
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(address), &info) == 0) return frame;
        if (info.dli_fname) frame.file = info.dli_fname;
        if (info.dli_sname) SplitFunctionName(Demangle(info.dli_sname), frame);
        return frame;
    }

    // A function's name from its debug entry: the mangled linkage name (of the declaration it
    // completes or the function it is an inlined copy of); for functions that have none (those of
    // types in anonymous namespaces), its plain name qualified by the types and namespaces that
    // hold its declaration.
    static void NameOf(Dwarf_Die* die, CallFrame& frame) {
        Dwarf_Attribute attr;
        const char* name = dwarf_formstring(dwarf_attr_integrate(die, DW_AT_linkage_name, &attr));
        if (!name) name = dwarf_formstring(dwarf_attr_integrate(die, DW_AT_MIPS_linkage_name, &attr));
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
        Dwarf_Die* scopes = nullptr;
        const int n = dwarf_getscopes_die(&decl, &scopes);
        std::string scope;
        for (int i = 1; i < n; ++i) {
            const int tag = dwarf_tag(&scopes[i]);
            if (tag != DW_TAG_namespace && tag != DW_TAG_class_type && tag != DW_TAG_structure_type &&
                tag != DW_TAG_union_type)
                continue;
            const char* part = dwarf_diename(&scopes[i]);
            if (part) scope = scope.empty() ? std::string(part) : std::string(part) + "::" + scope;
        }
        std::free(scopes);
        frame.declaringClass = scope;
    }

    // The chain of inlined calls at `pc`: the innermost function at the line-table position, then
    // each enclosing function at the place where it made the inlined call, out to the function
    // that holds the code (named by its symbol, the most exact name there is).
    static void Inlined(Dwfl_Module* module, Dwarf_Die* cu, Dwarf_Addr pc, Dwarf_Addr bias, std::vector<CallFrame>& out) {
        std::string file;
        int line = 0;
        if (Dwfl_Line* l = dwfl_module_getsrc(module, pc)) {
            int lineNo = 0;
            if (const char* src = dwfl_lineinfo(l, nullptr, &lineNo, nullptr, nullptr, nullptr)) {
                file = src;
                line = lineNo;
            }
        }
        const char* symbol = dwfl_module_addrname(module, pc);
        auto outermost = [&] {
            CallFrame frame;
            if (symbol) SplitFunctionName(Demangle(symbol), frame);
            frame.file = file;
            frame.line = line;
            out.push_back(std::move(frame));
        };
        // The innermost function entry around pc.
        Dwarf_Die* scopes = nullptr;
        const int n = dwarf_getscopes(cu, pc - bias, &scopes);
        Dwarf_Die innermost;
        bool inlined = false, found = false;
        for (int i = 0; i < n && !found; ++i) {
            const int tag = dwarf_tag(&scopes[i]);
            if (tag == DW_TAG_inlined_subroutine || tag == DW_TAG_subprogram) {
                innermost = scopes[i];
                inlined = tag == DW_TAG_inlined_subroutine;
                found = true;
            }
        }
        std::free(scopes);
        if (!found) {
            if (line > 0 || symbol) outermost();
            return;
        }
        if (!inlined) {
            outermost();
            return;
        }
        // The scopes that hold the inlined copy, where it was inlined (not where it was declared).
        Dwarf_Die* chain = nullptr;
        const int m = dwarf_getscopes_die(&innermost, &chain);
        Dwarf_Files* files = nullptr;
        size_t fileCount = 0;
        const bool haveFiles = dwarf_getsrcfiles(cu, &files, &fileCount) == 0;
        bool closed = false;
        for (int i = 0; i < m; ++i) {
            const int tag = dwarf_tag(&chain[i]);
            if (tag == DW_TAG_subprogram) {
                outermost();
                closed = true;
                break;
            }
            if (tag != DW_TAG_inlined_subroutine) continue;
            CallFrame frame;
            NameOf(&chain[i], frame);
            frame.file = file;
            frame.line = line;
            out.push_back(std::move(frame));
            // The enclosing function is at the inlined call.
            Dwarf_Attribute attr;
            Dwarf_Word callFile = 0, callLine = 0;
            file.clear();
            line = 0;
            if (dwarf_formudata(dwarf_attr(&chain[i], DW_AT_call_file, &attr), &callFile) == 0 && haveFiles &&
                callFile < fileCount) {
                if (const char* src = dwarf_filesrc(files, callFile, nullptr, nullptr)) file = src;
            }
            if (dwarf_formudata(dwarf_attr(&chain[i], DW_AT_call_line, &attr), &callLine) == 0)
                line = static_cast<int>(callLine);
        }
        std::free(chain);
        if (!closed) outermost();
    }

    std::mutex mutex_;
    Dwfl_Callbacks callbacks_{};
    Dwfl* dwfl_ = nullptr;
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
    // Each thread remembers the addresses it resolved: a call site costs the look-up once.
    thread_local std::unordered_map<const void*, std::vector<CallFrame>> resolved;
    if (resolved.size() > kMaxCached) resolved.clear();
    std::vector<CallFrame> frames;
    frames.reserve(static_cast<size_t>(count) + 8);
    for (int i = 1; i < count; ++i) {  // address 0 lies in CaptureCallStack itself
        auto it = resolved.find(addresses[i]);
        if (it == resolved.end()) {
            std::vector<CallFrame> one;
            DebugInfo::Get().Resolve(reinterpret_cast<uintptr_t>(addresses[i]), one);
            it = resolved.emplace(addresses[i], std::move(one)).first;
        }
        frames.insert(frames.end(), it->second.begin(), it->second.end());
    }
    // Where backtrace is interposed (sanitizer builds), this function's own frame comes back too.
    size_t own = 0;
    while (own < frames.size() && frames[own].declaringClass == "diag" && frames[own].method == "CaptureCallStack") ++own;
    frames.erase(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(own));
    return frames;
}

}  // namespace diag
