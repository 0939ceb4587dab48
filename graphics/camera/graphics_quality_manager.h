// GraphicsQualityManager: the scene-bound singleton through which the game sets the graphics
// quality. Each setting picks its value for a quality level from a fixed table (the texture limit,
// the global shader level of detail, anti-aliasing, shadows); the resolution scales the default
// screen size by DPI and a per-level cap; a level template holds one level per setting so that a
// whole tier is applied at once (SetTemplateLevel). The launcher refreshes the default resolution
// through InstallLauncherService.
//
// Main thread only.
#pragma once

#include <optional>
#include <string>

#include "core/scene_singleton.h"
#include "graphics/camera/quality_level.h"

namespace FrameWork::Graphic {

// One level per setting, applied together by SetTemplateLevel.
struct LevelTemplate {
    EQualityLevel Resolution = EQualityLevel::Low;
    EQualityLevel Model = EQualityLevel::Low;
    EQualityLevel Texture = EQualityLevel::Low;
    EQualityLevel Effect = EQualityLevel::Low;
    EQualityLevel Water = EQualityLevel::Low;
    EQualityLevel AntiAliasing = EQualityLevel::Low;
    EQualityLevel Shadow = EQualityLevel::Low;
    EQualityLevel PostProcess = EQualityLevel::Low;
    bool Grass = false;
    bool HDR = false;
};

// The name of a level ("None", "UItra", "High", "Middle", "Low"), else its number.
std::string QualityLevelName(EQualityLevel level);

class GraphicsQualityManager : public SceneSingleton<GraphicsQualityManager> {
public:
    // The tables, indexed by level + 1 (None, UItra, High, Middle, Low).
    static constexpr int kTextureLimit[5] = {1, 0, 0, 0, 1};
    static constexpr int kShaderLOD[5] = {210, 230, 230, 230, 210};
    static constexpr int kAntiAliasing[5] = {0, 2, 2, 2, 0};
    static constexpr int kAntiAliasingByCard[5] = {0, 4, 4, 2, 0};
    static constexpr int kShadows[5] = {0, 2, 2, 2, 0};
    static constexpr int kShadowResolution[5] = {0, 2, 2, 1, 0};

    // The manager (made under "Boot" on first use), or none once one was destroyed.
    static GraphicsQualityManager* Instance() { return SceneSingleton<GraphicsQualityManager>::Instance(); }
    // The one that exists, without making one.
    static GraphicsQualityManager* Existing();

    // The four tiers (editor data; none until set).
    std::optional<LevelTemplate> _lowLevel, _midleLevel, _highLevel, _uitraLevel;
    const std::optional<LevelTemplate>& LowLevel() const { return _lowLevel; }
    const std::optional<LevelTemplate>& MidleLevel() const { return _midleLevel; }
    const std::optional<LevelTemplate>& HighLevel() const { return _highLevel; }
    const std::optional<LevelTemplate>& UItraLevel() const { return _uitraLevel; }

    int DpiHigh = 350, DpiMidle = 300, DpiLow = 250;
    int IOSDpiHigh = 400, IOSDpiMidle = 350, IOSDpiLow = 300;  // offered to scripts only
    float RenderScaleHigh = 0.85f, RenderScaleMiddle = 0.68f, RenderScaleLow = 0.68f;

    // Stores the screen's current resolution as the default resolution.
    void UpdateCurrentResolution();
    int DefaultWidth() const { return default_width_; }
    int DefaultHeight() const { return default_height_; }

    // True when the processor type starts with "x86" (any case).
    static bool IsSimulator();

    // The default resolution scaled by DPI and the level's cap (single precision, truncated),
    // full screen at 30 Hz; with the launcher's debug flag, five "SetResolutionLevel========>" lines.
    void SetResolutionLevel(EQualityLevel level);
    static void SetEffectLevel(EQualityLevel level);
    static void SetTextureLevel(EQualityLevel level);
    static void SetModelLevel(EQualityLevel level);
    // High when the global shader maximum level of detail is 230, else Low.
    static EQualityLevel GetModelLevel();
    static void SetWaterLevel(EQualityLevel level);
    static void SetAntiAliasingLevel(EQualityLevel level);
    static void SetAntiAliasingLevelByCard(EQualityLevel level);
    static void SetShadowLevel(EQualityLevel level);
    // With no post-processing layer to set (neither the director's main one nor a current one) it
    // logs kNoLayerWarning and changes nothing.
    static void SetPostProcessLevel(EQualityLevel level);
    static void SetGrassEnable(bool on);
    static void SetHDREnable(bool on);
    // The template of the level (0 UItra, 1 High, 2 Middle, anything else Low), applied setting by
    // setting; nothing when that template is missing.
    void SetTemplateLevel(int level);
    // `level` when it lies in −1..2, else 3.
    static int GetLevel(int level);
    static void SetGameFPS(int fps);

    // Fills the launcher's updateCurrentResolution service.
    static void InstallLauncherService();

    static constexpr const char* kNoLayerWarning =
        "GraphicsQualityManager.SetPostProcessLevel: no post-processing layer to set, nothing changed";

protected:
    void Init() override { UpdateCurrentResolution(); }

private:
    int default_width_ = 0;
    int default_height_ = 0;
};

}  // namespace FrameWork::Graphic

using FrameWork::Graphic::GraphicsQualityManager;
using FrameWork::Graphic::LevelTemplate;
