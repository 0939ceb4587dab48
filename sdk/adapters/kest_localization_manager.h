// KestLocalizationManager: the SDK's texts by language. The component lives on the persistent
// object "(kestsdk_localization)" and loads the table of the current language when it is made.
// Tables are registered per language code (SetTable); a key missing from the loaded table, or a
// missing or empty key, is returned unchanged.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "core/nullable_string.h"
#include "platform/engine/component.h"

namespace KestSpace {

class KestLocalizationManager : public engine::Behaviour {
public:
    // Under a lock: finds or makes "(kestsdk_localization)" with this component.
    static KestLocalizationManager* GetInstance();

    // The texts of one language (replacing earlier ones); the live instance reloads when it is
    // that language.
    static void SetTable(const std::string& langCode, std::map<std::string, std::string> texts);
    static void ClearTables();

    // The stored language preference ("kest_sdk_language"), or the system language's code.
    static std::string GetLanguage();
    static inline std::string SystemLanguageCode = "zh-CN";
    // Stores the language and loads its table.
    void SetLanguage(const std::string& langCode);

    core::NullableString GetLocalText(const core::NullableString& key) const;
    const std::string& LoadedLanguage() const { return lang_; }

protected:
    void Awake() override;

private:
    void Load();
    std::string lang_;
    std::map<std::string, std::string> table_;
};

}  // namespace KestSpace
