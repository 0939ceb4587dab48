/*
 * Gives the codecs one place to raise failures as standard exceptions, and converts text between
 * UTF-8 and UTF-16. The conversions do not throw on malformed text: each offending byte or
 * unpaired surrogate becomes U+FFFD and the scan goes on.
 */
#include "config/codec_support.h"

namespace FrameWork::codec {

void ThrowArgument(const std::string& text) { throw std::invalid_argument(text); }
void ThrowOutOfRange(const std::string& text) { throw std::out_of_range(text); }
// Shares std::logic_error with ThrowNotSupported, so a handler can tell the two apart by text
// alone. std::invalid_argument and std::out_of_range derive from it as well and must be caught
// before it.
void ThrowInvalidOperation(const std::string& text) { throw std::logic_error(text); }
void ThrowFormat(const std::string& text) { throw std::runtime_error(text); }
void ThrowOverflow(const std::string& text) { throw std::overflow_error(text); }
void ThrowNotSupported(const std::string& text) { throw std::logic_error(text); }

std::u16string ToUtf16(std::string_view s) {
    std::u16string out;
    // An upper bound: one byte yields at most one unit, and four bytes yield two.
    out.reserve(s.size());
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        size_t len;
        if (c < 0x80) { cp = c; len = 1; }
        else if (c >= 0xC2 && c <= 0xDF) { cp = c & 0x1F; len = 2; }
        else if (c >= 0xE0 && c <= 0xEF) { cp = c & 0x0F; len = 3; }
        else if (c >= 0xF0 && c <= 0xF4) { cp = c & 0x07; len = 4; }
        else { out.push_back(u'\uFFFD'); ++i; continue; }
        bool ok = i + len <= n;
        for (size_t k = 1; ok && k < len; ++k) {
            const unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) ok = false; else cp = (cp << 6) | (d & 0x3F);
        }
        // The bit patterns alone would admit overlong forms, encoded surrogates and values above
        // U+10FFFF.
        if (ok && ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))) ok = false;
        // Skips one byte, not the whole sequence, so that a valid character after a broken one
        // survives: E2 82 41 gives U+FFFD, U+FFFD, "A".
        if (!ok) { out.push_back(u'\uFFFD'); ++i; continue; }
        // U+1F600 less 0x10000 is 0xF600, which splits into D83D and DE00.
        if (cp >= 0x10000) { cp -= 0x10000; out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10))); out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF))); }
        else out.push_back(static_cast<char16_t>(cp));
        i += len;
    }
    return out;
}

std::string ToUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        // The bound on i + 1 lets a high surrogate at the end of the text fall through to the
        // replacement below.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00); ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
        if (cp < 0x80) out.push_back(static_cast<char>(cp));
        else if (cp < 0x800) { out.push_back(static_cast<char>(0xC0 | (cp >> 6))); out.push_back(static_cast<char>(0x80 | (cp & 0x3F))); }
        else if (cp < 0x10000) { out.push_back(static_cast<char>(0xE0 | (cp >> 12))); out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F))); out.push_back(static_cast<char>(0x80 | (cp & 0x3F))); }
        else { out.push_back(static_cast<char>(0xF0 | (cp >> 18))); out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F))); out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F))); out.push_back(static_cast<char>(0x80 | (cp & 0x3F))); }
    }
    return out;
}

// Converts the whole text to count it, so the cost grows with its length; a replaced byte counts
// as one unit.
size_t Utf16Length(std::string_view s) { return ToUtf16(s).size(); }

}  // namespace FrameWork::codec
