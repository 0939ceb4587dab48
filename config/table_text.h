// Cutting the text form of a configuration table: lines at CR LF, cells at TAB, elements at one separator.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace QuarnCore::TableText {

// The lines of `text` split at every "\r\n", empty lines dropped.
std::vector<std::string_view> SplitLines(std::string_view text);

// Every piece of `text` between `sep` characters; empty pieces stay ("1##2" is three pieces) and
// the empty text is one empty piece.
std::vector<std::string_view> Split(std::string_view text, char sep);

// The cells of a line (split at TAB) as strings.
void SplitCells(std::string_view line, std::vector<std::string>& out);

// The text up to the first TAB (the whole line when it has none).
std::string_view IdText(std::string_view line);

// A field name of the names line counts only up to its first ":".
std::string_view FieldName(std::string_view cell);

}  // namespace QuarnCore::TableText
