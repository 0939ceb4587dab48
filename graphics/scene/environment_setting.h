// EnvironmentSetting: the scene environment and fog settings on a scene's root or below it; the
// facade multiplies its scene camera's field of view.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"

namespace FrameWork::Environment {

class EnvironmentSetting : public engine::Behaviour {
public:
    engine::Ref<engine::Camera> m_SceneCamera;  // the scene's main 3D camera
};

}  // namespace FrameWork::Environment
