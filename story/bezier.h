// Bezier: one cubic Bezier segment with control points P0..P3 in single precision. Point and
// derivatives at a parameter t (clamped to 0..1), the arc length between two parameters by four
// quadrature rules over the length of the first derivative, and the inverse: the parameter whose
// arc length from 0 is a given length (a Newton search kept inside a shrinking bracket).
//
// Costs, in evaluations of the first derivative: Integrate 12 (the 12-point Gauss-Legendre rule),
// the composite rules integrationSteps + 1, each round of GetArcLengthParameter 13 (12 when it
// returns in that round). DerivativeEvaluations() counts them on this thread.
#pragma once

#include <cstdint>

#include "platform/engine/value_types.h"

class Bezier {
public:
    using Vector3 = engine::Vector3;

    // Sub-intervals of the three composite rules.
    static inline int integrationSteps = 12;
    // The 12-point Gauss-Legendre rule on [-1, 1], in +/- pairs from the centre outwards.
    static const float Tvalues[12];
    static const float Wvalues[12];

    static Vector3 GetPoint(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t);
    static Vector3 GetFirstDerivative(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t);
    static Vector3 GetSecondDerivative(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t);

    // Arc length from t0 to t1 (negative when t1 < t0; 0 when equal).
    static float IntegrateTrapezoid(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t0, float t1);
    static float IntegrateSimpson(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t0, float t1);
    static float IntegrateSimpson38(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t0, float t1);
    static float Integrate(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t0, float t1);

    // The parameter whose arc length from 0 is s, starting from the guess t0; at most jmax rounds
    // (none below 1: the guess comes back), each ending when the length is within epsilon.
    static float GetArcLengthParameter(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float s, float t0,
                                       float epsilon, int jmax = 10);

    // Evaluations of the first derivative's length made on this thread so far.
    static std::uint64_t DerivativeEvaluations();
};
