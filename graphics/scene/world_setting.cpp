/*
 * Connects the world root with its environment, camera, navigation mesh and physics. The
 * environment is looked up below the root once and kept; its scene camera is then given a
 * WorldCamera, which picking and preset changes use. Init does both look-ups and loads the
 * navigation mesh, while InitCamera only fills in what is still unset and is repeated before each
 * preset change. Most requests quietly do nothing, or return null or 0, when an object they need
 * is absent.
 */
#include "graphics/scene/world_setting.h"

#include <nlohmann/json.hpp>

#include "graphics/camera/graphics_manager.h"
#include "graphics/scene/environment_setting.h"
#include "graphics/scene/look_at.h"
#include "platform/engine/asset.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/json_read.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/nav_mesh.h"
#include "platform/engine/physics.h"
#include "platform/engine/screen.h"

using FrameWork::Environment::EnvironmentFogSetting;
using FrameWork::Environment::EnvironmentSetting;
using engine::Vector3;

void WorldSetting::set_environmentSetting(EnvironmentSetting* e) { env_ = e; }

// An environment set beforehand wins, because the search runs only while none is held.
void WorldSetting::FindEnvironment() {
    if (!env_) env_ = GetGameObject()->GetComponentInChildren<EnvironmentSetting>(true);
}

// Gets or adds the WorldCamera, so repeated calls do not stack components. Without an environment
// or its camera, the one already held stays.
void WorldSetting::FindSceneCamera() {
    EnvironmentSetting* env = env_.Get();
    if (!env || !env->SceneCamera()) return;
    engine::GameObject* go = env->SceneCamera()->GetGameObject();
    WorldCamera* cam = go->GetComponent<WorldCamera>();
    if (!cam) cam = go->AddComponent<WorldCamera>();
    sceneCamera_ = cam;
}

// Adds the offset to each vertex and leaves the other keys alone: [1, 0, 2] moved by (10, 0, -5)
// becomes [11, 0, -3]. Edits go to a parsed copy, so a malformed vertex anywhere returns the
// original text, never a partly moved mesh.
std::string WorldSetting::OffsetNavMeshText(const std::string& text, Vector3 offset) {
    nlohmann::json j = engine::TryParseJson(text);
    if (!j.is_object() || !j.contains("vertices") || !j["vertices"].is_array()) return text;
    for (nlohmann::json& v : j["vertices"]) {
        if (!v.is_array() || v.size() != 3) return text;
        for (const nlohmann::json& n : v)
            if (!n.is_number()) return text;
        v = nlohmann::json::array({v[0].get<double>() + offset.x, v[1].get<double>() + offset.y, v[2].get<double>() + offset.z});
    }
    return j.dump();
}

void WorldSetting::Init() {
    FindEnvironment();
    // Runs even if a camera is already held, so Init replaces one given through SetSceneCamera
    // when the environment has its own; InitCamera would keep it.
    FindSceneCamera();
    EnvironmentSetting* env = env_.Get();
    if (!env) return;
    // A missing mesh and an asset that is not text both come out as null here and end Init with
    // the camera already set up.
    auto* text = dynamic_cast<engine::TextAsset*>(env->NavMesh().get());
    if (!text) return;
    // Only the root's position is applied to the vertices; its rotation and scale are not.
    const std::string moved = OffsetNavMeshText(text->Text(), GetTransform()->Position());
    // The engine keeps the mesh in use when it refuses the text, naming this scene in its error.
    engine::NavMesh::LoadJson(moved, "the navigation mesh of scene \"" + engine::ActiveSceneName() + "\"");
}

void WorldSetting::InitCamera() {
    FindEnvironment();
    if (!sceneCamera_) FindSceneCamera();
}

// The search starts at height 0, so the 50 units also limit how high or low the ground may lie. A
// result of 0 can mean either ground at 0 or no mesh found.
float WorldSetting::GetY(float x, float z) {
    engine::NavMeshHit hit;
    if (!engine::NavMesh::SamplePosition(Vector3{x, 0, z}, hit, 50, engine::NavMesh::AllAreas)) return 0;
    return hit.position.y;
}

void WorldSetting::TranLookAtCamera(engine::Transform* tran, engine::Transform* moveTrans) {
    if (!tran) return;
    engine::Camera* cam = nullptr;
    // The graphics manager's main camera comes first; the environment's scene camera is the
    // fallback.
    if (auto* gm = FrameWork::Graphic::GraphicsManager::Instance()) cam = gm->MainCamera();
    if (!cam && env_) cam = env_->SceneCamera();
    if (!cam) return;
    engine::GameObject* go = tran->GetGameObject();
    LookAtTarget* look = go->GetComponent<LookAtTarget>();
    if (!look) look = go->AddComponent<LookAtTarget>();
    look->SetData(cam->GetTransform(), moveTrans);
}

engine::GameObject* WorldSetting::ClickWorldObject(const std::vector<std::string>& layers) {
    engine::Camera* cam = sceneCamera_ ? sceneCamera_->UniCam() : nullptr;
    if (!cam && env_) cam = env_->SceneCamera();
    if (!cam) return nullptr;
    int mask = 0;
    if (layers.empty()) mask = 1 << engine::LayerMask::NameToLayer("Default");
    for (const std::string& name : layers) {
        const int n = engine::LayerMask::NameToLayer(name);
        // Unknown names are skipped. Layers 8 and 9 give 256 | 512 = 768. If no given name is
        // known the mask stays 0; "Default" applies only to an empty list.
        if (n >= 0) mask |= 1 << n;
    }
    const engine::Vector2 p = engine::Input::MousePosition();
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(cam->ScreenPointToRay(Vector3{p.x, p.y, 0}), hit, 50, mask)) return nullptr;
    return hit.collider ? hit.collider->GetGameObject() : nullptr;
}

void WorldSetting::EnableCameraAnimator(bool enable) {
    if (engine::Animator* a = animator_.Get()) a->SetEnabled(enable);
}

// Uses a child of the root as a preset: its pose, its camera's field of view and its optional fog.
// The checks come first, so a path that leads to no camera changes nothing.
void WorldSetting::ChangeCameraParams(const std::string& path, int num) {
    if (path.empty()) return;
    engine::Transform* preset = GetTransform()->Find(path);
    if (!preset) return;
    engine::Camera* presetCam = preset->GetGameObject()->GetComponent<engine::Camera>();
    if (!presetCam) return;
    InitCamera();
    const Vector3 pos = preset->Position();
    const engine::Quaternion rot = preset->Rotation();
    const float fov = presetCam->FieldOfView();
    if (auto* fog = preset->GetGameObject()->GetComponent<EnvironmentFogSetting>()) fog->SetFog();
    if (EnvironmentSetting* env = env_.Get()) {
        engine::Transform* root = env->GetTransform();
        const std::string suffix = std::to_string(num);
        for (int i = 0; i < root->ChildCount(); ++i) {
            engine::GameObject* child = root->GetChild(i)->GetGameObject();
            const std::string& name = child->Name();
            if (name.find("Post Processing_") == std::string::npos) continue;
            // Children carrying the marker are switched on or off by the end of their name: with
            // num 2, "Post Processing_2" goes on and "Post Processing_1" off. Other children keep
            // their state.
            child->SetActive(name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0);
        }
    }
    if (WorldCamera* cam = sceneCamera_.Get()) {
        cam->SetCameraParams(pos.x, pos.y, pos.z, rot.x, rot.y, rot.z, rot.w, fov);
        // Must follow SetCameraParams, so that the update works from the new preset.
        cam->UpdatePos(true);
    }
}

void WorldSetting::OpenShadowPlane(int show) {
    // Only 1 shows the plane; other values hide it.
    if (engine::Transform* plane = GetTransform()->Find("Static/Plane_jq")) plane->GetGameObject()->SetActive(show == 1);
}
