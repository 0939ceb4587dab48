// Perl-style patterns over UTF-16 text for the rich-text controls: PCRE2 with 16-bit code units,
// compiled once (with JIT where the machine has it). Positions are code-unit offsets; the text is
// matched unit by unit, so an unpaired surrogate never fails a match.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct pcre2_real_code_16;
struct pcre2_real_match_data_16;

class TextRegex {
public:
    enum Options : std::uint32_t { None = 0, Singleline = 1, IgnoreCase = 2 };
    // A pattern that does not compile is a programming error: refused with the compiler's message.
    explicit TextRegex(std::u16string_view pattern, std::uint32_t options = None);
    ~TextRegex();
    TextRegex(const TextRegex&) = delete;
    TextRegex& operator=(const TextRegex&) = delete;

    // One match: the whole of it and its groups 1 to 7, as [start, end) offsets (-1 for a group
    // that did not take part); group 0 is the whole match.
    struct Match {
        static constexpr int kGroups = 8;
        int start = -1, end = -1;
        int groupStart[kGroups] = {-1, -1, -1, -1, -1, -1, -1, -1};
        int groupEnd[kGroups] = {-1, -1, -1, -1, -1, -1, -1, -1};
        std::u16string_view Group(std::u16string_view text, int g) const {
            return groupStart[g] < 0 ? std::u16string_view{} : text.substr(static_cast<std::size_t>(groupStart[g]),
                                                                         static_cast<std::size_t>(groupEnd[g] - groupStart[g]));
        }
        int Length() const { return end - start; }
    };
    // The first match that starts at or after `from` (the text before it still counts for
    // look-behinds). False when there is none.
    bool Search(std::u16string_view text, std::size_t from, Match& m) const;
    // The number of the named group `name` ("(?<name>…)"), -1 when the pattern has none.
    int GroupNumber(std::u16string_view name) const;
    // `text` with every match, left to right and not overlapping, removed.
    std::u16string RemoveAll(std::u16string_view text) const;

private:
    pcre2_real_code_16* code_ = nullptr;
    pcre2_real_match_data_16* data_ = nullptr;  // main thread only
};
