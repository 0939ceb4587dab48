/*
 * Turns JSON templates into object trees kept outside the scene, makes settings assets by type
 * name, and answers dependency questions from a bundle manifest. BuildTemplate parses the text and
 * BuildNode walks it, making each node with World::NewDetached and handing each component to the
 * reader registered for its type. Readers and settings factories sit in two maps under one lock;
 * they are copied out under it and called after it is released. A malformed node makes the whole
 * template null.
 */
#include "platform/engine/asset.h"

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/json_read.h"
#include "platform/engine/media_motion.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"

namespace engine {
namespace {

using json = nlohmann::json;

// Guards both maps below. It isn't recursive, so a factory or reader must not be called while it
// is held: one that registers a type itself would lock the same mutex twice.
std::mutex g_registry_lock;
std::map<std::string, ScriptableObject::Factory>& SettingsTypes() {
    static std::map<std::string, ScriptableObject::Factory> m;
    return m;
}
std::map<std::string, ComponentReader>& ComponentTypes() {
    static std::map<std::string, ComponentReader> m;
    return m;
}

// Takes a list of exactly n numbers. On false, out may already hold the elements before the bad
// one, so callers must use it only on true.
bool ReadVector(const json& j, float* out, std::size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

// Builds one node and its children; false (with `error` set) on a malformed description.
bool BuildNode(const json& j, GameObject* parent, std::shared_ptr<GameObject>& out, std::string& error, int depth) {
    // The root has depth 0, so 65 nested levels pass and the 66th is refused; the limit bounds the
    // stack this recursion uses.
    if (depth > 64) {
        error = "the object tree is nested too deeply";
        return false;
    }
    if (!j.is_object()) {
        error = "an object description is not a JSON object";
        return false;
    }
    std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "GameObject";
    bool active = !j.contains("active") || !j["active"].is_boolean() || j["active"].get<bool>();
    std::shared_ptr<GameObject> go = World::NewDetached(name, active, parent);
    if (j.contains("layer") && j["layer"].is_number_integer()) go->SetLayer(j["layer"].get<int>());
    if (j.contains("tag") && j["tag"].is_string()) go->SetTag(j["tag"].get<std::string>());
    float v[4];
    Transform* t = go->GetTransform();
    if (j.contains("position") && ReadVector(j["position"], v, 3)) t->SetLocalPosition({v[0], v[1], v[2]});
    if (j.contains("euler") && ReadVector(j["euler"], v, 3)) t->SetLocalEulerAngles({v[0], v[1], v[2]});
    // Applied after "euler", so the quaternion wins when a node gives both. A vector of the wrong
    // length is skipped without an error and the transform keeps its value.
    if (j.contains("rotation") && ReadVector(j["rotation"], v, 4)) t->SetLocalRotation({v[0], v[1], v[2], v[3]});
    if (j.contains("scale") && ReadVector(j["scale"], v, 3)) t->SetLocalScale({v[0], v[1], v[2]});
    if (j.contains("components")) {
        if (!j["components"].is_array()) {
            error = "\"components\" of \"" + name + "\" is not a list";
            return false;
        }
        for (const json& c : j["components"]) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                error = "a component of \"" + name + "\" has no type";
                return false;
            }
            std::string type = c["type"].get<std::string>();
            ComponentReader reader;
            {
                std::lock_guard lock(g_registry_lock);
                auto it = ComponentTypes().find(type);
                if (it != ComponentTypes().end()) reader = it->second;
            }
            if (!reader) {
                Console::LogWarning("The template component type \"" + type + "\" is unknown; it was left out of \"" + name + "\"");
                continue;
            }
            // An unknown type costs just that component, but a reader that returns false fails the
            // whole tree.
            if (!reader(go.get(), c.dump())) {
                error = "the component \"" + type + "\" of \"" + name + "\" refused its fields";
                return false;
            }
        }
    }
    if (j.contains("children")) {
        if (!j["children"].is_array()) {
            error = "\"children\" of \"" + name + "\" is not a list";
            return false;
        }
        for (const json& c : j["children"]) {
            std::shared_ptr<GameObject> child;
            if (!BuildNode(c, go.get(), child, error, depth + 1)) return false;
        }
    }
    out = std::move(go);
    return true;
}

// Appends each dependency after its own dependencies. With a needing b and c, and both of those
// needing d, the walk from a gives d, b, c: d is marked in `seen` under b and skipped under c.
void Closure(const AssetBundleManifest& m, std::string_view name, std::set<std::string, std::less<>>& seen,
             std::vector<std::string>& out) {
    for (const auto& dep : m.GetDirectDependencies(name)) {
        if (!seen.insert(dep).second) continue;
        Closure(m, dep, seen, out);
        out.push_back(dep);
    }
}

}  // namespace

std::shared_ptr<GameObject> World::NewDetached(std::string name, bool activeSelf, GameObject* parent) {
    auto go = std::make_shared<GameObject>(GameObject::Key{}, std::move(name));
    auto t = std::make_shared<Transform>();
    t->owner_ = go.get();
    // Taken before the move below empties t; components_ is what owns the transform.
    go->transform_ = t.get();
    go->components_.push_back(std::move(t));
    go->active_self_ = activeSelf;
    // False even when activeSelf is true, since the tree is outside the scene.
    go->active_in_hierarchy_ = false;
    if (parent) {
        go->transform_->parent_ = parent->transform_;
        parent->transform_->children_.push_back(go);
    }
    return go;
}

void ScriptableObject::RegisterType(const std::string& typeName, Factory factory) {
    std::lock_guard lock(g_registry_lock);
    SettingsTypes()[typeName] = std::move(factory);
}

std::shared_ptr<ScriptableObject> ScriptableObject::Create(const std::string& typeName) {
    Factory f;
    {
        std::lock_guard lock(g_registry_lock);
        auto it = SettingsTypes().find(typeName);
        if (it != SettingsTypes().end()) f = it->second;
    }
    // An unregistered name, an empty factory and a factory that returns null all end in the plain
    // base object, so the result is never null.
    std::shared_ptr<ScriptableObject> obj = f ? f() : nullptr;
    if (!obj) obj = std::shared_ptr<ScriptableObject>(new ScriptableObject());
    obj->type_ = typeName;
    return obj;
}

void RegisterTemplateComponent(const std::string& typeName, ComponentReader reader) {
    std::lock_guard lock(g_registry_lock);
    ComponentTypes()[typeName] = std::move(reader);
}

std::shared_ptr<GameObject> BuildTemplate(std::string_view text, std::string_view what) {
    static std::once_flag engine_types;
    // The first caller registers and callers on other threads wait for it, so BuildNode doesn't
    // look up a component before these calls have finished.
    std::call_once(engine_types, [] {
        detail::RegisterEngineTemplateComponents();
        detail::RegisterMediaTemplateComponents();
    });
    JsonReadError readError;
    json j = TryParseJson<json>(text, &readError);
    std::string error;
    std::shared_ptr<GameObject> root;
    if (j.is_discarded()) error = readError.tooDeep ? "it is " + readError.Describe() : "it is not JSON (" + readError.Describe() + ")";
    else if (!BuildNode(j, nullptr, root, error, 0)) root.reset();
    if (!root) {
        Console::LogError("The template \"" + std::string(what) + "\" can't be read: " + error);
        return nullptr;
    }
    return root;
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
    std::vector<std::string> out;
    out.reserve(entries.size());
    for (const auto& e : entries) out.push_back(e.name);
    return out;
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundlesWithVariant() const { return variants; }

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(std::string_view bundle) const {
    for (const auto& e : entries)
        if (e.name == bundle) return e.dependencies;
    return {};
}

std::vector<std::string> AssetBundleManifest::GetAllDependencies(std::string_view bundle) const {
    // The start counts as seen, so a cycle back to it doesn't list the bundle among its own
    // dependencies: with a and b needing each other, a gives just b.
    std::set<std::string, std::less<>> seen{std::string(bundle)};
    std::vector<std::string> out;
    Closure(*this, bundle, seen, out);
    return out;
}

}  // namespace engine
