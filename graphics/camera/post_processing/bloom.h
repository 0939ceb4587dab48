// CBloom: the glow effect. The bright parts of the source are kept at half size, blurred at up to
// four levels (level i is (W >> (i + 1)) x (H >> (i + 1))) and added back onto the source.
// High quality uses levels 0..3 and merge pass 2, medium 1..3 and pass 3, low 2..3 and pass 4.
// One render records, for first level f:
//   "downsampling get bright": "_Threshold" = CalculateThreshold() (and "_Saturation" at high),
//       "_MainTex" = source, quad into level f's first texture, pass 0;
//   "gauss blur": per level i >= f, "_Params" = (scatter term, 9, T, T / 2), t = 0.5 / width(i):
//       vertical "_Offsets" (0, spread t) from the level's input into its second texture, pass 1;
//       horizontal "_Offsets" (spread t / (W / H), 0) back into its first texture, pass 1;
//   "merge": "_Color", "_Intensity" = intensity x 0.05, "_BlendFactor", "_MainTex" = source and
//       each level's first texture under its own name, quad into the destination, merge pass.
// The level textures are taken at the start and given back at the end, through the buffer.
#pragma once

#include <array>
#include <memory>

#include "graphics/camera/post_processing/post_process_manager.h"
#include "platform/engine/value_types.h"

namespace PostProcessing {

class CBloom : public APostProcessing {
public:
    static constexpr const char* kShaderName = "Hidden/PostProcessing/Bloom";
    static constexpr int c_iLevelMax = 3;

    struct STempRTLevel {
        int iIDTempRTFirst = 0;   // "_rtTemp{i}_0"
        int iIDTempRTSecond = 0;  // "_rtTemp{i}_1"
        int iWidth = 0;
        int iHeight = 0;
    };

    // ---- settings ----
    float m_Intensity = 1.1f;
    float _Threshold = 0.99f;
    float scatter = 0.7f;
    float m_StepBlurSpread = 6;
    engine::Color m_Color{1, 1, 1, 1};
    float _Saturation = 1;
    engine::Vector4 m_BlendFactor{1, 1, 1, 1};

    // ---- state ----
    bool m_bIsNeedHDR = false;
    bool m_bIsSupportedHDR = false;
    float m_fIntensityCorrect = 0;
    engine::RenderTextureFormat m_rtFormat = engine::RenderTextureFormat::Default;
    std::unique_ptr<std::array<STempRTLevel, 4>> m_aTempRTLevel;
    std::shared_ptr<engine::Material> m_matBloom;

    std::string_view GetIdentify() const override { return "CBloom"; }
    void CheckSupport() override;
    void CheckParameter(CPostProcessRenderContext& context) override;
    void OnInitialized() override;
    void OnDestroyed() override;
    void OnRenderLevelHigh(CPostProcessRenderContext& context) override { Render(context, Quality::High); }
    void OnRenderLevelMedium(CPostProcessRenderContext& context) override { Render(context, Quality::Medium); }
    void OnRenderLevelLow(CPostProcessRenderContext& context) override { Render(context, Quality::Low); }

    // Levels clamped to 0..3; each level's size stored and both its textures taken (bilinear, no
    // depth buffer, `format`) through the command buffer.
    void CreateRt(int first, int last, int maxWidth, int maxHeight, engine::RenderTextureFormat format);
    void ReleaseRt(int first, int last);
    // `_Threshold` + 0.2 on the HDR path, else `_Threshold` + 0.4 clamped to 0..1.
    float CalculateThreshold() const;

    int m_IDMainTex = 0, m_IDThreshold = 0, m_IDOffsets = 0, m_IDColor = 0, m_IDIntensity = 0, m_IDBlendFactor = 0,
        m_IDSaturation = 0, m_IDParams = 0;

private:
    void Render(CPostProcessRenderContext& context, Quality quality);
};

}  // namespace PostProcessing
