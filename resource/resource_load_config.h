// The resource-loading settings asset, its scene holder, and the data-only debug components.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"

namespace ResourceLoad {

enum class ResourceLoadMode : int32_t { eAssetDatabase = 0, eAssetbundle = 1 };

// Names, folders and delays of the resource loaders; the values below are the constructor's, the
// shipped asset's are authored outside the program.
class ResourceLoadConfig : public engine::ScriptableObject {
public:
    ResourceLoadMode mResourceLoadMode = ResourceLoadMode::eAssetDatabase;
    bool DEBUG_MODE = false;
    bool REPLACE_AB_SHADER = true;
    std::string ASSETBUNDLE_SUFFIX_NAME = "";
    std::string MANIFEST_NAME = "Assetbundle";
    std::string SHADER_AB_RELATIVE_PATH = "allshader";
    std::string RES_LOCAL_ASSETDATABASE_RELATIVE_PATH = "Assets/Export";
    std::string RES_LOCAL_RELATIVE_PATH = "../ClientRes/Android/";
    std::string RES_LOCAL_AB_RELATIVE_PATH = "Assetbundle";
    std::string RES_STREAM_RELATIVE_PATH = "ClientRes/Android/";
    std::string RES_STREAM_AB_RELATIVE_PATH = "Assetbundle";
    std::string RES_PERSISTENT_RELATIVE_PATH = "ClientRes/Android/";
    std::string RES_PERSISTENT_AB_RELATIVE_PATH = "Assetbundle";
    float RECYBLEBIN_RES_DESTROY_TIME = 10;
    uint32_t RECYBLEBIN_MAX_DESTROY_AB_COUNT_PER_FRAME = 15;
    bool EDITOR_ASYNC_LOAD_DELAY_SWITCH = false;
    float EDITOR_ASYNC_LOAD_DELAY_TIME = 1;
    // Named for bundle encryption and not consulted: bundles are opened as plain files.
    uint64_t ASSETBUNDLE_ENCRYPT = 0;
};

// Carries the settings in the first scene; the resource manager finds it there.
class ResourceLoadConfigRef : public engine::Component {
public:
    std::shared_ptr<ResourceLoadConfig> mConfig;
};

// Lets scene files carry the settings: the component "ResourceLoadConfig", its fields the settings'
// (mResourceLoadMode by name, "eAssetbundle" or "eAssetDatabase"); resource_load_config_scene.cpp.
void RegisterLoadConfigTemplate();

class HRes;
class HAssetBundle;

// Debug pointers that can be attached by hand while debugging; nothing attaches them.
class DebugInfo : public engine::Component {
public:
    engine::Ref<engine::GameObject> mObj;
};
class DebugInfoAB : public DebugInfo {
public:
    std::shared_ptr<HAssetBundle> mHAssetbundle;
};
class DebugInfoRes : public DebugInfo {
public:
    std::shared_ptr<HRes> mRes;
};

}  // namespace ResourceLoad
