// ABData and ABLinkData: data assets holding tables about asset bundles, with the operations that
// fill them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/list_data.h"
#include "platform/engine/asset.h"

namespace FrameWork {

// Each fill operation replaces the lists it fills with new ones. Tables are texts of lines (cut at
// every carriage return and line feed, empty lines dropped) whose first line is a header; the
// other lines are cut at every tab, empty fields kept. A line with too few fields is left out
// with an error of the core log.
class ABData : public engine::ScriptableObject {
public:
    // Lines of three fields: path, common ("1": true), bundle paths joined by '+'.
    void InitAssetBundleData(const std::string& txt);
    // Lines of five fields: asset path, full name, common ("1"), solid ("1"), bundle path.
    void InitMainFestData(const std::string& txt);
    // Shader names and their assets, pair by pair in the given order.
    void InitShader(const std::vector<std::pair<std::string, std::string>>& data);

    std::vector<std::string> Path;
    std::vector<bool> Common;
    std::vector<ListData> AssetBundlePathList;

    std::vector<std::string> AssetPath;
    std::vector<std::string> FullName;
    std::vector<bool> IsCommonRes;
    std::vector<bool> IsSolid;
    std::vector<std::string> AssetBundlePath;

    std::vector<std::string> ShaderName;
    std::vector<std::string> ShaderAsset;
};

// One entry per linked bundle, the three lists kept in step by their callers.
class ABLinkData : public engine::ScriptableObject {
public:
    void Init();  // empties the three lists
    void AddMD5Names(const std::string& name) { MD5Names.push_back(name); }
    void AddAssetPaths(const std::string& name) { AssetPaths.push_back(name); }
    void AddLens(int len) { Lens.push_back(len); }

    std::vector<std::string> MD5Names;
    std::vector<std::string> AssetPaths;
    std::vector<int> Lens;
};

}  // namespace FrameWork
