/*
 * Keeps the manifest as a list and answers look-ups from a table built on first use.
 */
#include "hotfix_build/asset_build_md5_manifest.h"
#include "platform/engine/json_read.h"

#include <nlohmann/json.hpp>

namespace HotfixBuild {

void AssetBuildMd5Manifest::Register() {
    static const bool once = [] {
        engine::ScriptableObject::RegisterType(kTypeName, [] { return std::make_shared<AssetBuildMd5Manifest>(); });
        return true;
    }();
    (void)once;
}

void AssetBuildMd5Manifest::Add(std::string path, std::string pathWithMd5) {
    // Copies into the table before the next line moves the strings away. An unbuilt table is left
    // for the first look-up to fill.
    if (mMapBuilt) mMap[path] = pathWithMd5;
    mList.emplace_back(std::move(path), std::move(pathWithMd5));
}

bool AssetBuildMd5Manifest::TryGetValue(const std::string& key, core::NullableString& value) {
    // Changes made directly to mList after this point stay unseen until List() or FromJson clears
    // the flag.
    if (!mMapBuilt) {
        mMapBuilt = true;
        mMap.clear();
        for (const auto& e : mList) mMap[e.path] = e.md5Path;
    }
    auto it = mMap.find(key);
    if (it == mMap.end()) {
        value.reset();
        return false;
    }
    value = it->second;
    return true;
}

bool AssetBuildMd5Manifest::FromJson(const std::string& json) {
    ScriptableObject::FromJson(json);
    auto j = engine::TryParseJson<nlohmann::json>(json);
    // Text that is not an object keeps the old entries; a malformed entry further down fails after
    // they are gone, keeping those read before it.
    if (!j.is_object()) return false;
    mList.clear();
    mMap.clear();
    mMapBuilt = false;
    if (!j.contains("mList")) return true;
    if (!j["mList"].is_array()) return false;
    for (const auto& e : j["mList"]) {
        if (!e.is_object() || !e.contains("path") || !e["path"].is_string() || !e.contains("md5Path") || !e["md5Path"].is_string())
            return false;
        mList.emplace_back(e["path"].get<std::string>(), e["md5Path"].get<std::string>());
    }
    return true;
}

}  // namespace HotfixBuild
