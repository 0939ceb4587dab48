// TfidfVectorizer: texts as character counts weighted by term frequency and inverse document
// frequency.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "nlp/vector_cos.h"

namespace NLP {

// Owns its lists and table and refills them on every call, like CountVectorizer.
//
// Weight of character k in text t: tf = count / length of t (single precision), times
// log2(N / c) in double precision, where N is the number of texts and c is 1 plus the number of
// texts holding k (t included, so c >= 2 and a character found in every text weighs negative).
class TfidfVectorizer {
public:
    std::vector<OneHot> lstOneHot;       // the count vectors, one per text
    std::vector<char16_t> lstWordKey;    // the vocabulary, ascending by code value
    std::map<char16_t, int32_t> dicBag;  // character -> occurrences over all texts
    std::vector<Vector> lstTfIdf;        // the weighted vectors, one per text

    // Rebuilds the vocabulary, the counts and the weights; returns lstTfIdf itself.
    std::vector<Vector>& fit_transform(const std::vector<std::u16string>& texts);
    // The largest cosine of the last text's weights with each earlier one; -2 for fewer than two.
    float fit(const std::vector<std::u16string>& texts);

    std::vector<Vector>& fit_transform(const std::vector<std::string>& texts) { return fit_transform(detail::ToUnits(texts)); }
    float fit(const std::vector<std::string>& texts) { return fit(detail::ToUnits(texts)); }
};

}  // namespace NLP
