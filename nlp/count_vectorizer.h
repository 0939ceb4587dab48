// CountVectorizer: texts as plain counts of their characters over the vocabulary of all of them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "nlp/vector_cos.h"

namespace NLP {

// Owns its lists and table and refills them on every call: one vectorizer serves one caller at a
// time, and the list a call returns is emptied by the next call.
class CountVectorizer {
public:
    std::vector<OneHot> lstOneHot;       // one per text, in text order
    std::vector<char16_t> lstWordKey;    // the vocabulary, ascending by code value
    std::map<char16_t, int32_t> dicBag;  // character -> occurrences over all texts

    // Rebuilds the vocabulary and the count vectors; returns lstOneHot itself.
    std::vector<OneHot>& fit_transform(const std::vector<std::u16string>& texts);
    // The largest cosine of the last text's vector with each earlier one; -2 for fewer than two.
    float fit(const std::vector<std::u16string>& texts);

    // The same for UTF-8 texts, counted in their UTF-16 code units.
    std::vector<OneHot>& fit_transform(const std::vector<std::string>& texts) { return fit_transform(detail::ToUnits(texts)); }
    float fit(const std::vector<std::string>& texts) { return fit(detail::ToUnits(texts)); }
};

namespace detail {
// Steps shared by both vectorizers: empties the three, counts every character into `bag`, lists
// the vocabulary in ascending order and appends one count vector per text.
void BuildCounts(const std::vector<std::u16string>& texts, std::vector<OneHot>& oneHots,
                 std::vector<char16_t>& wordKeys, std::map<char16_t, int32_t>& bag);
}  // namespace detail

}  // namespace NLP
