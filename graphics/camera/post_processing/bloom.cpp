/*
 * Turns the source image into a glow by recording commands into the effect's own command buffer,
 * and touches no pixels directly. OnInitialized has to run first, since the level methods and
 * Render return without recording when the buffer or level table is absent. CheckSupport sets the
 * device flag, CheckParameter combines it with the camera's setting, and that result picks both
 * the threshold and the texture format in Render. The level table carries the texture ids and
 * sizes from CreateRt through the blur and merge to ReleaseRt.
 */
#include "graphics/camera/post_processing/bloom.h"

#include <algorithm>
#include <string>

#include "graphics/camera/post_processing/effect_support.h"

namespace PostProcessing {

namespace {
// Keeps level numbers inside the four-entry table: -1 becomes 0 and 7 becomes 3, so the loops
// below cannot index past the array.
int ClampLevel(int level) { return std::clamp(level, 0, CBloom::c_iLevelMax); }
}  // namespace

void CBloom::CheckSupport() { CheckHDRSupport(m_bIsNeedHDR, m_bIsSupportedHDR); }

void CBloom::CheckParameter(CPostProcessRenderContext& context) {
    const engine::Camera* camera = context.m_CurrentCamera;
    // Worked out afresh on each call, so a missing camera or one with allowHDR off puts the effect
    // on the non-HDR path. The support flag starts false, so HDR stays off until CheckSupport has
    // found the formats.
    m_bIsNeedHDR = camera && camera->allowHDR && m_bIsSupportedHDR;
}

void CBloom::OnInitialized() {
    // A second run (the first enable on a fresh manager) replaces what the first one made.
    DestroyCommandBuffer();
    m_matBloom.reset();
    CreateCommandBuffer("CBloom.OnRender()");
    m_matBloom = MakeEffectMaterial(kShaderName);
    using engine::ShaderProperty;
    m_IDMainTex = ShaderProperty::PropertyToID("_MainTex");
    m_IDThreshold = ShaderProperty::PropertyToID("_Threshold");
    m_IDOffsets = ShaderProperty::PropertyToID("_Offsets");
    m_IDColor = ShaderProperty::PropertyToID("_Color");
    m_IDIntensity = ShaderProperty::PropertyToID("_Intensity");
    m_IDBlendFactor = ShaderProperty::PropertyToID("_BlendFactor");
    m_IDSaturation = ShaderProperty::PropertyToID("_Saturation");
    m_IDParams = ShaderProperty::PropertyToID("_Params");
    // The table survives a repeated initialization, because its ids depend only on the names, such
    // as "_rtTemp0_0" and "_rtTemp0_1". Only OnDestroyed drops it.
    if (!m_aTempRTLevel) {
        m_aTempRTLevel = std::make_unique<std::array<STempRTLevel, 4>>();
        for (int i = 0; i <= c_iLevelMax; ++i) {
            STempRTLevel& l = (*m_aTempRTLevel)[static_cast<std::size_t>(i)];
            const std::string level = "_rtTemp" + std::to_string(i) + "_";
            l.iIDTempRTFirst = ShaderProperty::PropertyToID(level + "0");
            l.iIDTempRTSecond = ShaderProperty::PropertyToID(level + "1");
        }
    }
}

void CBloom::OnDestroyed() {
    m_matBloom.reset();
    m_aTempRTLevel.reset();
}

void CBloom::CreateRt(int first, int last, int maxWidth, int maxHeight, engine::RenderTextureFormat format) {
    if (!m_Command || !m_aTempRTLevel) return;
    first = ClampLevel(first);
    last = ClampLevel(last);
    for (int i = first; i <= last; ++i) {
        STempRTLevel& l = (*m_aTempRTLevel)[static_cast<std::size_t>(i)];
        // Each level halves the one before, and the shift rounds down: 1920 x 1080 gives 960 x 540
        // at level 0 and 120 x 67 at level 3. Render reads the stored width for its blur step.
        l.iWidth = maxWidth >> (i + 1);
        l.iHeight = maxHeight >> (i + 1);
        m_Command->GetTemporaryRT(l.iIDTempRTFirst, l.iWidth, l.iHeight, 0, engine::FilterMode::Bilinear, format);
        m_Command->GetTemporaryRT(l.iIDTempRTSecond, l.iWidth, l.iHeight, 0, engine::FilterMode::Bilinear, format);
    }
}

// Has to be given the same range as CreateRt, so that each texture taken is given back once.
void CBloom::ReleaseRt(int first, int last) {
    if (!m_Command || !m_aTempRTLevel) return;
    first = ClampLevel(first);
    last = ClampLevel(last);
    for (int i = first; i <= last; ++i) {
        const STempRTLevel& l = (*m_aTempRTLevel)[static_cast<std::size_t>(i)];
        m_Command->ReleaseTemporaryRT(l.iIDTempRTFirst);
        m_Command->ReleaseTemporaryRT(l.iIDTempRTSecond);
    }
}

float CBloom::CalculateThreshold() const {
    // With the default 0.99 the HDR path uses 1.19, while the other path reaches 1.39 and is cut
    // to 1.0, the brightest value a non-HDR image holds.
    return m_bIsNeedHDR ? _Threshold + 0.2f : std::clamp(_Threshold + 0.4f, 0.0f, 1.0f);
}

void CBloom::Render(CPostProcessRenderContext& context, Quality quality) {
    if (!m_Command || !m_aTempRTLevel || !context.m_rtSource) return;
    // The first level used: high starts at half size, medium at a quarter, low at an eighth. It
    // also selects the merge pass, 2, 3 or 4, which goes with the number of levels bound for it.
    const int f = quality == Quality::High ? 0 : quality == Quality::Medium ? 1 : 2;
    const int mergePass = 2 + f;
    engine::CommandBuffer& cmd = *m_Command;
    const auto& levels = *m_aTempRTLevel;
    m_fIntensityCorrect = m_Intensity * 0.05f;
    const int W = context.Width(), H = context.Height();
    m_rtFormat = m_bIsNeedHDR ? engine::RenderTextureFormat::RGB111110Float : context.SourceFormat();
    CreateRt(f, c_iLevelMax, W, H, m_rtFormat);

    cmd.BeginSample("downsampling get bright");
    if (quality == Quality::High) cmd.SetRenderTarget(levels[0].iIDTempRTFirst);
    cmd.SetGlobalFloat(PropertyName(m_IDThreshold), CalculateThreshold());
    if (quality == Quality::High) cmd.SetGlobalFloat(PropertyName(m_IDSaturation), _Saturation);
    cmd.SetGlobalTexture(PropertyName(m_IDMainTex), context.SourceTarget());
    Blit(levels[static_cast<std::size_t>(f)].iIDTempRTFirst, m_matBloom, 0);
    cmd.EndSample("downsampling get bright");

    cmd.BeginSample("gauss blur");
    // Floating point: an integer W / H makes the horizontal step as long as the vertical one.
    const float aspect = AspectRatio(W, H);
    for (int i = f; i <= c_iLevelMax; ++i) {
        const STempRTLevel& level = levels[static_cast<std::size_t>(i)];
        // The first level blurs the bright image already in its own first texture; each later
        // level reads the blurred result of the level above, so its vertical pass also shrinks the
        // image. At medium, level 1 reads itself, level 2 reads level 1 and level 3 reads level 2.
        const int input = i == f ? levels[static_cast<std::size_t>(f)].iIDTempRTFirst : levels[static_cast<std::size_t>(i - 1)].iIDTempRTFirst;
        if (quality == Quality::Medium) _Threshold = std::clamp(_Threshold, 0.0f, 1.0f);  // kept in the setting
        // Maps scatter from 0..1 onto 0.05..0.95, so the shader never receives exactly 0 or 1. The
        // default 0.7 gives 0.68, and values outside the range end at the nearest limit.
        const float x = scatter < 0 ? 0.05f : std::min(scatter, 1.0f) * 0.9f + 0.05f;
        cmd.SetGlobalVector(PropertyName(m_IDParams), {x, 9, _Threshold, _Threshold * 0.5f});
        // Half a texel of this level's width, so the blur reaches further across the image at
        // smaller levels. For a 1920 x 1080 source, level 0 has t = 0.5 / 960, and a spread of 6
        // gives a vertical step of 0.003125 and a horizontal one of about 0.00176.
        const float t = 0.5f / static_cast<float>(level.iWidth);
        cmd.SetGlobalVector(PropertyName(m_IDOffsets), {0, m_StepBlurSpread * t, 0, 0});
        cmd.SetGlobalTexture(PropertyName(m_IDMainTex), input);
        // Vertical goes first to second and horizontal goes back, so no pass reads the texture it
        // writes, and the finished blur ends in the first texture, where the next level and the
        // merge look for it.
        Blit(level.iIDTempRTSecond, m_matBloom, 1);
        cmd.SetGlobalVector(PropertyName(m_IDOffsets), {m_StepBlurSpread * t / aspect, 0, 0, 0});
        cmd.SetGlobalTexture(PropertyName(m_IDMainTex), level.iIDTempRTSecond);
        Blit(level.iIDTempRTFirst, m_matBloom, 1);
    }
    cmd.EndSample("gauss blur");

    cmd.BeginSample("merge");
    cmd.SetGlobalColor(PropertyName(m_IDColor), m_Color);
    cmd.SetGlobalFloat(PropertyName(m_IDIntensity), m_fIntensityCorrect);
    cmd.SetGlobalVector(PropertyName(m_IDBlendFactor), m_BlendFactor);
    cmd.SetGlobalTexture(PropertyName(m_IDMainTex), context.SourceTarget());
    for (int i = f; i <= c_iLevelMax; ++i) {
        const int id = levels[static_cast<std::size_t>(i)].iIDTempRTFirst;
        // The same id names both the temporary texture and the shader property it is bound to.
        // Only levels from f on were taken this frame, so only those are bound.
        cmd.SetGlobalTexture(PropertyName(id), id);
    }
    Blit(context.DestinationTarget(), m_matBloom, mergePass);
    cmd.EndSample("merge");
    // Recorded after the merge quad, which still samples these textures.
    ReleaseRt(f, c_iLevelMax);
}

}  // namespace PostProcessing
