/*
 * Moves light settings between engine lights and the custom records, and pushes the fake
 * global-illumination values to the shaders. A record copies an enabled engine light when it is
 * enabled, then registers with the manager, whose passes step the curve of point records;
 * disabling unregisters it. The fake-GI component shares one set of global values and two keywords
 * with any other instance, so the latest push holds for the whole scene.
 */
#include "graphics/scene/custom_light_info.h"

#include "graphics/scene/custom_light_manager.h"
#include "platform/engine/command_buffer.h"
#include "platform/engine/game_object.h"
#include "platform/engine/renderer.h"
#include "platform/engine/time.h"

namespace FrameWork::Graphic::CustomLight {

void CustomLightInfo::CalculateCurve() {
    if (!isAutoCurve) return;
    // Sampled before the time advances, so a run starts at time 0. With costTime 1 and frames of
    // 0.4, the samples are at 0, 0.4 and 0.8; the time then reaches 1.2 and the run ends, leaving
    // intensity at the 0.8 sample.
    intensity = animationCurve.Evaluate(deltaTime);  // a curve without keys gives 0
    deltaTime += engine::Time::DeltaTime();
    if (deltaTime > costTime) {
        deltaTime = 0;
        isAutoCurve = false;
    }
}

void CustomLightInfo::OnEnable() {
    deltaTime = 0;
    costTime = animationCurve.EndTime();
    if (engine::Light* light = GetGameObject()->GetComponent<engine::Light>(); light && light->Enabled()) {
        // Destruction waits for the end of the frame, so the light is switched off now to keep it
        // from shining beside the record.
        light->SetEnabled(false);
        lightType = light->type;
        lightColor = light->color;
        intensity = light->intensity;
        range = light->range;
        engine::Destroy(light);  // the game is playing: at the end of the frame
    }
    // Must follow the copy above: AddLight reads lightType to decide whether this is the
    // directional light.
    CustomLightManager::Instance()->AddLight(this);
}

void CustomLightInfo::OnDisable() {
    // Instance() would create a manager just to remove a record from it, hence the check.
    if (CustomLightManager::isExist()) CustomLightManager::Instance()->RemoveLight(this);
}

void CustomLightInfo::Convert2EngineLight(CustomLightInfo* record) {
    if (!engine::Ref<CustomLightInfo>(record)) return;
    record->SetEnabled(false);
    engine::GameObject* go = record->GetGameObject();
    engine::Light* light = go->GetComponent<engine::Light>();
    if (!light) light = go->AddComponent<engine::Light>();
    light->type = record->lightType;
    light->color = record->lightColor;
    light->intensity = record->intensity;
    light->range = record->range;
    engine::Destroy(record);
}

namespace {
constexpr const char* kFakeGiSceneKeyword = "_CUSTOMGILIGHT_ON";
constexpr const char* kFakeGiRoleKeyword = "_CUSTOMGIROLELIGHT_ON";

void SetFakeGi(float sceneIntensity, engine::Color sceneColor, float roleIntensity, engine::Color roleColor, float saturation) {
    using engine::ShaderGlobals;
    ShaderGlobals::SetGlobalFloat("_FakeGILightIntensity", sceneIntensity);
    ShaderGlobals::SetGlobalColor("_FakeGILightColor", sceneColor);
    ShaderGlobals::SetGlobalFloat("_RoleFakeGILightIntensity", roleIntensity);
    ShaderGlobals::SetGlobalColor("_RoleFakeGILightColor", roleColor);
    ShaderGlobals::SetGlobalFloat("_RoleFakeGISaturation", saturation);
}
}  // namespace

void CustomGILight::SetGlobalParams() {
    SetFakeGi(fakeGlobalSceneLightIntesity, fakeGlobalSceneLightColor, fakeGlobalRoleLightColorIntesity,
          fakeGlobalRoleLightColor, fakeGlobalRoleSaturation);
}

void CustomGILight::OnEnable() {
    // Neutral values go in before the keywords, then the component's own fields replace them.
    SetFakeGi(1, engine::Color::White(), 1, engine::Color::White(), 1);
    engine::ShaderKeywords::EnableKeyword(kFakeGiSceneKeyword);
    engine::ShaderKeywords::EnableKeyword(kFakeGiRoleKeyword);
    SetGlobalParams();
}

void CustomGILight::OnDisable() {
    SetFakeGi(1, engine::Color::White(), 1, engine::Color::White(), 1);
    engine::ShaderKeywords::DisableKeyword(kFakeGiSceneKeyword);
    engine::ShaderKeywords::DisableKeyword(kFakeGiRoleKeyword);
}

}  // namespace FrameWork::Graphic::CustomLight
