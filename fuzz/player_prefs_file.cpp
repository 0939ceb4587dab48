// The player-preferences file, two ways. The input as the whole file: any content loads without a
// crash (what does not read is set aside, in a copy), and what a save wrote loads and saves to the
// same text. The input inside a sound file, as a key and as a text: the entries around it always
// survive, the input's own entries read back exactly when the input is a decodable JSON string,
// and whatever read survives a save and a reload.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/engine/application.h"
#include "platform/engine/player_prefs.h"

namespace {

using engine::PlayerPrefs;

void Write(const std::string& text) {
    std::ofstream(PlayerPrefs::FilePath(), std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Every damaged copy goes after each input, so that the folder does not fill up.
void RemoveCopies() {
    std::error_code ec;
    const std::filesystem::path file(PlayerPrefs::FilePath());
    const std::string stem = file.filename().string() + ".damaged";
    for (std::filesystem::directory_iterator it(file.parent_path(), ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().compare(0, stem.size(), stem) == 0) std::filesystem::remove(it->path(), ec);
}

// Loads the file, changes one marker key so that the save writes, saves, and answers the text.
std::string LoadAndSave() {
    PlayerPrefs::Reload();
    PlayerPrefs::GetInt("level");
    PlayerPrefs::GetFloat("volume");
    PlayerPrefs::GetString("name");
    PlayerPrefs::DeleteKey("\x01marker");
    PlayerPrefs::SetInt("\x01marker", 1);
    if (!PlayerPrefs::Save()) fuzzing::Mismatch("the player preferences (save failed)", "", "");
    return fuzzing::Slurp(PlayerPrefs::FilePath());
}

// Well-formed UTF-8 without control characters: the input reads as a JSON string once its quotation
// marks and backslashes are escaped.
bool Decodable(const std::string& s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x20) return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;  // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
        } else {
            return false;
        }
        if (n - i < len || p[i + 1] < lo || p[i + 1] > hi) return false;
        for (std::size_t k = 2; k < len; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF) return false;
        i += len;
    }
    return true;
}

void Check(bool ok, const char* what, const std::string& file) {
    if (!ok) fuzzing::Mismatch(what, file, "");
}

// The input as a key ("k:" before it) and as a text between two sound entries.
void Spliced(const std::string& input) {
    std::string quoted;
    for (char c : input) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    const std::string file = R"({"version":1,"values":{"level":{"int":7},"k:)" + quoted + R"(":{"int":3},"fuzz":{"string":")" +
                             quoted + R"("},"name":{"string":"player"}}})";
    const bool decodable = Decodable(input);
    Write(file);
    for (int round = 0; round < 2; ++round) {  // as written, then as saved and read again
        PlayerPrefs::Reload();
        Check(PlayerPrefs::GetInt("level") == 7, "the entry before the input (lost)", file);
        Check(PlayerPrefs::GetString("name") == "player", "the entry after the input (lost)", file);
        Check(PlayerPrefs::HasKey("fuzz") == decodable, "the input as a text (kept or set aside wrongly)", file);
        if (decodable) {
            Check(PlayerPrefs::GetString("fuzz") == input, "the input as a text (read wrongly)", file);
            Check(PlayerPrefs::GetInt("k:" + input) == 3, "the input as a key (read wrongly)", file);
        } else {
            Check(!PlayerPrefs::HasKey("k:" + input), "the input as a key (kept though it does not decode)", file);
        }
        PlayerPrefs::SetInt("\x01marker", round);
        if (!PlayerPrefs::Save()) fuzzing::Mismatch("the player preferences (save failed)", file, "");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::Quiet();
    static const bool folder = [] {
        engine::Application::SetPersistentDataPath((fuzzing::Scratch() / "prefs").string());
        return true;
    }();
    (void)folder;
    const std::string input(reinterpret_cast<const char*>(data), size);
    Write(input);
    const std::string first = LoadAndSave();
    const std::string second = LoadAndSave();
    if (first != second) fuzzing::Mismatch("the player preferences", first, second);
    Spliced(input);
    RemoveCopies();
    return 0;
}
