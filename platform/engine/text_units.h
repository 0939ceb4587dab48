// UTF-16 code units of UTF-8 text, for the engine's text parts (the text generator, the input
// field), which count and deliver text one UTF-16 unit at a time. Malformed UTF-8 reads as U+FFFD;
// an unpaired surrogate is written as U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace engine::text_units {

// The code point at byte `pos`, moving `pos` past it.
inline char32_t Decode(std::string_view s, std::size_t& pos) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = b(pos);
    if (c < 0x80) {
        ++pos;
        return c;
    }
    int n = c >= 0xF0 && c <= 0xF4 ? 3 : c >= 0xE0 && c < 0xF0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : -1;
    if (n < 0) {
        ++pos;
        return 0xFFFD;
    }
    char32_t cp = c & (0x3F >> n);
    std::size_t i = pos + 1;
    for (int k = 0; k < n; ++k, ++i) {
        if (i >= s.size() || (b(i) & 0xC0) != 0x80) {
            pos = i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b(i) & 0x3F);
    }
    pos = i;
    if ((n == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
        return 0xFFFD;
    return cp;
}

// Calls f(unit) for each UTF-16 unit of the UTF-8 text.
template <class F>
void ForEachUnit(std::string_view s, F&& f) {
    std::size_t pos = 0;
    while (pos < s.size()) {
        const char32_t cp = Decode(s, pos);
        if (cp >= 0x10000) {
            f(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            f(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            f(static_cast<char16_t>(cp));
        }
    }
}

inline std::u16string ToUnits(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    ForEachUnit(s, [&](char16_t u) { out.push_back(u); });
    return out;
}

inline void AppendCodePoint(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

inline std::string FromUnits(std::u16string_view u) {
    std::string out;
    out.reserve(u.size());
    for (std::size_t i = 0; i < u.size(); ++i) {
        const char16_t c = u[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < u.size() && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
            AppendCodePoint(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (u[i + 1] - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            AppendCodePoint(out, 0xFFFD);
        } else {
            AppendCodePoint(out, c);
        }
    }
    return out;
}

}  // namespace engine::text_units
