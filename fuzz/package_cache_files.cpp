// The package cache's bookkeeping files. The input's first byte picks the kind of check, the rest is
// one file's bytes in a scratch cache folder:
// - 0, 1: the flags or the names file loaded alone. Loading never fails: a bad file is set aside as
//   "<file>.damaged" and the file read back holds what the load kept; a good file keeps all of it (a
//   good flags file saves to the same bytes again); decoding what was saved gives what was loaded.
// - 2 to 5: the flags, names, "version.txt" or "ABConfig.bytes" file, the others as a previous run
//   left them, then the package manager's start-up (version "1"): from the cached catalogue when the
//   stored version is "1" (it answers inside the call), else with a given catalogue (the version
//   change). It completes, nothing beside the cache folder is touched, and the files it wrote read
//   back equal to what it holds.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/failures.h"
#include "fuzz/fuzz_support.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "remote_package/package_cache.h"
#include "remote_package/package_info.h"
#include "remote_package/package_manager.h"
#include "remote_package/remote_res_config.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Write(const fs::path& p, const uint8_t* data, size_t size) {
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::shared_ptr<RemoteResConfig> Catalogue() {
    auto c = std::make_shared<RemoteResConfig>();
    for (int i = 0; i < 3; ++i) {
        auto p = std::make_shared<SingleABPackageInfo>();
        p->Id = i;
        p->Path = "ui/b" + std::to_string(i);
        p->Crc = static_cast<uint32_t>(i + 1);
        c->AddRemotePackage(p);
    }
    return c;
}

std::string CatalogueBytes() {
    const std::vector<uint8_t> b = Catalogue()->ToBytes();
    return std::string(b.begin(), b.end());
}

void StartUp(int which, const uint8_t* data, size_t size) {
    const fs::path persist = fuzzing::Scratch() / "persist";
    const fs::path dir = persist / "RemoteBundles";
    fs::remove_all(persist);
    fs::create_directories(dir);
    std::ofstream(persist / "beside.txt") << "not the cache's";
    PackageCache::WriteFileAtomically((dir / PackageCache::FlagsFileName).string(), PackageCache::EncodeFlags({0, 2}));
    PackageCache::WriteFileAtomically((dir / PackageCache::NamesFileName).string(), PackageCache::EncodeNames({PackageManager::CONFIG_NAME}));
    PackageCache::WriteFileAtomically((dir / PackageCache::VersionFileName).string(), "1");
    PackageCache::WriteFileAtomically((dir / PackageCache::ConfigFileName).string(), CatalogueBytes());
    const char* names[] = {PackageCache::FlagsFileName, PackageCache::NamesFileName, PackageCache::VersionFileName,
                           PackageCache::ConfigFileName};
    Write(dir / names[which], data, size);

    engine::Engine::Reset();
    engine::Application::SetPersistentDataPath(persist.string());
    PackageManager* pm = PackageManager::Instance();
    pm->Version = "1";
    pm->SetRemoteURLRoot("http://127.0.0.1:9");
    const bool sameVersion = pm->LocalVersion() == "1";
    std::optional<bool> outcome;
    if (sameVersion) {
        pm->InitFromHttpConfig([&](bool ok) { outcome = ok; });
        if (!outcome) fuzzing::Mismatch("a start from the cached catalogue did not answer inside the call", "", "");
        std::shared_ptr<RemoteResConfig> cached;
        try {
            const std::string bytes = ReadAll(dir / PackageCache::ConfigFileName);
            cached = RemoteResConfig::From(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        } catch (const std::exception&) {
        }
        if (*outcome != (cached != nullptr)) fuzzing::Mismatch("the start's outcome", cached ? "true" : "false", *outcome ? "true" : "false");
    } else {
        pm->InitFromConfig(Catalogue());
        if (ReadAll(dir / PackageCache::VersionFileName) != "1") fuzzing::Mismatch("the version change did not store the version", "", "");
        if (ReadAll(dir / PackageCache::ConfigFileName) != CatalogueBytes())
            fuzzing::Mismatch("the version change wrote another catalogue", "", "");
    }
    if (ReadAll(persist / "beside.txt") != "not the cache's") fuzzing::Mismatch("a file beside the cache was touched", "", "");
    // The bookkeeping read back equals what the manager holds.
    const std::string flags = ReadAll(dir / PackageCache::FlagsFileName);
    if (fs::exists(dir / PackageCache::FlagsFileName)) {
        if (PackageCache::DecodeFlags(flags, "flags") != pm->Cache().DownloadedIds()) fuzzing::Mismatch("the flags file reads back differently", "", "");
    }
    if (fs::exists(dir / PackageCache::NamesFileName)) {
        if (PackageCache::DecodeNames(ReadAll(dir / PackageCache::NamesFileName), "names") != pm->DownloadedVersionFileNames())
            fuzzing::Mismatch("the names file reads back differently", "", "");
    }
    for (int32_t id : pm->Cache().DownloadedIds())
        if (!pm->Cache().IsFlagged(id)) fuzzing::Mismatch("a loaded flag is not set", std::to_string(id), "");
    engine::Engine::Reset();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::Quiet();
    if (size == 0) return 0;
    const int mode = data[0] % 6;
    if (mode >= 2) {
        StartUp(mode - 2, data + 1, size - 1);
        return 0;
    }
    const bool flags = mode == 0;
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
