// Ordinal replacement of every occurrence, left to right and not overlapping, for UTF-8 and UTF-16
// text alike. Returns the number of occurrences replaced (the text is untouched when 0).
#pragma once

#include <string>
#include <string_view>

template <class Char>
int ReplaceAllOf(std::basic_string<Char>& s, std::basic_string_view<Char> from, std::basic_string_view<Char> to) {
    if (from.empty()) return 0;
    std::size_t hit = s.find(from);
    if (hit == std::basic_string<Char>::npos) return 0;
    std::basic_string<Char> out;
    out.reserve(s.size());
    std::size_t at = 0;
    int n = 0;
    for (; hit != std::basic_string<Char>::npos; hit = s.find(from, at)) {
        out.append(s, at, hit - at);
        out.append(to);
        at = hit + from.size();
        ++n;
    }
    out.append(s, at, std::basic_string<Char>::npos);
    s = std::move(out);
    return n;
}
