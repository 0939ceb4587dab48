// CDepthOfField: blurs what is out of focus, by the camera's depth against a focus range (asking
// the manager for the depth texture) or by a mask texture when one is set. One render, at divisor d
// and extra blur e (high 2 / 0, medium 4 / 0, low 8 / 1), with s = (m_Amount + e) / 512:
//   "_rtTemp1", "_rtTemp2" of (W / d) x (H / d), bilinear, no depth buffer;
//   "downsampling": "_MainTex" = source, quad into "_rtTemp1", pass 0;
//   "blur": "_Offsets" (0, s) from "_rtTemp1" into "_rtTemp2", then (s / (W / H), 0) back, pass 1;
//   "dof": "_DepthOfFieldParams", "_MainTex" = source, "_rtTemp1"; by mask "_Mask" and pass 3,
//   by depth pass 2, into the destination; both temporaries given back.
#pragma once

#include <memory>

#include "graphics/camera/post_processing/post_process_manager.h"
#include "platform/engine/asset.h"
#include "platform/engine/value_types.h"

namespace PostProcessing {

class CDepthOfField : public APostProcessing {
public:
    static constexpr const char* kShaderName = "Hidden/PostProcessing/DepthOfField";

    float m_Amount = 2;
    float m_FocusDistance = 0;
    float m_Aperture = 10;
    float m_FocalLength = 5;
    std::shared_ptr<engine::Texture2D> m_Mask;

    // (focus - aperture / 2, focal length, focus + aperture / 2, focal length), at every render.
    engine::Vector4 m_DepthOfFieldParams;
    std::shared_ptr<engine::Material> m_matDOF;
    int m_IDMainTex = 0, m_IDTempRTFirst1 = 0, m_IDTempRTSecond1 = 0, m_IDMaskTex = 0, m_IDOffsets = 0, m_IDDepthOfFieldParams = 0;

    std::string_view GetIdentify() const override { return "CDepthOfField"; }
    void OnInitialized() override;
    void OnEnabled() override;
    void OnDisabled() override;
    // Asks for depth without a mask, withdraws the request with one.
    void CheckParameter(CPostProcessRenderContext& context) override;
    void OnRenderLevelHigh(CPostProcessRenderContext& context) override { Dispatch(context, 2, 0); }
    void OnRenderLevelMedium(CPostProcessRenderContext& context) override { Dispatch(context, 4, 0); }
    void OnRenderLevelLow(CPostProcessRenderContext& context) override { Dispatch(context, 8, 1); }

    void RenderByMask(CPostProcessRenderContext& context, int divisor, int extra) { Render(context, divisor, extra, true); }
    void RenderByDynamicDepth(CPostProcessRenderContext& context, int divisor, int extra) { Render(context, divisor, extra, false); }

private:
    void Dispatch(CPostProcessRenderContext& context, int divisor, int extra);
    void Render(CPostProcessRenderContext& context, int divisor, int extra, bool byMask);
};

}  // namespace PostProcessing
