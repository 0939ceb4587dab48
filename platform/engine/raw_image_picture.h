// The picture of a raw image drawn from a render texture (a camera's or a video's) instead of its
// texture asset: while one is set, the image's mainTexture is that render texture. Held beside
// the image by its instance id; an image destroyed meanwhile drops its entry at the next change.
#pragma once

#include <memory>

namespace engine {

class RawImage;
class RenderTexture;

// Shows `texture` in `image` (none: back to the image's own texture).
void SetRawImageRenderTexture(const RawImage* image, std::shared_ptr<RenderTexture> texture);
// The render texture `image` shows, or none.
std::shared_ptr<RenderTexture> RawImageRenderTexture(const RawImage* image);

namespace detail {
void ResetRawImagePictures();  // Engine::Reset
}

}  // namespace engine
