// Text-similarity vectors of the Nlp module: the vector types and their cosine.
//
// A character is one UTF-16 code unit: nothing is folded or removed, and a character outside the
// basic plane counts as its two surrogate units. VectorCos keeps no state.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/utf16.h"

namespace NLP {

// Counts, one per vocabulary character.
struct OneHot {
    std::vector<int32_t> v;
    // `size` zeros; a negative size fails with std::invalid_argument.
    explicit OneHot(int32_t size);
};

// Weights, one per vocabulary character.
struct Vector {
    std::vector<float> v;
    // `size` zeros; a negative size fails with std::invalid_argument.
    explicit Vector(int32_t size);
};

class VectorCos {
public:
    // Cosine over the first min(lengths) elements, summed in double precision; 0 when either
    // vector is all zeros there. Counts give [0, 1]; weights may give a negative cosine.
    static float Cos(const OneHot& v0, const OneHot& v1);
    static float Cos(const Vector& v0, const Vector& v1);
};

namespace detail {
// UTF-8 texts as UTF-16 code units (inline: the conversion lives in the framework's core).
inline std::vector<std::u16string> ToUnits(const std::vector<std::string>& texts) {
    std::vector<std::u16string> out;
    out.reserve(texts.size());
    for (const auto& t : texts) out.push_back(core::ToUtf16(t));
    return out;
}

// The highest cosine between the last vector and each earlier one; -2 for fewer than two vectors.
template <class V>
float BestCosToLast(const std::vector<V>& vectors) {
    if (vectors.size() < 2) return -2;
    const V& last = vectors.back();
    float best = -2;
    for (std::size_t i = 0; i + 1 < vectors.size(); ++i) best = std::max(best, VectorCos::Cos(last, vectors[i]));
    return best;
}
}  // namespace detail

}  // namespace NLP
