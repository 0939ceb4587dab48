// KestLocalizationManager: the SDK's own texts in the chosen language. The component lives on the
// persistent object "(kestsdk_localization)"; the table and the language are class-wide.
//
// The table is the built-in text resource "KestSDK/Localization/Localization", one JSON object:
//   {"LOGIN_FAIL": {"en": "Login failed", "zh-CN": "登录失败", "default": "Login failed"}, ...}
// each member a text key, its value an object from language code to text, "default" the fallback.
// The chosen language is kept in the SDK preferences (KestPrefs) under "Kest_Language_Code"; a
// language kept by an earlier client in the engine's player preferences ("kest_sdk_language") is
// moved there once.
//
// Main thread only, but for GetInstance, which makes the component under a lock.
#pragma once

#include <mutex>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "core/nullable_string.h"
#include "platform/engine/component.h"

namespace KestSpace {

class KestLocalizationManager : public engine::Behaviour {
public:
    static constexpr const char* CACHE_LANGUAGE = "Kest_Language_Code";
    // Where an earlier client kept the language (engine player preferences).
    static constexpr const char* OLD_CACHE_LANGUAGE = "kest_sdk_language";
    static constexpr const char* TABLE_PATH = "KestSDK/Localization/Localization";
    static constexpr const char* DEFAULT_LANGUAGE = "default";

    // Under the lock: the component of "(kestsdk_localization)", found or made (the object made
    // survives scene changes). Making the component loads the table.
    static KestLocalizationManager* GetInstance();

    // The stored language, or KestLangCode::GetSystemLanguage() when none is stored.
    static std::string GetLanguage();
    // For one of the 16 codes (any case): stores the text unchanged and reloads the table; any
    // other text changes nothing.
    static void SetLanguage(const std::string& language);

    // The text of the key in the loaded table; the key itself for a none or empty key or one the
    // table lacks (so every key before the table is loaded).
    static core::NullableString GetLocalText(const core::NullableString& key);
    // The same answer, looked up without a copy of the key.
    static core::NullableString GetLocalText(const std::string& key);
    static core::NullableString GetLocalText(const char* key) { return GetLocalText(std::string(key)); }

    // Reloads the table for GetLanguage(); a language no entry knows falls back to "default" with
    // three console errors; an entry without the language stops the reload there (the entries
    // before it stay); a missing or unparsable table leaves the table empty with one console error.
    static void OnUpdateLanguage();
    // Whether an entry of the parsed table has a member named exactly `language`.
    static bool IsConfiged(const nlohmann::ordered_json& config, const std::string& language);

    // The language the loaded table is of ("default" after a fallback; empty before any load).
    static const std::string& LoadedLanguage();
    // Empties the table (the next component made loads it again).
    static void ClearTables();

protected:
    void Awake() override;
};

}  // namespace KestSpace
