/*
 * Loads the SDK's texts for one language from a built-in JSON table and answers them by key.
 * GetInstance finds or creates a persistent component whose Awake runs OnUpdateLanguage;
 * SetLanguage stores a choice and runs it again. Each run empties the static table, takes the
 * stored language or else the system's, falls back to the default when no entry has it, and
 * refills the table. Lookups read that table without a lock.
 */
#include "sdk/adapters/kest_localization_manager.h"

#include <optional>

#include "platform/engine/asset.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/system_info.h"
#include "sdk/adapters/kest_lang_code.h"
#include "sdk/core/kest_prefs_access.h"

namespace KestSpace {
namespace {

constexpr const char* kLocalizationObject = "(kestsdk_localization)";

using Table = nlohmann::ordered_json;

// The class-wide state: the texts of the loaded language by key, and that language.
struct LocalizationState {
    std::unordered_map<std::string, std::string> localizationTexts;
    std::string loadedLanguage;
};

// Belongs to the process, not to a component: the texts outlive a destroyed manager until the next
// load or ClearTables.
LocalizationState& State() {
    static LocalizationState s;
    return s;
}

std::mutex& InstanceLock() {
    static std::mutex m;
    return m;
}

engine::Ref<KestLocalizationManager>& Current() {
    static engine::Ref<KestLocalizationManager> r;
    return r;
}

// A language an earlier client kept in the player preferences goes to KestPrefs, once: the old
// entry is dropped when KestPrefs holds a language (its own, which wins, or the moved one). Without
// a preference store the old entry stays where it is.
void MoveOldStoredLanguage() {
    using engine::PlayerPrefs;
    if (!PlayerPrefs::HasKey(KestLocalizationManager::OLD_CACHE_LANGUAGE)) return;
    if (!KestPrefsAccess::Has(KestLocalizationManager::CACHE_LANGUAGE)) {
        KestPrefsAccess::Set(KestLocalizationManager::CACHE_LANGUAGE,
                             PlayerPrefs::GetString(KestLocalizationManager::OLD_CACHE_LANGUAGE));
        // Looks the key up again as proof that the Set took effect. Leaving here keeps the old
        // entry, which is then the only copy of the choice.
        if (!KestPrefsAccess::Has(KestLocalizationManager::CACHE_LANGUAGE)) return;
    }
    PlayerPrefs::DeleteKey(KestLocalizationManager::OLD_CACHE_LANGUAGE);
    PlayerPrefs::Save();
}

// The table resource parsed; none (after one console error naming the resource) when it is
// missing or is not a JSON object.
std::optional<Table> LoadTable() {
    const std::string what = std::string("KestLocalizationManager: the localisation table \"") +
                             KestLocalizationManager::TABLE_PATH + "\"";
    auto asset = engine::Resources::Load<engine::TextAsset>(KestLocalizationManager::TABLE_PATH);
    if (!asset) {
        engine::Console::LogError(what + " is not among the built-in resources; every text shows its key");
        return std::nullopt;
    }
    // With exceptions off, a syntax error yields a discarded value, tested next. The ordered JSON
    // type keeps the file's order, which matters because loading stops at the first entry without
    // a text.
    Table table = Table::parse(asset->Text(), nullptr, /*allow_exceptions=*/false);
    if (table.is_discarded() || !table.is_object()) {
        engine::Console::LogError(what + " is not a JSON object; every text shows its key");
        return std::nullopt;
    }
    return table;
}

}  // namespace

KestLocalizationManager* KestLocalizationManager::GetInstance() {
    // Held over both the search and the creation, so two first callers cannot each create a
    // manager.
    std::lock_guard<std::mutex> g(InstanceLock());
    if (KestLocalizationManager* m = Current().Get()) return m;
    engine::GameObject* go = engine::GameObject::Find(kLocalizationObject);
    KestLocalizationManager* m = go ? go->GetComponent<KestLocalizationManager>() : nullptr;
    if (!m) {
        // An object that exists without the component is reused and only gets the component added.
        if (!go) {
            go = engine::GameObject::Create(kLocalizationObject);
            engine::DontDestroyOnLoad(go);
        }
        // Awake runs while InstanceLock is held and the mutex is not recursive, so nothing in the
        // loading path may call GetInstance.
        m = go->AddComponent<KestLocalizationManager>();  // Awake loads the table
    }
    Current() = engine::Ref<KestLocalizationManager>(m);
    return m;
}

void KestLocalizationManager::Awake() { OnUpdateLanguage(); }

std::string KestLocalizationManager::GetLanguage() {
    // Must come before the lookup, or a language kept only under the old key would lose to the
    // system language.
    MoveOldStoredLanguage();
    if (KestPrefsAccess::Has(CACHE_LANGUAGE)) return KestPrefsAccess::Get(CACHE_LANGUAGE);
    return KestLangCode::GetSystemLanguage();
}

void KestLocalizationManager::SetLanguage(const std::string& language) {
    // An unknown code is ignored silently: the stored choice and the loaded texts stay as they
    // were.
    if (!KestLangCode::IsValid(language, false)) return;
    KestPrefsAccess::Set(CACHE_LANGUAGE, language);
    OnUpdateLanguage();
}

core::NullableString KestLocalizationManager::GetLocalText(const core::NullableString& key) {
    // None stays none and an empty key stays empty. A key without a text answers itself, so a gap
    // shows up as the key.
    if (!key || key->empty()) return key;
    const auto& texts = State().localizationTexts;
    auto it = texts.find(*key);
    return it == texts.end() ? key : core::NullableString(it->second);
}

core::NullableString KestLocalizationManager::GetLocalText(const std::string& key) {
    if (key.empty()) return key;
    const auto& texts = State().localizationTexts;
    auto it = texts.find(key);
    return it == texts.end() ? key : it->second;
}

// One entry with the language is enough, and a null value counts: {"a":{"en":null}} is configured
// for "en", although loading then stops at "a" with no texts.
bool KestLocalizationManager::IsConfiged(const nlohmann::ordered_json& config, const std::string& language) {
    if (!config.is_object()) return false;
    for (const auto& entry : config)
        if (entry.is_object() && entry.contains(language)) return true;
    return false;
}

void KestLocalizationManager::OnUpdateLanguage() {
    LocalizationState& s = State();
    // Cleared before loading, so a failed load leaves no texts of the previous language behind and
    // lookups answer their keys.
    s.localizationTexts.clear();
    s.loadedLanguage.clear();
    std::optional<Table> table = LoadTable();
    if (!table) return;

    std::string language = GetLanguage();
    if (!IsConfiged(*table, language)) {
        engine::Console::LogError("系统语言或设置的语言为Localization.son文件中未配置的语种，将使用default配置！请检查配置文件。");
        engine::Console::LogError(std::string("缓存语种：") +
                                  (KestPrefsAccess::Has(CACHE_LANGUAGE) ? KestPrefsAccess::Get(CACHE_LANGUAGE) : "default string"));
        engine::Console::LogError(std::string("系统语种：") +
                                  std::string(engine::SystemInfo::SystemLanguageName(engine::SystemInfo::systemLanguage())));
        // The default is not checked against the table. If the first entry lacks it, the loop
        // below ends with no texts.
        language = DEFAULT_LANGUAGE;
    }
    // Set before the loop, so it names the language even when loading stops early.
    s.loadedLanguage = language;
    s.localizationTexts.reserve(table->size());
    for (const auto& [key, entry] : table->items()) {
        const Table* text = nullptr;
        if (entry.is_object()) {
            auto it = entry.find(language);
            if (it != entry.end() && !it->is_null()) text = &*it;
        }
        if (!text) {
            // The entries after this one stay out of the table.
            engine::Console::LogError("KestLocalizationManager: the entry \"" + key + "\" has no text for \"" + language +
                                      "\"; the table is loaded up to it");
            // With entries a, b and c where b has no text, only a is loaded; b and c answer their
            // keys.
            break;
        }
        s.localizationTexts.insert_or_assign(key, text->is_string() ? text->get<std::string>() : text->dump());
    }
    engine::Console::Log("KestLocalizationManager: the SDK's texts are in \"" + language + "\" (" +
                         std::to_string(s.localizationTexts.size()) + " texts)");
}

// The reference follows later loads, so copy the text to keep it. It is empty when no table was
// loaded.
const std::string& KestLocalizationManager::LoadedLanguage() { return State().loadedLanguage; }

// GetInstance does not reload for a manager it already holds, so lookups answer keys until
// OnUpdateLanguage runs again.
void KestLocalizationManager::ClearTables() {
    State().localizationTexts.clear();
    State().loadedLanguage.clear();
}

}  // namespace KestSpace
