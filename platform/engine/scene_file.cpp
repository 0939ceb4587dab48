// Scene files: the objects of a scene, described as templates are, made in the current scene.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/application.h"
#include "platform/engine/asset.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/json_read.h"

namespace engine {

std::string SceneFilePath(std::string_view name) {
    if (Application::DataPath().empty()) return {};
    return (std::filesystem::path(Application::DataPath()) / "Scenes" / (std::string(name) + ".json")).string();
}

bool LoadSceneObjects(std::string_view text, std::string_view what) {
    using json = nlohmann::json;
    JsonReadError error;
    json j = TryParseJson<json>(text, &error);
    auto fail = [&](const std::string& why) {
        Console::LogError("The scene \"" + std::string(what) + "\" can't be read: " + why);
        return false;
    };
    if (j.is_discarded()) return fail(error.tooDeep ? "it is " + error.Describe() : "it is not JSON (" + error.Describe() + ")");
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array())
        return fail("it has no \"objects\" list");
    // Build every template first, so that a malformed entry makes nothing at all.
    // Each top-level object is built inactive and remembers the flag it is to get.
    std::vector<std::pair<std::shared_ptr<GameObject>, bool>> templates;
    for (json o : j["objects"]) {
        if (!o.is_object()) return fail("an object description is not a JSON object");
        bool active = !o.contains("active") || !o["active"].is_boolean() || o["active"].get<bool>();
        o["active"] = false;
        std::shared_ptr<GameObject> t = BuildTemplate(o.dump(), what);
        if (!t) return fail("an object description is malformed");
        templates.emplace_back(std::move(t), active);
    }
    // Make every object asleep (inactive), then wake them in file order.
    std::vector<std::pair<GameObject*, bool>> made;
    for (const auto& [t, active] : templates) {
        std::string name = t->Name();
        GameObject* go = Instantiate(t.get());
        if (!go) continue;
        go->SetName(name);
        made.emplace_back(go, active);
    }
    for (auto& [go, active] : made)
        if (active) go->SetActive(true);
    return true;
}

namespace detail {

void LoadSceneFile(const std::string& name) {
    const std::string path = SceneFilePath(name);
    if (path.empty()) return;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return;
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    if (!in) {
        Console::LogError("The scene file \"" + path + "\" can't be read");
        return;
    }
    LoadSceneObjects(ss.str(), name);
}

}  // namespace detail
}  // namespace engine
