#include "platform/modules/code_module_loader.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/io/write_all.h"
#include "platform/modules/module_manifest.h"

namespace modules {
namespace {

struct LoaderState {
    std::mutex mutex;
    std::vector<std::unique_ptr<LoadedModule>> loaded;
    std::vector<LinkedModule> linked;
};

LoaderState& State() {
    static LoaderState s;
    return s;
}

std::string ErrnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// A 64-bit ELF image of this machine's byte order.
bool IsElf64(std::string_view bytes) {
    if (bytes.size() < sizeof(Elf64_Ehdr)) return false;
    if (std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0) return false;
    if (bytes[EI_CLASS] != ELFCLASS64) return false;
    return bytes[EI_DATA] == ELFDATA2LSB || bytes[EI_DATA] == ELFDATA2MSB;
}

#if defined(__x86_64__)
constexpr Elf64_Half kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr Elf64_Half kMachine = EM_AARCH64;
#else
#error "the machine of code modules is unknown"
#endif

// A shared library of this machine whose program headers and loaded segments lie inside the
// bytes: the dynamic loader maps segments from the file as they say, and a segment past the end
// of the file would fault when touched instead of failing the load.
bool IsLoadableImage(std::string_view bytes, std::string& error) {
    if (!IsElf64(bytes) || bytes[EI_DATA] != ELFDATA2LSB) {
        error = "the module is not a 64-bit ELF shared library";
        return false;
    }
    Elf64_Ehdr eh;
    std::memcpy(&eh, bytes.data(), sizeof eh);
    if (eh.e_type != ET_DYN || eh.e_machine != kMachine) {
        error = "the module is not a shared library of this machine";
        return false;
    }
    if (eh.e_phentsize != sizeof(Elf64_Phdr) || eh.e_phnum == 0 || eh.e_phoff > bytes.size() ||
        (bytes.size() - eh.e_phoff) / sizeof(Elf64_Phdr) < eh.e_phnum) {
        error = "the module's program headers lie outside its bytes";
        return false;
    }
    for (Elf64_Half i = 0; i < eh.e_phnum; ++i) {
        Elf64_Phdr ph;
        std::memcpy(&ph, bytes.data() + eh.e_phoff + i * sizeof(Elf64_Phdr), sizeof ph);
        if (ph.p_type != PT_LOAD && ph.p_type != PT_DYNAMIC) continue;
        if (ph.p_offset > bytes.size() || bytes.size() - ph.p_offset < ph.p_filesz) {
            error = "a segment of the module lies outside its bytes (the module is cut short)";
            return false;
        }
    }
    return true;
}

}  // namespace

void* LoadedModule::Symbol(const std::string& symbol) const {
    if (!handle_) return nullptr;
    return ::dlsym(handle_, symbol.c_str());
}

const char* MetadataResultName(MetadataResult result) {
    switch (result) {
        case MetadataResult::Success: return "Success";
        case MetadataResult::BadFormat: return "BadFormat";
        case MetadataResult::Refused: return "Refused";
    }
    return "Refused";
}

LoadedModule* CodeModuleLoader::LoadFromBytes(const std::string& name, std::string_view bytes, std::string& error) {
    if (!IsPlainModuleName(name)) {
        error = "the module name \"" + name + "\" is not a plain name";
        return nullptr;
    }
    if (bytes.size() > kMaxModuleBytes) {
        error = "the module is larger than " + std::to_string(kMaxModuleBytes) + " bytes";
        return nullptr;
    }
    if (!IsLoadableImage(bytes, error)) return nullptr;
    int fd = ::memfd_create(name.c_str(), MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) {
        error = ErrnoText("memfd_create");
        return nullptr;
    }
    // The descriptor stays open for the rest of the process: its path /proc/self/fd/N names this
    // module only as long as N is not reused, and the dynamic loader recognises modules by path.
    struct CloseOnFailure {
        int fd;
        bool keep = false;
        ~CloseOnFailure() {
            if (!keep) ::close(fd);
        }
    } guard{fd};
    if (!fileio::WriteAll(fd, bytes)) {
        error = ErrnoText("write to the module's memory file");
        return nullptr;
    }
    // No one may change, grow, shrink or unseal the file from here on.
    if (::fcntl(fd, F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL) != 0) {
        error = ErrnoText("sealing the module's memory file");
        return nullptr;
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    ::dlerror();
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        error = why ? why : "dlopen failed";
        return nullptr;
    }
    LoaderState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (const auto& m : s.loaded) {
        if (m->handle_ == handle) {
            // An earlier module answered for this path: never run it in place of these bytes.
            error = "the dynamic loader gave back the module \"" + m->Name() + "\" loaded before";
            ::dlclose(handle);  // only drops the extra reference
            return nullptr;
        }
    }
    guard.keep = true;
    s.loaded.push_back(std::make_unique<LoadedModule>(name, handle));
    return s.loaded.back().get();
}

MetadataResult CodeModuleLoader::LoadMetadataForAOTAssembly(std::string_view bytes, MetadataMode mode) {
    if (mode != MetadataMode::Consistent && mode != MetadataMode::SuperSet) return MetadataResult::Refused;
    if (bytes.size() > kMaxModuleBytes) return MetadataResult::Refused;
    if (!IsElf64(bytes)) return MetadataResult::BadFormat;
    return MetadataResult::Success;
}

std::vector<LoadedModule*> CodeModuleLoader::Loaded() {
    LoaderState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::vector<LoadedModule*> out;
    for (const auto& m : s.loaded) out.push_back(m.get());
    return out;
}

bool LinkedModules::Register(std::string name, void* entry) {
    LoaderState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (const LinkedModule& m : s.linked)
        if (m.name == name) return false;
    s.linked.push_back(LinkedModule{std::move(name), entry});
    return true;
}

void LinkedModules::Unregister(std::string_view name) {
    LoaderState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (auto it = s.linked.begin(); it != s.linked.end(); ++it) {
        if (it->name == name) {
            s.linked.erase(it);
            return;
        }
    }
}

std::vector<LinkedModule> LinkedModules::List() {
    LoaderState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.linked;
}

}  // namespace modules
