/*
 * Expands a pattern in one pass from left to right, copying plain bytes and handling each brace as
 * an escape or an item. An item is parsed completely, through its closing brace, before its index
 * is checked and its text requested through the callback. Any failure throws, so no partial result
 * is returned.
 */
#include "core/composite_format.h"

#include "core/failures.h"
#include "core/utf16.h"

namespace QuarnCore {

namespace {

[[noreturn]] void FailPattern() { throw core::FormatException("Input string was not in a correct format."); }
[[noreturn]] void FailIndex() {
    throw core::FormatException(
        "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.");
}

// Indices and widths stop growing at this bound; a longer number is malformed.
constexpr size_t kNumberLimit = 1000000;

}  // namespace

std::string CompositeFormat(std::string_view pattern, size_t argCount,
                            const std::function<std::string(size_t, std::string_view)>& argText) {
    std::string out;
    out.reserve(pattern.size());
    const size_t len = pattern.size();
    size_t pos = 0;
    while (pos < len) {
        const char ch = pattern[pos++];
        if (ch == '}') {
            // A closing brace outside an item is legal only when doubled.
            if (pos < len && pattern[pos] == '}') { ++pos; out.push_back('}'); continue; }
            FailPattern();
        }
        if (ch != '{') { out.push_back(ch); continue; }
        if (pos < len && pattern[pos] == '{') { ++pos; out.push_back('{'); continue; }

        // An item: index.
        if (pos == len || pattern[pos] < '0' || pattern[pos] > '9') FailPattern();
        size_t index = 0;
        // Stopping at the limit prevents overflow. In "{10000001}" the loop ends after seven
        // digits, and the remaining digit then fails the closing-brace check.
        do {
            index = index * 10 + static_cast<size_t>(pattern[pos++] - '0');
            if (pos == len) FailPattern();
        } while (pattern[pos] >= '0' && pattern[pos] <= '9' && index < kNumberLimit);
        while (pos < len && pattern[pos] == ' ') ++pos;

        // Optional width.
        bool left = false;
        size_t width = 0;
        if (pos < len && pattern[pos] == ',') {
            ++pos;
            while (pos < len && pattern[pos] == ' ') ++pos;
            if (pos == len) FailPattern();
            // The minus sign only selects the side, so `width` stays a magnitude; at least one
            // digit must follow.
            if (pattern[pos] == '-') { left = true; if (++pos == len) FailPattern(); }
            if (pattern[pos] < '0' || pattern[pos] > '9') FailPattern();
            do {
                width = width * 10 + static_cast<size_t>(pattern[pos++] - '0');
                if (pos == len) FailPattern();
            } while (pattern[pos] >= '0' && pattern[pos] <= '9' && width < kNumberLimit);
        }
        while (pos < len && pattern[pos] == ' ') ++pos;

        // Optional format, up to the closing brace; a brace inside it is malformed.
        std::string_view format;
        if (pos < len && pattern[pos] == ':') {
            // "{0:}" yields an empty format, the same as "{0}".
            const size_t start = ++pos;
            while (true) {
                if (pos == len) FailPattern();
                if (pattern[pos] == '}') break;
                if (pattern[pos] == '{') FailPattern();
                ++pos;
            }
            format = pattern.substr(start, pos - start);
        }
        if (pos == len || pattern[pos] != '}') FailPattern();
        ++pos;

        // Checked before the callback runs, so it is never asked for an argument that does not
        // exist.
        if (index >= argCount) FailIndex();
        const std::string text = argText(index, format);
        const size_t units = core::Utf16Length(text);
        // A width is a minimum: "ab" with width 5 gets three blanks, while longer text is kept
        // whole and the subtraction cannot wrap.
        const size_t pad = width > units ? width - units : 0;
        if (!left) out.append(pad, ' ');
        // The argument's text is appended as it is; braces inside it are not expanded.
        out += text;
        if (left) out.append(pad, ' ');
    }
    return out;
}

}  // namespace QuarnCore
