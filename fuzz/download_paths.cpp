// A download list's file names against the task's folder: any name (relative, or absolute under
// the folder), through a folder holding links inside and outside it (a dangling one too), is
// refused or resolves to a path inside the folder whose existing part, resolved by the system,
// is inside too. The temporary file's name (the name + ".kestTemp_") obeys the same rule.
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "fuzz/fuzz_support.h"
#include "update/download_manager.h"

namespace {

namespace fs = std::filesystem;

struct Folders {
    fs::path task, outside;
};

const Folders& Layout() {
    static const Folders f = [] {
        Folders d{fuzzing::Scratch() / "task", fuzzing::Scratch() / "outside"};
        fs::create_directories(d.task / "sub" / "deep");
        fs::create_directories(d.outside / "o");
        std::error_code ec;
        fs::create_symlink(d.outside, d.task / "out", ec);
        fs::create_symlink("sub/deep", d.task / "in", ec);
        fs::create_symlink("../outside/none", d.task / "dangling", ec);
        fs::create_symlink("../../..", d.task / "sub" / "up", ec);
        fs::create_symlink("loop", d.task / "loop", ec);
        fs::create_symlink(d.outside / "t", d.task / "f.bin.kestTemp_", ec);
        d.task = fs::canonical(d.task);
        return d;
    }();
    return f;
}

bool Inside(const fs::path& base, const fs::path& p) {
    auto b = base.begin(), q = p.begin();
    for (; b != base.end(); ++b, ++q)
        if (q == p.end() || *b != *q) return false;
    return q != p.end();
}

void Check(const std::string& name) {
    const Folders& f = Layout();
    const auto got = DownloadManager::ResolveInside(f.task.string(), name);
    if (!got) return;
    if (!Inside(f.task, *got)) fuzzing::Mismatch("a download path (resolved outside the folder)", name, got->string());
    // The part that exists, resolved by the system, stays inside as well.
    fs::path existing = *got;
    std::error_code ec;
    while (!existing.empty() && !fs::exists(fs::symlink_status(existing, ec))) existing = existing.parent_path();
    const fs::path real = fs::weakly_canonical(existing, ec);
    if (!ec && real != f.task && !Inside(f.task, real))
        fuzzing::Mismatch("a download path (its existing part leaves the folder)", name, real.string());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::Quiet();
    if (size == 0) return 0;
    std::string name(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) name = Layout().task.string() + "/" + name;  // absolute under the folder
    Check(name);
    Check(name + DownloadManager::kTempSuffix);
    return 0;
}
