// The package cache's bookkeeping files: the input's first byte picks the flags or the names file,
// the rest is that file's bytes in a scratch cache folder. Loading never fails: a bad file is set
// aside as "<file>.damaged" and the file read back holds what the load kept; a good file keeps all of
// it (a good flags file saves to the same bytes again); decoding what was saved gives what was loaded.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/failures.h"
#include "fuzz/fuzz_support.h"
#include "remote_package/package_cache.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Write(const fs::path& p, const uint8_t* data, size_t size) {
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::Quiet();
    if (size == 0) return 0;
    const bool flags = (data[0] & 1) == 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const fs::path dir = fuzzing::Scratch() / "cache";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / (flags ? PackageCache::FlagsFileName : PackageCache::NamesFileName);
    Write(file, data + 1, size - 1);

    bool valid = true;
    try {
        if (flags) PackageCache::DecodeFlags(bytes, "fuzz");
        else PackageCache::DecodeNames(bytes, "fuzz");
    } catch (const core::FormatException&) {
        valid = false;
    }

    PackageCache cache(dir.string());
    if (flags) {
        cache.LoadDownloadedFlags();
        const std::vector<int32_t> ids = cache.DownloadedIds();
        for (int32_t id : ids)
            if (!cache.IsFlagged(id)) fuzzing::Mismatch("a loaded id is not flagged", std::to_string(id), "");
        if (!valid && !fs::exists(dir / (std::string(PackageCache::FlagsFileName) + ".damaged")))
            fuzzing::Mismatch("a bad flags file was not set aside", "", "");
        if (valid && ReadAll(file) != bytes) fuzzing::Mismatch("a good flags file changed on load", "", "");
        cache.SaveDownloadedFlags();
        const std::string saved = ReadAll(file);
        if (PackageCache::DecodeFlags(saved, "saved") != ids) fuzzing::Mismatch("the saved flags read back differently", "", "");
        if (valid && saved != bytes) fuzzing::Mismatch("a good flags file saved to other bytes", "", "");
    } else {
        cache.LoadDownloadedVersionFileNames();
        const std::vector<std::string> names = cache.DownloadedVersionFileNames();
        if (!valid && !fs::exists(dir / (std::string(PackageCache::NamesFileName) + ".damaged")))
            fuzzing::Mismatch("a bad names file was not set aside", "", "");
        cache.SaveDownloadedVersionFileNames();
        const std::string saved = ReadAll(file);
        if (PackageCache::DecodeNames(saved, "saved") != names) fuzzing::Mismatch("the saved names read back differently", "", "");
        // A good file keeps its names (its bytes may differ: a count below 0 saves as 0, a length
        // written with needless 7-bit groups saves in its short form).
        if (valid && names != PackageCache::DecodeNames(bytes, "fuzz")) fuzzing::Mismatch("a good names file lost names", "", "");
    }
    return 0;
}
