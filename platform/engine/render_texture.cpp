#include "platform/engine/render_texture.h"

#include <algorithm>

#include "platform/engine/asset.h"
#include "platform/engine/ui.h"

namespace engine {

namespace {
std::shared_ptr<RenderTexture>& ActiveTarget() {
    static std::shared_ptr<RenderTexture> active;
    return active;
}
}  // namespace

RenderTexture::RenderTexture(int w, int h, int d) : width(w), height(h), depth(d) {}

bool RenderTexture::Create() {
    if (width <= 0 || height <= 0) return false;
    created_ = true;
    return true;
}

RenderTexture* RenderTexture::Active() {
    auto& a = ActiveTarget();
    if (a && a->IsDestroyed()) a.reset();
    return a.get();
}
void RenderTexture::SetActive(std::shared_ptr<RenderTexture> rt) { ActiveTarget() = std::move(rt); }

void Camera::Render() {
    if (!targetTexture) {
        ++screenRenderCount;
        return;
    }
    targetTexture->Create();
    targetTexture->fill = backgroundColor;
    ++targetTexture->renderCount;
}

Texture2D::Texture2D(int w, int h, TextureFormat f, bool mips)
    : width(w), height(h), format(f), mipChain(mips),
      pixels(w > 0 && h > 0 ? static_cast<std::size_t>(w) * static_cast<std::size_t>(h) : 0) {}

void Texture2D::ReadPixels(const Rect& source, int destX, int destY) {
    RenderTexture* rt = RenderTexture::Active();
    if (!rt || pixels.empty()) return;
    Color32 c(rt->fill);
    if (format == TextureFormat::RGB24) c.a = 255;
    const int sx = static_cast<int>(source.x), sy = static_cast<int>(source.y);
    const int sw = static_cast<int>(source.width), sh = static_cast<int>(source.height);
    for (int y = 0; y < sh; ++y) {
        const int ty = destY + y, ry = sy + y;
        if (ty < 0 || ty >= height || ry < 0 || ry >= rt->height) continue;
        for (int x = 0; x < sw; ++x) {
            const int tx = destX + x, rx = sx + x;
            if (tx < 0 || tx >= width || rx < 0 || rx >= rt->width) continue;
            pixels[static_cast<std::size_t>(ty) * static_cast<std::size_t>(width) + static_cast<std::size_t>(tx)] = c;
        }
    }
}

void Material::SetFloat(const std::string& name, float value) { floats[name] = value; }
float Material::GetFloat(const std::string& name) const {
    auto it = floats.find(name);
    return it == floats.end() ? 0.0f : it->second;
}
void Material::SetTexture(const std::string& name, std::shared_ptr<Object> texture) {
    textures[name] = std::move(texture);
}
Object* Material::GetTexture(const std::string& name) const {
    auto it = textures.find(name);
    return it == textures.end() ? nullptr : it->second.get();
}

}  // namespace engine
