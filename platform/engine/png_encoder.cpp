/*
 * Builds a PNG file in memory from a texture's pixels. The pixels are first laid out as unfiltered
 * scanlines, these are deflated in one call, and the result is wrapped in chunks behind the
 * signature. Failures are thrown before any output string exists, so a caller never receives a
 * partial file.
 */
#include "platform/engine/png_encoder.h"

#include <zlib.h>

#include <cstdint>
#include <stdexcept>

#include "platform/engine/asset.h"

namespace engine {

namespace {

// Appends the most significant byte first, as PNG requires: 0x01020304 becomes 01 02 03 04 on any
// host.
void PutU32(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v >> 24));
    out.push_back(static_cast<char>(v >> 16));
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v));
}

// A chunk: length, type, data, CRC-32 of type and data.
void PutChunk(std::string& out, const char type[4], const std::string& data) {
    PutU32(out, static_cast<std::uint32_t>(data.size()));
    // Marked after the length field, since the checksum must leave the length out.
    const std::size_t start = out.size();
    out.append(type, 4);
    out += data;
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(out.data() + start), static_cast<uInt>(out.size() - start));
    PutU32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::string EncodeToPNG(const Texture2D& texture) {
    const int w = texture.width, h = texture.height;
    // The exact count matters because the loops below index w × h pixels without further checks.
    if (w <= 0 || h <= 0 || texture.pixels.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h))
        throw std::invalid_argument("Texture has no pixels");
    const bool alpha = texture.format != TextureFormat::RGB24;
    const std::size_t channels = alpha ? 4 : 3;

    // Scanlines top row first, each behind filter byte 0 (none).
    std::string raw;
    // The exact final size, so the appends never reallocate: 2 × 2 without alpha gives 2 × (1 + 6)
    // = 14 bytes.
    raw.reserve(static_cast<std::size_t>(h) * (1 + static_cast<std::size_t>(w) * channels));
    // Counts down because the texture keeps its bottom row first, while PNG starts at the top.
    for (int y = h - 1; y >= 0; --y) {
        raw.push_back('\0');
        const Color32* row = texture.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        for (int x = 0; x < w; ++x) {
            raw.push_back(static_cast<char>(row[x].r));
            raw.push_back(static_cast<char>(row[x].g));
            raw.push_back(static_cast<char>(row[x].b));
            if (alpha) raw.push_back(static_cast<char>(row[x].a));
        }
    }
    // The worst-case size for this input; compress2 takes it as the capacity and overwrites it
    // with the bytes actually written.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        throw std::runtime_error("PNG compression failed");
    // Drops the unused tail, which would otherwise end up inside the IDAT chunk.
    packed.resize(packedSize);

    // The field order is fixed and must total 13 bytes: 4 + 4 + 1 + 1 + 3.
    std::string header;
    PutU32(header, static_cast<std::uint32_t>(w));
    PutU32(header, static_cast<std::uint32_t>(h));
    header.push_back(8);                              // bit depth
    header.push_back(static_cast<char>(alpha ? 6 : 2));  // colour type
    header.append(3, '\0');                           // deflate, adaptive filters, no interlace

    std::string out("\x89PNG\r\n\x1a\n", 8);
    // IHDR has to come first and IEND last; readers stop at IEND.
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", std::string());
    return out;
}

}  // namespace engine
