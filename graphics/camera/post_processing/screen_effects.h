// The screen effects: chromatic aberration, colour grading, directional blur, grayscale, radial
// blur, rain drops on the lens, reduced resolution and vignette. Each reads the frame's source and
// writes its destination in one final draw; directional blur and reduced resolution first copy the
// image into a smaller temporary. Each makes its command buffer "<identity>.OnRender()" and (all but
// reduced resolution) a material from its shader at initialisation. Material values go on the
// effect's material; global values through the command buffer. The values are the same at every
// quality unless said.
#pragma once

#include <memory>
#include <optional>

#include "graphics/camera/post_processing/post_process_manager.h"
#include "platform/engine/asset.h"
#include "platform/engine/curve.h"
#include "platform/engine/transform.h"
#include "platform/engine/value_types.h"

namespace PostProcessing {

// The part of every screen effect: its material and the hooks calling one render.
class CScreenEffect : public APostProcessing {
public:
    std::shared_ptr<engine::Material> m_Material;  // none for reduced resolution

    void OnRenderLevelHigh(CPostProcessRenderContext& context) override { Render(context, Quality::High); }
    void OnRenderLevelMedium(CPostProcessRenderContext& context) override { Render(context, Quality::Medium); }
    void OnRenderLevelLow(CPostProcessRenderContext& context) override { Render(context, Quality::Low); }

protected:
    // The command buffer "<identity>.OnRender()" and the material (replacing earlier ones).
    void MakeBufferAndMaterial(const char* shaderName);
    virtual void Render(CPostProcessRenderContext& context, Quality quality) = 0;
};

// Directional blur: "_Iteration" 10 / 5 / 3; a copy of the active target into "_rtTemp" of
// (W >> DownSample) x (H >> DownSample); angle = Direction / 180 x 3.14 (3.14, not pi);
// "_PowerX" = BlurRadius sin(angle) 0.05 / Iteration, "_PowerY" the same with cos; globals
// "_rtTemp" and "_MainTex" = source; blit source -> destination with pass 1; "_rtTemp" given back.
class CDirectionBlur : public CScreenEffect {
public:
    static constexpr const char* kShaderName = "Hidden/PostProcessing/DirectionBlur";
    struct STempRTLevel {
        int iIDTemp = 0;
        int iWidth = 0, iHeight = 0;
    };

    std::shared_ptr<engine::Texture2D> Mask;
    float BlurRadius = 1;
    int Direction = 0;  // degrees
    int Iteration = 2;  // set by the quality at each render
    int DownSample = 2;  // a right shift of the size
    bool m_bIsNeedHDR = false;
    bool m_bIsSupportedHDR = false;
    STempRTLevel m_aTempRTLevel;
    engine::RenderTextureFormat m_rtFormat = engine::RenderTextureFormat::Default;
    int m_IDMainTex = 0, m_IDPowerX = 0, m_IDPowerY = 0, m_IDMaskTex = 0, m_IDIteration = 0;

    std::string_view GetIdentify() const override { return "CDirectionBlur"; }
    void CheckSupport() override;
    void CheckParameter(CPostProcessRenderContext& context) override;
    void OnInitialized() override;
    void Setup(CPostProcessRenderContext& context);
    void CreateRt(int width, int height);
    void ReleaseRt();

protected:
    void Render(CPostProcessRenderContext& context, Quality quality) override;
};

// Radial blur: "_Quality" 20 / 10 / 5; level = PowerCurve(game time - ActiveTime); with a curve
// and level > 0 the blur (pass 0) around CenterPoint's screen position as fractions of the screen
// ((0, 0) without one), else a plain copy.
class CRadialBlur : public CScreenEffect {
public:
    static constexpr const char* kShaderName = "Hidden/PostProcessing/RadialBlur";

    engine::Ref<engine::Transform> CenterPoint;
    float Range = 1;
    float FixRange = 1;
    std::optional<engine::AnimationCurve> PowerCurve;
    std::shared_ptr<engine::Texture2D> Mask;
    engine::Vector2 XYpower{1, 1};
    float ActiveTime = 0;  // game time at the last enable
    int m_IDLevel = 0, m_IDCenterX = 0, m_IDCenterY = 0, m_IDQuality = 0, m_IDPowerX = 0, m_IDPowerY = 0, m_IDMaskTex = 0,
        m_IDRange = 0, m_IDFixRange = 0;

    std::string_view GetIdentify() const override { return "CRadialBlur"; }
    void OnInitialized() override;
    void OnEnabled() override;
    void Setup(CPostProcessRenderContext& context);

protected:
    void Render(CPostProcessRenderContext& context, Quality quality) override;
};

// Chromatic aberration: Quality 4 and level 10 at every quality; "_Quality" (integer), "_level",
// "_Intensity"; blit pass 0.
class CChromaticAberration : public CScreenEffect {
public:
    static constexpr const char* kShaderName = "Hidden/PostProcessing/ChromaticAberration";
    float Intensity = 0.1f;
    float level = 0;
    int Quality = 0;
    int _level = 0, _Quality = 0, _Intensity = 0;  // property ids

    std::string_view GetIdentify() const override { return "CChromaticAberration"; }
    void OnInitialized() override;
    void Setup(CPostProcessRenderContext& context);

protected:
    void Render(CPostProcessRenderContext& context, PostProcessing::Quality quality) override;
};

// Colour grading: without a lookup texture the engine's white one is taken (and kept); sample
// "grading"; globals "_MainTex", "_ClutTex", "_TintColor", "_Hue", "_Saturation" + 1,
// "_Brightness" + 1, "_Contrast" + 1, "_COLORS" = the lookup's height; blit pass 0.
class CColorGrading : public CScreenEffect {
public:
    static constexpr const char* kShaderName = "Hidden/PostProcessing/ColorGrading";
    std::shared_ptr<engine::Texture2D> LookupTexture;
    engine::Color TintColor{1, 1, 1, 1};
    float Hue = 0, Saturation = 0, Brightness = 0, Contrast = 0;
    int m_IDMainTex = 0, m_IDClutTex = 0, m_IDTintColor = 0, m_IDHue = 0, m_IDSaturation = 0, m_IDBrightness = 0,
        m_IDContrast = 0, m_IDColors = 0;

    std::string_view GetIdentify() const override { return "CColorGrading"; }
    void OnInitialized() override;

protected:
    void Render(CPostProcessRenderContext& context, Quality quality) override;
};

// Grayscale: material "_fBlend" and main texture = source; the quad into the destination, pass 0.
class CGrayscale : public CScreenEffect {
public:
    static constexpr const char* kShaderName = "Hidden/PostProcessing/Grayscale";
    float m_Blend = 1;
    int m_IDBlend = 0, m_IDMainTex = 0;

    std::string_view GetIdentify() const override { return "CGrayscale"; }
    void OnInitialized() override;

protected:
    void Render(CPostProcessRenderContext& context, Quality quality) override;
};

// Rain drops: the material values and textures below ("_DotSpeed" takes DropSpeed and "_DropSpeed"
// takes DotSpeed: the two speeds are crossed, as the shader has always been fed), global
// "_MainTex" = source; blit pass 0.
class CRainEffect : public CScreenEffect {
public:
    static constexpr const char* kShaderName = "Hidden/PostProcessing/RainDrop";
    std::shared_ptr<engine::Texture2D> RainDropFlowTex, RainDropTex, RainDotSmallTex, RainDotTex;
    float DropSpeed = 0, DotSpeed = 0, RainIntensity = 0, DotIntensity = 0, DotIntensity1 = 0, DotOffsetClamp = 0,
          DotSmallOffsetClamp = 0;
    int m_IDDotOffsetClamp = 0, m_IDDotSmallOffsetClamp = 0, m_IDDotSpeed = 0, m_IDDropSpeed = 0, m_IDRainIntensity = 0,
        m_IDDotIntensity = 0, m_IDDotIntensity1 = 0, m_IDRainSmallDotTex = 0, m_IDRainDropFlowTex = 0, m_IDRainDropTex = 0,
        m_IDRainDotTex = 0, m_IDMainTex = 0;

    std::string_view GetIdentify() const override { return "CRainEffect"; }
    void OnInitialized() override;
    void Setup(CPostProcessRenderContext& context);

protected:
    void Render(CPostProcessRenderContext& context, Quality quality) override;
};

// Reduced resolution: a temporary of trunc(DownSample W) x trunc(DownSample H), copy in, copy out.
class CResolution : public CScreenEffect {
public:
    float DownSample = 1;  // a scale factor
    int m_IDTemp = 0;

    std::string_view GetIdentify() const override { return "CResolution"; }
    void OnInitialized() override;
    void Setup(CPostProcessRenderContext& context);

protected:
    void Render(CPostProcessRenderContext& context, Quality quality) override;
};

// Vignette: sample "vignette"; "_Vignette_Color"; Classic: mode 0, centre, settings (intensity 3,
// smoothness 5, roundness, rounded); Masked: mode 1, the mask, opacity clamped to 0..1; blit pass 0.
class CVignette : public CScreenEffect {
public:
    static constexpr const char* kShaderName = "Hidden/PostProcessing/CVignette";
    enum class VignetteMode { Classic = 0, Masked = 1 };
    VignetteMode m_Mode = VignetteMode::Classic;
    engine::Color m_MaskColor{0, 0, 0, 1};
    engine::Vector2 m_Center{0.5f, 0.5f};
    float m_Intensity = 0;
    float m_Smoothness = 0.2f;
    float m_Roundness = 1;
    bool m_Rounded = false;
    std::shared_ptr<engine::Texture2D> m_Mask;
    float m_Opacity = 1;
    int m_IDColor = 0, m_IDMode = 0, m_IDCenter = 0, m_IDSettings = 0, m_IDMask = 0, m_IDOpacity = 0;

    std::string_view GetIdentify() const override { return "CVignette"; }
    void OnInitialized() override;

protected:
    void Render(CPostProcessRenderContext& context, Quality quality) override;
};

}  // namespace PostProcessing
