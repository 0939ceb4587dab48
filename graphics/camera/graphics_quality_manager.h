// GraphicsQualityManager: the quality-tier manager (a scene-bound singleton made on first use). It
// keeps the screen's default resolution.
#pragma once

#include "graphics/camera/quality_level.h"
#include "platform/engine/component.h"

namespace FrameWork::Graphic {

class GraphicsQualityManager : public engine::Behaviour {
public:
    // The manager, found in the scene or made on the object "GraphicsQualityManager" (kept across
    // loads).
    static GraphicsQualityManager* Instance();
    static GraphicsQualityManager* Existing();  // without making one

    // Stores the screen's current resolution as the default resolution.
    void UpdateCurrentResolution();
    int DefaultWidth() const { return default_width_; }
    int DefaultHeight() const { return default_height_; }

    // High when the global shader maximum level of detail is 230, else Low.
    static EQualityLevel GetModelLevel();

    // Fills the launcher's updateCurrentResolution service.
    static void InstallLauncherService();

protected:
    void Awake() override;

private:
    int default_width_ = 0;
    int default_height_ = 0;
};

}  // namespace FrameWork::Graphic

using FrameWork::Graphic::GraphicsQualityManager;
