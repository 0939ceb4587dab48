/*
 * Turns PNG bytes into Color32 pixels in stages that each rely on the one before. DecodePNG walks
 * the chunk list, gathering the header fields and the compressed data, then checks the header
 * before it sizes any buffer. The inflated rows are unfiltered in place from the top down, because
 * each row is predicted from the finished row above. Only then is the texture sized and filled,
 * with the rows flipped.
 */
#include "platform/engine/png_decoder.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/engine/asset.h"

namespace engine {
namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// Bounds the inflated buffer: with 4 channels, 16384 × 16384 takes (65536 + 1) × 16384 bytes, just
// over 1 GiB.
constexpr uint32_t kMaxSide = 1u << 14;  // larger images are left undecoded

uint32_t Be32(std::string_view b, std::size_t at) {
    // The step through unsigned char stops sign extension; a byte 0xFF held in a signed char would
    // otherwise widen to 0xFFFFFFFF and swamp the other bytes.
    auto u = [&](std::size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])); };
    return (u(0) << 24) | (u(1) << 16) | (u(2) << 8) | u(3);
}

// Bytes per pixel at depth 8; 0 marks a colour type that the caller must refuse.
int Channels(int colourType) {
    switch (colourType) {
    case 0: return 1;
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 0;
    }
}

// Picks the neighbour nearest to a + b - c, ties going to a, then b. With a = 10, b = 20, c = 12
// the estimate is 18, the distances are 8, 2 and 6, and b wins.
unsigned char Paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<unsigned char>(a);
    return static_cast<unsigned char>(pb <= pc ? b : c);
}

// Undoes the filter of one row in place; `prev` is the unfiltered row above (zeros for the first).
bool Unfilter(int type, unsigned char* row, const unsigned char* prev, std::size_t len, int bpp) {
    for (std::size_t i = 0; i < len; ++i) {
        // Left neighbours lie a whole pixel back, not a byte, and were already restored earlier in
        // this loop; the first pixel has none and uses 0.
        const int a = i >= static_cast<std::size_t>(bpp) ? row[i - bpp] : 0;
        const int b = prev[i];
        const int c = i >= static_cast<std::size_t>(bpp) ? prev[i - bpp] : 0;
        switch (type) {
        case 0: break;
        case 1: row[i] = static_cast<unsigned char>(row[i] + a); break;
        case 2: row[i] = static_cast<unsigned char>(row[i] + b); break;
        // The sum is taken in int, so 255 + 255 halves to 255 rather than wrapping first.
        case 3: row[i] = static_cast<unsigned char>(row[i] + ((a + b) >> 1)); break;
        case 4: row[i] = static_cast<unsigned char>(row[i] + Paeth(a, b, c)); break;
        default: return false;
        }
    }
    return true;
}

}  // namespace

bool DecodePNG(std::string_view b, Texture2D& tex) {
    // Cleared up front so that every early return leaves no pixels behind.
    tex.pixels.clear();
    // 33 is the 8-byte signature plus a full IHDR chunk: 12 bytes of framing and 13 of data.
    if (b.size() < 33 || std::string_view(b.data(), 8) != std::string_view(reinterpret_cast<const char*>(kSignature), 8)) return false;
    uint32_t w = 0, h = 0;
    int depth = 0, colour = -1, interlace = 0;
    std::string idat;
    for (std::size_t at = 8; at + 12 <= b.size();) {
        const uint32_t len = Be32(b, at);
        // The loop condition guarantees at + 12 <= size, so this subtraction cannot wrap.
        if (len > b.size() - at - 12) return false;
        const std::string_view type = b.substr(at + 4, 4), data = b.substr(at + 8, len);
        if (type == "IHDR" && len >= 13) {
            w = Be32(data, 0);
            h = Be32(data, 4);
            depth = static_cast<unsigned char>(data[8]);
            colour = static_cast<unsigned char>(data[9]);
            interlace = static_cast<unsigned char>(data[12]);
        } else if (type == "IDAT") {
            idat.append(data);
        } else if (type == "IEND") {
            break;
        }
        at += 12 + len;
    }
    // Without an IHDR chunk, colour is still -1, which gives 0 channels and is refused below.
    const int ch = Channels(colour);
    if (depth != 8 || ch == 0 || interlace != 0 || w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return false;
    const std::size_t stride = static_cast<std::size_t>(w) * ch;
    // One filter byte precedes each row: a 2 × 2 truecolour image has stride 6 and needs 14 bytes.
    std::vector<unsigned char> raw((stride + 1) * h);
    uLongf rawLen = static_cast<uLongf>(raw.size());
    // rawLen goes in as the capacity and comes back as the bytes produced, so too much data fails
    // in zlib and too little fails the comparison.
    if (uncompress(raw.data(), &rawLen, reinterpret_cast<const Bytef*>(idat.data()), static_cast<uLong>(idat.size())) != Z_OK ||
        rawLen != raw.size())
        return false;
    std::vector<unsigned char> zero(stride, 0);
    const unsigned char* prev = zero.data();
    for (uint32_t y = 0; y < h; ++y) {
        unsigned char* row = raw.data() + y * (stride + 1);
        if (!Unfilter(row[0], row + 1, prev, stride, ch)) return false;
        prev = row + 1;
    }
    tex.width = static_cast<int>(w);
    tex.height = static_cast<int>(h);
    tex.pixels.resize(static_cast<std::size_t>(w) * h);
    for (uint32_t y = 0; y < h; ++y) {
        const unsigned char* row = raw.data() + y * (stride + 1) + 1;
        Color32* out = tex.pixels.data() + static_cast<std::size_t>(h - 1 - y) * w;  // bottom row first
        for (uint32_t x = 0; x < w; ++x) {
            const unsigned char* p = row + static_cast<std::size_t>(x) * ch;
            switch (ch) {
            case 1: out[x] = {p[0], p[0], p[0], 255}; break;
            case 2: out[x] = {p[0], p[0], p[0], p[1]}; break;
            case 3: out[x] = {p[0], p[1], p[2], 255}; break;
            default: out[x] = {p[0], p[1], p[2], p[3]}; break;
            }
        }
    }
    // Records whether the source had alpha; EncodeToPNG reads the format to choose between 3 and 4
    // channels.
    tex.format = ch == 3 || ch == 1 ? TextureFormat::RGB24 : TextureFormat::RGBA32;
    return true;
}

}  // namespace engine
