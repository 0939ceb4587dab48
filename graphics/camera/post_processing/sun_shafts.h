// CSunShafts: light shafts from a light's screen position, in three passes through two temporaries
// of (W >> DownSample) x (H >> DownSample): "samplingLightMap" (source -> "_LightMap", pass 0, around
// "_MyLightPos" = screen position / source size), "TwiceSampling" (the active target, the light
// map, -> "_FirstSample", pass 1, "_Quality" samples of step "_Offset") and "merge" (source ->
// destination, pass 2, tinted by "_Color" and limited by "_MaskTex"). "_Quality" is 10 / 5 / 2.
// Without any light object the shafts keep coming from the last known position (the screen
// centre after initialisation); a light behind the camera is passed on as projected.
#pragma once

#include <memory>

#include "graphics/camera/post_processing/post_process_manager.h"
#include "platform/engine/asset.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/value_types.h"

namespace PostProcessing {

class CSunShafts : public APostProcessing {
public:
    static constexpr const char* kShaderName = "Hidden/PostProcessing/SunShafts";

    float lightIntensity = 0.2f;
    std::shared_ptr<engine::Texture2D> Mask;
    int Quality = 1;  // overwritten at every render
    float Offest = 1;
    engine::Color LightColor{0.2f, 0.2f, 0.2f, 1};
    int DownSample = 2;  // a right shift of the size
    engine::Ref<engine::GameObject> LightGo;
    engine::Ref<engine::Transform> lightTs;

    engine::Vector3 screenPos{0.5f, 0.5f, 0};
    engine::RenderTextureFormat m_rtFormat = engine::RenderTextureFormat::Default;
    std::shared_ptr<engine::Material> m_matCTyndall;
    int m_IDMainTex = 0, m_IDMaskTex = 0, m_IDLightIntensity = 0, m_IDMyLightPos = 0, m_IDLightMap = 0, m_IDFirstSample = 0,
        m_IDColor = 0, m_IDQuality = 0, m_IDOffset = 0;

    std::string_view GetIdentify() const override { return "CSunShafts"; }
    void OnInitialized() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnRenderLevelHigh(CPostProcessRenderContext& context) override;
    void OnRenderLevelMedium(CPostProcessRenderContext& context) override;
    void OnRenderLevelLow(CPostProcessRenderContext& context) override;
    void Setup(CPostProcessRenderContext& context);
};

}  // namespace PostProcessing
