/*
 * Keeps one shared list of enabled lights and one reference to the sun, and puts the scene-wide
 * settings back to their starting values. Lights enter and leave the list through their own enable
 * and disable callbacks, and the light queries read it. The resets here let go of the sun but do
 * not touch the list.
 */
#include "platform/engine/render_settings.h"

#include <algorithm>

#include "platform/engine/camera.h"
#include "platform/engine/console.h"

namespace engine {

namespace {
std::vector<Light*>& Lights() {
    static std::vector<Light*> l;
    return l;
}
Ref<Light>& SunRef() {
    static Ref<Light> sun;
    return sun;
}
}  // namespace

void Light::OnEnable() { Lights().push_back(this); }
void Light::OnDisable() { std::erase(Lights(), this); }
void Light::GetLights(std::vector<Light*>& out) { out.assign(Lights().begin(), Lights().end()); }
int Light::LightCount() { return static_cast<int>(Lights().size()); }

Light* RenderSettings::Sun() { return SunRef().Get(); }
void RenderSettings::SetSun(Light* light) { SunRef() = light; }

// These values repeat the initialisers in the header. A new default has to go in both places, or
// the state after a reset would differ from the state at start.
void RenderSettings::Reset() {
    fog = false;
    fogMode = FogMode::ExponentialSquared;
    fogColor = {0.5f, 0.5f, 0.5f, 1};
    fogDensity = 0.01f;
    fogStartDistance = 0;
    fogEndDistance = 300;
    ambientMode = AmbientMode::Skybox;
    ambientLight = {0.212f, 0.227f, 0.259f, 1};
    ambientIntensity = 1;
    skybox.reset();
    SunRef().Reset();
}

void LightmapSettings::Reset() {
    lightmaps.clear();
    lightmapsMode = Mode::NonDirectional;
}

// A refused value leaves the setting as it was: with 4 set, a call with 3 logs the error and 4
// stays.
void QualitySettings::SetAntiAliasing(int samples) {
    if (samples != 0 && samples != 2 && samples != 4 && samples != 8) {
        Console::LogError("Anti-aliasing takes 0, 2, 4 or 8 samples, not " + std::to_string(samples));
        return;
    }
    antiAliasing = samples;
}

void QualitySettings::Reset() {
    masterTextureLimit = 0;
    antiAliasing = 0;
    shadows = ShadowQuality::All;
    shadowResolution = ShadowResolution::Medium;
    shadowDistance = 150;
    pixelLightCount = 4;
    qualityLevel = 0;
}

namespace detail {
void ResetShaderGlobalLod();  // material.cpp
void ResetRenderPhase();      // render_phase.cpp

void ResetRenderSettings() {
    RenderSettings::Reset();
    LightmapSettings::Reset();
    QualitySettings::Reset();
    GL::invertCulling = false;
    ResetShaderGlobalLod();
    ResetRenderPhase();
}
}  // namespace detail

}  // namespace engine
