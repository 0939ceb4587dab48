/*
 * Counts each text's characters in two passes: the first collects the shared vocabulary, the
 * second fills one vector per text, where slot k belongs to wordKeys[k].
 */
#include "nlp/count_vectorizer.h"

#include <algorithm>

namespace NLP {

namespace detail {

void BuildCounts(const std::vector<std::u16string>& texts, std::vector<OneHot>& oneHots,
                 std::vector<char16_t>& wordKeys, std::map<char16_t, int32_t>& bag) {
    oneHots.clear();
    bag.clear();
    wordKeys.clear();
    for (const auto& text : texts)
        for (char16_t c : text) ++bag[c];
    wordKeys.reserve(bag.size());
    for (const auto& [c, n] : bag) wordKeys.push_back(c);  // the map iterates in ascending order
    const auto size = static_cast<int32_t>(wordKeys.size());
    oneHots.reserve(texts.size());
    for (const auto& text : texts) {
        OneHot hot(size);
        for (char16_t c : text) {
            const auto at = std::lower_bound(wordKeys.begin(), wordKeys.end(), c);
            // The first pass saw every character, so the search finds an exact match. Texts "ab"
            // and "bb" give the keys a, b and the counts {1, 1} and {0, 2}.
            ++hot.v[static_cast<std::size_t>(at - wordKeys.begin())];
        }
        oneHots.push_back(std::move(hot));
    }
}

}  // namespace detail

std::vector<OneHot>& CountVectorizer::fit_transform(const std::vector<std::u16string>& texts) {
    detail::BuildCounts(texts, lstOneHot, lstWordKey, dicBag);
    return lstOneHot;
}

float CountVectorizer::fit(const std::vector<std::u16string>& texts) {
    return detail::BestCosToLast(fit_transform(texts));
}

}  // namespace NLP
