#include "nlp/vector_cos.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace NLP {
namespace {

std::size_t CheckedSize(int32_t size) {
    if (size < 0) throw std::invalid_argument("size must not be negative");
    return static_cast<std::size_t>(size);
}

float Finish(double dot, double sa, double sb) {
    if (sb == 0 || sa == 0) return 0;
    return static_cast<float>(dot / std::sqrt(sb * sa));
}

}  // namespace

OneHot::OneHot(int32_t size) : v(CheckedSize(size), 0) {}
Vector::Vector(int32_t size) : v(CheckedSize(size), 0.0f) {}

float VectorCos::Cos(const OneHot& v0, const OneHot& v1) {
    const std::size_t m = std::min(v0.v.size(), v1.v.size());
    double dot = 0, sa = 0, sb = 0;
    for (std::size_t i = 0; i < m; ++i) {
        // Products of two counts are formed in 64 bits: a 32-bit product would overflow for texts
        // that repeat one character more than 46340 times.
        const int64_t a = v0.v[i], b = v1.v[i];
        dot += static_cast<double>(a * b);
        sa += static_cast<double>(a * a);
        sb += static_cast<double>(b * b);
    }
    return Finish(dot, sa, sb);
}

float VectorCos::Cos(const Vector& v0, const Vector& v1) {
    const std::size_t m = std::min(v0.v.size(), v1.v.size());
    double dot = 0, sa = 0, sb = 0;
    for (std::size_t i = 0; i < m; ++i) {
        const float a = v0.v[i], b = v1.v[i];
        // Each product in single precision, then summed in double precision.
        const float ab = a * b, aa = a * a, bb = b * b;
        dot += static_cast<double>(ab);
        sa += static_cast<double>(aa);
        sb += static_cast<double>(bb);
    }
    return Finish(dot, sa, sb);
}

}  // namespace NLP
