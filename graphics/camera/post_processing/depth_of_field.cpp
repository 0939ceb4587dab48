/*
 * Blurs a reduced copy of the source and lets the shader mix it with the sharp source, by depth or
 * by mask. The quality entry points pass a divisor and extra blur to Dispatch, which picks the
 * variant, and both variants end in the one Render. The enable, disable and parameter hooks keep
 * the camera's depth request in step with the mask, since only the depth variant needs it.
 */
#include "graphics/camera/post_processing/depth_of_field.h"

#include "graphics/camera/post_processing/effect_support.h"

namespace PostProcessing {

using engine::ShaderProperty;

void CDepthOfField::OnInitialized() {
    // A second run (the first enable on a fresh manager) replaces what the first one made.
    DestroyCommandBuffer();
    m_matDOF.reset();
    CreateCommandBuffer("CDepthOfField.OnRender()");
    m_matDOF = MakeEffectMaterial(kShaderName);
    m_IDMainTex = ShaderProperty::PropertyToID("_MainTex");
    m_IDTempRTFirst1 = ShaderProperty::PropertyToID("_rtTemp1");
    m_IDTempRTSecond1 = ShaderProperty::PropertyToID("_rtTemp2");
    m_IDMaskTex = ShaderProperty::PropertyToID("_Mask");
    m_IDOffsets = ShaderProperty::PropertyToID("_Offsets");
    m_IDDepthOfFieldParams = ShaderProperty::PropertyToID("_DepthOfFieldParams");
}

void CDepthOfField::OnEnabled() { SetDepthTextureMode(engine::Camera::DepthTexture); }
void CDepthOfField::OnDisabled() { SetDepthTextureMode(engine::Camera::DepthNone); }

void CDepthOfField::CheckParameter(CPostProcessRenderContext& /*context*/) {
    // Looks at the mask on each call, so setting or clearing it while the effect runs switches the
    // depth request to match the variant Dispatch will choose.
    SetDepthTextureMode(m_Mask ? engine::Camera::DepthNone : engine::Camera::DepthTexture);
}

void CDepthOfField::Dispatch(CPostProcessRenderContext& context, int divisor, int extra) {
    if (m_Mask) RenderByMask(context, divisor, extra);
    else RenderByDynamicDepth(context, divisor, extra);
}

void CDepthOfField::Render(CPostProcessRenderContext& context, int divisor, int extra, bool byMask) {
    if (!m_Command || !m_matDOF || !context.m_rtSource) return;
    engine::CommandBuffer& cmd = *m_Command;
    const int W = context.Width(), H = context.Height();
    const engine::RenderTextureFormat format = ReducedFormat(context.SourceFormat());
    // Integer division rounds the size down: 1920 x 1080 becomes 960 x 540 at divisor 2 and 240 x
    // 135 at divisor 8.
    cmd.GetTemporaryRT(m_IDTempRTFirst1, W / divisor, H / divisor, 0, engine::FilterMode::Bilinear, format);
    cmd.GetTemporaryRT(m_IDTempRTSecond1, W / divisor, H / divisor, 0, engine::FilterMode::Bilinear, format);
    // The near and far edges lie half an aperture either side of the focus distance. The defaults,
    // focus 0, aperture 10 and focal length 5, give (-5, 5, 5, 5).
    m_DepthOfFieldParams = {m_FocusDistance - m_Aperture * 0.5f, m_FocalLength, m_FocusDistance + m_Aperture * 0.5f, m_FocalLength};

    cmd.BeginSample("downsampling");
    cmd.SetGlobalTexture(PropertyName(m_IDMainTex), context.SourceTarget());
    Blit(m_IDTempRTFirst1, m_matDOF, 0);
    cmd.EndSample("downsampling");

    cmd.BeginSample("blur");
    // The step is a fraction of the image, not a count of texels, so it does not depend on the
    // divisor. The default amount 2 gives 2 / 512 at high and medium, and 3 / 512 at low.
    const float s = (m_Amount + static_cast<float>(extra)) / 512.0f;
    cmd.SetGlobalVector(PropertyName(m_IDOffsets), {0, s, 0, 0});
    cmd.SetGlobalTexture(PropertyName(m_IDMainTex), m_IDTempRTFirst1);
    Blit(m_IDTempRTSecond1, m_matDOF, 1);
    // Floating point: an integer W / H makes the horizontal step as long as the vertical one.
    cmd.SetGlobalVector(PropertyName(m_IDOffsets), {s / AspectRatio(W, H), 0, 0, 0});
    cmd.SetGlobalTexture(PropertyName(m_IDMainTex), m_IDTempRTSecond1);
    // The second blur pass writes back into the first texture, which therefore holds the finished
    // blur for the last step.
    Blit(m_IDTempRTFirst1, m_matDOF, 1);
    cmd.EndSample("blur");

    cmd.BeginSample("dof");
    cmd.SetGlobalVector(PropertyName(m_IDDepthOfFieldParams), m_DepthOfFieldParams);
    cmd.SetGlobalTexture(PropertyName(m_IDMainTex), context.SourceTarget());
    // The blurred copy is bound under its own name beside the sharp source in "_MainTex", so the
    // final pass can sample both.
    cmd.SetGlobalTexture(PropertyName(m_IDTempRTFirst1), m_IDTempRTFirst1);
    if (byMask) {
        cmd.SetGlobalTextureAsset(PropertyName(m_IDMaskTex), m_Mask);
        Blit(context.DestinationTarget(), m_matDOF, 3);
    } else {
        Blit(context.DestinationTarget(), m_matDOF, 2);
    }
    cmd.EndSample("dof");
    // Given back only after the last quad, which still reads the first texture.
    cmd.ReleaseTemporaryRT(m_IDTempRTFirst1);
    cmd.ReleaseTemporaryRT(m_IDTempRTSecond1);
}

}  // namespace PostProcessing
