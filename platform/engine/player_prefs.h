// Player preferences: ints, floats and strings by key, kept in the file "playerprefs.json" in the
// persistent folder. Loaded on first use; written by Save() (and by the client when it stops) to a
// temporary file that then replaces the old one, so a crash during a save loses nothing saved before.
#pragma once

#include <string>

namespace engine {

class PlayerPrefs {
public:
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    // The stored value, or `fallback` when the key is missing or holds another kind.
    static int GetInt(const std::string& key, int fallback = 0);
    static float GetFloat(const std::string& key, float fallback = 0);
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // Writes the preferences when they changed since the last load or save. False (with a console
    // error) when they could not be written; the file then holds what it held before.
    static bool Save();
    // Forgets what is in memory, unsaved changes included; the next call reads the file again.
    static void Reload();

    static constexpr const char* kFileName = "playerprefs.json";
    static std::string FilePath();  // empty when no persistent folder is set
};

}  // namespace engine
