// The SDK tests' built-in resources and preferences: the application's "resources" bundle written
// into a data folder of the test's own (a new folder for each write, so that the engine opens the
// new bundle), and the SDK preferences held in a map for the test's length.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/application.h"
#include "platform/engine/bundle_packer.h"
#include "sdk/adapters/kest_config_manager.h"
#include "sdk/adapters/kest_localization_manager.h"
#include "sdk/core/kest_prefs_access.h"

namespace kest_test {

// The SDK's texts as the demo game ships them.
inline std::string DemoLocalizationTable() {
    std::ifstream in(std::string(QN_SOURCE_DIR) + "/demo/Resources/KestSDK/Localization/Localization.json", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class BuiltinResources {
public:
    // With ownPersistentFolder the application's persistent folder moves into it as well; a test
    // whose fixture set one keeps it with false.
    explicit BuiltinResources(bool ownPersistentFolder = true)
        : root_(std::filesystem::temp_directory_path() / ("qn_kest_resources_" + std::to_string(::getpid()) + "_" +
                                                          std::to_string(reinterpret_cast<std::uintptr_t>(this)))) {
        std::filesystem::create_directories(root_ / "persistent");
        if (ownPersistentFolder) engine::Application::SetPersistentDataPath((root_ / "persistent").string());
    }
    ~BuiltinResources() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    BuiltinResources(const BuiltinResources&) = delete;
    BuiltinResources& operator=(const BuiltinResources&) = delete;

    // Writes the bundle "resources" holding `assets` and makes its folder the application's data folder.
    void Write(const std::vector<engine::PackAsset>& assets) {
        const std::filesystem::path data = root_ / ("data" + std::to_string(++writes_));
        std::filesystem::create_directories(data);
        engine::PackBundle bundle;
        bundle.name = "resources";
        bundle.assets = assets;
        std::string error;
        ASSERT_TRUE(engine::BundlePacker::WriteBundle(bundle, data.string(), error)) << error;
        engine::Application::SetDataPath(data.string());
    }
    // The localisation table resource with that text.
    static engine::PackAsset Table(const std::string& text) {
        return engine::PackAsset::Text(KestSpace::KestLocalizationManager::TABLE_PATH, text);
    }
    // The SDK's view templates as the demo game ships them (demo/Resources/KestSDK/Prefabs).
    static std::vector<engine::PackAsset> ViewTemplates() {
        std::vector<engine::PackAsset> out;
        for (const char* name : {"KestDialogView", "KestSecondConfirmView", "KestTipsView", "KestLoadingView"}) {
            std::ifstream in(std::string(QN_SOURCE_DIR) + "/demo/Resources/KestSDK/Prefabs/" + name + ".prefab",
                             std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            out.push_back(engine::PackAsset::Json("GameObject", std::string("KestSDK/Prefabs/") + name, ss.str()));
        }
        return out;
    }
    // The settings asset with that stored form of its fields (a JSON object text).
    static engine::PackAsset Settings(const std::string& data) {
        return engine::PackAsset::Json("ScriptableObject", KestConfigManager::kAssetName,
                                       std::string(R"({"type":"KestConfigScriptable","data":)") + data + "}");
    }

private:
    std::filesystem::path root_;
    int writes_ = 0;
};

// The SDK preferences in a map while it lives (the store's own functions back afterwards).
class MemoryPrefs {
public:
    MemoryPrefs() : saved_{P::GetString, P::SetString, P::DeleteKey, P::HasKey} {
        P::GetString = [](const std::string& k, const std::string& f) {
            auto it = Map().find(k);
            return it == Map().end() ? f : it->second;
        };
        P::SetString = [](const std::string& k, const std::string& v) { Map()[k] = v; };
        P::DeleteKey = [](const std::string& k) { Map().erase(k); };
        P::HasKey = [](const std::string& k) { return Map().count(k) != 0; };
        Map().clear();
    }
    ~MemoryPrefs() {
        P::GetString = saved_.get;
        P::SetString = saved_.set;
        P::DeleteKey = saved_.del;
        P::HasKey = saved_.has;
        Map().clear();
    }
    MemoryPrefs(const MemoryPrefs&) = delete;
    MemoryPrefs& operator=(const MemoryPrefs&) = delete;

    static std::map<std::string, std::string>& Map() {
        static std::map<std::string, std::string> m;
        return m;
    }

private:
    using P = KestSpace::KestPrefsAccess;
    struct Saved {
        decltype(P::GetString) get;
        decltype(P::SetString) set;
        decltype(P::DeleteKey) del;
        decltype(P::HasKey) has;
    } saved_;
};

}  // namespace kest_test
