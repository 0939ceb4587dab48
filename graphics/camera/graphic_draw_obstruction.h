// GraphicDrawObstruction: marks a full-screen obstruction. While at least one is enabled the camera
// director's StopRender is set, so that the 3D scene is not rendered behind it.
#pragma once

#include "platform/engine/component.h"

namespace FrameWork::Graphic {

class GraphicDrawObstruction : public engine::Behaviour {
public:
    static int RegisteredCount();  // obstructions enabled now

protected:
    // Registers under its scene object's instance id (removes itself), then sets the
    // director's StopRender to whether any obstruction is registered, when a manager exists.
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace FrameWork::Graphic
