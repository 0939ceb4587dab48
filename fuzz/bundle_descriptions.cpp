// The bundle manifest and the template descriptions that bundles carry.
//  - A manifest description is packed into a bundle and loaded as the engine loads it; its
//    dependency walks end (cycles are cut), and the manifest written back loads the same entries.
//  - A template description builds a scene-object template or is refused; a built one clones and
//    is destroyed cleanly.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/engine/asset.h"
#include "platform/engine/asset_bundle.h"
#include "platform/engine/bundle_packer.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"

namespace {

using json = nlohmann::json;

std::shared_ptr<engine::AssetBundleManifest> Load(const std::string& description) {
    engine::PackBundle pack;
    pack.name = "manifest";
    pack.assets.push_back(engine::PackAsset::Json("AssetBundleManifest", "AssetBundleManifest", description));
    std::string error;
    const std::string dir = fuzzing::Scratch().string();
    if (!engine::BundlePacker::WriteBundle(pack, dir, error)) return nullptr;
    engine::AssetBundle* bundle = engine::AssetBundle::LoadFromFile(dir + "/" + pack.FullName());
    if (!bundle) return nullptr;
    auto manifest = bundle->LoadAsset<engine::AssetBundleManifest>("AssetBundleManifest");
    bundle->Unload(false);
    return manifest;
}

std::string Written(const engine::AssetBundleManifest& m) {
    json bundles = json::array();
    for (const auto& e : m.entries) bundles.push_back({{"name", e.name}, {"dependencies", e.dependencies}});
    return json{{"bundles", bundles}, {"variants", m.variants}}.dump(-1, ' ', false, json::error_handler_t::replace);
}

void Manifest(const std::string& text) {
    auto first = Load(text);
    if (!first) return;
    first->GetAllAssetBundlesWithVariant();
    size_t walked = 0;
    for (const std::string& name : first->GetAllAssetBundles()) {
        walked += first->GetAllDependencies(name).size();
        first->GetDirectDependencies(name);
    }
    (void)walked;
    const std::string once = Written(*first);
    auto second = Load(once);
    if (!second) fuzzing::Mismatch("the bundle manifest (written text refused)", once, "");
    if (Written(*second) != once) fuzzing::Mismatch("the bundle manifest", once, Written(*second));
    engine::Resources::UnloadUnusedAssets();
}

void Template(const std::string& text) {
    std::shared_ptr<engine::GameObject> t = engine::BuildTemplate(text, "fuzz");
    if (!t) return;
    engine::GameObject* clone = engine::Instantiate(t.get());
    if (clone) engine::DestroyImmediate(clone);
    engine::DestroyImmediate(t.get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::Quiet();
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (size > 0 && (data[0] & 1)) Manifest(input.substr(1));
    else Template(size > 0 ? input.substr(1) : input);
    return 0;
}
