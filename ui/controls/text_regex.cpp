/*
 * Wraps one compiled PCRE2 pattern and one match buffer, both owned by the object from constructor
 * to destructor. Search runs the match and copies the offsets into the caller's Match, so a later
 * Search does not disturb earlier results. RemoveAll is a loop over Search.
 */
#include "ui/controls/text_regex.h"

// Must precede the include: it maps the generic pcre2_ names to the 16-bit functions.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <stdexcept>
#include <string>

TextRegex::TextRegex(std::u16string_view pattern, std::uint32_t options) {
    std::uint32_t flags = 0;
    if (options & Singleline) flags |= PCRE2_DOTALL;
    if (options & IgnoreCase) flags |= PCRE2_CASELESS;
    int error = 0;
    PCRE2_SIZE offset = 0;
    code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), flags, &error, &offset, nullptr);
    if (code_ == nullptr) {
        PCRE2_UCHAR msg[256];
        pcre2_get_error_message(error, msg, 256);
        std::string text;
        for (PCRE2_UCHAR* p = msg; *p; ++p) text.push_back(static_cast<char>(*p));
        throw std::invalid_argument("pattern does not compile: " + text);
    }
    pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE);  // without JIT it still matches, interpreted
    // Sized for the pattern's groups and reused by each Search, which therefore writes to shared
    // state although it is const.
    data_ = pcre2_match_data_create_from_pattern(code_, nullptr);
}

TextRegex::~TextRegex() {
    pcre2_match_data_free(data_);
    pcre2_code_free(code_);
}

// A start equal to the text's length is allowed, since an empty match can lie at the very end. On
// false, m is unchanged.
bool TextRegex::Search(std::u16string_view text, std::size_t from, Match& m) const {
    if (from > text.size()) return false;
    // An empty view may have no data pointer; PCRE2 needs one.
    static const char16_t empty = 0;
    const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.empty() ? &empty : text.data());
    const int rc = pcre2_match(code_, subject, text.size(), from, 0, data_, nullptr);
    if (rc < 0) return false;
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data_);
    const int pairs = static_cast<int>(pcre2_get_ovector_count(data_));
    m.start = static_cast<int>(ov[0]);
    m.end = static_cast<int>(ov[1]);
    for (int g = 0; g < Match::kGroups; ++g) {
        // rc is one more than the highest group that matched. For (a)|(b)|(c) on "b" it is 3:
        // group 1 is unset and group 3 lies beyond rc, so both become -1.
        const bool set = g < pairs && (rc == 0 || g < rc) && ov[2 * g] != PCRE2_UNSET;
        m.groupStart[g] = set ? static_cast<int>(ov[2 * g]) : -1;
        m.groupEnd[g] = set ? static_cast<int>(ov[2 * g + 1]) : -1;
    }
    return true;
}

int TextRegex::GroupNumber(std::u16string_view name) const {
    // The copy supplies the terminating zero that PCRE2 expects and a view may lack.
    const std::u16string z(name);
    const int n = pcre2_substring_number_from_name(code_, reinterpret_cast<PCRE2_SPTR>(z.c_str()));
    return n < 0 ? -1 : n;
}

std::u16string TextRegex::RemoveAll(std::u16string_view text) const {
    std::u16string out;
    Match m;
    std::size_t at = 0;
    // Copies the text between matches. Removing b+ from "abbc" appends "a", sets at to 3, and the
    // tail adds "c".
    for (std::size_t from = 0; from <= text.size() && Search(text, from, m);) {
        out.append(text.substr(at, static_cast<std::size_t>(m.start) - at));
        at = static_cast<std::size_t>(m.end);
        // An empty match moves on by one unit, keeping it.
        from = m.end > m.start ? at : at + 1;
    }
    if (at == 0) return std::u16string(text);
    out.append(text.substr(at));
    return out;
}
