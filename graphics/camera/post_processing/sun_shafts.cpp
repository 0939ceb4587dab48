/*
 * Draws light shafts over the frame by recording three blits into one command buffer, the later
 * ones reading what the earlier ones wrote. Initialisation makes the buffer, the material and the
 * property ids, and has to run before a render can record anything. The quality hooks differ only
 * in the sample count they store before handing over to the same Setup. The light's screen
 * position lives in a member between renders, so a render that can't work out a new one reuses the
 * last.
 */
#include "graphics/camera/post_processing/sun_shafts.h"

#include <vector>

#include "graphics/camera/post_processing/effect_support.h"
#include "platform/engine/screen.h"

namespace PostProcessing {

using engine::ShaderProperty;

void CSunShafts::OnInitialized() {
    // A second run (the first enable on a fresh manager) replaces what the first one made.
    DestroyCommandBuffer();
    m_matCTyndall.reset();
    CreateCommandBuffer("CSunShafts.OnRender()");
    m_matCTyndall = MakeEffectMaterial(kShaderName);
    m_IDMainTex = ShaderProperty::PropertyToID("_MainTex");
    m_IDMaskTex = ShaderProperty::PropertyToID("_MaskTex");
    m_IDLightIntensity = ShaderProperty::PropertyToID("_LightIntensity");
    m_IDMyLightPos = ShaderProperty::PropertyToID("_MyLightPos");
    m_IDLightMap = ShaderProperty::PropertyToID("_LightMap");
    m_IDFirstSample = ShaderProperty::PropertyToID("_FirstSample");
    m_IDColor = ShaderProperty::PropertyToID("_Color");
    m_IDQuality = ShaderProperty::PropertyToID("_Quality");
    m_IDOffset = ShaderProperty::PropertyToID("_Offset");
    // Whole pixels, because Setup divides by the source size later; the integer halves drop a
    // fraction, so a 1365 x 768 screen gives (682, 384).
    screenPos = {static_cast<float>(engine::Screen::Width() / 2), static_cast<float>(engine::Screen::Height() / 2), 0};
}

// The depth mode follows the enabled state: requested here, and set to DepthNone on disable
// whatever it was before.
void CSunShafts::OnEnabled() { SetDepthTextureMode(engine::Camera::DepthTexture); }
void CSunShafts::OnDisabled() { SetDepthTextureMode(engine::Camera::DepthNone); }

void CSunShafts::OnRenderLevelHigh(CPostProcessRenderContext& context) {
    Quality = 10;
    Setup(context);
}
void CSunShafts::OnRenderLevelMedium(CPostProcessRenderContext& context) {
    Quality = 5;
    Setup(context);
}
void CSunShafts::OnRenderLevelLow(CPostProcessRenderContext& context) {
    Quality = 2;
    Setup(context);
}

void CSunShafts::Setup(CPostProcessRenderContext& context) {
    // Leaving here comes before any temporary is requested, so nothing has to be released, and the
    // destination isn't written.
    if (!m_Command || !m_matCTyndall || !context.m_rtSource) return;
    // lightTs wins over LightGo: the object is looked at only while lightTs is empty, so assigning
    // another LightGo later changes nothing as long as the old transform still resolves.
    if (const engine::Transform* light = lightTs.Get()) {
        engine::Camera* camera = engine::Camera::main();
        if (!camera && engine::Camera::allCamerasCount() > 0) {
            std::vector<engine::Camera*> all;  // only without a main camera
            engine::Camera::GetAllCameras(all);
            camera = all.empty() ? nullptr : all.front();
        }
        // Without a camera the position simply stays as it was.
        if (camera) screenPos = camera->WorldToScreenPoint(light->Position());
    } else if (engine::GameObject* go = LightGo.Get()) {
        lightTs = engine::Ref<engine::Transform>(go->GetTransform());  // used from the next render on
    }
    engine::CommandBuffer& cmd = *m_Command;
    engine::Material& m = *m_matCTyndall;
    const int W = context.Width(), H = context.Height();
    m_rtFormat = ReducedFormat(context.SourceFormat());
    // With DownSample 2 a 1920 x 1080 source gives 480 x 270. Both temporaries share size and
    // format, and are released only after the merge, which reads both.
    cmd.GetTemporaryRT(m_IDLightMap, W >> DownSample, H >> DownSample, 0, engine::FilterMode::Bilinear, m_rtFormat);
    cmd.GetTemporaryRT(m_IDFirstSample, W >> DownSample, H >> DownSample, 0, engine::FilterMode::Bilinear, m_rtFormat);

    cmd.BeginSample("samplingLightMap");
    // Pixels become fractions of the source: x = 960 on a width of 1920 gives 0.5. Nothing is
    // clamped, so a light off the screen gives values outside 0..1.
    m.SetVector(PropertyName(m_IDMyLightPos), {screenPos.x / static_cast<float>(W), screenPos.y / static_cast<float>(H), 0, 0});
    m.SetFloat(PropertyName(m_IDLightIntensity), lightIntensity);
    cmd.SetGlobalTexture(PropertyName(m_IDLightMap), m_IDLightMap);
    cmd.Blit(context.SourceTarget(), m_IDLightMap, m_matCTyndall, 0);
    cmd.EndSample("samplingLightMap");

    cmd.BeginSample("TwiceSampling");
    m.SetFloat(PropertyName(m_IDOffset), Offest);
    m.SetInt(PropertyName(m_IDQuality), Quality);
    cmd.SetGlobalTexture(PropertyName(m_IDLightMap), m_IDLightMap);
    // Current() is whatever the previous blit left active, so a blit or target change put between
    // these two passes would change this one's input.
    cmd.Blit(engine::RenderTargetIdentifier::Current(), m_IDFirstSample, m_matCTyndall, 1);
    cmd.EndSample("TwiceSampling");

    cmd.BeginSample("merge");
    m.SetFloat(PropertyName(m_IDOffset), Offest);
    m.SetInt(PropertyName(m_IDQuality), Quality);
    m.SetColor(PropertyName(m_IDColor), LightColor);
    m.SetTexture(PropertyName(m_IDMaskTex), Mask);
    cmd.SetGlobalTexture(PropertyName(m_IDLightMap), m_IDLightMap);
    cmd.SetGlobalTexture(PropertyName(m_IDFirstSample), m_IDFirstSample);
    cmd.SetGlobalTexture(PropertyName(m_IDMainTex), context.SourceTarget());
    cmd.Blit(context.SourceTarget(), context.DestinationTarget(), m_matCTyndall, 2);
    cmd.EndSample("merge");
    cmd.ReleaseTemporaryRT(m_IDLightMap);
    cmd.ReleaseTemporaryRT(m_IDFirstSample);
}

}  // namespace PostProcessing
