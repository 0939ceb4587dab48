// Lights and the scene-wide render settings (state only: nothing is lit or drawn): RenderSettings
// (fog, ambient light, skybox, sun), LightmapSettings (the light maps renderers index),
// QualitySettings (texture limit, anti-aliasing, shadows, pixel lights). Engine::Reset sets them
// back to their start.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/value_types.h"

namespace engine {

class Light final : public Behaviour {
public:
    enum class Type { Spot = 0, Directional = 1, Point = 2, Area = 3 };
    enum class Shadows { None = 0, Hard = 1, Soft = 2 };
    enum class RenderMode { Auto = 0, ForcePixel = 1, ForceVertex = 2 };
    Type type = Type::Point;
    Color color = Color::White();
    float intensity = 1;
    float range = 10;
    float spotAngle = 30;  // degrees
    Shadows shadows = Shadows::None;
    float shadowStrength = 1;
    RenderMode renderMode = RenderMode::Auto;
    int cullingMask = -1;

    // Enabled lights on active objects, in enabling order.
    static void GetLights(std::vector<Light*>& out);
    static int LightCount();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// A reflection probe: the cube it baked (a texture asset) and the settings of that bake; nothing
// is captured here.
class ReflectionProbe final : public Behaviour {
public:
    Color backgroundColor{0.192f, 0.302f, 0.475f, 0};
    std::shared_ptr<Object> bakedTexture;        // none until baked
    std::shared_ptr<Object> customBakedTexture;  // none unless given
    float intensity = 1;
    int resolution = 128;
};

// Marks a camera whose view draws lens flares; it holds no state.
class LensFlareLayer final : public Behaviour {};

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };
enum class AmbientMode { Skybox = 0, Trilight = 1, Flat = 3, Custom = 4 };

class RenderSettings {
public:
    static inline bool fog = false;
    static inline FogMode fogMode = FogMode::ExponentialSquared;
    static inline Color fogColor{0.5f, 0.5f, 0.5f, 1};
    static inline float fogDensity = 0.01f;
    static inline float fogStartDistance = 0, fogEndDistance = 300;
    static inline AmbientMode ambientMode = AmbientMode::Skybox;
    static inline Color ambientLight{0.212f, 0.227f, 0.259f, 1};
    static inline float ambientIntensity = 1;
    static inline std::shared_ptr<Material> skybox;
    static Light* Sun();  // none, or the light set (none once it is destroyed)
    static void SetSun(Light* light);
    static void Reset();
};

struct LightmapData {
    std::shared_ptr<Texture2D> lightmapColor;
    std::shared_ptr<Texture2D> lightmapDir;
};

class LightmapSettings {
public:
    enum class Mode { NonDirectional = 0, CombinedDirectional = 1, SeparateDirectional = 2 };
    static inline std::vector<LightmapData> lightmaps;  // renderers' lightmapIndex names one
    static inline Mode lightmapsMode = Mode::NonDirectional;
    static void Reset();
};

class QualitySettings {
public:
    enum class ShadowQuality { Disable = 0, HardOnly = 1, All = 2 };
    enum class ShadowResolution { Low = 0, Medium = 1, High = 2, VeryHigh = 3 };
    static inline int masterTextureLimit = 0;  // mip levels skipped: 0 full size, 1 half, ...
    static inline int antiAliasing = 0;        // 0 (off), 2, 4 or 8 samples
    static inline ShadowQuality shadows = ShadowQuality::All;
    static inline ShadowResolution shadowResolution = ShadowResolution::Medium;
    static inline float shadowDistance = 150;
    static inline int pixelLightCount = 4;
    // Refused with a console error unless 0, 2, 4 or 8.
    static void SetAntiAliasing(int samples);
    // The current quality level (0 at start and after Reset); a negative level is taken as 0.
    static int GetQualityLevel() { return qualityLevel; }
    static void SetQualityLevel(int level) { qualityLevel = level < 0 ? 0 : level; }
    static inline int qualityLevel = 0;
    static void Reset();
};

namespace detail {
void ResetRenderSettings();  // the three above, the lights' sun, the screen's modes, the shader LOD
}  // namespace detail

}  // namespace engine
