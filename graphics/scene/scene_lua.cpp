// FrameWork.Environment.EnvironmentSetting for scripts: the current-record look-up, the record's
// properties (colours as Engine.Color, the fog mode and light-map mode as numbers), its fields,
// the sky and filter-stage operations.
#include "graphics/scene/scene_lua.h"

#include <mutex>

#include "core/lua_conv.h"
#include "graphics/scene/custom_light_info.h"
#include "graphics/scene/environment_setting.h"
#include "platform/lua/lua_bind.h"

using FrameWork::Environment::EnvironmentSetting;
using Env = EnvironmentSetting;

// Accessors whose types pass straight through are bound as member pointers; lambdas stand where a
// value needs converting, such as an enum to a number or an engine reference to a raw pointer, or
// where a shared pointer is moved into its setter. StageCount and mFilterSetting have no setter
// and are read-only for scripts. The two Field entries bind the data members directly, so a write
// to them runs no setter code. The quoted names are what scripts look up, so they must keep their
// exact spelling, even where it is unusual.
QN_LUA_CLASS(EnvironmentSetting, EnvironmentSetting, "FrameWork.Environment.EnvironmentSetting") {
    b.Base<engine::Behaviour>()
        .StaticMethod("GetCurrentEnvironmentSetting", [] { return Env::GetCurrentEnvironmentSetting(); })
        .StaticMethod("CheckActive", [](engine::Transform* node) { return Env::CheckActive(node); })
        .Property("SkyboxMat", [](Env& e) { return e.SkyboxMat(); },
                  [](Env& e, std::shared_ptr<engine::Material> m) { e.SetSkyboxMat(std::move(m)); })
        .Property("SkyCamera", &Env::SkyCamera, &Env::SetSkyCamera)
        .Property("SceneCamera", &Env::SceneCamera, &Env::SetSceneCamera)
        .Property("SunLight", &Env::SunLight, &Env::SetSunLight)
        .Property("NavMesh", [](Env& e) { return e.NavMesh(); },
                  [](Env& e, std::shared_ptr<engine::Object> m) { e.SetNavMesh(std::move(m)); })
        .Property("LightmapsMode", [](Env& e) { return static_cast<int>(e.LightmapsMode()); },
                  [](Env& e, int mode) {
                      // The number comes from a script and is checked before the cast, so the
                      // setter receives only modes 0 to 2. Anything else is dropped without an
                      // error: writing 3 leaves the current mode as it was.
                      if (mode >= 0 && mode <= 2) e.SetLightmapsMode(static_cast<Env::LightmapsModes>(mode));
                  })
        .Property("AmbientColor", &Env::AmbientColor, &Env::SetAmbientColor)
        .Property("CharacterLightColor", &Env::CharacterLightColor, &Env::SetCharacterLightColor)
        .Property("CharacterLightIntensity", &Env::CharacterLightIntensity, &Env::SetCharacterLightIntensity)
        .Property("CharacterAmbientColor", &Env::CharacterAmbientColor, &Env::SetCharacterAmbientColor)
        .Property("SpecialEffectsColorA", &Env::SpecialEffectsColorA, &Env::SetSpecialEffectsColorA)
        .Property("SpecialEffectsColorB", &Env::SpecialEffectsColorB, &Env::SetSpecialEffectsColorB)
        .Property("SpecialEffectsColorC", &Env::SpecialEffectsColorC, &Env::SetSpecialEffectsColorC)
        .Property("FogEnable", &Env::FogEnable, &Env::SetFogEnable)
        .Property("FogColor", &Env::FogColor, &Env::SetFogColor)
        .Property("FogMode", [](Env& e) { return static_cast<int>(e.FogMode()); },
                  [](Env& e, int mode) {
                      // The accepted range starts at 1 here, unlike the light-map mode, so writing
                      // 0 changes nothing. Switching fog off goes through FogEnable instead.
                      if (mode >= 1 && mode <= 3) e.SetFogMode(static_cast<engine::FogMode>(mode));
                  })
        .Property("FogDensity", &Env::FogDensity, &Env::SetFogDensity)
        .Property("FogStart", &Env::FogStart, &Env::SetFogStart)
        .Property("FogEnd", &Env::FogEnd, &Env::SetFogEnd)
        .Property("HeightFogEnable", &Env::HeightFogEnable, &Env::SetHeightFogEnable)
        .Property("HeightFogColor", &Env::HeightFogColor, &Env::SetHeightFogColor)
        .Property("HeightFogDensity", &Env::HeightFogDensity, &Env::SetHeightFogDensity)
        .Property("HeightFogPower", &Env::HeightFogPower, &Env::SetHeightFogPower)
        .Property("HeightFogStart", &Env::HeightFogStart, &Env::SetHeightFogStart)
        .Property("HeightFogEnd", &Env::HeightFogEnd, &Env::SetHeightFogEnd)
        .Property("IsDirty", &Env::IsDirty, &Env::SetIsDirty)
        .Property("ShadowDistance", &Env::ShadowDistance, &Env::SetShadowDistance)
        .Property("StageCount", &Env::StageCount)
        .Field("BindingSkyCamFOVWhithMainCam", &Env::BindingSkyCamFOVWhithMainCam)
        .Field("IsAddFlareLayer", &Env::IsAddFlareLayer)
        .Property("MovePointLight", [](Env& e) { return e.MovePointLight.Get(); },
                  [](Env& e, FrameWork::Graphic::CustomLight::CustomLightInfo* l) {
                      // The member is an engine reference while scripts hand over a raw pointer,
                      // so the setter wraps it and the getter unwraps it with Get.
                      e.MovePointLight = engine::Ref<FrameWork::Graphic::CustomLight::CustomLightInfo>(l);
                  })
        .Property("mFilterSetting", [](Env& e) { return e.mFilterSetting.Get(); })
        .Method("SetSkyColor", &Env::SetSkyColor)
        .Method("SetSkyExposure", &Env::SetSkyExposure)
        .Method("OpenFilterColor", &Env::OpenFilterColor)
        .Method("CloseFilterColor", &Env::CloseFilterColor);
}

// May be called repeatedly and from several threads: the first call registers the class, callers
// arriving meanwhile wait for it to finish, and later ones return at once. If the registration
// throws, the flag stays unset and the next call tries again.
void RegisterSceneLua() {
    static std::once_flag once;
    std::call_once(once, [] { QN_LUA_USE(EnvironmentSetting); });
}
