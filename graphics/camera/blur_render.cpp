/*
 * Makes the blur material on enable, then blurs each rendered image down into a kept quarter-size
 * texture, back up over the source and out to the destination. Disabling drops only the texture;
 * Dispose drops the material as well, so Init has to run again before the next blur.
 */
#include "graphics/camera/blur_render.h"

#include "graphics/camera/render_texture_utility.h"
#include "launch/common_model.h"
#include "platform/engine/asset.h"
#include "platform/engine/command_buffer.h"

namespace FrameWork::Graphic {

void BlurRender::Init() {
    if (renderMat) return;
    auto shaders = ShaderModel::Inst();
    if (!shaders) return;
    // The callback holds a Ref, not a bare pointer, because the component may be gone when the
    // material arrives. In that case nobody would own the material, so the callback destroys it.
    engine::Ref<BlurRender> self(this);
    shaders->CreateMaterial(kMaterialName, kShaderName,
                            QuarnCore::CallBack<std::shared_ptr<engine::Material>>([self](std::shared_ptr<engine::Material> m) {
                                if (BlurRender* b = self.Get()) b->renderMat = std::move(m);
                                else if (m) engine::DestroyImmediate(m.get());
                            }));
}

void BlurRender::OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) {
    if (!renderMat || !source) {
        engine::Graphics::Blit(source, destination);
        return;
    }
    renderMat->SetFloat(kOffset, Power * 0.01f);
    if (!_temp) _temp = RenderTextureUtility::New(source->width / 4, source->height / 4, source->depth);
    engine::Graphics::Blit(source, _temp.get(), renderMat.get());
    engine::Graphics::Blit(_temp.get(), source, renderMat.get());
    engine::Graphics::Blit(source, destination, renderMat.get());
}

void BlurRender::OnDisable() {
    if (_temp) {
        RenderTextureUtility::Release(_temp);
        _temp.reset();
    }
}

void BlurRender::Dispose() {
    OnDisable();
    if (renderMat) {
        engine::DestroyImmediate(renderMat.get());
        renderMat.reset();
    }
}

}  // namespace FrameWork::Graphic
