// The SDK's settings and texts on their hot paths, each against the same work written by hand:
//  - GetLocalText of a key the table holds (the demo game's table, loaded from the built-in
//    resources) against a plain hash-map look-up of the same key that copies its text out;
//  - UpdateFromJSON of a 2 KB settings text against parsing the same text with the JSON library.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "bench/pair_ratio.h"
#include "platform/engine/application.h"
#include "platform/engine/bundle_packer.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "sdk/adapters/kest_config_manager.h"
#include "sdk/adapters/kest_localization_manager.h"

namespace {

constexpr const char* kKey = "GET_RECENT_SERVER_AND_ROLE_FAIL";  // a long key, with a long text

std::string DemoTable() {
    std::ifstream in(std::string(QN_SOURCE_DIR) + "/demo/Resources/KestSDK/Localization/Localization.json", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The demo's table as the built-in resources of a scratch data folder, loaded in English.
void LoadTable() {
    static const bool loaded = [] {
        engine::Console::SetEcho(false);
        engine::Engine::Reset();
        const auto dir = std::filesystem::temp_directory_path() / ("qn_bench_sdk_settings_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        engine::PackBundle bundle;
        bundle.name = "resources";
        bundle.assets.push_back(engine::PackAsset::Text(KestSpace::KestLocalizationManager::TABLE_PATH, DemoTable()));
        std::string error;
        if (!engine::BundlePacker::WriteBundle(bundle, dir.string(), error)) std::abort();
        engine::Application::SetDataPath(dir.string());
        KestSpace::KestLocalizationManager::OnUpdateLanguage();
        std::filesystem::remove_all(dir);
        return KestSpace::KestLocalizationManager::GetLocalText(std::string(kKey)) != core::NullableString(kKey);
    }();
    if (!loaded) std::abort();
}

void BM_PlainMapLookUp(benchmark::State& state) {
    const nlohmann::json table = nlohmann::json::parse(DemoTable());
    std::unordered_map<std::string, std::string> texts;
    for (const auto& [k, v] : table.items()) texts.emplace(k, v["en"].get<std::string>());
    const std::string key = kKey;
    for (auto _ : state) {
        auto it = texts.find(key);
        std::string text = it == texts.end() ? key : it->second;
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_PlainMapLookUp);

void BM_GetLocalText(benchmark::State& state) {
    LoadTable();
    const std::string key = kKey;
    for (auto _ : state) {
        core::NullableString text = KestSpace::KestLocalizationManager::GetLocalText(key);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_GetLocalText);

// A settings script of about 2 KB: every member the update reads, and the rest of what a script
// carries (channel arguments, which the update leaves alone).
std::string SettingsText() {
    nlohmann::ordered_json j = {
        {"domain", "https://sdk.example.com/api/v2"},
        {"roleDomain", "https://role.example.com/api/v2"},
        {"channelId", "107"},
        {"isLandscape", "False"},
        {"enableSuggestionDialogs", true},
        {"inHouse", false},
        {"autoGenerateConfigJs", true},
        {"taConfig",
         {{"appId", "4f0c1b2a9d8e7f6a5b4c3d2e1f0a9b8c"},
          {"serverUrl", "https://analytics.example.com/sync"},
          {"enableLog", false},
          {"autoTrack", {{"appShow", true}, {"appHide", true}}}}},
        {"miniGame",
         {{"wxPay",
           {{"env", "RELEASE"},
            {"ios_pay_app_id", "wx1234567890abcdef"},
            {"ios_pay_url", "https://pay.example.com/ios/notify"},
            {"wx_pay_zone_id", "1450012345"},
            {"wx_pay_offer_id", "1450012345"}}}}}};
    nlohmann::ordered_json args = nlohmann::ordered_json::array();
    while (j.dump().size() + args.dump().size() < 2048)
        args.push_back({{"key", "channel_argument_" + std::to_string(args.size())}, {"value", "value-of-the-argument-" + std::to_string(args.size())}});
    j["channelArgs"] = std::move(args);
    return j.dump();
}

void BM_ParseAlone(benchmark::State& state) {
    const std::string text = SettingsText();
    for (auto _ : state) {
        nlohmann::json parsed = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(parsed);
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseAlone);

void BM_UpdateFromJSON(benchmark::State& state) {
    engine::Console::SetEcho(false);
    const std::string text = SettingsText();
    KestConfigScriptable settings;
    for (auto _ : state) {
        settings.UpdateFromJSON(text);
        benchmark::DoNotOptimize(settings.domain);
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_UpdateFromJSON);

}  // namespace

QN_PAIR("GetLocalText of a present key vs a hash-map look-up", "BM_PlainMapLookUp", "BM_GetLocalText", 0.5);
QN_PAIR("UpdateFromJSON of 2 KB vs parsing it alone", "BM_ParseAlone", "BM_UpdateFromJSON", 0.5);
QN_PAIR_MAIN()
