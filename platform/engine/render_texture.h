// Render textures and camera capture: a camera renders into its target texture by filling it with
// its background colour (nothing else is drawn here), and Texture2D::ReadPixels reads the active
// render texture back. PNG encoding of a texture lives in png_encoder.h.
#pragma once

#include <memory>

#include "platform/engine/live_count.h"
#include "platform/engine/object.h"
#include "platform/engine/value_types.h"
#include "platform/engine/asset.h"

namespace engine {

// RGB111110Float: the packed 11-11-10-bit float format.
enum class RenderTextureFormat { Default = 0, ARGB32 = 1, ARGBHalf = 2, RGB565 = 3, DefaultHDR = 4, RGB111110Float = 5 };
enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };

class RenderTexture final : public Object {
public:
    // A render texture of that size; `depth` is the depth buffer's bits (0, 16, 24 or 32).
    RenderTexture(int w, int h, int depth);
    int width, height, depth;
    bool enableRandomWrite = false;
    // Allocates the pixels (idempotent); false for a size of 0 or less.
    bool Create();
    bool IsCreated() const { return created_; }
    void Release() { created_ = false; }
    // Every pixel holds this colour once something rendered into it (transparent black before).
    Color fill{0, 0, 0, 0};
    int renderCount = 0;  // renders into it so far
    RenderTextureFormat format = RenderTextureFormat::Default;
    FilterMode filterMode = FilterMode::Bilinear;
    int antiAliasing = 1;  // samples a pixel: 1, 2, 4 or 8
    enum class ReadWrite { Default = 0, Linear = 1, sRGB = 2 };
    ReadWrite readWrite = ReadWrite::Default;
    static int LiveCount();  // render textures alive now (made and not yet freed)

    // The engine's pool of temporary render textures: a released one of the same size, depth and
    // format is handed out again; ReleaseTemporary gives one back (one not from the pool: nothing).
    static std::shared_ptr<RenderTexture> GetTemporary(int w, int h, int depth = 0,
                                                       RenderTextureFormat f = RenderTextureFormat::Default);
    // The same, matching the anti-aliasing and read-write mode too.
    static std::shared_ptr<RenderTexture> GetTemporary(int w, int h, int depth, RenderTextureFormat f, ReadWrite rw,
                                                       int antiAliasing);
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& rt);
    static int TemporaryInUse();  // handed out and not given back
    static void ReleaseAllTemporary();  // empties the pool (Engine::Reset)

    // The render target that reads go to; none at start.
    static RenderTexture* Active();
    static void SetActive(std::shared_ptr<RenderTexture> rt);

private:
    bool created_ = false;
    detail::LiveCount<RenderTexture> live_;
};

// Implemented by components on a camera's object that follow its renders (render_phase.h):
// OnPreCull before it culls, OnPreRender before it draws, OnRenderImage with the image rendered
// (`source`) and where the image goes next (`destination`: the next hook's source, the camera's
// target texture, or none for the screen), OnPostRender once the image is done. Only enabled
// components are told; one that leaves OnRenderImage as it is passes the image on unchanged.
class CameraRenderHook {
public:
    virtual ~CameraRenderHook() = default;
    virtual void OnPreCull() {}
    virtual void OnPreRender() {}
    virtual void OnRenderImage(RenderTexture* source, RenderTexture* destination);  // copies source
    virtual void OnPostRender() {}
};

// The screen's frame buffer (a stub for screenshots): Screen-sized pixels, row by row from the
// bottom, transparent black at start. A camera rendering to the screen fills its pixel rect with its
// background colour; Texture2D::ReadPixels reads from here when no render texture is active.
// A test may paint pixels to see them copied.
class FrameBuffer {
public:
    static int Width();
    static int Height();
    static Color32 GetPixel(int x, int y);  // transparent black outside
    static void SetPixel(int x, int y, Color32 c);
    static void Fill(Rect pixels, Color32 c);
    static void Reset();
};

namespace detail {
// A camera's clear or image of `pixels` in colour `c`: written to the frame buffer when it is next
// read or painted, so that a frame writes no pixels.
void QueueScreenFill(Rect pixels, Color32 c);
}  // namespace detail

}  // namespace engine
