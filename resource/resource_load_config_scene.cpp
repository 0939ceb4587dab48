// The loader settings as a scene file describes them: the component "ResourceLoadConfig" of a scene
// object, whose fields are the settings' own (names as in ResourceLoadConfig; the mode by name).
#include <nlohmann/json.hpp>

#include "platform/engine/console.h"
#include "platform/engine/json_read.h"
#include "resource/resource_load_config.h"

namespace ResourceLoad {

namespace {

using json = nlohmann::json;

// Reads the fields `j` names; false (with a console error) on a field of the wrong kind or an
// unknown mode.
bool ReadSettings(const json& j, ResourceLoadConfig& c) {
    // Each table pairs a field's name in the scene file with the member it fills, so a new setting
    // of a listed kind needs one more row. A name in no table and not tested below, such as
    // ASSETBUNDLE_ENCRYPT, is passed over without a report.
    const std::pair<const char*, std::string*> texts[] = {
        {"ASSETBUNDLE_SUFFIX_NAME", &c.ASSETBUNDLE_SUFFIX_NAME},
        {"MANIFEST_NAME", &c.MANIFEST_NAME},
        {"SHADER_AB_RELATIVE_PATH", &c.SHADER_AB_RELATIVE_PATH},
        {"RES_LOCAL_ASSETDATABASE_RELATIVE_PATH", &c.RES_LOCAL_ASSETDATABASE_RELATIVE_PATH},
        {"RES_LOCAL_RELATIVE_PATH", &c.RES_LOCAL_RELATIVE_PATH},
        {"RES_LOCAL_AB_RELATIVE_PATH", &c.RES_LOCAL_AB_RELATIVE_PATH},
        {"RES_STREAM_RELATIVE_PATH", &c.RES_STREAM_RELATIVE_PATH},
        {"RES_STREAM_AB_RELATIVE_PATH", &c.RES_STREAM_AB_RELATIVE_PATH},
        {"RES_PERSISTENT_RELATIVE_PATH", &c.RES_PERSISTENT_RELATIVE_PATH},
        {"RES_PERSISTENT_AB_RELATIVE_PATH", &c.RES_PERSISTENT_AB_RELATIVE_PATH},
    };
    const std::pair<const char*, bool*> flags[] = {
        {"DEBUG_MODE", &c.DEBUG_MODE},
        {"REPLACE_AB_SHADER", &c.REPLACE_AB_SHADER},
        {"EDITOR_ASYNC_LOAD_DELAY_SWITCH", &c.EDITOR_ASYNC_LOAD_DELAY_SWITCH},
    };
    const std::pair<const char*, float*> numbers[] = {
        {"RECYBLEBIN_RES_DESTROY_TIME", &c.RECYBLEBIN_RES_DESTROY_TIME},
        {"EDITOR_ASYNC_LOAD_DELAY_TIME", &c.EDITOR_ASYNC_LOAD_DELAY_TIME},
    };
    // Returns false itself, so that every check can log and leave in one statement.
    auto refuse = [](const std::string& why) {
        engine::Console::LogError("ResourceLoadConfig: " + why);
        return false;
    };
    for (const auto& [name, field] : texts) {
        // A field left out keeps the value it has in c. The test also matters because operator[]
        // on a const json must not be asked for a missing key.
        if (!j.contains(name)) continue;
        if (!j[name].is_string()) return refuse(std::string(name) + " is not a text");
        *field = j[name].get<std::string>();
    }
    for (const auto& [name, field] : flags) {
        if (!j.contains(name)) continue;
        if (!j[name].is_boolean()) return refuse(std::string(name) + " is not true or false");
        *field = j[name].get<bool>();
    }
    for (const auto& [name, field] : numbers) {
        if (!j.contains(name)) continue;
        // Whole numbers pass too: 10 is read as 10.0.
        if (!j[name].is_number()) return refuse(std::string(name) + " is not a number");
        *field = j[name].get<float>();
    }
    if (j.contains("RECYBLEBIN_MAX_DESTROY_AB_COUNT_PER_FRAME")) {
        const json& n = j["RECYBLEBIN_MAX_DESTROY_AB_COUNT_PER_FRAME"];
        // Takes only whole numbers written without a sign or fraction: 15 passes, -1 and 15.0 are
        // refused.
        if (!n.is_number_unsigned()) return refuse("RECYBLEBIN_MAX_DESTROY_AB_COUNT_PER_FRAME is not a count");
        c.RECYBLEBIN_MAX_DESTROY_AB_COUNT_PER_FRAME = n.get<uint32_t>();
    }
    if (j.contains("mResourceLoadMode")) {
        const json& m = j["mResourceLoadMode"];
        // A value that is no text equals neither name and so ends in the refusal as well.
        if (m == "eAssetbundle") c.mResourceLoadMode = ResourceLoadMode::eAssetbundle;
        else if (m == "eAssetDatabase") c.mResourceLoadMode = ResourceLoadMode::eAssetDatabase;
        else return refuse("mResourceLoadMode is neither \"eAssetbundle\" nor \"eAssetDatabase\"");
    }
    return true;
}

}  // namespace

void RegisterLoadConfigTemplate() {
    engine::RegisterTemplateComponent("ResourceLoadConfig", [](engine::GameObject* go, const std::string& fields) {
        const json j = engine::TryParseJson<json>(fields);
        if (!j.is_object()) return false;
        // Starts from the constructor's values, so the scene file needs to name just the settings
        // that differ.
        auto settings = std::make_shared<ResourceLoadConfig>();
        // The component is added only after every field was read. On a refusal the half-filled
        // settings are dropped and the object gets no ResourceLoadConfigRef, which is what
        // ResourceManager::Config searches for.
        if (!ReadSettings(j, *settings)) return false;
        go->AddComponent<ResourceLoadConfigRef>()->mConfig = std::move(settings);
        return true;
    });
}

}  // namespace ResourceLoad
