#include "platform/engine/render_texture.h"

#include <algorithm>

#include "platform/engine/asset.h"
#include "platform/engine/screen.h"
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

namespace {
struct Screenbuffer {
    int w = 0, h = 0;
    std::vector<Color32> px;
};
Screenbuffer& Fb() {
    static Screenbuffer b;
    if (b.w != Screen::Width() || b.h != Screen::Height()) {
        b.w = Screen::Width();
        b.h = Screen::Height();
        b.px.assign(static_cast<std::size_t>(b.w) * static_cast<std::size_t>(b.h), Color32{});
    }
    return b;
}
}  // namespace

int FrameBuffer::Width() { return Fb().w; }
int FrameBuffer::Height() { return Fb().h; }
Color32 FrameBuffer::GetPixel(int x, int y) {
    Screenbuffer& b = Fb();
    if (x < 0 || y < 0 || x >= b.w || y >= b.h) return {};
    return b.px[static_cast<std::size_t>(y) * static_cast<std::size_t>(b.w) + static_cast<std::size_t>(x)];
}
void FrameBuffer::SetPixel(int x, int y, Color32 c) {
    Screenbuffer& b = Fb();
    if (x < 0 || y < 0 || x >= b.w || y >= b.h) return;
    b.px[static_cast<std::size_t>(y) * static_cast<std::size_t>(b.w) + static_cast<std::size_t>(x)] = c;
}
void FrameBuffer::Fill(Rect r, Color32 c) {
    const int x0 = std::max(0, static_cast<int>(r.x)), y0 = std::max(0, static_cast<int>(r.y));
    const int x1 = std::min(Fb().w, static_cast<int>(r.x + r.width)), y1 = std::min(Fb().h, static_cast<int>(r.y + r.height));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) SetPixel(x, y, c);
}
void FrameBuffer::Reset() {
    Fb().w = 0;
    Fb().px.clear();
}

Color32 Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height || pixels.empty()) return {};
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
}

void Camera::Render() {
    if (!targetTexture) {
        ++screenRenderCount;
        if (TargetDisplay() == 0) FrameBuffer::Fill(PixelRect(), Color32(backgroundColor));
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
    if (pixels.empty()) return;
    if (!rt) {  // the screen
        const int sx = static_cast<int>(source.x), sy = static_cast<int>(source.y);
        const int sw = static_cast<int>(source.width), sh = static_cast<int>(source.height);
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x) {
                const int tx = destX + x, ty = destY + y, rx = sx + x, ry = sy + y;
                if (tx < 0 || tx >= width || ty < 0 || ty >= height || rx < 0 || rx >= FrameBuffer::Width() || ry < 0 ||
                    ry >= FrameBuffer::Height())
                    continue;
                Color32 c = FrameBuffer::GetPixel(rx, ry);
                if (format == TextureFormat::RGB24) c.a = 255;
                pixels[static_cast<std::size_t>(ty) * static_cast<std::size_t>(width) + static_cast<std::size_t>(tx)] = c;
            }
        return;
    }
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
