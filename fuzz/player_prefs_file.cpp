// The player-preferences file: any file content loads (a damaged one is kept aside and the store
// starts empty) without a crash; what a save wrote loads and saves to the same text.
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/engine/application.h"
#include "platform/engine/player_prefs.h"

namespace {

// Loads the file, changes one marker key so that the save writes, saves, and answers the text.
std::string LoadAndSave() {
    using engine::PlayerPrefs;
    PlayerPrefs::Reload();
    PlayerPrefs::GetInt("level");
    PlayerPrefs::GetFloat("volume");
    PlayerPrefs::GetString("name");
    PlayerPrefs::DeleteKey("\x01marker");
    PlayerPrefs::SetInt("\x01marker", 1);
    if (!PlayerPrefs::Save()) fuzzing::Mismatch("the player preferences (save failed)", "", "");
    return fuzzing::Slurp(PlayerPrefs::FilePath());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::Quiet();
    static const bool folder = [] {
        engine::Application::SetPersistentDataPath((fuzzing::Scratch() / "prefs").string());
        return true;
    }();
    (void)folder;
    const std::string path = engine::PlayerPrefs::FilePath();
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                    static_cast<std::streamsize>(size));
    const std::string first = LoadAndSave();
    const std::string second = LoadAndSave();
    if (first != second) fuzzing::Mismatch("the player preferences", first, second);
    return 0;
}
