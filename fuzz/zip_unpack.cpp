// Any bytes as an archive, unpacked beside itself in a folder of its own: exactly one of
// OnCompleted and OnException, nothing made outside that folder, no link made inside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "sdk/adapters/kest_log.h"
#include "update/kest_prefs.h"
#include "update/kest_zip_helper.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool init = [] {
        fuzzing::Quiet();
        KestSpace::Log::enable = true;
        engine::Application::SetPersistentDataPath((fuzzing::Scratch() / "data").string());
        fs::create_directories(fuzzing::Scratch() / "outside");
        return true;
    }();
    (void)init;
    const fs::path box = fuzzing::Scratch() / "box";
    std::error_code ec;
    fs::remove_all(box, ec);
    fs::create_directories(box / "in");
    // A link inside the folder pointing out of it, as a hostile earlier run might have left.
    fs::create_directory_symlink(fuzzing::Scratch() / "outside", box / "in" / "planted", ec);
    const fs::path archive = box / "in" / "a.zip";
    std::ofstream(archive, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    KestPrefs::Instance().DeleteKey(KestZipHelper::kDecompressedFiles);

    int completed = 0, failed = 0;
    KestZipHelper::Instance().UnZipFiles({archive.string()}, false, nullptr,
                                         [&](const std::string&) { ++completed; }, [&](const std::string&) { ++failed; });
    for (int frame = 0; frame < 100000 && completed + failed == 0; ++frame) engine::Engine::RunFrame(0.016f);
    if (completed + failed != 1) std::abort();
    engine::Engine::RunFrame(0.016f);
    if (completed + failed != 1) std::abort();

    for (const auto& e : fs::directory_iterator(fuzzing::Scratch()))
        if (e.path().filename() != "box" && e.path().filename() != "data" && e.path().filename() != "outside") std::abort();
    if (!fs::is_empty(fuzzing::Scratch() / "outside")) std::abort();
    for (auto it = fs::recursive_directory_iterator(box); it != fs::recursive_directory_iterator(); ++it) {
        if (it->is_symlink() && it->path() != box / "in" / "planted") std::abort();
    }
    if (completed && KestPrefs::Instance().GetString(KestZipHelper::kDecompressedFiles, "") != "|a.zip") std::abort();
    return 0;
}
