// The engine object facade's drag tint (Discolouring) and the scene camera it widens (the first
// EnvironmentSetting's m_SceneCamera on a scene root or below).
#include <vector>

#include "graphics/scene/discolouring.h"
#include "graphics/scene/environment_setting.h"
#include "script_helpers/engine_object_extends.h"
#include "script_helpers/transform_extends.h"

namespace {

using FrameWork::Environment::EnvironmentSetting;

[[maybe_unused]] const bool registered = [] {
    auto& hooks = EngineObjectExtends::Hooks();
    hooks.sceneCamera = [](engine::Transform* root) -> engine::Camera* {
        std::vector<EnvironmentSetting*> found;
        root->GetGameObject()->GetComponentsInChildren(found);  // active ones, as the engine searches
        for (EnvironmentSetting* s : found)
            if (!s->IsDestroyed()) return s->m_SceneCamera.Get();
        return nullptr;
    };
    hooks.discolouring = [](engine::GameObject* go, bool add) -> engine::Behaviour* {
        if (add) return TransformExtends::GetOrAddComponent<Discolouring>(go->GetTransform());
        Discolouring* d = go->GetComponent<Discolouring>();
        return d && !d->IsDestroyed() ? d : nullptr;
    };
    hooks.setDiscolouring = [](engine::Behaviour* b, engine::Color color, float intensity) {
        if (auto* d = dynamic_cast<Discolouring*>(b)) {
            d->m_color = color;
            d->m_intensity = intensity;
        }
    };
    return true;
}();

}  // namespace
