/*
 * Converts text between UTF-8 and the bytes of a named encoding. Encode and Decode both resolve
 * the name to a Kind first, then go through UTF-16 units or whole code points, whichever the
 * target form needs. Characters or bytes that don't fit are replaced, never reported, so an
 * unsupported name is the one case that returns false. No state is kept between calls.
 */
#include "core/charset.h"

#include <algorithm>
#include <cctype>

#include "core/codec_support.h"
#include "core/utf16.h"

namespace FrameWork::Charset {
namespace {

enum class Kind { Utf8, Utf16LE, Utf16BE, Utf32LE, Ascii, Latin1, Unknown };

// Matches the listed spellings exactly after lowering ASCII letters; anything else, "utf-32be" for
// instance, is Unknown. Plain "utf-16" and "utf-32" mean little-endian.
Kind Resolve(const std::string& name) {
    const std::string n = core::AsciiToLower(name);
    if (n == "utf-8" || n == "utf8") return Kind::Utf8;
    if (n == "utf-16" || n == "utf-16le" || n == "unicode") return Kind::Utf16LE;
    if (n == "utf-16be" || n == "unicodefffe") return Kind::Utf16BE;
    if (n == "utf-32" || n == "utf-32le") return Kind::Utf32LE;
    if (n == "us-ascii" || n == "ascii") return Kind::Ascii;
    if (n == "iso-8859-1" || n == "latin1" || n == "iso_8859-1") return Kind::Latin1;
    return Kind::Unknown;
}

std::string NotSupported(const std::string& name) {
    return "'" + name + "' is not a supported encoding name.";
}

// Code points of a UTF-8 text (invalid sequences already replaced by U+FFFD).
std::u32string CodePoints(const std::string& text) {
    const std::u16string u = codec::ToUtf16(text);
    std::u32string out;
    out.reserve(u.size());
    for (size_t i = 0; i < u.size(); ++i) {
        char32_t c = u[i];
        // A high surrogate counts as half of a pair only if a low one follows; the bound check
        // keeps a high surrogate at the end from reading past the text.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < u.size() && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (u[i + 1] - 0xDC00);
            ++i;
        }
        out.push_back(c);
    }
    return out;
}

// Inverse of CodePoints, reached from the decoders that produce whole code points.
std::string FromCodePoints(const std::u32string& cps) {
    std::u16string u;
    u.reserve(cps.size());
    for (char32_t c : cps) {
        // Must come before the split below: a value above 0x10FFFF would yield units outside the
        // surrogate range, and a bare surrogate has no UTF-8 form.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c >= 0x10000) {
            // Removing the offset leaves 20 bits, ten per half: 0x1F600 becomes 0xF600, split into
            // D83D and DE00.
            c -= 0x10000;
            u.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            u.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            u.push_back(static_cast<char16_t>(c));
        }
    }
    return codec::ToUtf8(u);
}

}  // namespace

bool Encode(const std::string& text, const std::string& charsetName, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    switch (Resolve(charsetName)) {
        case Kind::Utf8: {
            const std::u16string u = codec::ToUtf16(text);  // invalid input becomes U+FFFD
            const std::string clean = codec::ToUtf8(u);
            out.assign(clean.begin(), clean.end());
            return true;
        }
        case Kind::Utf16LE:
        case Kind::Utf16BE: {
            // The two byte orders share this branch, so the name is resolved again to tell them
            // apart. U+0041 is written 41 00 in little-endian and 00 41 in big-endian.
            const bool le = Resolve(charsetName) == Kind::Utf16LE;
            for (char16_t c : codec::ToUtf16(text)) {
                const uint8_t lo = static_cast<uint8_t>(c), hi = static_cast<uint8_t>(c >> 8);
                out.push_back(le ? lo : hi);
                out.push_back(le ? hi : lo);
            }
            return true;
        }
        case Kind::Utf32LE:
            // Lowest byte first, four bytes per code point: U+1F600 becomes 00 F6 01 00.
            for (char32_t c : CodePoints(text))
                for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(c >> (8 * k)));
            return true;
        case Kind::Ascii:
            // Working on code points gives one '?' per character; UTF-16 units would give two for
            // a character beyond U+FFFF.
            for (char32_t c : CodePoints(text)) out.push_back(c < 0x80 ? static_cast<uint8_t>(c) : '?');
            return true;
        case Kind::Latin1:
            // Latin-1 bytes equal the first 256 code points, so U+00E9 is simply E9.
            for (char32_t c : CodePoints(text)) out.push_back(c < 0x100 ? static_cast<uint8_t>(c) : '?');
            return true;
        case Kind::Unknown: break;
    }
    error = NotSupported(charsetName);
    return false;
}

// For an unsupported name `out` keeps its former content, unlike in Encode, which clears it first.
bool Decode(const uint8_t* data, size_t size, const std::string& charsetName, std::string& out, std::string& error) {
    switch (Resolve(charsetName)) {
        case Kind::Utf8:
            out = codec::ToUtf8(codec::ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size)));
            return true;
        case Kind::Utf16LE:
        case Kind::Utf16BE: {
            const bool le = Resolve(charsetName) == Kind::Utf16LE;
            std::u16string u;
            u.reserve(size / 2 + 1);
            // Testing i + 1 rather than size - 1 keeps the loop correct for size 0, where the
            // subtraction would wrap. Five bytes give two units and one replacement.
            for (size_t i = 0; i + 1 < size; i += 2)
                u.push_back(static_cast<char16_t>(le ? (data[i] | (data[i + 1] << 8)) : ((data[i] << 8) | data[i + 1])));
            if (size % 2) u.push_back(u'\uFFFD');  // a trailing odd byte
            out = codec::ToUtf8(u);
            return true;
        }
        case Kind::Utf32LE: {
            std::u32string cps;
            // The top byte is widened to unsigned before the shift, since 0x80 or more shifted by
            // 24 would not fit a signed int. Out-of-range results are replaced in FromCodePoints.
            for (size_t i = 0; i + 3 < size; i += 4)
                cps.push_back(static_cast<char32_t>(data[i] | (data[i + 1] << 8) | (data[i + 2] << 16) |
                                                    (static_cast<uint32_t>(data[i + 3]) << 24)));
            // One to three leftover bytes together become a single replacement character.
            if (size % 4) cps.push_back(0xFFFD);
            out = FromCodePoints(cps);
            return true;
        }
        case Kind::Ascii: {
            std::u32string cps;
            for (size_t i = 0; i < size; ++i) cps.push_back(data[i] < 0x80 ? data[i] : U'?');
            out = FromCodePoints(cps);
            return true;
        }
        case Kind::Latin1: {
            // Widens each byte to the code point of the same value, so every byte sequence
            // decodes.
            std::u32string cps(data, data + size);
            out = FromCodePoints(cps);
            return true;
        }
        case Kind::Unknown: break;
    }
    error = NotSupported(charsetName);
    return false;
}

}  // namespace FrameWork::Charset
