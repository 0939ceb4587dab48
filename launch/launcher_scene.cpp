// The launcher as a scene-file component: its fields read from the scene's JSON.
#include <nlohmann/json.hpp>

#include "launch/launcher.h"
#include "platform/engine/asset.h"
#include "platform/engine/game_object.h"
#include "platform/engine/json_read.h"

namespace {

using json = nlohmann::json;

// Pairs a JSON key with a pointer to a Launcher member, so that one loop can fill every field of
// the same type.
struct BoolField {
    const char* name;
    bool Launcher::*member;
};
struct FloatField {
    const char* name;
    float Launcher::*member;
};
struct StringField {
    const char* name;
    std::string Launcher::*member;
};
// These members belong to the nested ScenePaths, so the pointer is applied to l.scenePaths and not
// to the launcher itself.
struct PathField {
    const char* name;
    std::string Launcher::ScenePaths::*member;
};

// A further switch needs only an entry here. The text is the exact, case-sensitive JSON key, and a
// key that appears in no table and no branch below is ignored.
constexpr BoolField kBools[] = {
    {"UsedAssetBundle", &Launcher::UsedAssetBundle}, {"IsSDK", &Launcher::IsSDK},
    {"IsOnlyDynamicUpdate", &Launcher::IsOnlyDynamicUpdate}, {"IsShowTeach", &Launcher::IsShowTeach},
    {"IsDebugTeach", &Launcher::IsDebugTeach}, {"IsOpenBattleLog", &Launcher::IsOpenBattleLog},
    {"IsOpenRecharge", &Launcher::IsOpenRecharge}, {"IsRechargeBySDK", &Launcher::IsRechargeBySDK},
    {"ShowSplash", &Launcher::ShowSplash}, {"ShowHASplash", &Launcher::ShowHASplash},
    {"IsRemotePackage", &Launcher::IsRemotePackage}, {"IsCheckBattleMD5", &Launcher::IsCheckBattleMD5},
    {"AppSetting_DEBUG", &Launcher::AppSetting_DEBUG}, {"IsDropSend", &Launcher::IsDropSend},
    {"IsDropRecv", &Launcher::IsDropRecv}, {"IsIgnoreLimit", &Launcher::IsIgnoreLimit},
    {"allowBinary", &Launcher::allowBinary}, {"IsLeft", &Launcher::IsLeft}, {"IsOverseas", &Launcher::IsOverseas},
    {"IsArt", &Launcher::IsArt}, {"IsShieldTest", &Launcher::IsShieldTest},
    {"allowRemoteDebug", &Launcher::allowRemoteDebug},
};
constexpr FloatField kFloats[] = {
    {"gameSpeed", &Launcher::gameSpeed}, {"BangsWidth", &Launcher::BangsWidth},
    {"MaxCanvasWidth", &Launcher::MaxCanvasWidth}, {"nol", &Launcher::nol},
};
constexpr StringField kStrings[] = {{"LogFilter", &Launcher::LogFilter}, {"releaseDate", &Launcher::releaseDate}};
constexpr PathField kPaths[] = {
    {"UIRoot", &Launcher::ScenePaths::UIRoot}, {"UIScaler", &Launcher::ScenePaths::UIScaler},
    {"TopUIRoot", &Launcher::ScenePaths::TopUIRoot}, {"TopUIScaler", &Launcher::ScenePaths::TopUIScaler},
    {"ModuleViewsRoot", &Launcher::ScenePaths::ModuleViewsRoot},
};
// The position is the value: the index is cast to LogLevelShow, so "Warning" becomes 3. The order
// must follow that enum, and the loop bound of 6 must follow the length.
constexpr const char* kLevels[] = {"All", "Debug", "Info", "Warning", "Error", "Off"};
// Cast by index to engine::LogType in the same way, so "Warning" is 1 here but 3 in the list
// above.
constexpr const char* kLogTypes[] = {"Log", "Warning", "Error"};

// An absent key keeps the launcher's default. The first present key with an unsuitable value ends
// the read with false, and fields handled before it stay written, so the caller must discard the
// launcher it passed in.
bool ReadFields(Launcher& l, const json& j) {
    for (const auto& f : kBools)
        if (j.contains(f.name)) {
            // No conversion takes place: 1, "true" and null are all refused, because a null value
            // still counts as a present key.
            if (!j[f.name].is_boolean()) return false;
            l.*f.member = j[f.name].get<bool>();
        }
    for (const auto& f : kFloats)
        if (j.contains(f.name)) {
            // Whole numbers pass as well, so 1 is read as 1.0f.
            if (!j[f.name].is_number()) return false;
            l.*f.member = j[f.name].get<float>();
        }
    for (const auto& f : kStrings)
        if (j.contains(f.name)) {
            if (!j[f.name].is_string()) return false;
            l.*f.member = j[f.name].get<std::string>();
        }
    for (const auto& f : kPaths)
        if (j.contains(f.name)) {
            if (!j[f.name].is_string()) return false;
            l.scenePaths.*f.member = j[f.name].get<std::string>();
        }
    if (j.contains("ServerListType")) {
        // Stricter than the float fields: 2 is accepted, but 2.0 is parsed as a floating-point
        // number and refused.
        if (!j["ServerListType"].is_number_integer()) return false;
        l.ServerListType = j["ServerListType"].get<int>();
    }
    if (j.contains("LogLevel")) {
        if (!j["LogLevel"].is_string()) return false;
        bool found = false;
        for (int i = 0; i < 6; ++i)
            if (j["LogLevel"].get<std::string>() == kLevels[i]) {
                l.LogLevel = static_cast<LogLevelShow>(i);
                found = true;
            }
        // An unknown or differently cased name, such as "debug", refuses the whole component
        // instead of falling back to a default level.
        if (!found) return false;
    }
    if (j.contains("EngineLogLevel")) {
        if (!j["EngineLogLevel"].is_string()) return false;
        bool found = false;
        for (int i = 0; i < 3; ++i)
            if (j["EngineLogLevel"].get<std::string>() == kLogTypes[i]) {
                l.EngineLogLevel = static_cast<engine::LogType>(i);
                found = true;
            }
        if (!found) return false;
    }
    if (j.contains("configPackage")) {
        LaunchConfigrationPakcage::Register();
        auto package = std::make_shared<LaunchConfigrationPakcage>();
        package->SetName("LaunchConfigrationPakcage");
        // FromJson takes text, so the parsed part is written out again first. The package is
        // attached only after it has been read successfully.
        if (!package->FromJson(j["configPackage"].dump())) return false;
        l.configPackage = std::move(package);
    }
    return true;
}

}  // namespace

// Hands the engine a reader for the component name "Launcher". The reader reports false when the
// text is not a JSON object, when a field is refused, or when the component cannot be added.
void Launcher::RegisterTemplateComponent() {
    engine::RegisterTemplateComponent("Launcher", [](engine::GameObject* go, const std::string& fields) {
        json j = engine::TryParseJson<json>(fields);
        if (!j.is_object()) return false;
        // Read into a detached copy first, so that refused fields leave nothing behind.
        Launcher read;
        if (!ReadFields(read, j)) return false;
        Launcher* l = go->AddComponent<Launcher>(read);
        return l != nullptr;
    });
}
