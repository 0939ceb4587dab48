#include "core/halm_log/stack_trace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace Halm::Log {

namespace {

constexpr int kMaxFrames = 64;
constexpr size_t kMaxCached = 4096;

// Splits a demangled name "ns::Class::Method<T>(args) const" into "ns::Class" and "Method".
void SplitName(std::string_view name, StackFrame& frame) {
    // Cut the parameter list: the last top-level "(...)".
    int depth = 0;
    size_t end = name.size();
    for (size_t i = name.size(); i-- > 0;) {
        const char c = name[i];
        if (c == ')' || c == '>' || c == ']') ++depth;
        else if (c == '(' || c == '<' || c == '[') {
            if (--depth == 0 && c == '(') { end = i; break; }
        }
    }
    name = name.substr(0, end);
    // Drop template arguments of the method itself.
    if (!name.empty() && name.back() == '>') {
        depth = 0;
        for (size_t i = name.size(); i-- > 0;) {
            if (name[i] == '>') ++depth;
            else if (name[i] == '<' && --depth == 0) { name = name.substr(0, i); break; }
        }
    }
    // The last top-level "::" separates the declaring scope from the method.
    depth = 0;
    size_t sep = std::string_view::npos;
    for (size_t i = 0; i + 1 < name.size(); ++i) {
        const char c = name[i];
        if (c == '<' || c == '(') ++depth;
        else if (c == '>' || c == ')') --depth;
        else if (depth == 0 && c == ':' && name[i + 1] == ':') { sep = i; ++i; }
    }
    if (sep == std::string_view::npos) {
        frame.method = std::string(name);
    } else {
        frame.declaringClass = std::string(name.substr(0, sep));
        frame.method = std::string(name.substr(sep + 2));
    }
}

// The function symbols of the running executable, read once from its own symbol table: the
// dynamic linker only knows the few symbols an executable exports.
class ExecutableSymbols {
public:
    static const ExecutableSymbols& Get() {
        static const ExecutableSymbols symbols;
        return symbols;
    }
    // The mangled name of the function holding `address` of the executable, or null.
    const char* Find(const void* address) const {
        const uintptr_t a = reinterpret_cast<uintptr_t>(address);
        if (a < base_) return nullptr;
        const uintptr_t v = a - base_;
        auto it = std::upper_bound(entries_.begin(), entries_.end(), v,
                                   [](uintptr_t x, const Entry& e) { return x < e.start; });
        if (it == entries_.begin()) return nullptr;
        --it;
        return v < it->end ? names_.c_str() + it->name : nullptr;
    }
    const void* LoadBase() const { return loadBase_; }

private:
    struct Entry {
        uintptr_t start, end;
        size_t name;
    };

    ExecutableSymbols() {
        Dl_info self{};
        if (dladdr(reinterpret_cast<const void*>(&ExecutableSymbols::Get), &self) == 0) return;
        loadBase_ = self.dli_fbase;
        const int fd = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        Load(fd, self.dli_fbase);
        ::close(fd);
    }

    static bool ReadAt(int fd, void* out, size_t size, uint64_t offset) {
        auto* p = static_cast<char*>(out);
        while (size > 0) {
            const ssize_t n = ::pread(fd, p, size, static_cast<off_t>(offset));
            if (n <= 0) return false;
            p += n;
            size -= static_cast<size_t>(n);
            offset += static_cast<uint64_t>(n);
        }
        return true;
    }

    void Load(int fd, const void* fbase) {
        ElfW(Ehdr) eh{};
        if (!ReadAt(fd, &eh, sizeof eh, 0) || std::string_view(reinterpret_cast<const char*>(eh.e_ident), 4) != ELFMAG ||
            eh.e_shentsize != sizeof(ElfW(Shdr)) || eh.e_shnum == 0) {
            return;
        }
        std::vector<ElfW(Shdr)> sections(eh.e_shnum);
        if (!ReadAt(fd, sections.data(), sections.size() * sizeof(ElfW(Shdr)), eh.e_shoff)) return;
        for (const ElfW(Shdr)& sh : sections) {
            if (sh.sh_type != SHT_SYMTAB || sh.sh_link >= sections.size() || sh.sh_entsize != sizeof(ElfW(Sym))) continue;
            const ElfW(Shdr)& strSection = sections[sh.sh_link];
            std::vector<ElfW(Sym)> syms(sh.sh_size / sizeof(ElfW(Sym)));
            std::string names(strSection.sh_size, '\0');
            if (!ReadAt(fd, syms.data(), syms.size() * sizeof(ElfW(Sym)), sh.sh_offset) ||
                !ReadAt(fd, names.data(), names.size(), strSection.sh_offset)) {
                return;
            }
            for (const ElfW(Sym)& s : syms) {
                if (ELF64_ST_TYPE(s.st_info) != STT_FUNC || s.st_value == 0 || s.st_size == 0 || s.st_name >= names.size()) continue;
                entries_.push_back({s.st_value, s.st_value + s.st_size, s.st_name});
            }
            if (names.empty() || names.back() != '\0') names.push_back('\0');
            names_ = std::move(names);
            break;
        }
        std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.start < b.start; });
        base_ = eh.e_type == ET_DYN ? reinterpret_cast<uintptr_t>(fbase) : 0;
    }

    std::vector<Entry> entries_;
    std::string names_;
    uintptr_t base_ = 0;
    const void* loadBase_ = nullptr;
};

}  // namespace

namespace {

// Resolves one return address into its frame (names and file; no line information).
StackFrame Resolve(void* address) {
    StackFrame frame;
    Dl_info info{};
    if (dladdr(address, &info) == 0) return frame;
    if (info.dli_fname != nullptr) frame.file = info.dli_fname;
    const char* symbol = info.dli_sname;
    // A return address may lie just past its call, at the start of the next function.
    const void* inside = static_cast<const char*>(address) - 1;
    if (symbol == nullptr && info.dli_fbase == ExecutableSymbols::Get().LoadBase()) {
        symbol = ExecutableSymbols::Get().Find(inside);
    }
    if (symbol != nullptr) {
        int status = 0;
        std::unique_ptr<char, decltype(&std::free)> demangled(
            abi::__cxa_demangle(symbol, nullptr, nullptr, &status), &std::free);
        SplitName(status == 0 && demangled ? std::string_view(demangled.get()) : std::string_view(symbol), frame);
    }
    return frame;
}

}  // namespace

std::vector<StackFrame> CaptureStack() {
    void* addresses[kMaxFrames];
    const int count = backtrace(addresses, kMaxFrames);
    // Each thread remembers the addresses it resolved: a logging site costs the lookup once.
    thread_local std::unordered_map<const void*, StackFrame> resolved;
    if (resolved.size() > kMaxCached) resolved.clear();
    std::vector<StackFrame> frames;
    frames.reserve(count > 1 ? static_cast<size_t>(count - 1) : 0);
    for (int i = 1; i < count; ++i) {  // frame 0 is CaptureStack itself
        auto it = resolved.find(addresses[i]);
        if (it == resolved.end()) it = resolved.emplace(addresses[i], Resolve(addresses[i])).first;
        frames.push_back(it->second);
    }
    return frames;
}

}  // namespace Halm::Log
