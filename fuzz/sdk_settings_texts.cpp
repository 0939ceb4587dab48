// The SDK's settings script and localisation table, from outside:
//  - any text into UpdateFromJSON never fails; the settings it leaves, written by ToJson and read
//    back, change nothing, and a fresh asset reading them gets every field the update reads; the
//    signing key is never in the JSON;
//  - any text as the localisation table (a built-in resource): the reload never fails, and every
//    look-up answers either its key or a text the table holds for that key.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/engine/application.h"
#include "platform/engine/bundle_packer.h"
#include "platform/engine/engine.h"
#include "sdk/adapters/kest_config_manager.h"
#include "sdk/adapters/kest_localization_manager.h"
#include "sdk/core/kest_prefs_access.h"

namespace {

using Json = nlohmann::ordered_json;
using KestSpace::KestLocalizationManager;

constexpr const char* kSecret = "R3alNameKey19Chars0";

void Settings(const std::string& text) {
    KestConfigScriptable first;
    first.realNameSignKey = kSecret;
    first.UpdateFromJSON(text);
    const std::string written = first.ToJson();
    if (written.find(kSecret) != std::string::npos) fuzzing::Mismatch("the settings JSON (holds the signing key)", text, written);
    // Read back into the same asset, the written settings change nothing.
    first.UpdateFromJSON(written);
    const std::string again = first.ToJson();
    if (again != written) fuzzing::Mismatch("the settings JSON read back", written, again);
    // Into a fresh asset, every field the update reads comes back (the mini-game's names differ
    // between the two directions, so those keep the fresh asset's values).
    KestConfigScriptable second;
    second.UpdateFromJSON(written);
    Json a = Json::parse(second.ToJson()), b = Json::parse(written);
    a.erase("miniGame");
    b.erase("miniGame");
    if (a != b) fuzzing::Mismatch("the settings JSON in a fresh asset", b.dump(), a.dump());
    // The channel arguments of the same text.
    const Json parsed = Json::parse(text, nullptr, false);
    if (!parsed.is_discarded()) first.UpdateChannelArgs(parsed);
}

// The table as the built-in resources of a data folder; the two folders take turns, so that the
// engine opens the new bundle.
void Table(const std::string& text) {
    static int turn = 0;
    const auto dir = fuzzing::Scratch() / ("data" + std::to_string(turn++ % 2));
    std::filesystem::create_directories(dir);
    engine::PackBundle bundle;
    bundle.name = "resources";
    bundle.assets.push_back(engine::PackAsset::Text(KestLocalizationManager::TABLE_PATH, text));
    std::string error;
    if (!engine::BundlePacker::WriteBundle(bundle, dir.string(), error)) return;
    engine::Application::SetDataPath(dir.string());
    KestLocalizationManager::OnUpdateLanguage();

    const Json table = Json::parse(text, nullptr, false);
    std::vector<std::string> keys = {"LOGIN_FAIL", "", "default", "en"};
    if (table.is_object())
        for (const auto& [k, v] : table.items()) keys.push_back(k);
    for (const std::string& key : keys) {
        const std::string got = KestLocalizationManager::GetLocalText(key).value_or("(none)");
        if (got == key) continue;
        bool held = false;
        if (table.is_object() && table.contains(key) && table[key].is_object())
            for (const auto& [lang, t] : table[key].items())
                held = held || (t.is_string() ? t.get<std::string>() == got : t.dump() == got);
        if (!held) fuzzing::Mismatch("a look-up (answers neither its key nor a text of the table)", key, got);
    }
    if (KestLocalizationManager::GetLocalText(core::NullableString()) != std::nullopt)
        fuzzing::Mismatch("a look-up of no key", "", "");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::Quiet();
    static const bool started = [] {
        engine::Engine::Reset();
        engine::Application::SetPersistentDataPath(fuzzing::Scratch().string());
        // The chosen language lives in memory here: the look-ups, not the store, are under test.
        using P = KestSpace::KestPrefsAccess;
        static std::string stored;
        static bool has = false;
        P::GetString = [](const std::string&, const std::string& f) { return has ? stored : f; };
        P::SetString = [](const std::string&, const std::string& v) { stored = v, has = true; };
        P::DeleteKey = [](const std::string&) { has = false; };
        P::HasKey = [](const std::string&) { return has; };
        return true;
    }();
    (void)started;
    if (size == 0) return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0: Settings(input); break;
        case 1: Table(input); break;
        default:
            // The table in another chosen language, so that the fallback and the stops are reached.
            KestLocalizationManager::SetLanguage((data[0] / 3) % 2 ? "zh-CN" : "EN");
            Table(input);
            break;
    }
    return 0;
}
