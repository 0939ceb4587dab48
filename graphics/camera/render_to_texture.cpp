#include "graphics/camera/render_to_texture.h"

#include <algorithm>

namespace FrameWork::Graphic {

void RenderToTexture::OnEnable() {
    released_ = false;
    if (auto manager = RenderToTextureManager::Inst()) manager->Register(this);
}

}  // namespace FrameWork::Graphic

void RenderToTextureManager::Register(FrameWork::Graphic::RenderToTexture* r) {
    engine::Ref<FrameWork::Graphic::RenderToTexture> ref(r);
    if (std::find(textures_.begin(), textures_.end(), ref) == textures_.end()) textures_.push_back(ref);
}

int RenderToTextureManager::Count() const {
    return static_cast<int>(std::count_if(textures_.begin(), textures_.end(), [](const auto& r) { return bool(r); }));
}

void RenderToTextureManager::Dispose() {
    for (auto& r : textures_)
        if (r) r->Release();
    textures_.clear();
}
