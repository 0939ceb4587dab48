// The md5 manifest of the build: for each file that a hot update replaced, the name under which the
// update stored it. A settings asset, read from its bundle as JSON {"mList": [{"path", "md5Path"}]}.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/asset.h"

namespace HotfixBuild {

class AssetBuildMd5Manifest : public engine::ScriptableObject {
public:
    struct Entry {
        std::string path;
        std::string md5Path;
    };

    // The settings-asset type name under which bundles hold it.
    static constexpr const char* kTypeName = "HotfixBuild.AssetBuildMd5Manifest";
    // Makes the engine build this class for assets of kTypeName (idempotent).
    static void Register();

    // Fills the look-up table from mList on the first call (a later entry of the same path wins);
    // then the entry's md5Path for `key`.
    bool TryGetValue(const std::string& key, std::string& value);

    bool FromJson(const std::string& json) override;  // false when mList is not a list of entries

    std::vector<Entry> mList;

private:
    std::unordered_map<std::string, std::string> mMap;
    bool mMapBuilt = false;
};

}  // namespace HotfixBuild
