// The code-module loader: shared libraries loaded from bytes held in memory, their symbols, the
// supplementary metadata that generic code may need, and the list of modules linked into the
// application.
//
// A module's bytes go to an anonymous memory file (memfd_create) that is sealed against every
// change before the dynamic loader opens it through /proc/self/fd/N: the bytes the caller checked
// are the bytes that run, and nothing is written to a folder. A loaded module stays loaded for the
// whole process (it is never closed, nor is its memory file's descriptor). Loading the same bytes twice loads a second copy: callers
// that must load a module once keep what they loaded.
//
// Nothing here knows the framework: symbols are untyped addresses.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace modules {

// One loaded module. Lives for the whole process; the loader owns it.
class LoadedModule {
public:
    const std::string& Name() const { return name_; }
    // The address of the exported symbol `symbol` of this module (not of the application or of
    // other modules), or none.
    void* Symbol(const std::string& symbol) const;

    LoadedModule(std::string name, void* handle) : name_(std::move(name)), handle_(handle) {}
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

private:
    friend class CodeModuleLoader;
    std::string name_;
    void* handle_;
};

// Result codes of supplementary metadata, by name through MetadataResultName.
enum class MetadataResult { Success, BadFormat, Refused };
// "Success", "BadFormat", "Refused".
const char* MetadataResultName(MetadataResult result);

// How supplementary metadata may relate to the code it completes: it must match it exactly, or it
// may be a superset of what the code needs.
enum class MetadataMode { Consistent = 1, SuperSet = 2 };

class CodeModuleLoader {
public:
    // The largest module or metadata blob taken, in bytes.
    static constexpr std::size_t kMaxModuleBytes = 256u << 20;

    // Loads a module from `bytes`; `name` (a plain name) labels its memory file. None with
    // `error` set when the bytes can't be loaded (not a shared library of this machine, cut short
    // so that a segment lies past its end, a symbol it needs is missing, too large, no memory file).
    static LoadedModule* LoadFromBytes(const std::string& name, std::string_view bytes, std::string& error);

    // Takes supplementary metadata for ahead-of-time compiled generic code. Native modules carry
    // everything they need, so a well-formed blob (a 64-bit ELF image) succeeds and nothing else
    // happens. BadFormat: empty, or not such an image. Refused: a mode outside the enumeration, or
    // a blob above kMaxModuleBytes.
    static MetadataResult LoadMetadataForAOTAssembly(std::string_view bytes, MetadataMode mode);

    // Every module loaded from bytes so far, in load order.
    static std::vector<LoadedModule*> Loaded();
};

// A module linked into the application: its plain name and its entry function's address.
struct LinkedModule {
    std::string name;
    void* entry = nullptr;
};

// The modules linked into the application. Each registers itself once at start (a static
// registration in the module's code), in link order.
class LinkedModules {
public:
    // Appends a module; a name already listed is not listed again (false).
    static bool Register(std::string name, void* entry);
    // Removes the module of that name (tests).
    static void Unregister(std::string_view name);
    static std::vector<LinkedModule> List();
};

}  // namespace modules
