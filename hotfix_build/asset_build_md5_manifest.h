// The md5 manifest of the build: for each file that a hot update replaced, the name under which the
// update stored it. A settings asset, read from its bundle as JSON {"mList": [{"path", "md5Path"}]}.
#pragma once

#include <string>
#include <utility>
#include <unordered_map>
#include <vector>

#include "core/nullable_string.h"
#include "platform/engine/asset.h"

namespace HotfixBuild {

class AssetBuildMd5Manifest : public engine::ScriptableObject {
public:
    struct Entry {
        Entry() = default;
        Entry(std::string path_, std::string md5Path_) : path(std::move(path_)), md5Path(std::move(md5Path_)) {}
        std::string path;     // the bundle's path as the resource layer asks for it
        std::string md5Path;  // its hot-fixed copy, relative to the hot-update root folder
    };

    static constexpr const char* ASSET_NAME = "ABMD5Manifest";
    static constexpr const char* ASSET_PATH = "Assets/Resources/ABMD5Manifest.asset";
    static constexpr const char* AB_NAME = "abmd5mainfest";
    // The settings-asset type name under which bundles hold it.
    static constexpr const char* kTypeName = "HotfixBuild.AssetBuildMd5Manifest";
    // Makes the engine build this class for assets of kTypeName (idempotent).
    static void Register();

    std::vector<Entry>& List() {
        mMapBuilt = false;  // the caller may change the entries
        return mList;
    }
    // Appends an entry; a look-up afterwards sees it.
    void Add(std::string path, std::string pathWithMd5);
    // Fills the look-up table from mList on the first call (a later entry of the same path wins);
    // then the entry's md5Path for `key`, or false and none.
    bool TryGetValue(const std::string& key, core::NullableString& value);

    bool FromJson(const std::string& json) override;  // false when mList is not a list of entries

    std::vector<Entry> mList;

private:
    std::unordered_map<std::string, std::string> mMap;
    bool mMapBuilt = false;
};

}  // namespace HotfixBuild
