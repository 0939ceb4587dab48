/*
 * Stands in for the graphics surfaces on the CPU: the active render target, the screen's pixels, a
 * pool of temporary render textures, and the pixel reads and property lookups of textures and
 * materials. Screen fills are queued and written late, so pixel reads and writes go through Fb,
 * which first brings the buffer up to date. A render texture is read as one fill colour, not as
 * pixels; ReadPixels copies that colour, or the screen's pixels when no target is active.
 */
#include "platform/engine/render_texture.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/engine/asset.h"
#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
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

// Only marks the texture as created; a zero or negative size fails and leaves the mark as it was.
bool RenderTexture::Create() {
    if (width <= 0 || height <= 0) return false;
    created_ = true;
    return true;
}

RenderTexture* RenderTexture::Active() {
    auto& a = ActiveTarget();
    // A destroyed target is let go here, at the next query, so callers get null, which ReadPixels
    // takes as the screen.
    if (a && a->IsDestroyed()) a.reset();
    return a.get();
}
void RenderTexture::SetActive(std::shared_ptr<RenderTexture> rt) { ActiveTarget() = std::move(rt); }

namespace {
struct Screenbuffer {
    int w = 0, h = 0;
    std::vector<Color32> px;
};
std::vector<std::pair<Rect, Color32>>& PendingFills() {
    static std::vector<std::pair<Rect, Color32>> fills;
    return fills;
}
// The buffer at the screen's size, without the queued fills.
Screenbuffer& Sized() {
    static Screenbuffer b;
    // A change of screen size discards the old picture: each pixel starts again as a default
    // Color32. Pixels lie row by row, so (x, y) is at y * w + x.
    if (b.w != Screen::Width() || b.h != Screen::Height()) {
        b.w = Screen::Width();
        b.h = Screen::Height();
        b.px.assign(static_cast<std::size_t>(b.w) * static_cast<std::size_t>(b.h), Color32{});
    }
    return b;
}
// Edges are truncated to whole pixels and clipped to the buffer, the far edge excluded: x 1.5 with
// width 2 fills columns 1 and 2. It takes the buffer from Sized because Fb calls it while walking
// the queue; going through Fb would recurse.
void FillNow(Rect r, Color32 c) {
    Screenbuffer& b = Sized();
    const int x0 = std::max(0, static_cast<int>(r.x)), y0 = std::max(0, static_cast<int>(r.y));
    const int x1 = std::min(b.w, static_cast<int>(r.x + r.width)), y1 = std::min(b.h, static_cast<int>(r.y + r.height));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) b.px[static_cast<std::size_t>(y) * static_cast<std::size_t>(b.w) + static_cast<std::size_t>(x)] = c;
}
// The buffer with the queued fills written, oldest first.
Screenbuffer& Fb() {
    Screenbuffer& b = Sized();
    auto& pending = PendingFills();
    if (!pending.empty()) {
        for (const auto& [r, c] : pending) FillNow(r, c);
        pending.clear();
    }
    return b;
}
}  // namespace

void detail::QueueScreenFill(Rect r, Color32 c) {
    // Fills overwrite without blending, whatever their alpha, which is why hidden ones can be
    // dropped unwritten.
    auto& pending = PendingFills();
    // A fill of the whole screen hides every earlier one.
    if (r.x <= 0 && r.y <= 0 && r.x + r.width >= static_cast<float>(Screen::Width()) && r.y + r.height >= static_cast<float>(Screen::Height()))
        pending.clear();
    pending.emplace_back(r, c);
    // Bounds the queue when nobody reads the screen: the 65th waiting fill makes Fb write them
    // all.
    if (pending.size() > 64) Fb();
}

int FrameBuffer::Width() { return Fb().w; }
int FrameBuffer::Height() { return Fb().h; }
Color32 FrameBuffer::GetPixel(int x, int y) {
    Screenbuffer& b = Fb();
    if (x < 0 || y < 0 || x >= b.w || y >= b.h) return {};
    return b.px[static_cast<std::size_t>(y) * static_cast<std::size_t>(b.w) + static_cast<std::size_t>(x)];
}
void FrameBuffer::SetPixel(int x, int y, Color32 c) {
    // Fb writes the older queued fills first; otherwise they would later cover this pixel.
    Screenbuffer& b = Fb();
    if (x < 0 || y < 0 || x >= b.w || y >= b.h) return;
    b.px[static_cast<std::size_t>(y) * static_cast<std::size_t>(b.w) + static_cast<std::size_t>(x)] = c;
}
void FrameBuffer::Fill(Rect r, Color32 c) {
    // Called for its effect alone: earlier queued fills must land before this one, which is
    // written at once.
    Fb();
    FillNow(r, c);
}
void FrameBuffer::Reset() {
    PendingFills().clear();
    Sized().w = 0;
    Sized().px.clear();
}

Color32 Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height || pixels.empty()) return {};
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
}

namespace {
// Pooled textures move between the two lists: handed out ones are in `used`, returned ones wait in
// `free`.
struct TempPool {
    std::vector<std::shared_ptr<RenderTexture>> free;
    std::vector<std::shared_ptr<RenderTexture>> used;
};
TempPool& Pool() {
    static TempPool p;
    return p;
}
}  // namespace

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int w, int h, int depth, RenderTextureFormat f) {
    return GetTemporary(w, h, depth, f, ReadWrite::Default, 1);
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int w, int h, int depth, RenderTextureFormat f, ReadWrite rw,
                                                           int antiAliasing) {
    TempPool& p = Pool();
    for (auto it = p.free.begin(); it != p.free.end(); ++it) {
        RenderTexture& rt = **it;
        // Only an exact match in size, depth, format, read-write mode and samples is reused; it
        // keeps the fill it was released with.
        if (rt.width == w && rt.height == h && rt.depth == depth && rt.format == f && rt.readWrite == rw &&
            rt.antiAliasing == antiAliasing && !rt.IsDestroyed()) {
            // The copy must come before the erase, which invalidates both `it` and what it refers
            // to.
            std::shared_ptr<RenderTexture> out = *it;
            p.free.erase(it);
            p.used.push_back(out);
            return out;
        }
    }
    auto rt = std::make_shared<RenderTexture>(w, h, depth);
    rt->format = f;
    rt->readWrite = rw;
    rt->antiAliasing = antiAliasing;
    rt->SetName("TempBuffer " + std::to_string(w) + "x" + std::to_string(h));
    rt->Create();
    p.used.push_back(rt);
    return rt;
}

int RenderTexture::LiveCount() { return detail::LiveCount<RenderTexture>::live; }

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& rt) {
    TempPool& p = Pool();
    auto it = std::find(p.used.begin(), p.used.end(), rt);
    // A texture not handed out by the pool, or already released, is ignored. Without this a double
    // release would list it twice as free and two callers could get the same one.
    if (it == p.used.end()) return;
    p.used.erase(it);
    p.free.push_back(rt);
}

int RenderTexture::TemporaryInUse() { return static_cast<int>(Pool().used.size()); }

// Drops only the pool's share: a texture someone still holds lives on, and releasing it afterwards
// does nothing.
void RenderTexture::ReleaseAllTemporary() {
    Pool().free.clear();
    Pool().used.clear();
}

namespace {
void RequireReadable(const Texture2D& t) {
    if (!t.isReadable)
        throw std::runtime_error("Texture '" + t.Name() + "' is not readable: its pixels are not kept on the CPU side");
}
}  // namespace

std::vector<Color32> Texture2D::GetPixels32() const {
    RequireReadable(*this);
    return pixels;
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    RequireReadable(*this);
    if (width <= 0 || height <= 0 || pixels.empty()) return Color{0, 0, 0, 0};
    // Texel centres lie at half steps, hence the 0.5. With width 4, u = 0.5 gives 1.5: columns 1
    // and 2 in equal parts. At u = 0 it gives -0.5, and floor makes that column -1 with weight
    // 0.5; a plain cast would give column 0 and a negative weight.
    const float fx = u * static_cast<float>(width) - 0.5f, fy = v * static_cast<float>(height) - 0.5f;
    const float x0f = std::floor(fx), y0f = std::floor(fy);
    const float tx = fx - x0f, ty = fy - y0f;
    auto at = [&](int x, int y) {
        // Neighbours past the border repeat the edge texel, so coordinates outside 0 to 1 give the
        // edge colour.
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        const Color32 c = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
        return Color{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
    };
    const int x0 = static_cast<int>(x0f), y0 = static_cast<int>(y0f);
    auto lerp = [](Color a, Color b, float t) {
        return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    };
    return lerp(lerp(at(x0, y0), at(x0 + 1, y0), tx), lerp(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx), ty);
}

// A size that is not positive leaves `pixels` empty, which the readers test for; a negative one
// must not reach the cast to size_t.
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
                // Pixels outside either the screen or this texture are skipped and keep their old
                // value. With destX -1 and source x 0, screen column 0 is dropped and column 1
                // lands in column 0.
                const int tx = destX + x, ty = destY + y, rx = sx + x, ry = sy + y;
                if (tx < 0 || tx >= width || ty < 0 || ty >= height || rx < 0 || rx >= FrameBuffer::Width() || ry < 0 ||
                    ry >= FrameBuffer::Height())
                    continue;
                Color32 c = FrameBuffer::GetPixel(rx, ry);
                // RGB24 has no alpha channel, so the stored pixel is made opaque.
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
// A name never set reads as 0; find is used so that the lookup adds no entry.
float Material::GetFloat(const std::string& name) const {
    auto it = floats.find(name);
    return it == floats.end() ? 0.0f : it->second;
}
void Material::SetTexture(const std::string& name, std::shared_ptr<Object> texture) {
    textures[name] = std::move(texture);
}
Vector4 Material::GetVector(const std::string& name) const {
    auto it = vectors.find(name);
    return it == vectors.end() ? Vector4{} : it->second;
}
// The material keeps ownership: the pointer is null for an unset name and must not be kept beyond
// the entry's life.
Object* Material::GetTexture(const std::string& name) const {
    auto it = textures.find(name);
    return it == textures.end() ? nullptr : it->second.get();
}

}  // namespace engine
