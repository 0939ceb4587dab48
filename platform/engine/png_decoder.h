// PNG decoding into a texture's pixels, for the textures a bundle holds.
//
// Taken: bit depth 8, colour types 0 (grey), 2 (truecolour), 4 (grey with alpha) and 6
// (truecolour with alpha), no interlacing, every IDAT chunk joined and inflated by zlib, each row's
// filter (none, sub, up, average, Paeth) undone. Anything else, a damaged chunk list or a short
// image gives false and leaves the texture's pixels empty. Pixels are stored from the bottom row
// up, as Texture2D keeps them.
#pragma once

#include <string_view>

namespace engine {

class Texture2D;

bool DecodePNG(std::string_view bytes, Texture2D& texture);

}  // namespace engine
