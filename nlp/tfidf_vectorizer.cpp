/*
 * Weights the shared character counts in passes that depend on each other: term frequency per
 * text, then the number of texts holding each character, then the scaling of each frequency by its
 * logarithm.
 */
#include "nlp/tfidf_vectorizer.h"

#include <algorithm>
#include <cmath>

#include "nlp/count_vectorizer.h"

namespace NLP {

std::vector<Vector>& TfidfVectorizer::fit_transform(const std::vector<std::u16string>& texts) {
    // The loop below appends, so the previous call's weights must go first.
    lstTfIdf.clear();
    detail::BuildCounts(texts, lstOneHot, lstWordKey, dicBag);
    const auto size = static_cast<int32_t>(lstWordKey.size());

    // Term frequency: count / length; an empty text has no count above 0 and is never divided.
    lstTfIdf.reserve(texts.size());
    for (std::size_t t = 0; t < texts.size(); ++t) {
        Vector tf(size);
        const float length = static_cast<float>(texts[t].size());
        const std::vector<int32_t>& counts = lstOneHot[t].v;
        for (std::size_t k = 0; k < counts.size(); ++k)
            if (counts[k] > 0) tf.v[k] = static_cast<float>(counts[k]) / length;
        lstTfIdf.push_back(std::move(tf));
    }

    // Document frequency per character, plus one.
    std::vector<int32_t> c(lstWordKey.size(), 1);
    for (const OneHot& hot : lstOneHot)
        for (std::size_t k = 0; k < hot.v.size(); ++k)
            if (hot.v[k] >= 1) ++c[k];

    // Empty texts count here too, though they add to no c[k].
    const double n = static_cast<double>(lstTfIdf.size());
    for (Vector& vec : lstTfIdf)
        for (std::size_t k = 0; k < vec.v.size(); ++k)
            if (vec.v[k] > 0) {
                // With 4 texts, a character in one of them gets log2(4/2) = 1, in three log2(4/4)
                // = 0, and in all four log2(4/5), about -0.32.
                const double w = std::log2(n / static_cast<double>(c[k]));
                vec.v[k] = static_cast<float>(w * static_cast<double>(vec.v[k]));
            }
    return lstTfIdf;
}

float TfidfVectorizer::fit(const std::vector<std::u16string>& texts) {
    return detail::BestCosToLast(fit_transform(texts));
}

}  // namespace NLP
