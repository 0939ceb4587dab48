// BlurRender: a blur image effect on a camera. Each rendered image goes through the material
// "TempBlurRenderMat" (shader "Hidden/PostEffect/GaussBlur", made through ShaderModel) three
// times: source → a quarter-size temporary → source → destination, with "_Offset" = Power × 0.01.
// Without its shader (ShaderModel logs the missing name) the image passes on unchanged.
//
// Main thread only.
#pragma once

#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/render_texture.h"

namespace engine {
class Material;
}

namespace FrameWork::Graphic {

class BlurRender : public engine::Behaviour, public engine::CameraRenderHook {
public:
    static constexpr const char* kShaderName = "Hidden/PostEffect/GaussBlur";
    static constexpr const char* kMaterialName = "TempBlurRenderMat";
    static constexpr const char* kOffset = "_Offset";

    float Power = 1;

    // Makes the material when there is none (through ShaderModel); none while the shader is missing.
    void Init();
    // The disable step, then the material destroyed at once.
    void Dispose();

    engine::Material* material() const { return renderMat.get(); }
    engine::RenderTexture* temp() const { return _temp.get(); }

    void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override;

protected:
    void OnEnable() override { Init(); }
    void OnDisable() override;
    void OnDestroy() override { Dispose(); }

private:
    std::shared_ptr<engine::RenderTexture> _temp;
    std::shared_ptr<engine::Material> renderMat;
};

}  // namespace FrameWork::Graphic

using FrameWork::Graphic::BlurRender;
