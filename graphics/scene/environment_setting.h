// EnvironmentSetting: a scene's environment record (fog, height fog, sky, sky camera, scene camera,
// sun, navigation mesh, light-map mode, ambient and character light, effect colours, character
// brightness, filter-colour stages). Every record alive sits in one static registry; one of them
// is the shown record, whose values were last pushed into the render settings and the global
// shader properties. Enabling a record shows it; disabling one shows the record the registry
// picks now. Setters store and mark the record dirty but push nothing: the values reach the
// engine when the record is next shown.
// EnvironmentFogSetting: a fog preset copied into the current record. FilterColorSetting: the
// full-screen filter colours (stages) of a record's object.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/camera.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/render_settings.h"
#include "platform/engine/routine.h"
#include "platform/engine/transform.h"
#include "platform/engine/value_types.h"

namespace FrameWork::Graphic::CustomLight {
class CustomLightInfo;
}

namespace FrameWork::Environment {

class FilterColorSetting;

// Equal when the sum of the squared differences of the four channels is below 1e-10.
bool ColorsEqual(engine::Color a, engine::Color b);

class EnvironmentSetting : public engine::Behaviour {
public:
    using LightmapsModes = engine::LightmapSettings::Mode;

    // ---- fields, as the scene gives them ----
    std::shared_ptr<engine::Material> m_SkyboxMat;
    engine::Ref<engine::Camera> m_SkyCamera;  // follows the main camera's rotation
    bool BindingSkyCamFOVWhithMainCam = true;
    engine::Ref<engine::Camera> m_SceneCamera;  // the scene's own camera
    engine::Ref<engine::Light> m_sunLight;
    std::shared_ptr<engine::Object> m_navMesh;  // the scene's navigation-mesh data
    bool IsAddFlareLayer = false;
    engine::Ref<FrameWork::Graphic::CustomLight::CustomLightInfo> MovePointLight;  // for scripts only
    std::string m_LightmapsModeStr;
    LightmapsModes m_LightmapsMode = LightmapsModes::NonDirectional;
    engine::Color m_AmbientColor{0, 0, 0, 0};
    engine::Color m_CharacterLightColor{0, 0, 0, 1};
    float m_CharacterLightIntensity = 0;
    engine::Color m_CharacterAmbientColor{0, 0, 0, 0};
    engine::Color m_SpecialEffectsColorA = engine::Color::White();
    engine::Color m_SpecialEffectsColorB = engine::Color::White();
    engine::Color m_SpecialEffectsColorC = engine::Color::White();
    bool m_FogEnable = true;
    engine::Color m_FogColor{0.5f, 0.5f, 0.5f, 1};
    engine::FogMode m_FogMode = engine::FogMode::Linear;
    float m_FogDensity = 0.01f;
    float m_FogStart = 100, m_FogEnd = 500;
    bool m_HeightFogEnable = false;
    engine::Color m_HeightFogColor{0.5f, 0.5f, 0.5f, 1};
    float m_HeightFogDensity = 0.3f;
    float m_HeightFogPower = 1;
    float m_HeightFogStart = 0, m_HeightFogEnd = 50;
    bool m_dirty = false;
    float m_ShadowDistance = 45;
    float m_CharacterBrightness = 1;
    engine::Color m_CharacterHalfBodyBrightnessColor = engine::Color::White();
    float m_CharacterHalfBodyBrightnessOffset = 0;
    engine::Ref<FilterColorSetting> mFilterSetting;  // set by that component

    // ---- the registry ----
    // The first registered record that passes CheckActive after the first one; else the first
    // one (never tested); none for an empty registry.
    static EnvironmentSetting* GetCurrentEnvironmentSetting();
    // The record whose values were pushed last; none before any.
    static EnvironmentSetting* ShownSetting() { return curShowSetting.Get(); }
    // The registered records in registry order.
    static std::vector<EnvironmentSetting*> RegisteredSettings();
    // The node and every ancestor up to the root active themselves.
    static bool CheckActive(const engine::Transform* node);
    // Shows `target`: pushes its values into the render settings and the globals. Nothing for
    // none or for the record already shown.
    static void m_UpdateEnvironmentSetting(EnvironmentSetting* target);
    // "0"/"NonDirectional"/"Single", "1"/"CombinedDirectional"/"Dual", "2"/"Directional"/
    // "SeparateDirectional"; false for any other text.
    static bool ParseLightmapsMode(const std::string& text, LightmapsModes& mode);
    static const char* LightmapsModeName(LightmapsModes mode);

    // ---- properties ----
    const std::shared_ptr<engine::Material>& SkyboxMat() const { return m_SkyboxMat; }
    void SetSkyboxMat(std::shared_ptr<engine::Material> m);
    engine::Camera* SkyCamera() const { return m_SkyCamera.Get(); }
    void SetSkyCamera(engine::Camera* c);
    engine::Camera* SceneCamera() const { return m_SceneCamera.Get(); }
    void SetSceneCamera(engine::Camera* c);
    engine::Light* SunLight() const { return m_sunLight.Get(); }
    void SetSunLight(engine::Light* l);
    const std::shared_ptr<engine::Object>& NavMesh() const { return m_navMesh; }
    void SetNavMesh(std::shared_ptr<engine::Object> mesh);
    LightmapsModes LightmapsMode() const { return m_LightmapsMode; }
    void SetLightmapsMode(LightmapsModes mode);
    engine::Color AmbientColor() const { return m_AmbientColor; }
    void SetAmbientColor(engine::Color c);
    engine::Color CharacterLightColor() const { return m_CharacterLightColor; }
    void SetCharacterLightColor(engine::Color c) { m_CharacterLightColor = c; }
    float CharacterLightIntensity() const { return m_CharacterLightIntensity; }
    void SetCharacterLightIntensity(float v) { m_CharacterLightIntensity = v; }
    engine::Color CharacterAmbientColor() const { return m_CharacterAmbientColor; }
    void SetCharacterAmbientColor(engine::Color c) { m_CharacterAmbientColor = c; }
    engine::Color SpecialEffectsColorA() const { return m_SpecialEffectsColorA; }
    void SetSpecialEffectsColorA(engine::Color c);
    engine::Color SpecialEffectsColorB() const { return m_SpecialEffectsColorB; }
    void SetSpecialEffectsColorB(engine::Color c);
    engine::Color SpecialEffectsColorC() const { return m_SpecialEffectsColorC; }
    void SetSpecialEffectsColorC(engine::Color c);
    bool FogEnable() const { return m_FogEnable; }
    void SetFogEnable(bool v);
    engine::Color FogColor() const { return m_FogColor; }
    void SetFogColor(engine::Color c);
    engine::FogMode FogMode() const { return m_FogMode; }
    void SetFogMode(engine::FogMode m);
    float FogDensity() const { return m_FogDensity; }
    void SetFogDensity(float v);
    float FogStart() const { return m_FogStart; }
    void SetFogStart(float v);
    float FogEnd() const { return m_FogEnd; }
    void SetFogEnd(float v);
    bool HeightFogEnable() const { return m_HeightFogEnable; }
    void SetHeightFogEnable(bool v);
    engine::Color HeightFogColor() const { return m_HeightFogColor; }
    void SetHeightFogColor(engine::Color c);
    float HeightFogDensity() const { return m_HeightFogDensity; }
    void SetHeightFogDensity(float v);
    float HeightFogPower() const { return m_HeightFogPower; }
    void SetHeightFogPower(float v);
    float HeightFogStart() const { return m_HeightFogStart; }
    void SetHeightFogStart(float v);
    float HeightFogEnd() const { return m_HeightFogEnd; }
    void SetHeightFogEnd(float v);
    bool IsDirty() const { return m_dirty; }
    void SetIsDirty(bool v) { m_dirty = v; }
    float ShadowDistance() const { return m_ShadowDistance < 1 ? 1 : m_ShadowDistance; }  // never below 1
    void SetShadowDistance(float v) { m_ShadowDistance = v; }

    // The skybox material's "_Color" / "_Lighting", when there is one.
    void SetSkyColor(engine::Color c);
    void SetSkyExposure(float exposure);
    // The filter stages of mFilterSetting (0 and nothing without one).
    int StageCount() const;
    void OpenFilterColor(int stage);
    void CloseFilterColor();

    // Lens-flare layers this record added to the main camera (at most one in all).
    int FlareLayersAdded() const { return flaresAdded_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    engine::Routine AddFlareLayer();
    static inline engine::Ref<EnvironmentSetting> curShowSetting;
    int flaresAdded_ = 0;
};

class EnvironmentFogSetting : public engine::Behaviour {
public:
    bool m_FogEnable = true;
    engine::Color m_FogColor{0.5f, 0.5f, 0.5f, 1};
    engine::FogMode m_FogMode = engine::FogMode::Linear;
    float m_FogDensity = 0.01f;
    float m_FogStart = 100, m_FogEnd = 500;

    bool FogEnable() const { return m_FogEnable; }
    void SetFogEnable(bool v) { if (v != m_FogEnable) m_FogEnable = v; }
    engine::Color FogColor() const { return m_FogColor; }
    void SetFogColor(engine::Color c) { if (!ColorsEqual(c, m_FogColor)) m_FogColor = c; }
    engine::FogMode FogMode() const { return m_FogMode; }
    void SetFogMode(engine::FogMode m) { if (m != m_FogMode) m_FogMode = m; }
    float FogDensity() const { return m_FogDensity; }
    void SetFogDensity(float v) { if (v != m_FogDensity) m_FogDensity = v; }
    float FogStart() const { return m_FogStart; }
    void SetFogStart(float v) { if (v != m_FogStart) m_FogStart = v; }
    float FogEnd() const { return m_FogEnd; }
    void SetFogEnd(float v) { if (v != m_FogEnd) m_FogEnd = v; }

    // Copies the six values into the current record through its setters; nothing without one.
    void SetFog();
};

class FilterColorSetting : public engine::Behaviour {
public:
    std::vector<engine::Color> FilterColors;
    int mCurIndex = 0;  // the stage SetFilterColorNext shows next
    engine::Ref<EnvironmentSetting> mEnvSetting;

    void OpenFilterColor();   // "_IsFilterColor" 1
    void CloseFilterColor();  // "_IsFilterColor" 0, "_FilterColor" white
    int StageCount() const { return static_cast<int>(FilterColors.size()); }
    // Shows the entry; an index outside the list changes nothing.
    void SetFilterColorByIndex(int index);
    void SetFilterColor(engine::Color c);
    // Shows the entry at mCurIndex (the last one once past the end) and moves on.
    void SetFilterColorNext();
    void RecoveryFilterColor();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    int idIsFilter_ = 0, idFilter_ = 0;
};

}  // namespace FrameWork::Environment
