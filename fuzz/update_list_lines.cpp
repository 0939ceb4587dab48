// Any text as an update list, in both line forms: each line is skipped or becomes a bean whose
// name is a contained relative path and whose local path, resolved lexically, stays inside the
// folder it was joined to. The same text as the record of unpacked archives ("decompressed_files"):
// none only for empty text, else pieces without "|" that join back to the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "resource/path_manager.h"
#include "sdk/adapters/kest_log.h"
#include "update/game_zip_cache.h"
#include "update/update_list_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool init = [] {
        fuzzing::Quiet();
        KestSpace::Log::enable = true;
        return true;
    }();
    (void)init;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string dir = "/data/KestGamePatch/";
    const std::string cdn = "https://cdn.example.com/p";
    for (auto form : {UpdateListLines::Form::FourFields, UpdateListLines::Form::ThreeFields}) {
        for (const UpdateListBean& b : UpdateListLines::ReadAll(text, form, cdn, dir)) {
            if (!ResourceLoad::PathManager::IsContainedRelativePath(b.name)) std::abort();
            if (b.localPath != dir + b.name || b.url != cdn + "/" + b.name || b.size < 0) std::abort();
            const std::string resolved = std::filesystem::path(b.localPath).lexically_normal().generic_string();
            if (resolved.rfind(dir, 0) != 0 || resolved.size() == dir.size()) std::abort();
        }
    }
    const auto record = GameZipCache::GetDecompressedFiles(text);
    if (record.has_value() == text.empty()) std::abort();
    if (record) {
        std::string joined;
        for (std::size_t i = 0; i < record->size(); ++i) {
            if ((*record)[i].find('|') != std::string::npos) std::abort();
            joined += (i ? "|" : "") + (*record)[i];
        }
        if (joined != text) std::abort();
    }
    return 0;
}
