// The director's launcher and the virtual cameras as scene-file and template components: their
// fields read from the JSON description (names as the classes' own).
#include <nlohmann/json.hpp>

#include "graphics/camera/graphics_manager.h"
#include "graphics/camera/path_scene.h"
#include "graphics/camera/quality_readers.h"
#include "graphics/camera/rig_scene.h"
#include "graphics/camera/visual_camera.h"
#include "platform/engine/asset.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui.h"

namespace FrameWork::Graphic {

namespace {

using json = nlohmann::json;

// Hands back false so that a reader can log the reason and give up in a single return statement.
bool Refuse(const std::string& component, const std::string& why) {
    engine::Console::LogError(component + ": " + why);
    return false;
}

// Fills local values first and touches the game object last. A field of the wrong type therefore
// refuses the description before a component has been added, and no half-configured camera is left
// behind.
bool ReadVisualCamera(engine::GameObject* go, const std::string& fields) {
    // With exceptions turned off, text that is not JSON parses to a discarded value. That value is
    // not an object, so broken text and a valid non-object both end in the refusal on the next
    // line.
    const json j = json::parse(fields, nullptr, false);
    if (!j.is_object()) return Refuse("VisualCamera", "the description is not a JSON object");
    // Each row ties a JSON key to a member pointer. The same table drives the reading loop and the
    // copy onto the real component, so a new flag needs just one more row.
    const std::pair<const char*, bool VisualCamera::*> flags[] = {
        {"OverrideClearFlags", &VisualCamera::OverrideClearFlags}, {"OverrideBackground", &VisualCamera::OverrideBackground},
        {"OverrideOrthographic", &VisualCamera::OverrideOrthographic}, {"OverrideFieldOfView", &VisualCamera::OverrideFieldOfView},
        {"OverrideNearPlane", &VisualCamera::OverrideNearPlane}, {"OverrideFarPlane", &VisualCamera::OverrideFarPlane},
        {"OverrideRenderingPath", &VisualCamera::OverrideRenderingPath},
        {"OverrideOcclusionCulling", &VisualCamera::OverrideOcclusionCulling}, {"IsAddExtension", &VisualCamera::IsAddExtension},
    };
    // A default-constructed camera that belongs to no game object. It supplies the class's own
    // default for each flag the description leaves out.
    VisualCamera read;
    for (const auto& [name, member] : flags) {
        // The key has to be tested first, because operator[] on a const json object must not be
        // used with a key it lacks.
        if (!j.contains(name)) continue;
        if (!j[name].is_boolean()) return Refuse("VisualCamera", std::string(name) + " is not true or false");
        read.*member = j[name].get<bool>();
    }
    // The values used when the keys are absent: no interpolation, level 0, not solo, and the first
    // interpolation ignored.
    float interpolation = 0, level = 0;
    bool solo = false, ignoreOnce = true;
    // The first pair is spelled out because it gives the list its element type; the bare braces
    // after it convert to that type. Whole numbers pass as well, so a Level of 3 is read as 3.0.
    for (const auto& [name, out] : {std::pair<const char*, float*>{"Interpolation", &interpolation}, {"Level", &level}}) {
        if (!j.contains(name)) continue;
        if (!j[name].is_number()) return Refuse("VisualCamera", std::string(name) + " is not a number");
        *out = j[name].get<float>();
    }
    for (const auto& [name, out] : {std::pair<const char*, bool*>{"Solo", &solo}, {"IgnoreInterpolationOnce", &ignoreOnce}}) {
        if (!j.contains(name)) continue;
        if (!j[name].is_boolean()) return Refuse("VisualCamera", std::string(name) + " is not true or false");
        *out = j[name].get<bool>();
    }
    VisualCamera* v = go->AddComponent<VisualCamera>();
    if (!v) return false;
    // The flags are plain members and are copied directly, while the four values below go through
    // the camera's setters. The setters run last, when the flags are already in place.
    for (const auto& [name, member] : flags) v->*member = read.*member;
    v->SetInterpolation(interpolation);
    v->SetLevel(level);
    v->SetSolo(solo);
    v->SetIgnoreInterpolationOnce(ignoreOnce);
    return true;
}

// The extension with its targets as scene paths: found at once when they are already in the
// scene, otherwise when the extension starts (an object later in the same scene file).
bool ReadVisualCameraExtension(engine::GameObject* go, const std::string& fields) {
    const json j = json::parse(fields, nullptr, false);
    if (!j.is_object()) return Refuse("VisualCameraExtension", "the description is not a JSON object");
    // Index 0 is the follow target and index 1 the look-at target, here and in both loops. An
    // absent key leaves its path empty.
    std::string paths[2];
    const char* keys[2] = {"m_Follow", "m_LookAt"};
    for (int i = 0; i < 2; ++i) {
        if (!j.contains(keys[i])) continue;
        if (!j[keys[i]].is_string()) return Refuse("VisualCameraExtension", std::string(keys[i]) + " is not a scene path");
        paths[i] = j[keys[i]].get<std::string>();
    }
    auto* e = go->AddComponent<VisualCameraExtension>();
    if (!e) return false;
    // Both paths are stored before the search and whatever its result, since a target that is not
    // found now has to be looked up from its path later.
    e->m_FollowPath = paths[0];
    e->m_LookAtPath = paths[1];
    for (int i = 0; i < 2; ++i) {
        // An empty path is not searched for. A path that finds nothing is no error either: the
        // loop moves on and the component is still accepted.
        engine::GameObject* target = paths[i].empty() ? nullptr : engine::GameObject::Find(paths[i]);
        if (!target) continue;
        if (i == 0) e->SetFollowTarget(target->GetTransform());
        else e->SetLookAtTarget(target->GetTransform());
    }
    return true;
}

// For components that take no settings: the description must be a JSON object, but its keys are
// not looked at. The lambda keeps the pointer `name`, not a copy of the text, so the string must
// outlive the registration; the callers below pass literals.
template <class T>
void RegisterPlain(const char* name) {
    engine::RegisterTemplateComponent(name, [name](engine::GameObject* go, const std::string& fields) {
        const json j = json::parse(fields, nullptr, false);
        if (!j.is_object()) return Refuse(name, "the description is not a JSON object");
        return go->AddComponent<T>() != nullptr;
    });
}

}  // namespace

// Hands the engine one reader per component name. The launcher has its reader inline, the plain
// stages share RegisterPlain, and the rig, path and quality stages are registered by their own
// functions at the end.
void GraphicsManagerLuncher::RegisterTemplateComponents() {
    engine::RegisterTemplateComponent("GraphicsManagerLuncher", [](engine::GameObject* go, const std::string& fields) {
        const json j = json::parse(fields, nullptr, false);
        if (!j.is_object()) return Refuse("GraphicsManagerLuncher", "the description is not a JSON object");
        std::shared_ptr<GraphicsSettingAsset> asset;
        if (j.contains("_GraphicsManagerSetting")) {
            const json& a = j["_GraphicsManagerSetting"];
            if (!a.is_object()) return Refuse("GraphicsManagerLuncher", "_GraphicsManagerSetting is not an object");
            std::string name = "GraphicsSettingAsset";
            // A name that is missing or not a text falls back to the default instead of refusing
            // the component. The nested object is turned back into text below because Load takes
            // its description as a string.
            if (a.contains("name") && a["name"].is_string()) name = a["name"].get<std::string>();
            // A damaged asset is none: the manager then starts with the main camera's defaults.
            asset = GraphicsSettingAsset::Load(a.dump(), name);
        }
        engine::Transform* parent = nullptr;
        engine::RectTransform* uiRoot = nullptr;
        // A value that is not a text refuses the launcher, but a path that finds nothing just
        // leaves a null reference. The path itself is not kept here, unlike in the camera
        // extension, so the objects should exist before this description is read.
        for (const char* key : {"ParentTransformPovit", "_GMEUIRoot"}) {
            if (!j.contains(key)) continue;
            if (!j[key].is_string()) return Refuse("GraphicsManagerLuncher", std::string(key) + " is not a scene path");
            engine::GameObject* found = engine::GameObject::Find(j[key].get<std::string>());
            // The key is wrapped in a std::string so that the texts are compared and not the
            // pointers. For the UI root, an object without a RectTransform counts the same as no
            // object.
            if (std::string(key) == "ParentTransformPovit") parent = found ? found->GetTransform() : nullptr;
            else uiRoot = found ? found->GetComponent<engine::RectTransform>() : nullptr;
        }
        // Added with its fields set, so that its creation step sees them.
        GraphicsManagerLuncher read;
        read.ParentTransformPovit = engine::Ref<engine::Transform>(parent);
        read._GMEUIRoot = engine::Ref<engine::RectTransform>(uiRoot);
        read._GraphicsManagerSetting = std::move(asset);
        return go->AddComponent<GraphicsManagerLuncher>(read) != nullptr;
    });
    engine::RegisterTemplateComponent("VisualCamera", &ReadVisualCamera);
    engine::RegisterTemplateComponent("VisualCameraExtension", &ReadVisualCameraExtension);
    RegisterPlain<HardLockToTarget>("HardLockToTarget");
    RegisterPlain<HardLookAt>("HardLookAt");
    RegisterPlain<SameAsFollowObject>("SameAsFollowObject");
    RegisterPlain<VisualCameraAnimHandler>("VisualCameraAnimHandler");
    RegisterRigStageReaders();
    RegisterPathStageReaders();
    RegisterQualityTemplateComponents();
}

}  // namespace FrameWork::Graphic
