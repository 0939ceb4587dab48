/*
 * Writes quality levels into engine-wide state, mostly through static setters; the resolution
 * setter needs the instance for its default size, DPI figures and caps. That default size has to
 * be stored before it is scaled, which happens in Init and again when the launcher calls the
 * installed service. Table-driven setters go through Slot and leave their setting alone for a
 * level outside the range. Post-processing and HDR share the director's main layer: each switches
 * its own mode in the post-process manager, and the layer goes off only when no mode is left.
 * SetTemplateLevel copies one tier and hands its fields to the individual setters.
 */
#include "graphics/camera/graphics_quality_manager.h"

#include <algorithm>
#include <cctype>

#include "core/number_format.h"
#include "graphics/camera/graphics_manager.h"
#include "graphics/camera/mirror_reflection.h"
#include "graphics/camera/post_processing/post_process_layer.h"
#include "graphics/camera/post_processing/post_process_manager.h"
#include "graphics/scene/effect_level.h"
#include "graphics/scene/grass_renderer.h"
#include "launch/launcher.h"
#include "platform/engine/asset.h"
#include "platform/engine/console.h"
#include "platform/engine/render_settings.h"
#include "platform/engine/screen.h"
#include "platform/engine/system_info.h"
#include "platform/engine/time.h"

namespace FrameWork::Graphic {
namespace {

// The table slot of a level, or -1 outside None..Low.
int Slot(EQualityLevel level) {
    const int v = static_cast<int>(level);
    // Adding 1 moves None (-1) to index 0 and Low (3) to index 4, the last entry of the tables. A
    // value such as 4 gives -1, which callers must test before indexing.
    return v >= -1 && v <= 3 ? v + 1 : -1;
}

// Null while there is no GraphicsManager or it has no main camera, so callers test the result
// before using it.
engine::Camera* DirectorMainCamera() {
    GraphicsManager* g = GraphicsManager::Instance();
    return g ? g->MainCamera() : nullptr;
}

::PostProcessing::CPostProcessLayer* MainLayer() {
    GraphicsManager* g = GraphicsManager::Instance();
    return g ? g->CPostProcessLayer() : nullptr;
}

void SetMainLayerEnabled(bool on) {
    if (auto* layer = MainLayer()) layer->SetEnabled(on);
}

}  // namespace

std::string QualityLevelName(EQualityLevel level) {
    switch (level) {
        case EQualityLevel::None: return "None";
        case EQualityLevel::UItra: return "UItra";
        case EQualityLevel::High: return "High";
        case EQualityLevel::Middle: return "Middle";
        case EQualityLevel::Low: return "Low";
    }
    return std::to_string(static_cast<int>(level));
}

GraphicsQualityManager* GraphicsQualityManager::Existing() {
    // Searches only while the cached reference is empty. A failed search caches nothing useful, so
    // the next call searches again.
    if (!mInstance) mInstance = engine::Ref<GraphicsQualityManager>(engine::FindObjectOfType<GraphicsQualityManager>(true));
    return mInstance.Get();
}

// SetResolutionLevel scales whatever is stored here, so the screen should report its full size at
// this moment; a size that was already reduced would be reduced a second time.
void GraphicsQualityManager::UpdateCurrentResolution() {
    default_width_ = engine::Screen::Width();
    default_height_ = engine::Screen::Height();
}

bool GraphicsQualityManager::IsSimulator() {
    const std::string& type = engine::SystemInfo::processorType();
    if (type.size() < 3) return false;
    // The cast matters because tolower is undefined for negative char values. "X86_64" passes and
    // "arm64" does not; the length test above keeps the three reads in range.
    return std::tolower(static_cast<unsigned char>(type[0])) == 'x' && type[1] == '8' && type[2] == '6';
}

void GraphicsQualityManager::SetResolutionLevel(EQualityLevel level) {
    float dpi = engine::Screen::Dpi();
    // A reported DPI of 0 would divide by zero below. Treated as 1, it makes the quotient large
    // (350 / 1), so the level's cap decides.
    if (dpi < 1) dpi = 1;
    float scale;
    switch (level) {
        case EQualityLevel::UItra: scale = 1; break;
        // The smaller of the DPI ratio and the cap wins. With the defaults, 300 dpi gives
        // min(1.17, 0.85) = 0.85, while 500 dpi gives min(0.7, 0.85) = 0.7.
        case EQualityLevel::High: scale = std::min(static_cast<float>(DpiHigh) / dpi, RenderScaleHigh); break;
        case EQualityLevel::Middle: scale = std::min(static_cast<float>(DpiMidle) / dpi, RenderScaleMiddle); break;
        case EQualityLevel::Low:
        case EQualityLevel::None: scale = std::min(static_cast<float>(DpiLow) / dpi, RenderScaleLow); break;
        // A level outside the enumerators takes the low cap without looking at the DPI.
        default: scale = RenderScaleLow; break;
    }
    if (Launcher::Inst && Launcher::Inst->AppSetting_DEBUG) {
        engine::Console::Log("SetResolutionLevel========>curDpi = " + QuarnCore::NumberFormat::FormatFloat(dpi));
        engine::Console::Log("SetResolutionLevel========>level = " + QualityLevelName(level));
        engine::Console::Log("SetResolutionLevel========>scale = " + QuarnCore::NumberFormat::FormatFloat(scale));
        engine::Console::Log("SetResolutionLevel========>_defaultResolution.width = " + std::to_string(default_width_));
        engine::Console::Log("SetResolutionLevel========>_defaultResolution.height = " + std::to_string(default_height_));
    }
    // Products in single precision; the scale is at most 1, so both fit an int.
    const float w = scale * static_cast<float>(default_width_);
    const float h = scale * static_cast<float>(default_height_);
    // The casts drop the fraction. A default of 1920 by 1080 at scale 0.85 becomes 1632 by 918.
    engine::Screen::SetResolution(static_cast<int>(w), static_cast<int>(h), true, 30);
}

// Five levels collapse into one flag, with the border between Middle and Low; an unknown level
// keeps the previous flag.
void GraphicsQualityManager::SetEffectLevel(EQualityLevel level) {
    switch (level) {
        case EQualityLevel::UItra:
        case EQualityLevel::High:
        case EQualityLevel::Middle: EffectLevel::S_IsHigh = true; break;
        case EQualityLevel::Low:
        case EQualityLevel::None: EffectLevel::S_IsHigh = false; break;
        default: break;
    }
}

void GraphicsQualityManager::SetTextureLevel(EQualityLevel level) {
    if (const int s = Slot(level); s >= 0) engine::QualitySettings::masterTextureLimit = kTextureLimit[s];
}

void GraphicsQualityManager::SetModelLevel(EQualityLevel level) {
    if (const int s = Slot(level); s >= 0) engine::Shader::SetGlobalMaximumLOD(kShaderLOD[s]);
}

EQualityLevel GraphicsQualityManager::GetModelLevel() {
    // UItra, High and Middle all store 230, so they read back as High. Setting the returned level
    // again still restores the same number, provided SetModelLevel wrote it.
    return engine::Shader::GlobalMaximumLOD() == 230 ? EQualityLevel::High : EQualityLevel::Low;
}

void GraphicsQualityManager::SetWaterLevel(EQualityLevel level) {
    // Runs before the switch, so it also happens for an unknown level, which changes nothing else
    // here.
    CMirrorReflection::SetQuality(level);
    switch (level) {
        case EQualityLevel::UItra:
        case EQualityLevel::High:
            CSimpleWater::SetWaterLevel(300, 512, true);
            CMirrorReflection::SetEnable(true);
            break;
        case EQualityLevel::Middle:
            // Middle keeps the mirror reflection but lowers the shader level of detail and gives
            // up the camera depth texture.
            CSimpleWater::SetWaterLevel(200, 512, false);
            CMirrorReflection::SetEnable(true);
            break;
        case EQualityLevel::Low:
        case EQualityLevel::None:
            CSimpleWater::SetWaterLevel(100, 512, false);
            CMirrorReflection::SetEnable(false);
            break;
        default: break;
    }
}

namespace {
void ApplyAntiAliasing(int samples) {
    engine::QualitySettings::SetAntiAliasing(samples);
    // Reads the setting back instead of using samples, so the camera flag follows the count
    // QualitySettings holds.
    if (engine::Camera* cam = DirectorMainCamera()) cam->allowMSAA = engine::QualitySettings::antiAliasing != 0;
}
}  // namespace

void GraphicsQualityManager::SetAntiAliasingLevel(EQualityLevel level) {
    if (const int s = Slot(level); s >= 0) ApplyAntiAliasing(kAntiAliasing[s]);
}

void GraphicsQualityManager::SetAntiAliasingLevelByCard(EQualityLevel level) {
    // Differs from the plain table at UItra and High, which ask for 4 samples here instead of 2.
    if (const int s = Slot(level); s >= 0) ApplyAntiAliasing(kAntiAliasingByCard[s]);
}

void GraphicsQualityManager::SetShadowLevel(EQualityLevel level) {
    const int s = Slot(level);
    if (s < 0) return;
    // The table entries are cast straight to the engine enums, so they must be valid enumerator
    // values. Middle has the same shadow mode as High (2) but a lower resolution (1 instead of 2).
    engine::QualitySettings::shadows = static_cast<engine::QualitySettings::ShadowQuality>(kShadows[s]);
    engine::QualitySettings::shadowResolution = static_cast<engine::QualitySettings::ShadowResolution>(kShadowResolution[s]);
}

void GraphicsQualityManager::SetPostProcessLevel(EQualityLevel level) {
    using namespace ::PostProcessing;
    switch (level) {
        case EQualityLevel::UItra:
        case EQualityLevel::High:
        case EQualityLevel::Middle: {
            // Exists() is asked first, so instance() is not called here when there is no manager.
            const bool current = CPostProcessManager::Exists() && CPostProcessManager::instance().CPostProcessLayerCurrent();
            if (!MainLayer() && !current) {
                engine::Console::LogWarning(kNoLayerWarning);
                return;
            }
            SetMainLayerEnabled(true);
            CPostProcessManager& m = CPostProcessManager::instance();
            m.SetPostModeEnable(eOther, true);
            if (CPostProcessLayer* layer = m.CPostProcessLayerCurrent()) layer->m_Quality = Quality::High;
            else engine::Console::LogWarning(kNoLayerWarning);
            break;
        }
        case EQualityLevel::Low:
        case EQualityLevel::None: {
            CPostProcessManager& m = CPostProcessManager::instance();
            m.SetPostModeEnable(eOther, false);
            // Asked after eOther is cleared. If SetHDREnable has left bloom on, the mode is not
            // eNone and the layer keeps running.
            if (m.GetPostMode() == eNone) SetMainLayerEnabled(false);
            break;
        }
        default: break;
    }
}

void GraphicsQualityManager::SetGrassEnable(bool on) { GrassRendering::CGrassRenderer::IsRenderer = on; }

void GraphicsQualityManager::SetHDREnable(bool on) {
    using namespace ::PostProcessing;
    if (engine::Camera* cam = DirectorMainCamera()) cam->allowHDR = on;
    CPostProcessManager& m = CPostProcessManager::instance();
    // Bloom follows HDR: both go on and off together, even when there is no main camera to flag.
    m.SetPostModeEnable(eBloom, on);
    if (on) SetMainLayerEnabled(true);
    else if (m.GetPostMode() == eNone) SetMainLayerEnabled(false);
}

void GraphicsQualityManager::SetTemplateLevel(int level) {
    const std::optional<LevelTemplate>& t = level == 0 ? _uitraLevel : level == 1 ? _highLevel : level == 2 ? _midleLevel : _lowLevel;
    if (!t) return;
    const LevelTemplate v = *t;  // a setting's side effects cannot change what is applied
    SetTextureLevel(v.Texture);
    SetEffectLevel(v.Effect);
    SetResolutionLevel(v.Resolution);
    SetModelLevel(v.Model);
    SetWaterLevel(v.Water);
    SetAntiAliasingLevel(v.AntiAliasing);
    SetShadowLevel(v.Shadow);
    SetPostProcessLevel(v.PostProcess);
    SetGrassEnable(v.Grass);
    // With PostProcess at Low and HDR true, SetPostProcessLevel may have switched the main layer
    // off; this call switches it on again for bloom.
    SetHDREnable(v.HDR);
}

// -1 stays -1, while -2 and 5 become 3. SetTemplateLevel applies the Low tier for both -1 and 3.
int GraphicsQualityManager::GetLevel(int level) { return level >= -1 && level <= 2 ? level : 3; }

void GraphicsQualityManager::SetGameFPS(int fps) { engine::Time::SetTargetFrameRate(fps); }

void GraphicsQualityManager::InstallLauncherService() {
    Launcher::Services().updateCurrentResolution = [] {
        // The manager is looked up at each call and not captured, so the service can outlive it
        // and does nothing once Instance() returns null.
        if (GraphicsQualityManager* m = Instance()) m->UpdateCurrentResolution();
    };
}

}  // namespace FrameWork::Graphic
