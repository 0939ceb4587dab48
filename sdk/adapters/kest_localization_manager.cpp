#include "sdk/adapters/kest_localization_manager.h"

#include "platform/engine/game_object.h"
#include "platform/engine/player_prefs.h"

namespace KestSpace {
namespace {

constexpr const char* kObjectName = "(kestsdk_localization)";
constexpr const char* kLanguageKey = "kest_sdk_language";

std::mutex& Lock() {
    static std::mutex m;
    return m;
}

std::map<std::string, std::map<std::string, std::string>>& Tables() {
    static std::map<std::string, std::map<std::string, std::string>> t;
    return t;
}

engine::Ref<KestLocalizationManager>& Current() {
    static engine::Ref<KestLocalizationManager> r;
    return r;
}

}  // namespace

KestLocalizationManager* KestLocalizationManager::GetInstance() {
    std::lock_guard<std::mutex> g(Lock());
    if (KestLocalizationManager* m = Current().Get()) return m;
    engine::GameObject* go = engine::GameObject::Find(kObjectName);
    KestLocalizationManager* m = go ? go->GetComponent<KestLocalizationManager>() : nullptr;
    if (!m) {
        if (!go) {
            go = engine::GameObject::Create(kObjectName);
            engine::DontDestroyOnLoad(go);
        }
        m = go->AddComponent<KestLocalizationManager>();
    }
    Current() = engine::Ref<KestLocalizationManager>(m);
    return m;
}

void KestLocalizationManager::SetTable(const std::string& langCode, std::map<std::string, std::string> texts) {
    Tables()[langCode] = std::move(texts);
    if (KestLocalizationManager* m = Current().Get(); m && m->lang_ == langCode) m->Load();
}

void KestLocalizationManager::ClearTables() {
    Tables().clear();
    if (KestLocalizationManager* m = Current().Get()) m->table_.clear();
}

std::string KestLocalizationManager::GetLanguage() {
    return engine::PlayerPrefs::HasKey(kLanguageKey) ? engine::PlayerPrefs::GetString(kLanguageKey) : SystemLanguageCode;
}

void KestLocalizationManager::SetLanguage(const std::string& langCode) {
    engine::PlayerPrefs::SetString(kLanguageKey, langCode);
    Load();
}

void KestLocalizationManager::Awake() { Load(); }

void KestLocalizationManager::Load() {
    lang_ = GetLanguage();
    auto it = Tables().find(lang_);
    if (it == Tables().end()) table_.clear();
    else table_ = it->second;
}

core::NullableString KestLocalizationManager::GetLocalText(const core::NullableString& key) const {
    if (!key || key->empty()) return key;
    auto it = table_.find(*key);
    return it == table_.end() ? key : core::NullableString(it->second);
}

}  // namespace KestSpace
