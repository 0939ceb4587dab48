/*
 * Evaluates camera paths through waypoints as piecewise cubic Bezier curves: place, tangent, roll
 * and orientation at a position whose whole part picks the segment and whose fraction runs along
 * it. The base class adds what needs only a local evaluator: tables converting between position
 * and travelled distance, and a search for the closest point. One path type takes its control
 * points from stored tangents, the other solves them from the waypoints. Tables and solved control
 * points are built on demand inside const methods, so even a read may write them, and they stay
 * until InvalidateDistanceCache clears them.
 */
#include "graphics/camera/camera_path.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "graphics/camera/visual_camera.h"
#include "platform/engine/transform.h"

namespace FrameWork::Graphic {

namespace {

using V = EngineVectorExtensions;

// Nearest whole number, halves to the even one.
float PathRoundEven(float v) { return std::nearbyint(v); }
float PathClamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float PathLerp(float a, float b, float t) { return a + (b - a) * t; }

// Whole part and next whole number up of a place that is 0 or more (the paths' normalised places):
// a conversion, not a library call, in the evaluation loops.
float FloorOfPlace(float v) { return static_cast<float>(static_cast<long long>(v)); }
float CeilOfPlace(float v) {
    const float f = FloorOfPlace(v);
    return f < v ? f + 1 : f;
}

// a mod m with the sign of the result made positive (m > 0).
float WrapInto(float a, float m) {
    if (a >= 0 && a < m) return a;
    // fmod keeps the sign of a, so a negative result is lifted by m: −1 into 4 gives −1 + 4 = 3. A
    // tiny negative value can round up to exactly m, so callers that turn the result into an index
    // must still allow for m itself.
    float r = std::fmod(a, m);
    if (r < 0) r += m;
    return r;
}

// A path object at the top of the scene, unturned and unscaled, only moves its points.
bool PathOnlyMoves(const engine::Transform* t) {
    // The comparison is exact on purpose: a path that passes may skip the matrix and just add the
    // local position. The slightest turn or scale takes the general way.
    return t->Parent() == nullptr && t->LocalRotation() == Quaternion::Identity() && t->LocalScale() == Vector3::One();
}

// The rotation looking along `forward` with its up axis toward `up`, as CameraLookRotation gives
// it, for the many orientations of a path: the frame's columns are unit vectors at right angles,
// so the quaternion read from them is of unit length up to rounding and is not normalised again
// (a transform normalises what it is given). Degenerate directions take CameraLookRotation's way.
Quaternion PathLookRotation(Vector3 forward, Vector3 up) {
    const float length = forward.Magnitude();
    // Written as a negated test so that a length that is not a number also leaves here instead of
    // being divided by.
    if (!(length > 1e-5f)) return CameraLookRotation(forward, up);
    const Vector3 f = forward / length;
    Vector3 r = Vector3::Cross(up, f);
    const float rr = r.SqrMagnitude();
    // The cross product vanishes when `up` is parallel to `forward`, which leaves no side axis to
    // build the frame from.
    if (rr < 1e-12f) return CameraLookRotation(forward, up);
    r = r / std::sqrt(rr);
    const Vector3 u = Vector3::Cross(f, r);
    const float m00 = r.x, m01 = u.x, m02 = f.x, m10 = r.y, m11 = u.y, m12 = f.y, m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    // Each of the four branches takes its root from the largest term, so k never divides by a
    // value near zero. Here s is four times w: an unturned frame has trace 3, so s = √4 × 2 = 4
    // and w = 0.25 × 4 = 1. The other branches do the same for x, y and z.
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2, k = 1 / s;
        return {(m21 - m12) * k, (m02 - m20) * k, (m10 - m01) * k, 0.25f * s};
    }
    if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2, k = 1 / s;
        return {0.25f * s, (m01 + m10) * k, (m02 + m20) * k, (m21 - m12) * k};
    }
    if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2, k = 1 / s;
        return {(m01 + m10) * k, 0.25f * s, (m12 + m21) * k, (m02 - m20) * k};
    }
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2, k = 1 / s;
    return {(m02 + m20) * k, (m12 + m21) * k, 0.25f * s, (m10 - m01) * k};
}

// A place wrapped into 0..max on a looped path, clamped to it on an open one; a place that is no
// finite number is the path's start.
inline float NormalizeOnPath(float pos, float max, bool looped) {
    // A path of fewer than two waypoints has max 0, and this return keeps WrapInto from taking a
    // remainder by zero.
    if (max == 0 || !std::isfinite(pos)) return 0;
    if (looped) return WrapInto(pos, max);
    return std::clamp(pos, 0.0f, max);
}

// The open tridiagonal system of one component: knots k, control points written to c1 and c2.
void SolveSmoothComponent(const std::vector<float>& k, std::vector<float>& c1, std::vector<float>& c2) {
    // Needs at least three knots, since the first and last rows are written separately and must be
    // different rows. There is one row per segment, and the unknowns are the first control points.
    // The rows make slope and curvature continuous at inner knots and curvature zero at both ends.
    const std::size_t n = k.size();
    const std::size_t rows = n - 1;
    std::vector<float> a(rows), b(rows), c(rows), r(rows);
    a[0] = 0;
    b[0] = 2;
    c[0] = 1;
    r[0] = k[0] + 2 * k[1];
    for (std::size_t i = 1; i + 1 < rows; ++i) {
        a[i] = 1;
        b[i] = 4;
        c[i] = 1;
        r[i] = 4 * k[i] + 2 * k[i + 1];
    }
    a[rows - 1] = 2;
    b[rows - 1] = 7;
    c[rows - 1] = 0;
    r[rows - 1] = 8 * k[n - 2] + k[n - 1];
    // Forward elimination: each row removes its left neighbour, after which back substitution runs
    // from the last row down. For knots 0, 1, 2 the rows are 2x + y = 2 and 2x + 7y = 10;
    // elimination leaves 6y = 8, so c1 is 0.333 and 1.333.
    for (std::size_t i = 1; i < rows; ++i) {
        const float m = a[i] / b[i - 1];
        b[i] -= m * c[i - 1];
        r[i] -= m * r[i - 1];
    }
    c1.assign(n, 0);
    c2.assign(n, 0);
    c1[rows - 1] = r[rows - 1] / b[rows - 1];
    for (std::size_t i = rows - 1; i-- > 0;) c1[i] = (r[i] - c[i] * c1[i + 1]) / b[i];
    // The second control point mirrors the next segment's first one about the knot between them,
    // which keeps the slope continuous there. In the 0, 1, 2 example c2[0] = 2 × 1 − 1.333 =
    // 0.667. The last segment has no successor, so its value comes from the zero curvature at the
    // end: (2 + 1.333) / 2 = 1.667.
    for (std::size_t i = 0; i + 1 < rows; ++i) c2[i] = 2 * k[i + 1] - c1[i + 1];
    c2[rows - 1] = (k[n - 1] + c1[rows - 1]) / 2;
    // The unread last entries repeat the last knot.
    c1[n - 1] = c2[n - 1] = k[n - 1];
}

float Component4(const Vector4& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : i == 2 ? v.z : v.w; }
float& Component4(Vector4& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : i == 2 ? v.z : v.w; }

}  // namespace

// ---- SplineHelpers ----

// The four Bernstein weights of t (limited to 0..1).
struct BezierWeights {
    float w0, w1, w2, w3;
    // The weights add up to 1, so the result stays within the hull of the four points; t = 0.5
    // gives 0.125, 0.375, 0.375, 0.125. Computing them once serves all three components of a
    // vector.
    explicit BezierWeights(float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        const float d = 1 - t;
        w0 = d * d * d;
        w1 = 3 * t * d * d;
        w2 = 3 * t * t * d;
        w3 = t * t * t;
    }
};

float SplineHelpers::Bezier1(float t, float p0, float p1, float p2, float p3) {
    t = PathClamp01(t);
    const float d = 1 - t;
    return d * d * d * p0 + 3 * t * d * d * p1 + 3 * t * t * d * p2 + t * t * t * p3;
}

// The derivative by t, multiplied out in powers of t. At 0 it is 3(p1 − p0) and at 1 it is 3(p3 −
// p2), so its length depends on the control points and it is not a unit direction.
float SplineHelpers::BezierTangent1(float t, float p0, float p1, float p2, float p3) {
    t = PathClamp01(t);
    return (-3 * p0 + 3 * p1) + t * (6 * p0 - 12 * p1 + 6 * p2) + t * t * (-3 * p0 + 9 * p1 - 9 * p2 + 3 * p3);
}

Vector3 SplineHelpers::Bezier3(float t, Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3) {
    const BezierWeights w(t);
    return {w.w0 * p0.x + w.w1 * p1.x + w.w2 * p2.x + w.w3 * p3.x, w.w0 * p0.y + w.w1 * p1.y + w.w2 * p2.y + w.w3 * p3.y,
            w.w0 * p0.z + w.w1 * p1.z + w.w2 * p2.z + w.w3 * p3.z};
}

Vector4 SplineHelpers::Bezier3(float t, Vector4 p0, Vector4 p1, Vector4 p2, Vector4 p3) {
    return {Bezier1(t, p0.x, p1.x, p2.x, p3.x), Bezier1(t, p0.y, p1.y, p2.y, p3.y), Bezier1(t, p0.z, p1.z, p2.z, p3.z),
            Bezier1(t, p0.w, p1.w, p2.w, p3.w)};
}

Vector3 SplineHelpers::BezierTangent3(float t, Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3) {
    t = PathClamp01(t);
    return (p1 - p0) * 3 + (p0 * 6 - p1 * 12 + p2 * 6) * t + (p0 * -3 + p1 * 9 - p2 * 9 + p3 * 3) * (t * t);
}

Vector4 SplineHelpers::BezierTangent3(float t, Vector4 p0, Vector4 p1, Vector4 p2, Vector4 p3) {
    return {BezierTangent1(t, p0.x, p1.x, p2.x, p3.x), BezierTangent1(t, p0.y, p1.y, p2.y, p3.y),
            BezierTangent1(t, p0.z, p1.z, p2.z, p3.z), BezierTangent1(t, p0.w, p1.w, p2.w, p3.w)};
}

void SplineHelpers::ComputeSmoothControlPoints(const std::vector<Vector4>& knots, std::vector<Vector4>& ctrl1,
                                               std::vector<Vector4>& ctrl2) {
    const std::size_t n = knots.size();
    ctrl1.assign(n, Vector4());
    ctrl2.assign(n, Vector4());
    if (n == 0) return;
    if (n == 1) {
        ctrl1[0] = ctrl2[0] = knots[0];
        return;
    }
    // Two knots are too few for the solver's separate end rows, so the control points go at thirds
    // of the straight line, which gives an even speed along it.
    if (n == 2) {
        const Vector4 d = knots[1] - knots[0];
        ctrl1[0] = knots[0] + d * 0.33333f;
        ctrl2[0] = knots[0] + d * 0.66666f;
        ctrl1[1] = ctrl2[1] = knots[1];
        return;
    }
    std::vector<float> k(n), c1, c2;
    // The four components are solved independently with the same matrix, so the fourth is smoothed
    // exactly like the three coordinates.
    for (int axis = 0; axis < 4; ++axis) {
        for (std::size_t i = 0; i < n; ++i) k[i] = Component4(knots[i], axis);
        SolveSmoothComponent(k, c1, c2);
        for (std::size_t i = 0; i < n; ++i) {
            Component4(ctrl1[i], axis) = c1[i];
            Component4(ctrl2[i], axis) = c2[i];
        }
    }
}

void SplineHelpers::ComputeSmoothControlPointsLooped(const std::vector<Vector4>& knots, std::vector<Vector4>& ctrl1,
                                                     std::vector<Vector4>& ctrl2) {
    const std::size_t n = knots.size();
    if (n < 2) {
        ctrl1.assign(n, Vector4());
        ctrl2.assign(n, Vector4());
        if (n == 1) ctrl1[0] = ctrl2[0] = knots[0];
        return;
    }
    // The curve is solved open over the knots with a few of each end's knots wrapped around the
    // other end, and the middle kept.
    const std::size_t m = std::min<std::size_t>(n - 1, 4);
    std::vector<Vector4> extended;
    extended.reserve(n + 2 * m);
    for (std::size_t i = n - m; i < n; ++i) extended.push_back(knots[i]);
    extended.insert(extended.end(), knots.begin(), knots.end());
    for (std::size_t i = 0; i < m; ++i) extended.push_back(knots[i]);
    std::vector<Vector4> e1, e2;
    ComputeSmoothControlPoints(extended, e1, e2);
    ctrl1.assign(e1.begin() + static_cast<std::ptrdiff_t>(m), e1.begin() + static_cast<std::ptrdiff_t>(m + n));
    ctrl2.assign(e2.begin() + static_cast<std::ptrdiff_t>(m), e2.begin() + static_cast<std::ptrdiff_t>(m + n));
}

// ---- GEVPathBase ----

float GEVPathBase::NormalizePos(float pos) const { return NormalizeOnPath(pos, MaxPos(), Looped()); }

float GEVPathBase::NormalizeUnit(float pos, PositionUnits units) const {
    return units == PositionUnits::Distance ? NormalizePathDistance(pos) : NormalizePos(pos);
}

float GEVPathBase::NormalizePathDistance(float distance) const {
    const float length = PathLength();
    if (length < 1e-5f) return 0;
    // The length check above matters here: the wrap takes a remainder by the length and must not
    // get zero.
    return WrapDistance(distance, length);
}

float GEVPathBase::WrapDistance(float distance, float length) const {
    // A distance that is no finite number is the path's start.
    if (!std::isfinite(distance)) return 0;
    if (Looped()) distance = WrapInto(distance, length);
    // The clamp serves open paths and also catches a looped distance that rounding has pushed to
    // the end.
    return std::clamp(distance, 0.0f, length);
}

bool GEVPathBase::CacheReady() const {
    // The gate for both conversions: it rebuilds stale tables first and then refuses a path too
    // short or too sparsely sampled to divide by. Callers may divide by the two step sizes and
    // read two neighbouring entries only after it returned true.
    if (DistanceCacheSampleStepsPerSegment() < 1) return false;
    if (!DistanceCacheIsValid()) ResamplePath(DistanceCacheSampleStepsPerSegment());
    return m_PathLength >= 1e-4f && m_DistanceToPos.size() >= 2 && m_cachedDistanceStepSize > 0 &&
           m_cachedPosStepSize > 0;
}

engine::Matrix4x4 GEVPathBase::LocalToWorldMatrix() const {
    engine::Matrix4x4 m = engine::Matrix4x4::Identity();
    // Walks from the object up to the root, putting each parent on the left, so a point is
    // transformed by the object first and by the root last.
    for (const engine::Transform* t = GetTransform(); t; t = t->Parent())
        m = engine::Matrix4x4::TRS(t->LocalPosition(), t->LocalRotation(), t->LocalScale()) * m;
    return m;
}

void GEVPathBase::SampleLocalPositions(float start, float step, std::size_t count, Vector3* out) const {
    // Each position is computed from its index rather than by repeated addition, so rounding
    // errors do not pile up along a long path.
    for (std::size_t i = 0; i < count; ++i) out[i] = EvaluateLocalPosition(start + static_cast<float>(i) * step);
}

bool GEVPathBase::DistanceCacheIsValid() const {
    // Tables made with the current step count, or a path of no extent (which needs none).
    if (!m_DistanceToPos.empty() && !m_PosToDistance.empty() && m_CachedSampleSteps > 0 &&
        m_CachedSampleSteps == DistanceCacheSampleStepsPerSegment())
        return true;
    return MaxPos() == MinPos();
}

float GEVPathBase::PathLength() const {
    if (DistanceCacheSampleStepsPerSegment() <= 0) return 0;
    if (!DistanceCacheIsValid()) ResamplePath(DistanceCacheSampleStepsPerSegment());
    return m_PathLength;
}

void GEVPathBase::InvalidateDistanceCache() {
    m_DistanceToPos.clear();
    m_PosToDistance.clear();
    m_CachedSampleSteps = 0;
    m_PathLength = 0;
    m_cachedPosStepSize = 0;
    m_cachedDistanceStepSize = 0;
}

void GEVPathBase::ResamplePath(int stepsPerSegment) const {
    // The old tables go first, so a return below leaves them empty with a length of 0 rather than
    // half replaced.
    const_cast<GEVPathBase*>(this)->InvalidateDistanceCache();
    const float minPos = MinPos(), maxPos = MaxPos();
    const float step = 1.0f / static_cast<float>(std::max(1, stepsPerSegment));
    // Rounding, not truncating, absorbs the error of the division: an extent of 2 at 10 steps per
    // segment gives a span of 20 and therefore 21 samples, both ends included.
    const float span = PathRoundEven((maxPos - minPos) / step);
    // A span of no finite count (a path of absurd size) keeps no tables.
    if (!(span >= 0) || span > 1e7f) return;
    const std::size_t n = static_cast<std::size_t>(span) + 1;
    m_cachedPosStepSize = step;
    m_CachedSampleSteps = stepsPerSegment;
    m_PosToDistance.assign(n, 0);
    // The points are kept between rebuilds so that a rebuild allocates nothing new.
    std::vector<Vector3>& samples = m_SampleScratch;
    samples.resize(n);
    // Evaluated in one batch so that a path type can read its waypoints and extent once for the
    // whole run.
    SampleLocalPositions(minPos, step, n, samples.data());
    // Distances are the same in the object's space when the object only moves its points.
    const engine::Transform* self = GetTransform();
    const bool moved = self && !PathOnlyMoves(self);
    const engine::Matrix4x4 m = moved ? LocalToWorldMatrix() : engine::Matrix4x4::Identity();
    auto toWorld = [&m, moved](Vector3 p) {
        if (!moved) return p;
        return Vector3{m(0, 0) * p.x + m(0, 1) * p.y + m(0, 2) * p.z + m(0, 3),
                       m(1, 0) * p.x + m(1, 1) * p.y + m(1, 2) * p.z + m(1, 3),
                       m(2, 0) * p.x + m(2, 1) * p.y + m(2, 2) * p.z + m(2, 3)};
    };
    Vector3 previous = toWorld(samples[0]);
    float length = 0;
    for (std::size_t i = 1; i < n; ++i) {
        const Vector3 p = toWorld(samples[i]);
        length += Vector3::Distance(previous, p);
        previous = p;
        // Entry i is the summed length of the straight pieces up to sample i, so the table never
        // decreases. The inversion below relies on that.
        m_PosToDistance[i] = length;
    }
    m_PathLength = length;
    m_DistanceToPos.assign(n, 0);
    if (n < 2) return;
    // The inverse table has as many entries as the first but is spaced evenly in distance, so a
    // lookup is a division instead of a search.
    const float distanceStep = length / static_cast<float>(n - 1);
    m_cachedDistanceStepSize = distanceStep;
    const std::vector<float>& d = m_PosToDistance;
    std::size_t j = 1;
    // Targets only grow, so j never moves back and the inversion is one linear pass. With
    // distances 0, 1, 3 and a position step of 0.5, the distance step is 1.5; target 1.5 lies a
    // quarter into the second piece, giving (1 + 0.25) × 0.5 = 0.625. Bounding j by the last entry
    // keeps a final target that rounding has made too large inside the table.
    for (std::size_t i = 1; i < n; ++i) {
        const float target = static_cast<float>(i) * distanceStep;
        while (j < n - 1 && target > d[j]) ++j;
        // Two coincident samples make a segment of no length: it adds no distance, and a target on
        // it sits at its start.
        const float segment = d[j] - d[j - 1];
        const float along = segment > 0 ? (target - d[j - 1]) / segment : 0;
        m_DistanceToPos[i] = (static_cast<float>(j - 1) + along) * step;
    }
}

float GEVPathBase::GetPathPositionFromDistance(float distance) const {
    if (!CacheReady()) return MinPos();
    const float f = WrapDistance(distance, m_PathLength) / m_cachedDistanceStepSize;
    const float i = FloorOfPlace(f);
    const std::size_t last = m_DistanceToPos.size() - 1;
    // The last entry has no right neighbour to blend with, so the end of the path is answered
    // directly.
    if (!(i < static_cast<float>(last))) return MaxPos();
    const std::size_t k = static_cast<std::size_t>(std::max(0.0f, i));
    // The table holds offsets from the path's start, hence the added MinPos. With entries 0,
    // 0.625, 1 at a distance step of 1.5, distance 2.25 is place 1.5 in the table and gives 0.625
    // + 0.5 × 0.375 = 0.8125.
    return MinPos() + PathLerp(m_DistanceToPos[k], m_DistanceToPos[k + 1], PathClamp01(f - i));
}

float GEVPathBase::GetPathDistanceFromPosition(float pos) const {
    if (!CacheReady() || m_PosToDistance.size() < 2) return 0;
    // The reverse lookup, spaced evenly in position: with distances 0, 1, 3 and a step of 0.5,
    // position 0.75 is place 1.5 and gives 1 + 0.5 × 2 = 2.
    const float f = NormalizePos(pos) / m_cachedPosStepSize;
    const float i = FloorOfPlace(f);
    const std::size_t last = m_PosToDistance.size() - 1;
    if (!(i < static_cast<float>(last))) return m_PathLength;
    const std::size_t k = static_cast<std::size_t>(std::max(0.0f, i));
    return PathLerp(m_PosToDistance[k], m_PosToDistance[k + 1], PathClamp01(f - i));
}

// Approximates the curve by chords, finds the nearest one, then repeats with finer steps around
// the best place so far. A negative radius searches the whole path. If no chord gives a usable
// distance, the start segment itself is returned.
float GEVPathBase::FindClosestPoint(Vector3 p, int startSegment, int searchRadius, int stepsPerSegment) const {
    float start = MinPos(), end = MaxPos();
    if (searchRadius >= 0) {
        const float r = std::floor(std::min(static_cast<float>(searchRadius), (end - start) / 2));
        const float from = static_cast<float>(startSegment);
        if (Looped()) {
            // The window may reach below 0 or past the end, because evaluation wraps each place.
            // The returned position is not wrapped either, so a caller that needs it in range has
            // to normalise it.
            start = from - r;
            end = from + r + 1;
        } else {
            // The window never ends before the path does.
            start = std::max(MinPos(), from - r);
            end = std::max(MaxPos(), from + r + 1);
        }
    }
    const int k = static_cast<int>(PathRoundEven(std::clamp(static_cast<float>(stepsPerSegment), 1.0f, 100.0f)));
    // With one step per segment a further pass would divide by 1 and refine nothing. Otherwise
    // three passes shrink the step each time: k = 10 gives 0.1, 0.01 and 0.001.
    const int passes = k == 1 ? 1 : 3;
    float best = static_cast<float>(startSegment);
    float bestDistance = std::numeric_limits<float>::max();
    float step = 1;
    // Taken once before the loops, since the parent chain does not change during the search.
    const engine::Matrix4x4 toWorld = LocalToWorldMatrix();
    for (int pass = 0; pass < passes; ++pass) {
        step /= static_cast<float>(k);
        Vector3 q = toWorld.MultiplyPoint3x4(EvaluateLocalPosition(start));
        for (float f = start + step; f <= end; f += step) {
            const Vector3 v = toWorld.MultiplyPoint3x4(EvaluateLocalPosition(f));
            const float t = V::ClosestPointOnSegment(p, q, v);
            const float d = (Vector3::Lerp(q, v, t) - p).SqrMagnitude();
            if (d < bestDistance) {
                bestDistance = d;
                // Here t is the fraction along the chord that ends at f, so the place lies (1 − t)
                // steps before it: f = 2, step 0.1 and t = 0.25 give 1.925. The best distance
                // carries over between passes, so a finer pass replaces the place only when it is
                // strictly closer.
                best = f - (1 - t) * step;
            }
            q = v;
        }
        start = best - step;
        end = best + step;
    }
    return best;
}

Quaternion GEVPathBase::ObjectRotation() const {
    return GetTransform() ? GetTransform()->Rotation() : Quaternion::Identity();
}
Vector3 GEVPathBase::ObjectForward() const { return ObjectRotation() * Vector3::Forward(); }
Vector3 GEVPathBase::LocalToWorld(Vector3 p) const {
    const engine::Transform* t = GetTransform();
    if (!t) return p;
    return PathOnlyMoves(t) ? t->LocalPosition() + p : t->TransformPoint(p);
}
Vector3 GEVPathBase::LocalToWorldDirection(Vector3 d) const {
    const engine::Transform* t = GetTransform();
    if (!t) return d;
    return PathOnlyMoves(t) ? d : t->TransformDirection(d);
}

Quaternion GEVPathBase::OrientationAlong(Vector3 worldTangent, float roll) const {
    // Without a direction there is nothing to look along, so the object's own rotation is returned
    // and the roll is ignored.
    if (V::AlmostZero(worldTangent)) return ObjectRotation();
    const Quaternion r = ObjectRotation();
    const Quaternion look = PathLookRotation(worldTangent, r == Quaternion::Identity() ? Vector3::Up() : r * Vector3::Up());
    // The roll is multiplied on the right so that it turns about the view direction itself; on the
    // left it would turn about the world's forward axis.
    return roll == 0 ? look : look * Quaternion::AngleAxis(roll, Vector3::Forward());
}

// ---- GEVPath ----

float GEVPath::MaxPos() const {
    const int count = static_cast<int>(m_Waypoints.size());
    if (count < 2) return 0;
    // A looped path has one more segment, from the last waypoint back to the first: four waypoints
    // give 3 when open and 4 when looped.
    return static_cast<float>(m_Looped ? count : count - 1);
}

namespace {

// A Bezier path's waypoints and extent, read once for a run of evaluations.
struct BezierPathView {
    const GEVPath::Waypoint* w;
    int count;
    float maxPos;
    bool looped;
};

// Equal indices tell the caller that the place is on a waypoint and needs no curve. On a loop of
// four, 3.5 gives waypoints 3 and 0, while 3.99995 counts as waypoint 0 although `normalized`
// stays near 4. The fraction p − a is therefore meaningful only when the indices differ. The path
// must not be empty, as index 0 is returned even then.
inline void BezierBounds(const BezierPathView& v, float pos, int& indexA, int& indexB, float& normalized) {
    const int count = v.count;
    normalized = NormalizeOnPath(pos, v.maxPos, v.looped);
    // Only a place within 1e-4 of a whole number counts as on a waypoint, so halves (where
    // rounding up and rounding to even differ) never do.
    const float rounded = FloorOfPlace(normalized + 0.5f);
    if (std::fabs(rounded - normalized) < 1e-4f) {
        const int k = static_cast<int>(rounded);
        indexA = indexB = k < count ? k : 0;
        return;
    }
    indexA = static_cast<int>(FloorOfPlace(normalized));
    if (indexA >= count) {
        normalized -= v.maxPos;
        indexA = 0;
    }
    indexB = static_cast<int>(CeilOfPlace(normalized));
    if (indexB >= count) indexB = 0;
}

inline Vector3 BezierLocalAt(const BezierPathView& v, float pos) {
    if (v.count == 0) return Vector3::Zero();
    int a, b;
    float p;
    BezierBounds(v, pos, a, b, p);
    const GEVPath::Waypoint& wa = v.w[a];
    const GEVPath::Waypoint& wb = v.w[b];
    if (a == b) return wa.position;
    // Bezier3 written out, so that a run of samples keeps it in line.
    const BezierWeights w(p - static_cast<float>(a));
    // The control points are the waypoints offset by their tangents, added on leaving and
    // subtracted on arriving, so one tangent shapes both sides of a waypoint and the direction
    // runs through without a kink.
    return wa.position * w.w0 + (wa.position + wa.tangent) * w.w1 + (wb.position - wb.tangent) * w.w2 + wb.position * w.w3;
}

}  // namespace

void GEVPath::GetBoundingIndices(float pos, int& indexA, int& indexB, float& normalized) const {
    BezierBounds({m_Waypoints.data(), static_cast<int>(m_Waypoints.size()), MaxPos(), m_Looped}, pos, indexA, indexB,
                 normalized);
}

void GEVPath::SampleLocalPositions(float start, float step, std::size_t count, Vector3* out) const {
    const BezierPathView v{m_Waypoints.data(), static_cast<int>(m_Waypoints.size()), MaxPos(), m_Looped};
    for (std::size_t i = 0; i < count; ++i) out[i] = BezierLocalAt(v, start + static_cast<float>(i) * step);
}

Vector3 GEVPath::EvaluateLocalPosition(float pos) const {
    return BezierLocalAt({m_Waypoints.data(), static_cast<int>(m_Waypoints.size()), MaxPos(), m_Looped}, pos);
}

Vector3 GEVPath::EvaluateTangent(float pos) const {
    if (m_Waypoints.empty()) return ObjectForward();
    int a, b;
    float p;
    GetBoundingIndices(pos, a, b, p);
    const Waypoint& wa = m_Waypoints[static_cast<std::size_t>(a)];
    const Waypoint& wb = m_Waypoints[static_cast<std::size_t>(b)];
    // The stored tangent has the curve's direction here but a third of its derivative's length, so
    // callers should use the result as a direction and not as a speed.
    if (a == b) return LocalToWorldDirection(wa.tangent);
    return LocalToWorldDirection(SplineHelpers::BezierTangent3(p - static_cast<float>(a), wa.position,
                                                               wa.position + wa.tangent, wb.position - wb.tangent,
                                                               wb.position));
}

namespace {

float BezierRollAt(const GEVPath::Waypoint* w, int a, int b, float p) {
    float roll = w[a].roll;
    if (a != b) {
        float rollB = w[b].roll;
        if (b == 0) {
            // The segment back to the first waypoint turns the short way round.
            roll = std::fmod(roll, 360.0f);
            rollB = std::fmod(rollB, 360.0f);
        }
        roll = PathLerp(roll, rollB, PathClamp01(p - static_cast<float>(a)));
    }
    return roll;
}

}  // namespace

Quaternion GEVPath::EvaluateOrientation(float pos) const {
    if (m_Waypoints.empty()) return ObjectRotation();
    int a, b;
    float p;
    GetBoundingIndices(pos, a, b, p);
    return OrientationAlong(EvaluateTangent(p), BezierRollAt(m_Waypoints.data(), a, b, p));
}

// Gives the same pose as evaluating position and orientation separately, which would look the
// segment up several times. A change to the curve or roll in those methods has to be made here
// too.
void GEVPath::EvaluatePose(float pos, Vector3& position, Quaternion& orientation) const {
    if (m_Waypoints.empty()) {
        position = LocalToWorld(Vector3::Zero());
        orientation = ObjectRotation();
        return;
    }
    // The place, its tangent and its roll from one look-up of the segment.
    const BezierPathView v{m_Waypoints.data(), static_cast<int>(m_Waypoints.size()), MaxPos(), m_Looped};
    int a, b;
    float p;
    BezierBounds(v, pos, a, b, p);
    const Waypoint& wa = m_Waypoints[static_cast<std::size_t>(a)];
    const Waypoint& wb = m_Waypoints[static_cast<std::size_t>(b)];
    Vector3 local = wa.position, tangent = wa.tangent;
    if (a != b) {
        const float t = p - static_cast<float>(a);
        const Vector3 c1 = wa.position + wa.tangent, c2 = wb.position - wb.tangent;
        local = SplineHelpers::Bezier3(t, wa.position, c1, c2, wb.position);
        tangent = SplineHelpers::BezierTangent3(t, wa.position, c1, c2, wb.position);
    }
    position = LocalToWorld(local);
    orientation = OrientationAlong(LocalToWorldDirection(tangent), BezierRollAt(m_Waypoints.data(), a, b, p));
}

// ---- GEVSmoothPath ----

float GEVSmoothPath::MaxPos() const {
    const int count = static_cast<int>(m_Waypoints.size());
    if (count < 2) return 0;
    return static_cast<float>(m_Looped ? count : count - 1);
}

void GEVSmoothPath::InvalidateDistanceCache() {
    GEVPathBase::InvalidateDistanceCache();
    // Needed because UpdateControlPoints compares only the number of waypoints and the loop flag:
    // a waypoint that merely moved is picked up only after the lists were emptied.
    m_ControlPoints1.clear();
    m_ControlPoints2.clear();
}

void GEVSmoothPath::UpdateControlPoints() const {
    const std::size_t count = m_Waypoints.size();
    // Fewer than two waypoints leave the control points unsolved, so the evaluators must return
    // before reading them in that case.
    if (count < 2) return;
    if (m_Looped == m_IsLoopedCache && m_ControlPoints1.size() == count && m_ControlPoints2.size() == count) return;
    std::vector<Vector4> knots(count), c1, c2;
    for (std::size_t i = 0; i < count; ++i) knots[i] = m_Waypoints[i].AsVector4();
    if (m_Looped) SplineHelpers::ComputeSmoothControlPointsLooped(knots, c1, c2);
    else SplineHelpers::ComputeSmoothControlPoints(knots, c1, c2);
    m_ControlPoints1.resize(count);
    m_ControlPoints2.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        m_ControlPoints1[i] = Waypoint::FromVector4(c1[i]);
        m_ControlPoints2[i] = Waypoint::FromVector4(c2[i]);
    }
    m_IsLoopedCache = m_Looped;
}

void GEVSmoothPath::GetBoundingIndices(float pos, int& indexA, int& indexB, float& normalized) const {
    const int count = static_cast<int>(m_Waypoints.size());
    normalized = NormalizePos(pos);
    if (count < 2) {
        indexA = indexB = 0;
        return;
    }
    indexA = static_cast<int>(FloorOfPlace(normalized));
    // Reached when wrapping a tiny negative place rounds up to the full extent; it is then the
    // first waypoint again, and the index would otherwise lie past the list.
    if (indexA >= count) {
        normalized -= MaxPos();
        indexA = 0;
    }
    indexB = indexA + 1;
    if (indexB == count) {
        if (m_Looped) {
            indexB = 0;
        } else {
            // The end of an open path belongs to its last segment: with four waypoints, place 3
            // becomes indices 2 and 3, so the fraction is 3 − 2 = 1. With two or more waypoints
            // the indices therefore always differ.
            --indexA;
            --indexB;
        }
    }
}

Vector3 GEVSmoothPath::EvaluateLocalPosition(float pos) const {
    if (m_Waypoints.empty()) return Vector3::Zero();
    UpdateControlPoints();
    int a, b;
    float p;
    GetBoundingIndices(pos, a, b, p);
    const Waypoint& wa = m_Waypoints[static_cast<std::size_t>(a)];
    // Equal indices mean a single waypoint, for which no control points exist to read.
    if (a == b) return wa.position;
    const Waypoint& wb = m_Waypoints[static_cast<std::size_t>(b)];
    const std::size_t i = static_cast<std::size_t>(a);
    return SplineHelpers::Bezier3(p - static_cast<float>(a), wa.position, m_ControlPoints1[i].position,
                                  m_ControlPoints2[i].position, wb.position);
}

Vector3 GEVSmoothPath::EvaluateTangent(float pos) const {
    const int count = static_cast<int>(m_Waypoints.size());
    if (count < 2) return ObjectForward();
    UpdateControlPoints();
    int a, b;
    float p;
    GetBoundingIndices(pos, a, b, p);
    if (!m_Looped && a == count - 1) {
        --a;
        b = a + 1;
    }
    const std::size_t i = static_cast<std::size_t>(a);
    return LocalToWorldDirection(SplineHelpers::BezierTangent3(
        p - static_cast<float>(a), m_Waypoints[i].position, m_ControlPoints1[i].position, m_ControlPoints2[i].position,
        m_Waypoints[static_cast<std::size_t>(b)].position));
}

Quaternion GEVSmoothPath::EvaluateOrientation(float pos) const {
    if (m_Waypoints.empty()) return ObjectRotation();
    UpdateControlPoints();
    int a, b;
    float p;
    GetBoundingIndices(pos, a, b, p);
    const std::size_t i = static_cast<std::size_t>(a);
    float roll = m_Waypoints[i].roll;
    // The roll follows the same kind of solved curve as the position, so it changes smoothly
    // through waypoints but can swing slightly past their values. A lone waypoint keeps its own
    // roll.
    if (a != b)
        roll = SplineHelpers::Bezier1(PathClamp01(p - static_cast<float>(a)), m_Waypoints[i].roll,
                                      m_ControlPoints1[i].roll, m_ControlPoints2[i].roll,
                                      m_Waypoints[static_cast<std::size_t>(b)].roll);
    return OrientationAlong(EvaluateTangent(p), roll);
}

}  // namespace FrameWork::Graphic
