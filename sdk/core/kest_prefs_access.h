// The SDK layer's way to the stored preferences (KestPrefs, in update/, over the SDK database
// "KestGameDB/kestDB.db"): update/update_hooks.cpp fills these when its library loads. Unfilled,
// reads give the default and writes do nothing. A failed statement reaches the caller as the
// store's exception (a core::Exception of kind "SqlError", its text naming the SQL).
#pragma once

#include <string>

namespace KestSpace {

struct KestPrefsAccess {
    static inline std::string (*GetString)(const std::string& key, const std::string& fallback) = nullptr;
    static inline void (*SetString)(const std::string& key, const std::string& value) = nullptr;
    static inline void (*DeleteKey)(const std::string& key) = nullptr;
    static inline bool (*HasKey)(const std::string& key) = nullptr;

    static std::string Get(const std::string& key, const std::string& fallback = "") {
        return GetString ? GetString(key, fallback) : fallback;
    }
    static void Set(const std::string& key, const std::string& value) {
        if (SetString) SetString(key, value);
    }
    static void Delete(const std::string& key) {
        if (DeleteKey) DeleteKey(key);
    }
    static bool Has(const std::string& key) { return HasKey && HasKey(key); }
};

}  // namespace KestSpace
