// PNG encoding of a texture: 8-bit truecolour (RGB24 textures) or truecolour with alpha (every
// other format), one IDAT chunk deflated by zlib, rows from the top (the texture's last row).
#pragma once

#include <string>

namespace engine {

class Texture2D;

// The PNG file's bytes. A texture without pixels (a packed image, or a size of 0) is refused with
// std::invalid_argument "Texture has no pixels".
std::string EncodeToPNG(const Texture2D& texture);

}  // namespace engine
