/*
 * Feeds the settings of several screen effects to their shaders and records the blits that carry
 * the context's source to its destination. OnInitialized makes the command buffer, and for most
 * effects a material, through MakeBufferAndMaterial and looks up the property ids, all of which
 * Render then relies on. Values set on a material are written at once, while those set through the
 * buffer are recorded like the blits and run when the buffer is executed. Temporary targets are
 * therefore requested and released in the buffer as well.
 */
#include "graphics/camera/post_processing/screen_effects.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "graphics/camera/post_processing/effect_support.h"
#include "platform/engine/font.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"

namespace PostProcessing {

using engine::ShaderProperty;

// The buffer is named after the identity, for example CGrayscale.OnRender(). A null shaderName
// leaves m_Material empty, which suits an effect that copies without a shader, as CResolution
// does.
void CScreenEffect::MakeBufferAndMaterial(const char* shaderName) {
    // A second run (the first enable on a fresh manager) replaces what the first one made.
    DestroyCommandBuffer();
    m_Material.reset();
    CreateCommandBuffer(std::string(GetIdentify()) + ".OnRender()");
    if (shaderName) m_Material = MakeEffectMaterial(shaderName);
}

// ---- directional blur ----

void CDirectionBlur::CheckSupport() { CheckHDRSupport(m_bIsNeedHDR, m_bIsSupportedHDR); }

// HDR needs three things: a camera, its allowHDR and the support flag that CheckSupport handed to
// CheckHDRSupport when the effect was enabled. Without a camera the result is false.
void CDirectionBlur::CheckParameter(CPostProcessRenderContext& context) {
    const engine::Camera* camera = context.m_CurrentCamera;
    m_bIsNeedHDR = camera && camera->allowHDR && m_bIsSupportedHDR;
}

void CDirectionBlur::OnInitialized() {
    MakeBufferAndMaterial(kShaderName);
    m_IDMainTex = ShaderProperty::PropertyToID("_MainTex");
    m_IDPowerX = ShaderProperty::PropertyToID("_PowerX");
    m_IDPowerY = ShaderProperty::PropertyToID("_PowerY");
    m_IDMaskTex = ShaderProperty::PropertyToID("_MaskTex");
    m_IDIteration = ShaderProperty::PropertyToID("_Iteration");
    m_aTempRTLevel.iIDTemp = ShaderProperty::PropertyToID("_rtTemp");
}

void CDirectionBlur::Render(CPostProcessRenderContext& context, Quality quality) {
    // A quality other than High or Medium gets 3. Setup divides by this number, so it has to be
    // set first and must not be 0.
    Iteration = quality == Quality::High ? 10 : quality == Quality::Medium ? 5 : 3;
    if (m_Material) m_Material->SetInt(PropertyName(m_IDIteration), Iteration);
    Setup(context);
}

// Uses m_Command unchecked and the format from m_rtFormat, so Setup has to test the one and assign
// the other before calling. ReleaseRt relies on the same test.
void CDirectionBlur::CreateRt(int width, int height) {
    m_aTempRTLevel.iWidth = width;
    m_aTempRTLevel.iHeight = height;
    m_Command->GetTemporaryRT(m_aTempRTLevel.iIDTemp, width, height, 0, engine::FilterMode::Bilinear, m_rtFormat);
}

void CDirectionBlur::ReleaseRt() { m_Command->ReleaseTemporaryRT(m_aTempRTLevel.iIDTemp); }

void CDirectionBlur::Setup(CPostProcessRenderContext& context) {
    if (!m_Command || !m_Material || !context.m_rtSource) return;
    engine::CommandBuffer& cmd = *m_Command;
    m_rtFormat = ReducedFormat(context.SourceFormat());
    // DownSample is a shift count here: 1 turns 1920 x 1080 into 960 x 540, 2 into 480 x 270. A
    // negative count, or one as large as the int's width, is undefined.
    CreateRt(context.Width() >> DownSample, context.Height() >> DownSample);
    cmd.BeginSample("downsampling");
    cmd.Blit(engine::RenderTargetIdentifier::Current(), m_aTempRTLevel.iIDTemp);
    cmd.EndSample("downsampling");
    // Direction is in degrees, with 3.14 for pi, and 0 puts the whole power on Y. Direction 90,
    // BlurRadius 1 and Iteration 10 give a PowerX of about 0.005 and a PowerY near 0. Dividing by
    // the iterations keeps power times count the same at each quality.
    const float angle = static_cast<float>(Direction) / 180.0f * 3.14f;
    const float iterations = static_cast<float>(Iteration);
    m_Material->SetFloat(PropertyName(m_IDPowerX), BlurRadius * std::sin(angle) * 0.05f / iterations);
    m_Material->SetFloat(PropertyName(m_IDPowerY), BlurRadius * std::cos(angle) * 0.05f / iterations);
    m_Material->SetInt(PropertyName(m_IDIteration), Iteration);
    m_Material->SetTexture(PropertyName(m_IDMaskTex), Mask);
    // One id names both the temporary target and the texture property, so a shader can read it as
    // _rtTemp. The release is recorded after the final blit because that draw may still sample it.
    cmd.SetGlobalTexture(PropertyName(m_aTempRTLevel.iIDTemp), m_aTempRTLevel.iIDTemp);
    cmd.SetGlobalTexture(PropertyName(m_IDMainTex), context.SourceTarget());
    cmd.Blit(context.SourceTarget(), context.DestinationTarget(), m_Material, 1);
    ReleaseRt();
}

// ---- radial blur ----

void CRadialBlur::OnInitialized() {
    MakeBufferAndMaterial(kShaderName);
    m_IDLevel = ShaderProperty::PropertyToID("_Level");
    m_IDCenterX = ShaderProperty::PropertyToID("_CenterX");
    m_IDCenterY = ShaderProperty::PropertyToID("_CenterY");
    m_IDQuality = ShaderProperty::PropertyToID("_Quality");
    m_IDPowerX = ShaderProperty::PropertyToID("_PowerX");
    m_IDPowerY = ShaderProperty::PropertyToID("_PowerY");
    m_IDMaskTex = ShaderProperty::PropertyToID("_MaskTex");
    m_IDRange = ShaderProperty::PropertyToID("_Range");
    m_IDFixRange = ShaderProperty::PropertyToID("_FixRange");
}

// Restarts the curve at each enable, since Setup evaluates it at the time elapsed from here:
// enabled at 12 and rendered at 12.5, it is read at 0.5.
void CRadialBlur::OnEnabled() { ActiveTime = engine::Time::GameTime(); }

void CRadialBlur::Render(CPostProcessRenderContext& context, Quality quality) {
    if (m_Material) m_Material->SetInt(PropertyName(m_IDQuality), quality == Quality::High ? 20 : quality == Quality::Medium ? 10 : 5);
    Setup(context);
}

void CRadialBlur::Setup(CPostProcessRenderContext& context) {
    if (!m_Command || !m_Material) return;
    float level = 0;
    if (PowerCurve) level = PowerCurve->Evaluate(engine::Time::GameTime() - ActiveTime);
    // No curve, or a level of 0 or less, means no blur, yet the image still has to reach the
    // destination, hence the plain copy.
    if (!PowerCurve || level <= 0) {
        m_Command->Blit(context.SourceTarget(), context.DestinationTarget());
        return;
    }
    engine::Material& m = *m_Material;
    m.SetFloat(PropertyName(m_IDLevel), level);
    m.SetFloat(PropertyName(m_IDPowerX), XYpower.x);
    m.SetFloat(PropertyName(m_IDPowerY), XYpower.y);
    m.SetFloat(PropertyName(m_IDRange), Range);
    m.SetFloat(PropertyName(m_IDFixRange), FixRange);
    m.SetTexture(PropertyName(m_IDMaskTex), Mask);
    m.SetTexture("_MainTex", context.m_rtSource);
    // The pixel position divided by the screen size gives a fraction: x 960 on a screen 1920 wide
    // becomes 0.5. With no point or no camera the centre stays at 0, 0 and not in the middle of
    // the screen.
    engine::Vector3 centre{0, 0, 0};
    const engine::Transform* point = CenterPoint.Get();
    if (point && context.m_CurrentCamera) centre = context.m_CurrentCamera->WorldToScreenPoint(point->Position());
    m.SetFloat(PropertyName(m_IDCenterX), centre.x / static_cast<float>(engine::Screen::Width()));
    m.SetFloat(PropertyName(m_IDCenterY), centre.y / static_cast<float>(engine::Screen::Height()));
    m_Command->Blit(context.SourceTarget(), context.DestinationTarget(), m_Material, 0);
}

// ---- chromatic aberration ----

void CChromaticAberration::OnInitialized() {
    MakeBufferAndMaterial(kShaderName);
    _level = ShaderProperty::PropertyToID("_level");
    _Quality = ShaderProperty::PropertyToID("_Quality");
    _Intensity = ShaderProperty::PropertyToID("_Intensity");
}

// The parameter type is qualified because the member Quality hides the enum's name inside the
// class. Quality and level are overwritten on each render, so of the three settings that Setup
// passes on, only Intensity keeps a value assigned from elsewhere.
void CChromaticAberration::Render(CPostProcessRenderContext& context, PostProcessing::Quality /*quality*/) {
    Quality = 4;
    level = 10;
    Setup(context);
}

void CChromaticAberration::Setup(CPostProcessRenderContext& context) {
    if (!m_Command || !m_Material) return;
    m_Material->SetInt(PropertyName(_Quality), Quality);
    m_Material->SetFloat(PropertyName(_level), level);
    m_Material->SetFloat(PropertyName(_Intensity), Intensity);
    m_Command->Blit(context.SourceTarget(), context.DestinationTarget(), m_Material, 0);
}

// ---- colour grading ----

void CColorGrading::OnInitialized() {
    MakeBufferAndMaterial(kShaderName);
    m_IDMainTex = ShaderProperty::PropertyToID("_MainTex");
    m_IDClutTex = ShaderProperty::PropertyToID("_ClutTex");
    m_IDTintColor = ShaderProperty::PropertyToID("_TintColor");
    m_IDHue = ShaderProperty::PropertyToID("_Hue");
    m_IDSaturation = ShaderProperty::PropertyToID("_Saturation");
    m_IDBrightness = ShaderProperty::PropertyToID("_Brightness");
    m_IDContrast = ShaderProperty::PropertyToID("_Contrast");
    m_IDColors = ShaderProperty::PropertyToID("_COLORS");
}

void CColorGrading::Render(CPostProcessRenderContext& context, Quality /*quality*/) {
    if (!m_Command || !m_Material) return;
    // The texture's height is read further down, so one must be present. The substitute is stored
    // in the member and stays until another is assigned.
    if (!LookupTexture) LookupTexture = engine::DefaultWhiteTexture();
    engine::CommandBuffer& cmd = *m_Command;
    cmd.BeginSample("grading");
    cmd.SetGlobalTexture(PropertyName(m_IDMainTex), context.SourceTarget());
    cmd.SetGlobalTextureAsset(PropertyName(m_IDClutTex), LookupTexture);
    cmd.SetGlobalColor(PropertyName(m_IDTintColor), TintColor);
    cmd.SetGlobalFloat(PropertyName(m_IDHue), Hue);
    // Saturation, Brightness and Contrast are kept as offsets and sent plus 1: 0 becomes 1, -0.25
    // becomes 0.75. Hue goes out unchanged.
    cmd.SetGlobalFloat(PropertyName(m_IDSaturation), Saturation + 1);
    cmd.SetGlobalFloat(PropertyName(m_IDBrightness), Brightness + 1);
    cmd.SetGlobalFloat(PropertyName(m_IDContrast), Contrast + 1);
    cmd.SetGlobalFloat(PropertyName(m_IDColors), static_cast<float>(LookupTexture->height));
    cmd.Blit(context.SourceTarget(), context.DestinationTarget(), m_Material, 0);
    cmd.EndSample("grading");
}

// ---- grayscale ----

void CGrayscale::OnInitialized() {
    MakeBufferAndMaterial(kShaderName);
    m_IDBlend = ShaderProperty::PropertyToID("_fBlend");
    m_IDMainTex = ShaderProperty::PropertyToID("_MainTex");
}

void CGrayscale::Render(CPostProcessRenderContext& context, Quality /*quality*/) {
    if (!m_Command || !m_Material) return;
    m_Material->SetFloat(PropertyName(m_IDBlend), m_Blend);
    // APostProcessing::Blit draws the manager's quad and takes no source, so the image has to be
    // set on the material beforehand.
    m_Material->SetTexture(PropertyName(m_IDMainTex), context.m_rtSource);
    Blit(context.DestinationTarget(), m_Material, 0);
}

// ---- rain drops ----

void CRainEffect::OnInitialized() {
    MakeBufferAndMaterial(kShaderName);
    m_IDDotOffsetClamp = ShaderProperty::PropertyToID("_DotOffsetClamp");
    m_IDDotSmallOffsetClamp = ShaderProperty::PropertyToID("_DotSmallOffsetClamp");
    m_IDDotSpeed = ShaderProperty::PropertyToID("_DotSpeed");
    m_IDDropSpeed = ShaderProperty::PropertyToID("_DropSpeed");
    m_IDRainIntensity = ShaderProperty::PropertyToID("_RainIntensity");
    m_IDDotIntensity = ShaderProperty::PropertyToID("_DotIntensity");
    m_IDDotIntensity1 = ShaderProperty::PropertyToID("_DotIntensity1");
    m_IDRainSmallDotTex = ShaderProperty::PropertyToID("_RainSmallDotTex");
    m_IDRainDropFlowTex = ShaderProperty::PropertyToID("_RainDropFlowTex");
    m_IDRainDropTex = ShaderProperty::PropertyToID("_RainDropTex");
    m_IDRainDotTex = ShaderProperty::PropertyToID("_RainDotTex");
    m_IDMainTex = ShaderProperty::PropertyToID("_MainTex");
}

void CRainEffect::Render(CPostProcessRenderContext& context, Quality /*quality*/) { Setup(context); }

void CRainEffect::Setup(CPostProcessRenderContext& context) {
    if (!m_Command || !m_Material) return;
    engine::Material& m = *m_Material;
    m.SetFloat(PropertyName(m_IDDotOffsetClamp), DotOffsetClamp);
    m.SetFloat(PropertyName(m_IDDotSmallOffsetClamp), DotSmallOffsetClamp);
    // With DropSpeed 2 and DotSpeed 1, _DotSpeed receives 2 and _DropSpeed 1, so a new DotSpeed
    // shows up in _DropSpeed.
    m.SetFloat(PropertyName(m_IDDotSpeed), DropSpeed);  // crossed, as the shader is fed
    m.SetFloat(PropertyName(m_IDDropSpeed), DotSpeed);
    m.SetFloat(PropertyName(m_IDRainIntensity), RainIntensity);
    m.SetFloat(PropertyName(m_IDDotIntensity), DotIntensity);
    m.SetFloat(PropertyName(m_IDDotIntensity1), DotIntensity1);
    m.SetTexture(PropertyName(m_IDRainSmallDotTex), RainDotSmallTex);
    m.SetTexture(PropertyName(m_IDRainDropFlowTex), RainDropFlowTex);
    m.SetTexture(PropertyName(m_IDRainDropTex), RainDropTex);
    m.SetTexture(PropertyName(m_IDRainDotTex), RainDotTex);
    m_Command->SetGlobalTexture(PropertyName(m_IDMainTex), context.SourceTarget());
    m_Command->Blit(context.SourceTarget(), context.DestinationTarget(), m_Material, 0);
}

// ---- reduced resolution ----

void CResolution::OnInitialized() {
    // No shader is involved: both blits in Setup are plain copies, so it tests the buffer and not
    // a material.
    MakeBufferAndMaterial(nullptr);
    m_IDTemp = ShaderProperty::PropertyToID("_rtTemp");
}

void CResolution::Render(CPostProcessRenderContext& context, Quality /*quality*/) { Setup(context); }

void CResolution::Setup(CPostProcessRenderContext& context) {
    if (!m_Command || !context.m_rtSource) return;
    // trunc of the scaled sizes, the float range-checked before it becomes an int.
    auto scaled = [this](int size) {
        // DownSample is a factor here, not the shift count of CDirectionBlur: 0.75 of 1334 is
        // 1000.5 and gives 1000.
        const float v = std::trunc(DownSample * static_cast<float>(size));
        // Converting a float outside the int range is undefined. 2147483647.0f rounds up to
        // 2147483648, so >= catches the first value that does not fit; negative products become 0.
        return v >= 2147483647.0f ? 2147483647 : v <= 0 ? 0 : static_cast<int>(v);
    };
    const int w = scaled(context.Width()), h = scaled(context.Height());
    m_Command->GetTemporaryRT(m_IDTemp, w, h, 0, engine::FilterMode::Bilinear, ReducedFormat(context.SourceFormat()));
    // The detail is lost by shrinking into the temporary and stretching back. The second blit
    // reads the temporary, so the release has to follow it.
    m_Command->Blit(context.SourceTarget(), m_IDTemp);
    m_Command->Blit(m_IDTemp, context.DestinationTarget());
    m_Command->ReleaseTemporaryRT(m_IDTemp);
}

// ---- vignette ----

void CVignette::OnInitialized() {
    MakeBufferAndMaterial(kShaderName);
    m_IDColor = ShaderProperty::PropertyToID("_Vignette_Color");
    m_IDMode = ShaderProperty::PropertyToID("_Vignette_Mode");
    m_IDCenter = ShaderProperty::PropertyToID("_Vignette_Center");
    m_IDSettings = ShaderProperty::PropertyToID("_Vignette_Settings");
    m_IDMask = ShaderProperty::PropertyToID("_Vignette_Mask");
    m_IDOpacity = ShaderProperty::PropertyToID("_Vignette_Opacity");
}

void CVignette::Render(CPostProcessRenderContext& context, Quality /*quality*/) {
    if (!m_Command || !m_Material) return;
    engine::CommandBuffer& cmd = *m_Command;
    cmd.BeginSample("vignette");
    cmd.SetGlobalColor(PropertyName(m_IDColor), m_MaskColor);
    // The shader receives 0 for Classic and 1 for any other mode. Each branch writes just its own
    // globals, so those of the other branch keep their earlier values.
    if (m_Mode == VignetteMode::Classic) {
        cmd.SetGlobalFloat(PropertyName(m_IDMode), 0);
        cmd.SetGlobalVector(PropertyName(m_IDCenter), {m_Center.x, m_Center.y, 0, 0});
        // Four settings share one vector: intensity 0.4 and smoothness 0.2 arrive as 1.2 and 1,
        // and the last component carries the flag as 1 or 0.
        cmd.SetGlobalVector(PropertyName(m_IDSettings), {m_Intensity * 3, m_Smoothness * 5, m_Roundness, m_Rounded ? 1.0f : 0.0f});
    } else {
        cmd.SetGlobalFloat(PropertyName(m_IDMode), 1);
        cmd.SetGlobalTextureAsset(PropertyName(m_IDMask), m_Mask);
        cmd.SetGlobalFloat(PropertyName(m_IDOpacity), std::clamp(m_Opacity, 0.0f, 1.0f));
    }
    cmd.Blit(context.SourceTarget(), context.DestinationTarget(), m_Material, 0);
    cmd.EndSample("vignette");
}

}  // namespace PostProcessing
