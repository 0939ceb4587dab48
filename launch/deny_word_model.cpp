#include "launch/deny_word_model.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <bitset>
#include <memory>

#include "core/failures.h"
#include "core/guard.h"
#include "core/utf16.h"

namespace {

// Bit c is set when the basic-plane code point c is of category P or S. Surrogates stay clear.
// Built once from the regular-expression engine's Unicode tables.
using CategoryTable = std::bitset<0x10000>;

const CategoryTable& PunctuationOrSymbol() {
    static const CategoryTable table = [] {
        CategoryTable t;
        static constexpr char kPattern[] = "[\\p{P}\\p{S}]";
        int error = 0;
        PCRE2_SIZE offset = 0;
        std::unique_ptr<pcre2_code, decltype(&pcre2_code_free)> re(
            pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kPattern), PCRE2_ZERO_TERMINATED,
                          PCRE2_UTF | PCRE2_UCP | PCRE2_ANCHORED, &error, &offset, nullptr),
            &pcre2_code_free);
        if (!re) throw core::InvalidOperationException("The regular-expression engine lacks Unicode categories.");
        std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> md(
            pcre2_match_data_create_from_pattern(re.get(), nullptr), &pcre2_match_data_free);
        std::string one;
        for (char32_t c = 0; c < 0x10000; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF) continue;
            one.clear();
            core::AppendUtf8(one, c);
            if (pcre2_match(re.get(), reinterpret_cast<PCRE2_SPTR>(one.data()), one.size(), 0, 0, md.get(), nullptr) > 0)
                t.set(c);
        }
        return t;
    }();
    return table;
}

// Replaces, left to right and without overlaps, every occurrence of `piece` by the same number of
// units of `with`.
void ReplaceSameLength(std::u16string& text, const std::u16string& piece, char16_t with) {
    if (piece.empty()) return;
    for (std::size_t at = text.find(piece); at != std::u16string::npos; at = text.find(piece, at + piece.size()))
        std::fill_n(text.begin() + static_cast<std::ptrdiff_t>(at), piece.size(), with);
}

}  // namespace

DenyWordModel& DenyWordModel::Instance() {
    static DenyWordModel instance;
    return instance;
}

std::u16string DenyWordModel::ToLower(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out) c = core::ToLowerUnit(c);
    return out;
}

std::u16string DenyWordModel::Strip(std::u16string_view text, bool spaces) {
    const CategoryTable& table = PunctuationOrSymbol();
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        if (table.test(c)) continue;
        if (spaces && c == u' ') continue;
        out.push_back(c);
    }
    return out;
}

void DenyWordModel::Init(const core::NullableString& text) {
    const std::u16string units = core::ToUtf16(Guard::Text(text, "text"));
    std::vector<std::u16string> words;
    std::size_t start = 0;
    while (start <= units.size()) {
        std::size_t end = units.find(u',', start);
        if (end == std::u16string::npos) end = units.size();
        if (end > start) {
            std::u16string entry;
            entry.reserve(end - start);
            for (std::size_t i = start; i < end; ++i)
                if (units[i] != u'"') entry.push_back(units[i]);
            words.push_back(ToLower(entry));
        }
        start = end + 1;
    }
    m_DenyWordList = std::move(words);
}

const std::u16string* DenyWordModel::FirstContained(const std::u16string& lower) const {
    // An entry made only of quotes is empty: it is kept in the list but matches nothing.
    for (const std::u16string& word : m_DenyWordList)
        if (!word.empty() && lower.find(word) != std::u16string::npos) return &word;
    return nullptr;
}

bool DenyWordModel::HasDenyWord(const core::NullableString& text) const {
    if (!text || text->empty()) return false;
    return FirstContained(ToLower(core::ToUtf16(*text))) != nullptr;
}

bool DenyWordModel::HasDenyWordIgnoreSpecialCharacter(const core::NullableString& text) const {
    if (!text || text->empty()) return false;
    const std::u16string lower = ToLower(core::ToUtf16(*text));
    if (FirstContained(lower)) return true;
    return FirstContained(Strip(lower, true)) != nullptr;
}

std::u16string DenyWordModel::MaskWord(const std::u16string& text) const {
    if (text.empty()) return {};
    const std::u16string* word = FirstContained(ToLower(text));
    return word ? *word : std::u16string();
}

std::string DenyWordModel::GetMaskWord(const core::NullableString& text) const {
    if (!text || text->empty()) return {};
    return core::ToUtf8(MaskWord(core::ToUtf16(*text)));
}

std::u16string DenyWordModel::Mask(const std::u16string& text) const {
    if (text.empty()) return text;
    const std::u16string lower = ToLower(text);
    std::u16string result = text;
    // Positions come from `lower`, which keeps the layout of `text`; masking keeps lengths, so
    // every piece lies inside `result`.
    for (const std::u16string& word : m_DenyWordList) {
        if (word.empty()) continue;
        const std::size_t at = lower.find(word);
        if (at == std::u16string::npos) continue;
        ReplaceSameLength(result, result.substr(at, word.size()), u'*');
    }
    return result;
}

core::NullableString DenyWordModel::ReplaceWord(const core::NullableString& text) const {
    if (!text || text->empty()) return text;
    return core::ToUtf8(Mask(core::ToUtf16(*text)));
}

std::pair<core::NullableString, std::string> DenyWordModel::ReplaceWordIgnoreSpecialCharacterAndGetMaskWord(
    const core::NullableString& text) const {
    if (!text || text->empty()) return {text, std::string()};
    const std::u16string input = ToLower(core::ToUtf16(*text));
    const std::u16string stripped = Strip(input, true);

    // The units stripping removed, with their positions in `input`, ascending.
    std::vector<std::pair<std::size_t, char16_t>> removed;
    std::size_t i = 0;
    for (char16_t c : stripped) {
        while (i < input.size()) {
            if (input[i] == c) {
                ++i;
                break;
            }
            removed.emplace_back(i, input[i]);
            ++i;
        }
    }
    if (stripped.size() + removed.size() < input.size())
        for (; i < input.size(); ++i) removed.emplace_back(i, input[i]);

    std::u16string mask = MaskWord(stripped);
    std::u16string masked = Mask(stripped);
    for (const auto& [at, unit] : removed) masked.insert(std::min(at, masked.size()), 1, unit);
    // Words that themselves hold punctuation, symbols or spaces are found in the re-assembled text.
    if (mask.empty()) mask = MaskWord(masked);
    return {core::ToUtf8(Mask(masked)), core::ToUtf8(mask)};
}

bool DenyWordModel::IsExistSpace(const core::NullableString& content) const {
    const std::u16string units = core::ToUtf16(Guard::Text(content, "content"));
    return units.find_first_of(u" \u3000\n") != std::u16string::npos;
}

std::string DenyWordModel::ReplaceSpace(const core::NullableString& content) const {
    std::u16string units = core::ToUtf16(Guard::Text(content, "content"));
    std::erase_if(units, [](char16_t c) { return c == u' ' || c == u'\n' || c == u'\u3000'; });
    return core::ToUtf8(units);
}

bool DenyWordModel::HasSpecialCharcter(const core::NullableString& text) const {
    const std::u16string units = core::ToUtf16(Guard::Text(text, "text"));
    return Strip(units, false).size() != units.size();
}

std::string DenyWordModel::ReplaceSpecialCharcter(const core::NullableString& text) const {
    return core::ToUtf8(Strip(core::ToUtf16(Guard::Text(text, "text")), false));
}

bool DenyWordModel::CheckIsAllChienseName(const core::NullableString& text) const {
    const std::u16string units = core::ToUtf16(Guard::Text(text, "text"));
    return std::all_of(units.begin(), units.end(), [](char16_t c) { return c >= 0x4E00 && c <= 0x9FA5; });
}
