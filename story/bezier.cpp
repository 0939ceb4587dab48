/*
 * Evaluates a cubic curve and its first two derivatives, measures arc length and turns a length
 * back into a parameter. The length rules all sample Speed, which takes the magnitude of the first
 * derivative and raises a per-thread counter. GetArcLengthParameter builds on Integrate and Speed,
 * so its cost shows in the same counter.
 */
#include "story/bezier.h"

#include <algorithm>
#include <cmath>

using engine::Vector3;

namespace {

thread_local std::uint64_t t_bezierEvaluations = 0;

float ClampUnit(float t) {
    if (!(t >= 0)) return 0;  // NaN too
    return t > 1 ? 1 : t;
}

// The length of the first derivative at t: the integrand of every length rule.
float Speed(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    ++t_bezierEvaluations;
    return Bezier::GetFirstDerivative(p0, p1, p2, p3, t).Magnitude();
}

}  // namespace

const float Bezier::Tvalues[12] = {-0.1252334085f, 0.1252334085f, -0.3678314990f, 0.3678314990f,
                                   -0.5873179543f, 0.5873179543f, -0.7699026742f, 0.7699026742f,
                                   -0.9041172564f, 0.9041172564f, -0.9815606342f, 0.9815606342f};
// Paired by index with Tvalues. The weights sum to 2, the width of [-1, 1], so Integrate scales by
// half the interval.
const float Bezier::Wvalues[12] = {0.2491470458f, 0.2491470458f, 0.2334925365f, 0.2334925365f,
                                   0.2031674267f, 0.2031674267f, 0.1600783285f, 0.1600783285f,
                                   0.1069393260f, 0.1069393260f, 0.0471753364f, 0.0471753364f};

Vector3 Bezier::GetPoint(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    t = ClampUnit(t);
    const float u = 1 - t;
    return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

Vector3 Bezier::GetFirstDerivative(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    t = ClampUnit(t);
    const float u = 1 - t;
    return (p1 - p0) * (3 * u * u) + (p2 - p1) * (6 * u * t) + (p3 - p2) * (3 * t * t);
}

Vector3 Bezier::GetSecondDerivative(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    t = ClampUnit(t);
    // The middle factor is 6(1 - t) - 6t, gathered from the two neighbouring control-point
    // differences.
    return (p1 - p0) * (-6 * (1 - t)) + (p2 - p1) * (6 * (1 - 2 * t)) + (p3 - p2) * (6 * t);
}

float Bezier::IntegrateTrapezoid(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t0, float t1) {
    // At least one interval, so h never divides by zero.
    const int n = std::max(integrationSteps, 1);
    const float h = (t1 - t0) / static_cast<float>(n);
    float sum = (Speed(p0, p1, p2, p3, t0) + Speed(p0, p1, p2, p3, t1)) / 2;
    for (int i = 1; i < n; ++i) sum += Speed(p0, p1, p2, p3, t0 + static_cast<float>(i) * h);
    return h * sum;
}

float Bezier::IntegrateSimpson(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t0, float t1) {
    // Simpson needs an even count: 7 steps become 6. Below 2 a single trapezoid stands in.
    const int m = std::max(integrationSteps, 0) / 2 * 2;
    if (m < 2) return (t1 - t0) * (Speed(p0, p1, p2, p3, t0) + Speed(p0, p1, p2, p3, t1)) / 2;
    const float h = (t1 - t0) / static_cast<float>(m);
    float odd = 0, even = 0;
    for (int i = 1; i < m; ++i) {
        const float f = Speed(p0, p1, p2, p3, t0 + static_cast<float>(i) * h);
        (i % 2 == 1 ? odd : even) += f;
    }
    const float sum = Speed(p0, p1, p2, p3, t0) + Speed(p0, p1, p2, p3, t1) + 4 * odd + 2 * even;
    return h * sum / 3;
}

float Bezier::IntegrateSimpson38(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t0, float t1) {
    // The 3/8 rule works on groups of three intervals: 10 steps become 9. Points where two groups
    // meet count twice, the other inner points three times.
    const int m = std::max(integrationSteps, 0) / 3 * 3;
    if (m < 3) return (t1 - t0) * (Speed(p0, p1, p2, p3, t0) + Speed(p0, p1, p2, p3, t1)) / 2;
    const float h = (t1 - t0) / static_cast<float>(m);
    float inner = 0, third = 0;
    for (int i = 1; i < m; ++i) {
        const float f = Speed(p0, p1, p2, p3, t0 + static_cast<float>(i) * h);
        (i % 3 == 0 ? third : inner) += f;
    }
    const float sum = Speed(p0, p1, p2, p3, t0) + Speed(p0, p1, p2, p3, t1) + 3 * inner + 2 * third;
    return h * sum * 3 / 8;
}

float Bezier::Integrate(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t0, float t1) {
    // Maps [-1, 1] onto [t0, t1]: for 0 to 0.5, mid and half are both 0.25. With t1 < t0, half is
    // negative and so is the result.
    const float mid = (t0 + t1) / 2;
    const float half = (t1 - t0) / 2;
    float sum = 0;
    for (int k = 0; k < 12; ++k) sum += Wvalues[k] * Speed(p0, p1, p2, p3, mid + half * Tvalues[k]);
    return half * sum;
}

float Bezier::GetArcLengthParameter(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float s, float t0, float epsilon,
                                    int jmax) {
    float t = t0, low = 0, high = 1;
    for (int j = 0; j < jmax; ++j) {
        const float length = Integrate(p0, p1, p2, p3, 0, t);
        const float d = length - s;
        if (std::fabs(d) < epsilon) return t;
        // Newton step: Speed is the slope of length over t. On an evenly spaced straight line of
        // length 10, s = 4 and t = 0.9 give d = 5 and next = 0.4.
        float next = t - d / Speed(p0, p1, p2, p3, t);
        if (d > 0) {
            // The negated test also catches NaN, and a zero speed gives an infinite step; both
            // fall back to halving the bracket.
            if (!(next > low)) next = (low + t) / 2;
            high = t;
        } else {
            if (!(next < high)) next = (high + t) / 2;
            low = t;
        }
        t = next;
    }
    // Rounds used up: the last estimate comes back without its length being checked. An s beyond
    // the curve's length ends here, close to 1.
    return t;
}

std::uint64_t Bezier::DerivativeEvaluations() { return t_bezierEvaluations; }
