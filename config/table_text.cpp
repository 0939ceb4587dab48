/*
 * Cuts table text with plain searches for a separator. Most results are views into the caller's
 * text, which must outlive them; SplitCells instead copies its cells into strings.
 */
#include "config/table_text.h"

#include <cstring>

namespace QuarnCore::TableText {

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    // The last piece sets start to size + 2, which ends the loop. "a\r\n\r\nb" yields "a" and "b":
    // the empty piece at offset 3 fails end > start.
    while (start <= text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::vector<std::string_view> Split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(sep, start);
        if (end == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

void SplitCells(std::string_view line, std::vector<std::string>& out) {
    // Cells of an earlier line are dropped, so one vector can serve line after line.
    out.clear();
    const char* p = line.data();
    const char* end = p + line.size();
    for (;;) {
        const char* tab = static_cast<const char*>(std::memchr(p, '\t', static_cast<size_t>(end - p)));
        if (!tab) {
            // The rest after the last TAB is a cell even when empty: "1\t" gives "1" and "".
            out.emplace_back(p, end);
            return;
        }
        out.emplace_back(p, tab);
        p = tab + 1;
    }
}

std::string_view IdText(std::string_view line) {
    size_t tab = line.find('\t');
    return tab == std::string_view::npos ? line : line.substr(0, tab);
}

std::string_view FieldName(std::string_view cell) {
    size_t colon = cell.find(':');
    return colon == std::string_view::npos ? cell : cell.substr(0, colon);
}

}  // namespace QuarnCore::TableText
