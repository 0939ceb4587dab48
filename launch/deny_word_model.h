// DenyWordModel: the sensitive-word filter for text that players enter, and small checks on such
// text (spaces, punctuation and symbols, names written in Chinese characters).
//
// Texts cross as UTF-8 and are worked on as UTF-16 code units: lengths, positions and character
// tests count code units. Lower-casing maps each unit to one unit, so positions survive it. A text
// contains a word when the word occurs in it as an exact run of units.
//
// "Stripping" removes every unit of Unicode category P (punctuation) or S (symbol), taken per code
// unit: surrogate halves (category Cs) are never removed, so characters outside the basic plane,
// most emoji among them, survive. Where said, every space U+0020 goes too.
//
// Main thread only; no locking.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/nullable_string.h"

class DenyWordModel {
public:
    // The process-wide instance, made on first use.
    static DenyWordModel& Instance();

    // Builds the word list from the whole text of the "DenyWordConfig" file: split at every ",",
    // drop empty entries, remove every double quote, lower-case. Entries are not trimmed. A missing
    // text fails with core::ArgumentNullException and keeps the current list.
    void Init(const core::NullableString& text);

    // Whether the lower-cased text contains a word; false for a missing or empty text.
    bool HasDenyWord(const core::NullableString& text) const;
    // As HasDenyWord, and failing that, whether the lower-cased text stripped of P, S and spaces
    // contains a word.
    bool HasDenyWordIgnoreSpecialCharacter(const core::NullableString& text) const;
    bool IsIllegal(const core::NullableString& content) const { return HasDenyWordIgnoreSpecialCharacter(content); }
    // The first word, in list order, that the lower-cased text contains; "" when none.
    std::string GetMaskWord(const core::NullableString& text) const;

    // The text with each contained word masked by as many "*" as the word has units: the piece of
    // the text at the word's first position in the lower-cased text is replaced wherever it occurs
    // exactly. A missing or empty text comes back unchanged.
    core::NullableString ReplaceWord(const core::NullableString& text) const;
    // Masks words also when punctuation, symbols or spaces break them up, and names the first word
    // found. The text returned is lower-cased; (text, "") for a missing or empty text.
    std::pair<core::NullableString, std::string> ReplaceWordIgnoreSpecialCharacterAndGetMaskWord(
        const core::NullableString& text) const;
    core::NullableString ReplaceWordIgnoreSpecialCharacter(const core::NullableString& text) const {
        return ReplaceWordIgnoreSpecialCharacterAndGetMaskWord(text).first;
    }

    // The checks below fail with core::ArgumentNullException for a missing text.
    // Whether content holds a space U+0020, an ideographic space U+3000 or a line feed.
    bool IsExistSpace(const core::NullableString& content) const;
    // content without any U+0020, U+000A or U+3000.
    std::string ReplaceSpace(const core::NullableString& content) const;
    // Whether stripping P and S (spaces stay) changes the text.
    bool HasSpecialCharcter(const core::NullableString& text) const;
    // The text stripped of P and S (spaces stay).
    std::string ReplaceSpecialCharcter(const core::NullableString& text) const;
    // Whether every unit lies in U+4E00..U+9FA5 ("[一-龥]"); true for the empty text.
    bool CheckIsAllChienseName(const core::NullableString& text) const;

    // The forbidden words, lower-cased, in file order; empty until Init.
    const std::vector<std::u16string>& DenyWordList() const { return m_DenyWordList; }

    // Working forms on UTF-16 units, for callers that already hold them.
    static std::u16string ToLower(std::u16string_view text);
    static std::u16string Strip(std::u16string_view text, bool spaces);

private:
    // The first non-empty word that `lower` contains, or none.
    const std::u16string* FirstContained(const std::u16string& lower) const;
    std::u16string Mask(const std::u16string& text) const;
    std::u16string MaskWord(const std::u16string& text) const;

    std::vector<std::u16string> m_DenyWordList;
};
